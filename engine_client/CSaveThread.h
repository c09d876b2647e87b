#pragma once

#include "engine_client/CEngineJob.h"
#include "engine_client/PipelineTypes.h"

#include <QPolygon>
#include <QString>
#include <QVector4D>

namespace Kelm {

class CImageEntity;

// The full-parameter save ("save.cfg"): the picture through every adjustment of a parameter
// block (tone mapping, enhancement, blend, brightness, contrast, saturation, exposure, colour,
// shadows and highlights, aberration, lens vignetting, white and black point, tone curve,
// sharpening, noise reduction, rotation, effect, frame, vignette, crop and tilt-shift) and
// written by the pipeline's save step. It renders the client's pictures, or imports the
// source file again at its own size and scales the preview-pixel geometry to it.
//
// The pipeline's end stage splits the run in two: the first part (merge to the global
// adjustments) runs from the merge (or the re-import), the second (noise, detail, geometry and
// the write) from the noise reduction, once the geometry is scaled.
class CSaveThread final : public CEngineJob
{
    Q_OBJECT
public:
    explicit CSaveThread(QObject* pParent);
    ~CSaveThread() override;

    // pParams: SAVE_PARAM_COUNT ints (null: all 0). The crop rectangle (x, y, width, height) is
    // in preview pixels. Everything is copied. Always true.
    bool setParam(const QString& sSavePath, const QString& sSrcPath, CImageEntity* pSource, CImageEntity* pMerge,
                  const int* pParams, const QPolygon& curve, const QVector4D& roi, bool bCropped, int iColorSpace,
                  int iQuality, bool bTif16, int iCmdId, bool bReimport, bool bAlignment, bool bAntiGhost);

    // The preview size the block's geometry refers to (from setParam).
    int getPreviewWidth() const { return m_iPreviewWidth; }
    int getPreviewHeight() const { return m_iPreviewHeight; }
    // Whether a save path asks the merge for radiance output: it ends with ".hdr" or ".exr",
    // as written (".HDR" does not).
    static bool asksForRadiance(const QString& sSavePath);

protected:
    int runJob(QString& sMsg) override;
    // Every line, the plain log's too.
    bool forwardsLogLine(int channel) const override;
    void releaseObjects() override;

private:
    void applyParams(const SSaveParams& block, const QPolygon& curve, const QVector4D& roi, bool bCropped, const QString& sSrcPath);
    // After a re-import: the geometry of the job's block from preview pixels to the file's.
    void scaleToFullSize();

    // The job's own copy of the rotation and the tilt-shift slots (30, 40 to 52); a member, so
    // it goes with the job.
    SSaveParams m_block;
    bool m_bReimport = false;
    bool m_bCropped = false;
    int m_iPreviewWidth = 0;
    int m_iPreviewHeight = 0;
};

} // namespace Kelm
