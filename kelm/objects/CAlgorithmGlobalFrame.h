#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// The frame around the picture ("AlgorithmGlobal_Frame"): index 1 to 23 of the catalogue
// (Looks.h), 0 none; an index outside the catalogue hands the picture on unchanged.
class CAlgorithmGlobalFrame : public CImageStage
{
public:
    explicit CAlgorithmGlobalFrame(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalFrame"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setIndex(int iIndex)
    {
        recordCall("setIndex", iIndex);
        m_iIndex = iIndex;
    }
    int getIndex() const { return m_iIndex; }

protected:
    int process(QString& sMsg) override;

private:
    int m_iIndex = 0;
};

} // namespace Kelm
