/*
 * Turns the white and black settings into one 256-entry curve, the same for the three channels,
 * and adds it to the shared adjustment operations instead of touching pixels here.
 */
#include "kelm/objects/CAlgorithmWhiteBlackPoint.h"

#include <cmath>

namespace Kelm {

CAlgorithmWhiteBlackPoint::CAlgorithmWhiteBlackPoint(const QString& sName)
    : CAdjustStage(sName)
{
}

bool CAlgorithmWhiteBlackPoint::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "white", [this](int v) { setWhiteValue(v); } },
                              { "black", [this](int v) { setBlackValue(v); } },
                          })
        || CAdjustStage::setProperty(sKey, sValue, sError);
}

void CAlgorithmWhiteBlackPoint::addTo(SAdjustOps& ops) const
{
    if (m_iWhite == 0 && m_iBlack == 0)
        return;
    const double dReach = 64.0 / 100.0;
    const double dInLow = m_iBlack > 0 ? m_iBlack * dReach : 0.0;
    const double dOutLow = m_iBlack < 0 ? -m_iBlack * dReach : 0.0;
    const double dInHigh = m_iWhite > 0 ? 255.0 - m_iWhite * dReach : 255.0;
    const double dOutHigh = m_iWhite < 0 ? 255.0 + m_iWhite * dReach : 255.0;
    SAdjustOps::Curve curve;
    for (int v = 0; v < 256; ++v) {
        // The input ends stay at least 191 - 64 = 127 levels apart, so the divisor is never zero.
        // With black 50 and white 0, dInLow is 32: levels up to 32 give 0, and level 100 gives 68
        // / 223 * 255, rounded to 78.
        const double t = qBound(0.0, (v - dInLow) / (dInHigh - dInLow), 1.0);
        const uchar out = uchar(std::lround(dOutLow + t * (dOutHigh - dOutLow)));
        curve[0][size_t(v)] = curve[1][size_t(v)] = curve[2][size_t(v)] = out;
    }
    ops.addCurve(curve);
}

} // namespace Kelm
