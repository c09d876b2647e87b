#pragma once

#include "engine_client/CEngineJob.h"
#include "engine_client/COriginalKeeper.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/objects/ImageWriter.h"

#include <QImage>
#include <QString>

#include <opencv2/core.hpp>

#include <memory>

namespace Kelm {

class CImageEntity;

// Result codes of the selective-colour save beyond the decoder's (EDecodeCode, when the
// source cannot be read again) and the engine's own (a failing render); the file's own are
// the writer's (ImageWriter.h).
enum EApetureSaveCode {
    APETURE_SAVE_OK = 0,
    APETURE_SAVE_UNKNOWN_FORMAT = IMAGE_WRITE_UNKNOWN_FORMAT, // the save path's suffix names no format we write
    APETURE_SAVE_NO_FOLDER = IMAGE_WRITE_NO_FOLDER,           // the folder of the save path does not exist
    APETURE_SAVE_READ_ONLY = IMAGE_WRITE_READ_ONLY,           // the file to replace is read-only, or is a folder
    APETURE_SAVE_WRITE_FAILED = IMAGE_WRITE_FAILED,           // the file could not be written or put in place
    APETURE_SAVE_NO_MEMORY = IMAGE_WRITE_NO_MEMORY,
    APETURE_SAVE_BAD_REQUEST = -25,    // no mask, or a rotation that is not a quarter turn
    APETURE_SAVE_RENDER_FAILED = -26,  // the pipeline lacks an object or gave no picture
    APETURE_SAVE_ORIGINAL_NOT_KEPT = ORIGINAL_NOT_KEPT // writing over the source, whose original could not be kept aside
};

// The selective-colour save at the opened file's full size ("apetureprocess.cfg"): reads the
// source again with the importer's decoder (or the original kept aside once a save wrote over
// the source, COriginalKeeper.h), turns it as the canvas showed it, renders it through the
// layer pipeline twice (colour layer with the colour block's effect and frame, a grey copy with
// the grey block's frame and no effect), lays one render over the other through the alpha of
// the brush mask, enlarged bilinearly to the file's size (SaveMask.h), and writes the result in
// the format of the save path's suffix (.jpg/.jpeg, .bmp, .png, .tif/tiff). The file is
// written under a temporary name in its folder and then put in place, so a failed save never
// leaves a half-written file where a good one was.
//
// Memory: a layer whose settings change nothing is not rendered (the colour render is then
// the source itself, the grey render its grey copy made a row at a time while composing), and
// the composite is written into a render's own memory in FreeImage's layout; a plain save thus
// holds one full-size picture, as a plain decode and encode does.
//
// The report's code is negative when nothing was written; its message then says why. On
// success the message is the path of the written file.
class CApetureSaveThread final : public CEngineJob
{
    Q_OBJECT
public:
    explicit CApetureSaveThread(QObject* pParent);
    ~CApetureSaveThread() override;

    // The selective-colour save request. Only the mask's alpha is read (255 where the grey
    // layer covers the picture); the mask is in the canvas's orientation, which the colour
    // block's PID_ROTATE slot gives (the canvas's rotation total, any multiple of 90). Both
    // blocks are SAVE_PARAM_COUNT ints (null: all zero); the job copies everything, so the
    // caller may drop its data at once. iIntent is the rendering intent the opened picture
    // was imported with, so that its colour profile is converted as for the preview.
    // Always true.
    bool setParam(const QImage& mask, const int* pColorParams, const int* pGrayParams, const QString& sSrcPath,
                  const QString& sSavePath, bool bColorOnTop, int iCmdId, int iIntent = 0);

    QString getSavePath() const { return m_sSavePath; }
    // Where the original picture is kept once a save writes over the source (the engine
    // client's); without one the source file is always read as it is.
    void setOriginals(std::shared_ptr<COriginalKeeper> pOriginals) { m_pOriginals = std::move(pOriginals); }

protected:
    int runJob(QString& sMsg) override;

private:
    int save(QString& sMsg);
    // Writes the block's settings into the pipeline's objects: the colour layer takes the
    // colour block's effect, the grey layer never has one.
    void applyLayerParams(bool bColorLayer);
    // One pass of the layer pipeline over `input`: the render, or empty with a code and message.
    int renderLayer(const cv::Mat& input, bool bColorLayer, cv::Mat& render, QString& sMsg);

    cv::Mat m_maskAlpha; // CV_8UC1, the mask's alpha in the canvas's orientation
    SSaveParams m_colorParams;
    SSaveParams m_grayParams;
    QString m_sSrcPath;
    QString m_sSavePath;
    bool m_bColorOnTop = false;
    int m_iIntent = 0;
    std::shared_ptr<COriginalKeeper> m_pOriginals;
};

} // namespace Kelm
