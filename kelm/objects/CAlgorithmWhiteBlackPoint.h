#pragma once

#include "kelm/objects/CAdjustStage.h"

namespace Kelm {

// White and black point ("AlgorithmGlobal_WhiteBlackPoint"), each -100..100 (clipped), 0
// unchanged. Black above 0 sets a darker level to black (up to level 64 at 100), below 0 lifts
// black to a grey floor (up to level 64 at -100, a faded look). White above 0 sets a lighter
// level to white (down to level 191), below 0 dims white (down to level 191). The levels in
// between are stretched linearly. Joins the adjustment group of its neighbours.
class CAlgorithmWhiteBlackPoint : public CAdjustStage
{
public:
    explicit CAlgorithmWhiteBlackPoint(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmWhiteBlackPoint"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setWhiteValue(int iValue)
    {
        recordCall("setWhiteValue", iValue);
        m_iWhite = qBound(-100, iValue, 100);
    }
    void setBlackValue(int iValue)
    {
        recordCall("setBlackValue", iValue);
        m_iBlack = qBound(-100, iValue, 100);
    }
    int getWhiteValue() const { return m_iWhite; }
    int getBlackValue() const { return m_iBlack; }

    void addTo(SAdjustOps& ops) const override;
    quint64 settingsKey(quint64 uKey) const override { return mixSettings(mixSettings(uKey, m_iWhite), m_iBlack); }

private:
    int m_iWhite = 0;
    int m_iBlack = 0;
};

} // namespace Kelm
