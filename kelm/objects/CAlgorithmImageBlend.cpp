/*
 * Mixes a picture from a second entity into each input picture by a percentage. The run picks that
 * partner once, builds the settings key from it and the percentage, and lets renderInput call the
 * blend.
 */
#include "kelm/objects/CAlgorithmImageBlend.h"

#include "kelm/CImageEntity.h"

#include <opencv2/imgproc.hpp>

namespace Kelm {

CAlgorithmImageBlend::CAlgorithmImageBlend(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmImageBlend::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    if (sKey == QLatin1String("blend")) {
        m_pBlend = declaredEntity(sKey, sValue, sError);
        return m_pBlend != nullptr;
    }
    return takeIntSetting(sKey, sValue, { { "value", [this](int v) { setValue(v); } } }) || CImageStage::setProperty(sKey, sValue, sError);
}

int CAlgorithmImageBlend::process(QString& sMsg)
{
    sMsg.clear();
    const int iCount = m_pBlend ? m_pBlend->getImageCount() : 0;
    const int iValue = m_iValue;
    // Of three pictures this takes index 1; of two, the second.
    const cv::Mat original = iCount > 0 && iValue > 0 ? asBgr8(m_pBlend->getImage(iCount / 2)) : cv::Mat();
    const bool bUnchanged = iValue <= 0 || original.empty();
    // The original's identity is part of the key: the same result over a new original is not kept.
    const quint64 uKey = mixSettings(mixSettings(0, iValue), qint64(quintptr(original.data)));
    m_original = original;
    return renderInput(uKey, bUnchanged, [&](const cv::Mat& input) {
        cv::Mat partner = original;
        // The differing size makes resize allocate a new buffer for the partner, so the original
        // it shared until then is not overwritten.
        if (partner.size() != input.size())
            cv::resize(original, partner, input.size(), 0, 0, original.cols > input.cols ? cv::INTER_AREA : cv::INTER_LINEAR);
        cv::Mat out;
        // At value 30, an input of 100 and an original of 200 give 70 + 60 = 130.
        cv::addWeighted(input, 1.0 - iValue / 100.0, partner, iValue / 100.0, 0.0, out);
        return out;
    });
}

} // namespace Kelm
