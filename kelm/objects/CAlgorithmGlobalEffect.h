#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// The FX effect of the picture ("AlgorithmGlobal_Effect"). Effect type 1 is the catalogue of
// looks (Looks.h); index 0, an index outside the catalogue or another type hand the picture on
// unchanged.
class CAlgorithmGlobalEffect : public CImageStage
{
public:
    explicit CAlgorithmGlobalEffect(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalEffect"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setEffecttype(int iType)
    {
        recordCall("setEffecttype", iType);
        m_iType = iType;
    }
    int getEffecttype() const { return m_iType; }
    void setIndex(int iIndex)
    {
        recordCall("setIndex", iIndex);
        m_iIndex = iIndex;
    }
    int getIndex() const { return m_iIndex; }

protected:
    int process(QString& sMsg) override;

private:
    int m_iType = 1;
    int m_iIndex = 0;
};

} // namespace Kelm
