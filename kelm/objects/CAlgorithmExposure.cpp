/*
 * Builds a 256-entry tone table for the exposure value and adds it to the adjustment group as a
 * curve. Each level is decoded to linear light, multiplied by the gain, rolled off near white and
 * encoded again.
 */
#include "kelm/objects/CAlgorithmExposure.h"

#include "kelm/objects/Radiance.h"

#include <cmath>

namespace Kelm {

CAlgorithmExposure::CAlgorithmExposure(const QString& sName)
    : CAdjustStage(sName)
{
}

bool CAlgorithmExposure::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "value", [this](int v) { setExposureValue(v); } },
                          })
        || CAdjustStage::setProperty(sKey, sValue, sError);
}

void CAlgorithmExposure::setExposureValue(int iValue)
{
    recordCall("setExposureValue", iValue);
    m_iValue = qBound(-100, iValue, 100);
}

void CAlgorithmExposure::addTo(SAdjustOps& ops) const
{
    if (m_iValue == 0)
        return;
    // 50 doubles the light, 100 gives 4 and -50 gives 0.5.
    const double dGain = std::pow(2.0, m_iValue / 50.0);
    // Above the knee the light approaches white along an exponential shoulder.
    const double dKnee = 0.8;
    SAdjustOps::Curve curve;
    for (int v = 0; v < 256; ++v) {
        // With gain 2, linear 0.5 becomes 1.0, which the shoulder brings to about 0.926. The
        // shoulder meets the straight part at 0.8 with the same slope.
        double y = Radiance::srgbToLinear(v / 255.0) * dGain;
        if (y > dKnee)
            y = dKnee + (1.0 - dKnee) * (1.0 - std::exp(-(y - dKnee) / (1.0 - dKnee)));
        const uchar out = uchar(std::lround(255.0 * Radiance::linearToSrgb(y)));
        // One table for all three channels keeps greys neutral.
        curve[0][size_t(v)] = curve[1][size_t(v)] = curve[2][size_t(v)] = out;
    }
    ops.addCurve(curve);
}

} // namespace Kelm
