#pragma once

#include "engine_client/CEngineJob.h"
#include "engine_client/PipelineTypes.h"

#include <QString>

#include <memory>

namespace Kelm {

class COriginalKeeper;

// The fast-adjust save at the opened file's full size ("saveshift.cfg"): the importer reads
// the file again at full size (upright, colour profile converted, as the import did), the
// tilt-shift geometry is scaled from the preview's pixels to the file's, and the pipeline
// renders FX effect, tilt-shift, frame and rotation and writes the file through its
// "Algorithm_Save" in the format of the save path's suffix (written under a temporary name and
// renamed when complete). A save path that cannot be written (unknown suffix, missing folder,
// read-only file) is refused before the file is read.
//
// The report's code is negative when nothing was written (the importer's, the writer's or a
// stage's code) and its message says why; on success the message is the written file's path.
class CShiftSaveThread final : public CEngineJob
{
    Q_OBJECT
public:
    explicit CShiftSaveThread(QObject* pParent);
    ~CShiftSaveThread() override;

    // The request: the block holds effect, frame, rotation and the tilt-shift slots 40 to 52
    // in the preview's pixels (SAVE_PARAM_COUNT ints; null: all zero), the preview size is the
    // picture the view showed. Everything is copied. iIntent is the rendering intent the picture
    // was imported with. Always true.
    bool setParam(const QString& sSrcPath, const QString& sSavePath, const int* pParams, int iPreviewWidth,
                  int iPreviewHeight, int iCmdId, int iIntent = 0);

    // The preview size in the file's orientation: swapped when the rotation is 90 or 270.
    int getPreviewWidth() const { return m_iPreviewWidth; }
    int getPreviewHeight() const { return m_iPreviewHeight; }
    QString getSavePath() const { return m_sSavePath; }
    // Where the original picture is kept once a save writes over the source (the engine
    // client's); without one the source file is always read as it is.
    void setOriginals(std::shared_ptr<COriginalKeeper> pOriginals) { m_pOriginals = std::move(pOriginals); }

    // How preview pixels become the file's: 1 when the sizes are equal, else the full size over
    // the preview size plus one half on each axis, and their mean for lengths.
    struct SFactors {
        float fX = 1.0f, fY = 1.0f, fLength = 1.0f;
    };
    static SFactors factorsOf(int iWidth, int iHeight, int iPreviewWidth, int iPreviewHeight);

protected:
    int runJob(QString& sMsg) override;
    void releaseObjects() override;

private:
    int save(QString& sMsg);
    // Writes the block into the pipeline's objects for a file of iWidth x iHeight.
    void applyShiftParams(int iWidth, int iHeight);

    QString m_sSrcPath;
    QString m_sSavePath;
    SSaveParams m_params;
    int m_iPreviewWidth = 0;
    int m_iPreviewHeight = 0;
    int m_iIntent = 0;
    std::shared_ptr<COriginalKeeper> m_pOriginals;
};

} // namespace Kelm
