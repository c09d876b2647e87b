/*
 * Parses and clips a single value for three adjustments, each of which maps it to the parameter of
 * its own operation. At 0 none of them adds an operation.
 */
#include "kelm/objects/CAlgorithmGlobalAdjust.h"

namespace Kelm {

CAlgorithmGlobalValue::CAlgorithmGlobalValue(const QString& sName)
    : CAdjustStage(sName)
{
}

bool CAlgorithmGlobalValue::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    int iValue = 0;
    if (sKey == QLatin1String("value") && parseIntProperty(sValue, iValue)) {
        setValue(iValue);
        return true;
    }
    return CAdjustStage::setProperty(sKey, sValue, sError);
}

void CAlgorithmGlobalValue::setValue(int iValue)
{
    recordCall("setValue", iValue);
    m_iValue = qBound(-100, iValue, 100);
}

void CAlgorithmGlobalBrightness::addTo(SAdjustOps& ops) const
{
    if (getValue() == 0)
        return;
    // The factor 0.9 keeps the slope of the curve at 0.1 or more at both ends, so tones never
    // change order.
    ops.addBrightness(getValue() / 100.0 * 0.9);
}

void CAlgorithmGlobalContrast::addTo(SAdjustOps& ops) const
{
    if (getValue() == 0)
        return;
    const double v = getValue() / 100.0;
    // 50 gives gain 2, 100 gives 3 and -50 gives 0.5; both branches meet at 1.
    ops.addContrast(v >= 0 ? 1.0 + 2.0 * v : 1.0 + v);
}

void CAlgorithmGlobalSaturation::addTo(SAdjustOps& ops) const
{
    if (getValue() != 0)
        ops.addSaturation(1.0 + getValue() / 100.0);
}

} // namespace Kelm
