/*
 * Scales the red and blue planes about the picture's centre and leaves green as the reference. The
 * setters clip what setProperty() parses, and process() turns both values into a key and passes
 * the static apply() to renderInput() for the pixel work.
 */
#include "kelm/objects/CAlgorithmAberration.h"

#include <opencv2/imgproc.hpp>

namespace Kelm {

CAlgorithmAberration::CAlgorithmAberration(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmAberration::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "red", [this](int v) { setRedValue(v); } },
                              { "blue", [this](int v) { setBlueValue(v); } },
                          })
        || CImageStage::setProperty(sKey, sValue, sError);
}

cv::Mat CAlgorithmAberration::apply(const cv::Mat& bgr, int iRed, int iBlue)
{
    // The result shares its pixels with the argument here; no copy is made.
    if (bgr.empty() || (iRed == 0 && iBlue == 0))
        return bgr;
    cv::Mat planes[3];
    cv::split(bgr, planes);
    const cv::Point2f centre((bgr.cols - 1) * 0.5f, (bgr.rows - 1) * 0.5f);
    const int values[3] = { iBlue, 0, iRed };
    for (int k : { 0, 2 }) {
        if (values[k] == 0)
            continue;
        // 100 gives 1.003 and -50 gives 0.9985.
        const double dScale = 1.0 + values[k] / 100.0 * 0.003;
        const cv::Mat warp = cv::getRotationMatrix2D(centre, 0.0, dScale);
        cv::Mat scaled;
        // A shrunk channel samples beyond its border; repeating the edge avoids a coloured rim
        // there.
        cv::warpAffine(planes[k], scaled, warp, bgr.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        planes[k] = scaled;
    }
    cv::Mat out;
    cv::merge(planes, 3, out);
    return out;
}

int CAlgorithmAberration::process(QString& sMsg)
{
    sMsg.clear();
    const int iRed = m_iRed, iBlue = m_iBlue;
    return renderInput(mixSettings(mixSettings(0, iRed), iBlue), iRed == 0 && iBlue == 0,
                       [=](const cv::Mat& input) { return apply(input, iRed, iBlue); });
}

} // namespace Kelm
