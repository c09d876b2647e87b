/*
 * Splits the picture into luminance and two colour planes, denoises each kind its own way and
 * joins them again. A run hands its setting to the static apply, which needs no object state.
 */
#include "kelm/objects/CAlgorithmNoise.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

namespace Kelm {

CAlgorithmNoise::CAlgorithmNoise(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmNoise::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "value", [this](int v) { setValue(v); } },
                          })
        || CImageStage::setProperty(sKey, sValue, sError);
}

cv::Mat CAlgorithmNoise::apply(const cv::Mat& bgr, int iValue)
{
    // The formulas below still give a strength of 2.0 and a sigma of 0.5 at value 0, so only this
    // return leaves the picture unchanged.
    if (bgr.empty() || iValue <= 0)
        return bgr;
    cv::Mat ycc;
    cv::cvtColor(bgr, ycc, cv::COLOR_BGR2YCrCb);
    cv::Mat planes[3];
    cv::split(ycc, planes);
    // Small patches and a small search window: most of the gain at a fraction of the cost of
    // the usual 7 / 21.
    cv::Mat luma;
    cv::fastNlMeansDenoising(planes[0], luma, float(2.0 + 0.14 * iValue), 5, 7);
    planes[0] = luma;
    // Rounded up, so a picture one pixel wide still gets a half size of 1 instead of 0.
    const cv::Size half((bgr.cols + 1) / 2, (bgr.rows + 1) / 2);
    // Measured in half-size pixels: value 50 gives 1.75, about 3.5 pixels of the full picture.
    const double dSigma = 0.5 + 0.025 * iValue;
    for (int k = 1; k < 3; ++k) {
        cv::Mat small, smooth;
        cv::resize(planes[k], small, half, 0, 0, cv::INTER_AREA);
        cv::GaussianBlur(small, smooth, cv::Size(0, 0), dSigma);
        cv::resize(smooth, planes[k], bgr.size(), 0, 0, cv::INTER_LINEAR);
    }
    cv::merge(planes, 3, ycc);
    cv::Mat out;
    cv::cvtColor(ycc, out, cv::COLOR_YCrCb2BGR);
    return out;
}

int CAlgorithmNoise::process(QString& sMsg)
{
    sMsg.clear();
    const int iValue = m_iValue;
    return renderInput(mixSettings(0, iValue), iValue == 0, [iValue](const cv::Mat& input) { return apply(input, iValue); });
}

} // namespace Kelm
