/*
 * Softens or sharpens a picture by the sign of the amount, both from a wide blur whose radius
 * scales with the picture size. Negative amounts mix the blurred colours in; positive ones add the
 * luminance's difference from its blur to the channels.
 */
#include "kelm/objects/CAlgorithmSmoothAndSharp.h"

#include "kelm/objects/LookTools.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace Kelm {

CAlgorithmSmoothAndSharp::CAlgorithmSmoothAndSharp(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmSmoothAndSharp::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    bool bOk = false;
    const double dRadius = sValue.toDouble(&bOk);
    // A radius that is no number falls through to the handlers below.
    if (sKey == QLatin1String("radius") && bOk) {
        setRadiusValue(dRadius);
        return true;
    }
    return takeIntSetting(sKey, sValue, {
                              { "amount", [this](int v) { setAmountValue(v); } },
                              { "threshold", [this](int v) { setThresholdValue(v); } },
                          })
        || CImageStage::setProperty(sKey, sValue, sError);
}

cv::Mat CAlgorithmSmoothAndSharp::apply(const cv::Mat& bgr, int iAmount, double dRadius, int iThreshold)
{
    if (bgr.empty() || iAmount == 0 || dRadius <= 0.0)
        return bgr;
    // The floor of 0.3 keeps the blur from vanishing on small pictures, where the scaled radius
    // nears zero.
    const double dSigma = std::max(0.3, dRadius * Looks::unitOf(bgr.size()));
    if (iAmount < 0) {
        const cv::Mat blurred = Looks::wideBlur(bgr, dSigma);
        // The mixing weight in 255ths: an amount of -40 gives 102.
        const int t = int(std::lround(-iAmount * 2.55));
        return Looks::mapRows(bgr, [&](int y, const uchar* s, uchar* d) {
            const uchar* b = blurred.ptr<uchar>(y);
            for (int i = 0; i < bgr.cols * 3; ++i)
                d[i] = uchar(Looks::lerp255(s[i], b[i], t));
        });
    }
    const cv::Mat luma = Looks::lumaPicture(bgr);
    const cv::Mat blurred = Looks::wideBlur(luma, dSigma);
    // What a difference of luminance and blur (-255..255) adds to the pixel.
    std::vector<short> table(511);
    const double dGain = iAmount / 100.0 * 1.5, dFade = 4.0;
    for (int diff = -255; diff <= 255; ++diff) {
        // The weight climbs from 0 at the threshold to 1 four levels above it, avoiding a hard
        // step. With amount 100 and threshold 10, a difference of 12 weighs 0.5 and adds 9; one of
        // 14 adds 21. At threshold 0 the extra 1.0 gives full weight to small differences too.
        const double dWeight = qBound(0.0, (std::abs(diff) - iThreshold) / dFade + (iThreshold == 0 ? 1.0 : 0.0), 1.0);
        table[size_t(diff + 255)] = short(std::lround(dGain * diff * dWeight));
    }
    return Looks::mapRows(bgr, [&](int y, const uchar* s, uchar* d) {
        const uchar* pL = luma.ptr<uchar>(y);
        const uchar* pB = blurred.ptr<uchar>(y);
        for (int x = 0; x < bgr.cols; ++x, s += 3, d += 3) {
            // One delta for the three channels keeps their differences, and so the hue, except
            // where a channel is clamped.
            const int delta = table[size_t(pL[x] - pB[x] + 255)];
            d[0] = uchar(Looks::clampByte(s[0] + delta));
            d[1] = uchar(Looks::clampByte(s[1] + delta));
            d[2] = uchar(Looks::clampByte(s[2] + delta));
        }
    });
}

int CAlgorithmSmoothAndSharp::process(QString& sMsg)
{
    sMsg.clear();
    const int iAmount = m_iAmount, iThreshold = m_iThreshold;
    const double dRadius = m_dRadius;
    // The radius enters the key in thousandths, so 1.0001 and 1.0004 give the same key.
    const quint64 uKey = mixSettings(mixSettings(mixSettings(0, iAmount), qint64(std::lround(dRadius * 1000))), iThreshold);
    return renderInput(uKey, iAmount == 0 || dRadius <= 0.0, [=](const cv::Mat& input) { return apply(input, iAmount, dRadius, iThreshold); });
}

} // namespace Kelm
