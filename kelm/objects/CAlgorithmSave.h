#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// The save step of a pipeline ("Algorithm_Save"): writes its input picture to the save path
// in the format the path's suffix names (ImageWriter.h: JPEG, BMP, PNG, TIFF), under a
// temporary name that replaces the target only when the file is complete. A failure is the
// run's failure: a negative EImageWriteCode and a sentence naming the file. An output entity,
// when one is wired, gets the picture that was written. Disabled, it writes nothing.
class CAlgorithmSave : public CImageStage
{
public:
    explicit CAlgorithmSave(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmSave"); }

    void setSaveImagePath(const QString& sPath) { m_sPath = sPath; }
    QString getSaveImagePath() const { return m_sPath; }

protected:
    int process(QString& sMsg) override;

private:
    QString m_sPath;
};

} // namespace Kelm
