/*
 * Gives picture stages their common path from input to output. renderInput fetches the input as
 * 8-bit BGR, hands an empty or unchanged one straight on, and otherwise asks reuseResult before it
 * calls the render function. keepResult then stores input, output and settings key together, since
 * the next reuseResult compares against all three.
 */
#include "kelm/objects/CImageStage.h"

#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"

#include <opencv2/imgproc.hpp>

namespace Kelm {

CImageStage::CImageStage(const QString& sName)
    : CBaseObject(sName)
{
}

CImageEntity* CImageStage::declaredEntity(const QString& sKey, const QString& sValue, QString& sError) const
{
    // The cast also yields null for an object of another type, so a wrong kind of name gives the
    // same error as an unknown one.
    auto* pEntity = getObjectManager() ? dynamic_cast<CImageEntity*>(getObjectManager()->findObject(sValue)) : nullptr;
    if (!pEntity)
        sError = QStringLiteral("%1 must name an entity declared above, found \"%2\"").arg(sKey, sValue);
    return pEntity;
}

cv::Mat CImageStage::readInput() const
{
    return getInputEntity() ? asBgr8(getInputEntity()->getImage(0)) : cv::Mat();
}

cv::Mat CImageStage::asBgr8(const cv::Mat& image)
{
    if (image.empty() || image.type() == CV_8UC3)
        return image;
    cv::Mat eight = image;
    // Full scale maps to 255: 65535 / 257 for 16-bit, 1.0 * 255 for the other depths. convertTo
    // saturates, so 1.2 becomes 255 and does not wrap.
    if (image.depth() != CV_8U)
        image.convertTo(eight, CV_8U, image.depth() == CV_16U ? 1.0 / 257.0 : 255.0);
    cv::Mat bgr;
    if (eight.channels() == 1)
        cv::cvtColor(eight, bgr, cv::COLOR_GRAY2BGR);
    else if (eight.channels() == 4)
        cv::cvtColor(eight, bgr, cv::COLOR_BGRA2BGR);
    else if (eight.channels() == 3)
        bgr = eight;
    return bgr;
}

void CImageStage::writeOutput(const cv::Mat& image)
{
    CImageEntity* pOutput = getOutputEntity();
    if (!pOutput)
        return;
    if (image.empty())
        pOutput->clearImages();
    else
        pOutput->setImage(image, 0);
}

bool CImageStage::reuseResult(const cv::Mat& input, quint64 uSettings)
{
    // The kept input holds a reference to its pixels, so while it is kept no other picture can
    // take its address: the same address means the same picture (pictures are never changed in
    // place). Pictures that wrap foreign memory carry no reference and are never reused.
    if (m_keptOutput.empty() || input.empty() || !input.u || uSettings != m_uKeptSettings
        || input.data != m_keptInput.data || input.size() != m_keptInput.size() || input.step != m_keptInput.step
        || input.type() != m_keptInput.type())
        return false;
    // The output entity may have been given another picture since, for instance the input itself
    // on an unchanged run; it is set again only when its pixels are not the kept ones.
    CImageEntity* pOutput = getOutputEntity();
    if (pOutput && pOutput->getImage(0).data != m_keptOutput.data)
        pOutput->setImage(m_keptOutput, 0);
    return true;
}

void CImageStage::keepResult(const cv::Mat& input, quint64 uSettings, const cv::Mat& output)
{
    // The older result is dropped as well, so that the kept fields always describe one complete
    // run or nothing.
    if (!input.u || output.empty()) {
        forgetResult();
        return;
    }
    m_keptInput = input;
    m_keptOutput = output;
    m_uKeptSettings = uSettings;
}

void CImageStage::forgetResult()
{
    m_keptInput.release();
    m_keptOutput.release();
    m_uKeptSettings = 0;
}

int CImageStage::renderInput(quint64 uSettings, bool bUnchanged, const std::function<cv::Mat(const cv::Mat&)>& render)
{
    const cv::Mat input = readInput();
    if (input.empty() || bUnchanged) {
        writeOutput(input);
        return 0;
    }
    if (reuseResult(input, uSettings))
        return 0;
    const cv::Mat output = render(input);
    writeOutput(output);
    keepResult(input, uSettings, output);
    return 0;
}

// A key of 0 starts a new hash, so callers begin with 0 and chain the calls. The order of the
// values counts: 1 then 2 gives a different key from 2 then 1.
quint64 mixSettings(quint64 uKey, qint64 iValue)
{
    // FNV-1a over the value's bytes.
    quint64 u = uKey ? uKey : 1469598103934665603ull;
    // Takes the low byte first; the mask cuts off the sign bits that the shift brings in, so -1
    // feeds eight bytes of 0xff.
    for (int i = 0; i < 8; ++i) {
        u ^= quint64(iValue >> (8 * i)) & 0xffu;
        u *= 1099511628211ull;
    }
    return u;
}

} // namespace Kelm
