/*
 * Brightens or darkens a picture by a gain that depends only on the distance from its centre. The
 * run hands amount and midpoint to apply, which tabulates the radial share and multiplies all
 * three channels of a pixel by one gain.
 */
#include "kelm/objects/CAlgorithmLensCorrection.h"

#include "kelm/objects/LookTools.h"

#include <cmath>
#include <vector>

namespace Kelm {

CAlgorithmLensCorrection::CAlgorithmLensCorrection(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmLensCorrection::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "amount", [this](int v) { setAmountValue(v); } },
                              { "midpoint", [this](int v) { setMidpointValue(v); } },
                          })
        || CImageStage::setProperty(sKey, sValue, sError);
}

cv::Mat CAlgorithmLensCorrection::apply(const cv::Mat& bgr, int iAmount, int iMidpoint)
{
    if (bgr.empty() || iAmount == 0)
        return bgr;
    // The factor 0.9 keeps the start at 0.9 or below, so the divisor 1 - dStart cannot reach zero.
    const double dStart = iMidpoint / 100.0 * 0.9;
    // CRadial gives the share of the change (0..256) from the squared distance.
    const Looks::CRadial share(bgr.size(), [dStart](double d2) {
        // At midpoint 50 the rise starts at 0.45; distance 0.725 gives t = 0.5 and half the
        // change.
        const double t = qBound(0.0, (std::sqrt(d2) - dStart) / (1.0 - dStart), 1.0);
        return t * t * (3.0 - 2.0 * t);
    }, 0.0);
    const int iGain = int(std::lround(iAmount / 100.0 * 0.6 * 256.0));
    return Looks::mapRows(bgr, [&](int y, const uchar* s, uchar* d) {
        for (int x = 0; x < bgr.cols; ++x, s += 3, d += 3) {
            // At +100 the gain is 154, so a corner gets 65536 + 154 * 256 = 104960, about 1.6
            // times. At -100 it is 26112, still positive.
            const int g = 65536 + iGain * share.at(x, y); // 16.16 fixed point
            d[0] = uchar(Looks::clampByte((s[0] * g + 32768) >> 16));
            d[1] = uchar(Looks::clampByte((s[1] * g + 32768) >> 16));
            d[2] = uchar(Looks::clampByte((s[2] * g + 32768) >> 16));
        }
    });
}

int CAlgorithmLensCorrection::process(QString& sMsg)
{
    sMsg.clear();
    const int iAmount = m_iAmount, iMidpoint = m_iMidpoint;
    return renderInput(mixSettings(mixSettings(0, iAmount), iMidpoint), iAmount == 0,
                       [=](const cv::Mat& input) { return apply(input, iAmount, iMidpoint); });
}

} // namespace Kelm
