#pragma once

#include "kelm/objects/CAdjustStage.h"

namespace Kelm {

// An adjustment with one value from -100 to 100 (clipped); 0 changes nothing.
class CAlgorithmGlobalValue : public CAdjustStage
{
public:
    explicit CAlgorithmGlobalValue(const QString& sName);
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setValue(int iValue);
    int getValue() const { return m_iValue; }
    quint64 settingsKey(quint64 uKey) const override { return mixSettings(uKey, m_iValue); }

private:
    int m_iValue = 0;
};

// Brightness: a curve that keeps black and white; +100 lifts the middle grey by about 58 levels.
class CAlgorithmGlobalBrightness : public CAlgorithmGlobalValue
{
public:
    using CAlgorithmGlobalValue::CAlgorithmGlobalValue;
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalBrightness"); }
    void addTo(SAdjustOps& ops) const override;
};

// Contrast: spreads the tones around the middle grey; -100 gives flat grey.
class CAlgorithmGlobalContrast : public CAlgorithmGlobalValue
{
public:
    using CAlgorithmGlobalValue::CAlgorithmGlobalValue;
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalContrast"); }
    void addTo(SAdjustOps& ops) const override;
};

// Saturation: -100 grey, +100 twice the colour.
class CAlgorithmGlobalSaturation : public CAlgorithmGlobalValue
{
public:
    using CAlgorithmGlobalValue::CAlgorithmGlobalValue;
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalSaturation"); }
    void addTo(SAdjustOps& ops) const override;
};

} // namespace Kelm
