#pragma once

#include "kelm/CBaseObject.h"

namespace Kelm {

// The end of a pipeline's global adjustments ("AlgorithmGlobalEnd"). It hands the picture
// on; in a save pipeline (setIsSavethread true) a chain stops after it, so that the stages
// behind it (noise reduction, detail, geometry and the write) run only when the save starts
// them, once its geometry is set.
class CAlgorithmGlobalEnd : public CBaseObject
{
public:
    explicit CAlgorithmGlobalEnd(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalEnd"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setIsSavethread(bool bSave)
    {
        recordCall("setIsSavethread", bSave);
        m_bSaveThread = bSave;
    }
    bool isSavethread() const { return m_bSaveThread; }
    bool endsChain() const override { return m_bSaveThread; }

private:
    bool m_bSaveThread = false;
};

} // namespace Kelm
