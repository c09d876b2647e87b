/*
 * Turns temperature and tint into one set of channel gains for the adjustment group. Neutral
 * settings add no operation.
 */
#include "kelm/objects/CAlgorithmColor.h"

namespace Kelm {

CAlgorithmColor::CAlgorithmColor(const QString& sName)
    : CAdjustStage(sName)
{
}

bool CAlgorithmColor::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    int iValue = 0;
    if ((sKey == QLatin1String("temp") || sKey == QLatin1String("tint")) && parseIntProperty(sValue, iValue)) {
        if (sKey == QLatin1String("temp"))
            setTempValue(iValue);
        else
            setTintValue(iValue);
        return true;
    }
    return CAdjustStage::setProperty(sKey, sValue, sError);
}

void CAlgorithmColor::addTo(SAdjustOps& ops) const
{
    // From here both values are positive, so the subtractions below cannot overflow.
    const int iTemp = m_iTemp > 0 ? m_iTemp : kNeutralTemp;
    const int iTint = m_iTint > 0 ? m_iTint : kNeutralTint;
    if (iTemp == kNeutralTemp && iTint == kNeutralTint)
        return;
    const double dWarm = qBound(-1.0, (iTemp - kNeutralTemp) / 3000.0, 1.0);
    const double dMagenta = qBound(-1.0, (iTint - kNeutralTint) / 450.0, 1.0);
    // Temperature 6000 gives dWarm 0.5, so blue 0.875 and red 1.125; tint 1000 gives dMagenta 1
    // and green 0.8.
    ops.addGains(1.0 - 0.25 * dWarm, 1.0 - 0.2 * dMagenta, 1.0 + 0.25 * dWarm);
}

} // namespace Kelm
