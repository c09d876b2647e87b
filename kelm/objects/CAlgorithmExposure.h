#pragma once

#include "kelm/objects/CAdjustStage.h"

namespace Kelm {

// Exposure ("AlgorithmGlobal_Exposure"): -100..100 (clipped), 0 unchanged; 50 is one stop.
// The light is scaled in linear terms, and what would pass white rolls off into it instead of
// clipping hard. Joins the adjustment group of its neighbours.
class CAlgorithmExposure : public CAdjustStage
{
public:
    explicit CAlgorithmExposure(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmExposure"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setExposureValue(int iValue);
    int getExposureValue() const { return m_iValue; }

    void addTo(SAdjustOps& ops) const override;
    quint64 settingsKey(quint64 uKey) const override { return mixSettings(uKey, m_iValue); }

private:
    int m_iValue = 0;
};

} // namespace Kelm
