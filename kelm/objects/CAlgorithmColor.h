#pragma once

#include "kelm/objects/CAdjustStage.h"

namespace Kelm {

// Colour balance by temperature and tint. 4500 and 550 are neutral (the values the saves
// set); a higher temperature warms the picture (more red, less blue), a higher tint moves it
// towards magenta, a lower one towards green. The effect is full at 4500 +- 3000 and
// 550 +- 450 and goes no further. 0 or below is a value never set (a zero-filled parameter
// block's) and counts as neutral.
class CAlgorithmColor : public CAdjustStage
{
public:
    static constexpr int kNeutralTemp = 4500;
    static constexpr int kNeutralTint = 550;

    explicit CAlgorithmColor(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmColor"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setTempValue(int iTemp)
    {
        recordCall("setTempValue", iTemp);
        m_iTemp = iTemp;
    }
    void setTintValue(int iTint)
    {
        recordCall("setTintValue", iTint);
        m_iTint = iTint;
    }
    int getTempValue() const { return m_iTemp; }
    int getTintValue() const { return m_iTint; }

    void addTo(SAdjustOps& ops) const override;
    quint64 settingsKey(quint64 uKey) const override { return mixSettings(mixSettings(uKey, m_iTemp), m_iTint); }

private:
    int m_iTemp = kNeutralTemp;
    int m_iTint = kNeutralTint;
};

} // namespace Kelm
