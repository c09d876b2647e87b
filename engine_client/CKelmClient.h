#pragma once

#include "engine_client/PipelineTypes.h"
#include "kelm/KelmApi.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPolygon>
#include <QString>
#include <QVector4D>
#include <QVector>

#include <opencv2/core.hpp>

#include <map>
#include <memory>

namespace Kelm {

class CApetureProcessThread;
class CBase;
class CDummyShellSystem;
class CEngineWorker;
class CImageEntity;
class CImportThread;
class CObjectManager;
class COriginalKeeper;
class CShiftProcessThread;

// The one hub between the user interface and the engine. It owns an engine instance of
// its own ("client.cfg") whose image entities are the shared store of the pictures being
// edited, creates and deletes every engine worker, turns each request into a worker job or
// a pipeline command, and turns every worker report back into one of its own signals on
// the user-interface thread. Every command carries a command id (-1: none) that comes
// back in its answer.
//
// Everything here runs on the user-interface thread. Only one client exists at a time:
// the worker slots that the static operations use are process-wide.
class CKelmClient : public QObject
{
    Q_OBJECT
public:
    explicit CKelmClient(QObject* pParent = nullptr);
    // Stops and deletes every worker (each finishes its current work first), then releases
    // the engine instance that the workers share pictures with.
    ~CKelmClient() override;

    // The client's own engine instance.
    CBase* getKelmBase() const { return m_pBase.get(); }

    // Restores the kept tone values; an empty mode answers with resetOK from inside the call.
    void reset(int iCmdId, const QString& sMode, int iUnused);

    // Imports the picture to edit into "SourceImageEntity" at the screen size given (the
    // main window asks for 2000 x 900); recreates the three pipeline threads first.
    // Answer: updateImportImg (a null picture on failure), then the fast-adjust preview as
    // updateBasicPreview with command id -2.
    void loadImage(const QString& sPath, bool bAlignment, bool bAntiGhost, int iCmdId, int iColorSpace,
                   int iIntent, int iUnused1, int iScreenWidth, int iScreenHeight, int iUnused2);
    // A strip thumbnail of at most iWidth x iHeight. Answer: updateIcon with the file's own
    // size (0 x 0 and the negative code on failure).
    void loadIcon(const QString& sPath, int iWidth, int iHeight, int iCmdId, int iUnused);
    // As loadIcon into "AlbumIconImageEntity" / "HDRIconImageEntity"; their reports are ignored.
    void loadAlbumIcon(const QString& sPath, int iWidth, int iHeight, int iCmdId, int iUnused);
    void loadHDRIcon(const QString& sPath, int iWidth, int iHeight, int iCmdId, int iUnused);
    // One FX thumbnail of "SourceImageEntitySmall" with the effect, vignette and frame into
    // "EffectImageEntity". Answer: updateEffectIcon with the job's code and the working size.
    void loadEffectIcon(int iEffect, int iVignet, int iFrame, int iCmdId);

    // Recreate the colour-layer and grey-layer pipelines (fresh default parameters, empty input).
    void startApetureThreads();
    // Recreate the fast-adjust (shift) pipeline on the current "SourceImageEntity".
    void startShiftThread();

    // A new input picture (CV_8UC3 BGR; grey or BGRA is converted) for the colour-layer or
    // grey-layer pipeline; the picture is copied. Blocks while that pipeline renders, then
    // renders the input; answered with updateApetureOrgImg / updateApetureBlurImg (id -1).
    static void setApetureOrgImage(const cv::Mat& image);
    static void setApetureBlurImage(const cv::Mat& image);
    // Commands for the colour-layer (bOrg true) or grey-layer pipeline. True: queued; false:
    // the pipeline was busy and the command became its single pending command (only with
    // bSkipIfBusy; without it the call waits for the current render). False as well when
    // the pipeline does not exist.
    static bool setApeturePipeline(int pid, int iValue, bool bOrg, int iCmdId, bool bSkipIfBusy);
    static bool setApeturePipeline(int pid, const QVector<int>& values, bool bOrg, int iCmdId, bool bSkipIfBusy);
    static bool setApeturePipeline(int pid, const QPolygon& points, bool bOrg, int iCmdId, bool bSkipIfBusy);
    // Commands for the shift pipeline, same rule; answered with updateBasicPreview.
    static bool setShiftPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy);
    static bool setShiftPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy);
    static bool setShiftPipeline(int pid, const QPolygon& points, int iCmdId, bool bSkipIfBusy);

    // A copy of the imported picture (Format_RGB32); null when there is none.
    QImage getSourceImage();

    // True while a job of that kind is running (its slot is occupied).
    static bool isImporting();
    static bool isIconLoading();
    static bool isEffectIconLoading();
    static bool isHDRIconLoading();
    static bool isAlbumIconLoading();
    // True while a save runs (from saveApetureImage, saveShiftImage or saveImage until its answer).
    static bool isSaving();
    // Asks the running main import to stop; it still reports (with a negative code).
    static void cancelImport();
    // Asks the running thumbnail import to stop; it still reports (with a negative code).
    static void cancelIconImport();

    // The selective-colour save at the file's full size: the source file read again, both
    // layers rendered with their blocks and laid together through the mask's alpha (the
    // canvas's grey layer, in the canvas's orientation; slot PID_ROTATE of the colour block is
    // the canvas's rotation total), written in the format of the save path's suffix.
    // Everything is copied at once. Answer: saveApetureImageOK with the job's code and message.
    void saveApetureImage(const QImage& mask, const int* pColorParams, const int* pGrayParams,
                          const QString& sSrcPath, const QString& sSavePath, bool bColorOnTop, int iCmdId);
    // The fast-adjust save at the file's full size: the source file imported again, the block's
    // effect, frame, rotation and tilt-shift (slots 40 to 52 in the pixels of the preview of
    // iPreviewWidth x iPreviewHeight, as shown) applied, written in the format of the save
    // path's suffix. Everything is copied at once. Answer: saveShiftImageOK with the job's code
    // and message.
    void saveShiftImage(const QString& sSrcPath, const QString& sSavePath, const int* pParams,
                        int iPreviewWidth, int iPreviewHeight, int iCmdId);
    // The full-parameter save (CSaveThread) of the client's picture: the block's every
    // adjustment, from the client's pictures or the source file imported again (bReimport),
    // written by the save step with the quality, colour space and 16-bit TIFF choice. A save path
    // ending in ".hdr" or ".exr" (as written) writes the merged radiance. Everything is copied
    // at once. Answer: saveOK with true when the job's code is 0 or more.
    void saveImage(const QString& sSavePath, const int* pParams, const QPolygon& curve, int iColorSpace,
                   int iQuality, bool bTif16, int iCmdId, int iUnused, const QVector4D& roi, bool bCropped,
                   bool bReimport, bool bAlignment, bool bAntiGhost);

    // Post-process pipeline operations. No post-process thread exists in this program, so
    // they send nothing and return false (doCut still keeps the cut size).
    bool getPreview(double dOutWidth, double dOutHeight, double dX, double dY, double dWidth, double dHeight,
                    int iRotation, int iCmdId, bool bSkipIfBusy, double dZoom, double dScale, bool bCut);
    bool doCut(double dX, double dY, double dWidth, double dHeight, double dFullWidth, double dFullHeight, int iCmdId);
    // Pids 0 to 5 and 7 are kept by the client: a changed value runs the tone-mapping merge
    // (resp. the enhancement) again while that pid is enabled. Every other pid would go to the
    // post-process threads. True when a command was sent.
    bool setPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy, bool bEnable = false);
    bool setPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy);
    bool setPipeline(int pid, const QPolygon& points, int iCmdId, bool bSkipIfBusy);
    void enablePipeline(int pid, bool bEnable);
    void rerunPipeline(int pid, int iCmdId);
    // The batch job does not exist yet: these do nothing.
    void startBatch(const QString& sJobText, int iCmdId);
    void pauseBatch();
    void cancelBatch();
    // The tone-mapping merge of "SourceImageEntity" into "MergeResultImageEntity" and
    // "LDRCacheImageEntity" with the kept tone values (the LDR cache and the result emptied
    // first); the image enhancement of "SourceImageEntity" into "IEResultImageEntity". Their
    // reports change nothing; the jobs are kept until the client goes.
    void runToneMapping(int iCmdId);
    void runImageEnhance(int iCmdId);
    // A splice into "SpliceResultImageEntity" (CSpliceThread). While a splice job exists a
    // further request is only kept (getSpliceRequest) and starts nothing.
    void startSplice(const QString& sSpliceName, const QMap<QString, QString>& params, int iImageId,
                     const QImage& image, const QVector4D& roi, int iWorkWidth, int iWorkHeight, int iCmdId);
    struct SSpliceRequest {
        QString sName;
        QMap<QString, QString> params;
        int iImageId = 0;
        QImage image;
        QVector4D roi;
        int iWorkWidth = 0;
        int iWorkHeight = 0;
        int iCmdId = -1;
    };
    const SSpliceRequest& getSpliceRequest() const { return m_spliceRequest; }
    void initPostProcess(bool bReload, int iCmdId);
    void clearResultEntities();
    void startPostProcessThreads();
    // Before each main import: stops the pipeline threads, empties the picture entities,
    // restores the kept values and recreates the pipeline threads.
    void resetImageEntities();

    // Suffix tests on the lower-cased path (anywhere in it, as the engine's own tests do).
    static bool isLDRFile(const QString& sPath);
    static bool isHDRFile(const QString& sPath);
    static bool isRAWFile(const QString& sPath);

    // Set at the end of construction and again by the main window after each import
    // request; nothing reads it.
    void setInitialised(bool bInitialised) { m_bInitialised = bInitialised; }
    bool isInitialised() const { return m_bInitialised; }
    // The picture file's own size from the last successful main import.
    int getSourceWidth() const { return m_iSourceWidth; }
    int getSourceHeight() const { return m_iSourceHeight; }
    QString getImagePath() const { return m_sImagePath; }

    // The pipeline threads (null while none exists), for diagnostics and tests.
    static CApetureProcessThread* apetureThread(bool bOrg);
    static CShiftProcessThread* shiftThread();

signals:
    void updateWorkingImg(int iCmdId, int iSrcWidth, int iSrcHeight, int iOrgWidth, int iOrgHeight, int iErr,
                          QString sErr, bool isTIF16, QVector<QString> exif, bool isLoad);
    void updateWorkingImg(int iCmdId, int iSrcWidth, int iSrcHeight, int iOrgWidth, int iOrgHeight, int iErr,
                          QString sErr, bool isTIF16, QVector<QString> exif);
    void updatePreview(int iCmdId, QImage img);
    void updateSmallPreview(int iCmdId, QImage img);
    void updateIcon(int iCmdId, QImage img, int iErr, int iSrcWidth, int iSrcHeight);
    void updateEffectIcon(int iCmdId, QImage img, int iErr, int iSrcWidth, int iSrcHeight);
    void updateHDRIcon(int iCmdId, QImage img, int iErr, int iSrcWidth, int iSrcHeight);
    void updateAlbumIcon(int iCmdId, QImage img, int iErr, int iSrcWidth, int iSrcHeight);
    void updateBatchMsg(QString sMsg, int iCmdId);
    void resetOK(int iCmdId);
    void saveOK(int iCmdId, bool bOK);
    void loadFullOK(int iCmdId, bool isNeedSave);
    // A forwarded worker log line; iCode is the line's channel (the wait-message code).
    void pipelineInfo(int iCmdId, int iCode, QString sMsg);
    void pipelineError(int iCmdId, int iErr, QString sErr);
    void updateSpliceImg(int iCmdId, QImage img);
    void updateImportImg(int iCmdId, QImage img);
    void updateApetureOrgImg(int iCmdId, QImage& img);
    void updateApetureBlurImg(int iCmdId, QImage& img);
    void updateBasicPreview(int iCmdId, QImage img);
    // iCode: the save job's result code, negative when the file was not written (an existing
    // file is then left as it was); sMsg says why, or is the written file's path on success.
    void saveApetureImageOK(int iCmdId, int iCode, QString sMsg);
    // As saveApetureImageOK, for the fast-adjust save.
    void saveShiftImageOK(int iCmdId, int iCode, QString sMsg);
    void updateExif(QString isospeed, QString shutter, QString aperture, QString focal);

public slots:
    // Reports of the workers, through queued connections.
    void onThreadFinished(int iCode, const QString& sMsg, int iCmdId);
    void onThreadLog(const QString& sMsg, int lml, int channel, int iCmdId);
    void onSaveFinished(bool bOK, int iCmdId);
    void onUpdateBathMsg(const QString& sMsg, int iCmdId);

private:
    CImageEntity* entity(const QString& sName) const;
    void restoreDefaults();
    // Takes a new worker over, connects its reports and gives the serial that tells its
    // reports apart from every other worker's (0 is no worker's).
    quint64 adopt(std::unique_ptr<CEngineWorker> pWorker);
    // Stops a worker (it finishes its current work), releases its engine and frees it.
    // Reports it posted before it stopped may still arrive; they carry its serial, which no
    // slot holds any more, so they change nothing.
    void retire(quint64 iSerial);
    // The report of the worker with this serial (0: a report from no worker).
    void routeReport(quint64 iSerial, int iCode, const QString& sMsg, int iCmdId);
    // adopt() into a worker slot of the kind (see the .cpp); gives the worker.
    template <class TSlot, class TWorker>
    TWorker* occupy(TSlot& slot, std::unique_ptr<TWorker> pWorker);
    // An import job configured for these values, not yet started.
    std::unique_ptr<CImportThread> makeImport(const QString& sPath, const QString& sInput, const QString& sOutput, bool bIcon,
                                              bool bAlignment, int iColorSpace, int iIntent, int iWidth, int iHeight, int iCmdId);
    void stopPipelineThreads();
    void createApetureThreads();
    void createShiftThread();

    QString m_sImagePath;
    int m_toneValues[7] = {};
    int m_iImageEnhanceValue = -1;
    bool m_enabled[8] = {};
    bool m_bInitialised = false;
    BasePtr m_pBase;
    std::unique_ptr<CDummyShellSystem> m_pShell;
    CObjectManager* m_pManager = nullptr;  // the instance's own
    QImage m_workingImage;
    int m_iSourceWidth = 0;
    int m_iSourceHeight = 0;
    int m_iWorkingWidth = 0;
    int m_iWorkingHeight = 0;
    int m_iCutWidth = 0;
    int m_iCutHeight = 0;
    int m_iColorSpace = 0;
    int m_iIntent = 0;
    int m_iScreenWidth = 0;
    int m_iScreenHeight = 0;
    bool m_bAlignment = false;
    bool m_bAntiGhost = false;
    QVector<QString> m_exif;
    SSpliceRequest m_spliceRequest;
    // The opened picture's original, kept aside by the saves before one writes over it; let
    // go when another picture is opened.
    std::shared_ptr<COriginalKeeper> m_pOriginals;

    // Every worker the client has started and not yet retired, by serial (so in creation
    // order); its slot, if it still has one, points into it.
    std::map<quint64, std::unique_ptr<CEngineWorker>> m_workers;
    quint64 m_iLastSerial = 0;
    // The serial of the worker whose report onThreadFinished is handling (0: none).
    quint64 m_iReportSerial = 0;
};

} // namespace Kelm

// The one engine client; every user-interface class reaches the engine through it.
extern Kelm::CKelmClient* g_kelmClient;
