/*
 * Holds the program's main engine instance with its picture entities and hands slow work to worker
 * threads. A request creates a worker, adopt() gives it a serial and an entry in m_workers, and
 * occupy() records it in the slot of its kind. The worker's report returns as a queued call
 * carrying that serial; routeReport() compares it with the slots, retires a finished job, reads
 * the picture from the client's own entity and emits the matching signal. Loading a picture stops
 * the pipeline threads before the entities are emptied and creates new ones afterwards.
 */
#include "engine_client/CKelmClient.h"

#include "common/AppGlobals.h"

#include "engine_client/CApetureProcessThread.h"
#include "engine_client/CApetureSaveThread.h"
#include "engine_client/CDummyShellSystem.h"
#include "engine_client/CEffectIcon.h"
#include "engine_client/CIEThread.h"
#include "engine_client/COriginalKeeper.h"
#include "engine_client/CImportThread.h"
#include "engine_client/CSaveThread.h"
#include "engine_client/CShiftProcessThread.h"
#include "engine_client/CShiftSaveThread.h"
#include "engine_client/CSpliceThread.h"
#include "engine_client/CTMOThread.h"
#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/CLog.h"
#include "kelm/CObjectManager.h"
#include "kelm/KelmApi.h"

#include <opencv2/imgproc.hpp>

Kelm::CKelmClient* g_kelmClient = nullptr;

namespace Kelm {

namespace {

// One process-wide slot per kind of worker: the worker (owned by the client) and its serial,
// both empty when the slot is. A new request of a kind overwrites its slot; a job of that
// kind still running is then no longer recognised and lives on until the client is
// destroyed.
template <class T>
struct SSlot
{
    T* pWorker = nullptr;
    quint64 iSerial = 0;

    // Serial 0 marks an empty slot, so the first test keeps a report without a serial from
    // matching one; 0 == 0 would otherwise count as held.
    bool holds(quint64 iReportSerial) const { return iSerial != 0 && iSerial == iReportSerial; }
    // Empties the slot; gives the serial it held.
    quint64 take()
    {
        // Read before the reset below wipes it. Callers pass the result to retire(), so the slot
        // is already empty while the worker is being stopped and waited for.
        const quint64 iHeld = iSerial;
        *this = SSlot();
        return iHeld;
    }
};

// The pointers here are borrowed, since m_workers owns the workers. A slot has to be emptied
// before its worker is retired, or pWorker would dangle.
struct SWorkerSlots
{
    // The full import and the three kinds of thumbnail use one worker class but separate slots, so
    // loading an album thumbnail, for example, does not displace the import of the picture being
    // edited.
    SSlot<CImportThread> import;
    SSlot<CImportThread> icon;
    SSlot<CImportThread> hdrIcon;
    SSlot<CImportThread> albumIcon;
    SSlot<CApetureProcessThread> apetureOrg;
    SSlot<CApetureProcessThread> apetureBlur;
    SSlot<CShiftProcessThread> shift;
    SSlot<CApetureSaveThread> apetureSave;
    SSlot<CShiftSaveThread> shiftSave;
    SSlot<CSaveThread> fullSave;
    SSlot<CTMOThread> toneMapping;
    SSlot<CIEThread> imageEnhance;
    SSlot<CEffectIcon> effectIcon;
    SSlot<CSpliceThread> splice;
};
// Has no lock: reports arrive queued on the client's thread, so requests have to be made on that
// thread too.
SWorkerSlots g_slots;

// The position is the pid. setPipeline() uses the same index into m_toneValues, so reordering this
// list changes which setting gets which default.
const int kDefaultToneValues[7] = { 0, 58, 45, 42, 0, 58, 0 };

// These names must match the objects of the client's pipeline file. For one that is absent
// entity() gives null, which the code below either skips or passes on.
const QString kSource = QStringLiteral("SourceImageEntity");
const QString kMergeResult = QStringLiteral("MergeResultImageEntity");
const QString kLDRCache = QStringLiteral("LDRCacheImageEntity");
const QString kResult = QStringLiteral("ResultImageEntity");
const QString kIEResult = QStringLiteral("IEResultImageEntity");

// A picture for a layer pipeline: 8-bit BGR, owned by the pipeline from now on.
cv::Mat layerInput(const cv::Mat& image)
{
    // Anything but 8-bit is refused with an empty Mat, and so is a channel count the switch does
    // not list, for example 2.
    if (image.empty() || image.depth() != CV_8U)
        return cv::Mat();
    cv::Mat bgr;
    switch (image.channels()) {
    case 1: cv::cvtColor(image, bgr, cv::COLOR_GRAY2BGR); break;
    // Copying a cv::Mat only shares its pixels, so a picture that is already BGR needs a clone;
    // the two conversions write into a new buffer by themselves.
    case 3: bgr = image.clone(); break;
    case 4: cv::cvtColor(image, bgr, cv::COLOR_BGRA2BGR); break;
    default: break;
    }
    return bgr;
}

void setLayerInput(CApetureProcessThread* pThread, const cv::Mat& image)
{
    if (!pThread)
        return;
    const cv::Mat input = layerInput(image);
    // An unusable picture is dropped here, and the thread's source is not replaced by an empty
    // one.
    if (!input.empty())
        pThread->setSourceImage(input);
}

} // namespace

CKelmClient::CKelmClient(QObject* pParent)
    : QObject(pParent)
    , m_pOriginals(std::make_shared<COriginalKeeper>())
{
    restoreDefaults();
    m_pBase.reset(Kelm_CreateBase(QStringLiteral("client.cfg"), QMap<QString, QString>(), QStringLiteral("Kelm.dmp")));
    // The shell is built with the engine and initialise() needs the shell, hence this order. The
    // object manager is fetched after that, and the project is loaded through it.
    m_pShell = std::make_unique<CDummyShellSystem>(m_pBase.get());
    m_pBase->initialise(m_pShell.get());
    const QString sPipeline = m_pBase->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString();
    m_pBase->getLog()->logMessage(sPipeline, LML_NOTE, 0);
    m_pManager = m_pBase->getObjectManager();
    // A failed load is logged and construction goes on, so later lookups through entity() may give
    // null and callers have to expect it.
    if (m_pManager->loadProject(sPipeline, 0) != 1)
        m_pBase->getLog()->logMessage(tr("Error in loading project file!"), LML_ERROR, 0);
    m_bInitialised = true;
    m_exif = QVector<QString>(7);
    // Comes last because the threads are given entities, and entity() finds nothing until
    // m_pManager is set.
    startApetureThreads();
    startShiftThread();
}

CKelmClient::~CKelmClient()
{
    // Cleared only when it refers to this client, so that a pointer to another one is left alone.
    if (g_kelmClient == this)
        g_kelmClient = nullptr;
    // The named slots first, in their order; then every other worker the client still
    // keeps (jobs of overwritten slots), in creation order. Each stops and is waited for;
    // none outlives the engine instance whose entities it shares.
    const quint64 named[] = { g_slots.import.iSerial, g_slots.toneMapping.iSerial, g_slots.imageEnhance.iSerial,
                              g_slots.fullSave.iSerial, g_slots.apetureSave.iSerial, g_slots.shiftSave.iSerial, g_slots.apetureOrg.iSerial,
                              g_slots.apetureBlur.iSerial, g_slots.shift.iSerial, g_slots.icon.iSerial,
                              g_slots.hdrIcon.iSerial, g_slots.albumIcon.iSerial, g_slots.effectIcon.iSerial,
                              g_slots.splice.iSerial };
    // Imports still decoding would only be waited for: they stop within a tenth of a second.
    cancelImport();
    // Both cancels look in g_slots, so they have to come before it is emptied; the serials were
    // copied out above for the same reason.
    cancelIconImport();
    g_slots = SWorkerSlots();
    // An empty slot contributed serial 0, for which retire() finds no entry.
    for (const quint64 iSerial : named)
        retire(iSerial);
    // retire() erases the entry, so begin() is fetched anew on each pass.
    while (!m_workers.empty())
        retire(m_workers.begin()->first);
    // The manager belongs to the engine, so the borrowed pointer is dropped first and entity()
    // gives null from here on.
    m_pManager = nullptr;
    m_pBase.reset();
    // Freed after the engine, which was initialised with the shell's address.
    m_pShell.reset();
}

CImageEntity* CKelmClient::entity(const QString& sName) const
{
    // A missing name and an object of another class both give null, so a caller cannot tell the
    // two apart.
    return m_pManager ? dynamic_cast<CImageEntity*>(m_pManager->findObject(sName, 0)) : nullptr;
}

void CKelmClient::restoreDefaults()
{
    std::copy(std::begin(kDefaultToneValues), std::end(kDefaultToneValues), m_toneValues);
    m_iImageEnhanceValue = -1;
    // Turns the switches on again, so a reset or a newly loaded picture also undoes an earlier
    // enablePipeline(pid, false).
    std::fill(std::begin(m_enabled), std::end(m_enabled), true);
}

quint64 CKelmClient::adopt(std::unique_ptr<CEngineWorker> pWorker)
{
    // Counted up before use, which keeps 0 free to mean an empty slot or a report without a
    // sender.
    const quint64 iSerial = ++m_iLastSerial;
    // The serial rides with every report, so a report that a retired worker posted before it
    // stopped is never taken for a newer worker's, whatever memory the newer one occupies.
    // (QThread has a finished() of its own, which must not be the one connected here.)
    connect(pWorker.get(), qOverload<int, const QString&, int>(&CEngineWorker::finished), this,
            [this, iSerial](int iCode, const QString& sMsg, int iCmdId) {
                // A handler of the emitted signal may run a nested event loop, such as a dialog,
                // in which another worker's report is delivered. Saving the outer serial makes
                // m_iReportSerial right again when control returns here.
                const quint64 iOuter = m_iReportSerial;
                m_iReportSerial = iSerial;
                onThreadFinished(iCode, sMsg, iCmdId);
                m_iReportSerial = iOuter;
            },
            Qt::QueuedConnection);
    connect(pWorker.get(), &CEngineWorker::log, this, &CKelmClient::onThreadLog, Qt::QueuedConnection);
    // m_workers owns the worker from here on. The connections are already made and start() comes
    // later, so the running thread cannot report unheard.
    m_workers.emplace(iSerial, std::move(pWorker));
    return iSerial;
}

// Starting a worker: create it with the client as its Qt parent, then occupy() its slot and
// start it; a one-shot job is configured before occupy(), a pipeline thread after it.
template <class TSlot, class TWorker>
TWorker* CKelmClient::occupy(TSlot& slot, std::unique_ptr<TWorker> pWorker)
{
    // Taken before the move leaves pWorker empty. It also keeps the worker's exact type, which the
    // slot needs and m_workers, holding the base class, does not give.
    TWorker* pHeld = pWorker.get();
    slot.iSerial = adopt(std::move(pWorker));
    slot.pWorker = pHeld;
    return pHeld;
}

void CKelmClient::retire(quint64 iSerial)
{
    // An unknown serial, such as the 0 of an empty slot or that of a worker retired earlier, is
    // ignored.
    const auto it = m_workers.find(iSerial);
    if (it == m_workers.end())
        return;
    // Out of the list before it is freed (its destructor stops, wakes and waits for it).
    std::unique_ptr<CEngineWorker> pWorker = std::move(it->second);
    m_workers.erase(it);
    pWorker.reset();
}

// ---- reset and imports ----

void CKelmClient::reset(int iCmdId, const QString& sMode, int iUnused)
{
    Q_UNUSED(iUnused);
    // The stored values are restored in each mode. The empty mode stops there and confirms at
    // once, while "all" goes on to the pictures.
    restoreDefaults();
    if (sMode.isEmpty()) {
        emit resetOK(iCmdId);
        return;
    }
    if (sMode != QLatin1String("all"))
        return;
    CImageEntity* pSource = entity(kSource);
    // A source that is not LDR has to be tone mapped again with the restored values, so a job is
    // started and updateWorkingImg is not sent here. An LDR source, or none at all, goes on below;
    // without a source the signal carries sizes of 0.
    if (pSource && !pSource->isLDR()) {
        runToneMapping(iCmdId);
        return;
    }
    initPostProcess(true, iCmdId);
    const int iWidth = pSource ? pSource->getWidth() : 0;
    const int iHeight = pSource ? pSource->getHeight() : 0;
    emit updateWorkingImg(iCmdId, iWidth, iHeight, iWidth, iHeight, 0, QString(), false, m_exif, false);
}

std::unique_ptr<CImportThread> CKelmClient::makeImport(const QString& sPath, const QString& sInput, const QString& sOutput,
                                                      bool bIcon, bool bAlignment, int iColorSpace, int iIntent, int iWidth,
                                                      int iHeight, int iCmdId)
{
    // setParam() sets up the job's private engine on the calling thread; the decoding itself waits
    // for start().
    auto pJob = std::make_unique<CImportThread>(this);
    // An empty sInput stands for no input entity, and the job then shares just its output. The 1
    // and the false at the end are the skip and load-full-tag arguments, the same for all imports
    // made here.
    pJob->setParam(sPath, sInput.isEmpty() ? nullptr : entity(sInput), entity(sOutput), bIcon, bAlignment, iColorSpace,
                   iIntent, 1, iWidth, iHeight, iCmdId, false);
    return pJob;
}

void CKelmClient::loadImage(const QString& sPath, bool bAlignment, bool bAntiGhost, int iCmdId, int iColorSpace,
                            int iIntent, int iUnused1, int iScreenWidth, int iScreenHeight, int iUnused2)
{
    Q_UNUSED(iUnused1);
    Q_UNUSED(iUnused2);
    // These values outlive the import. Tone mapping reuses the path, the alignment and the
    // anti-ghost flag, saveImage() the path, and the two layer saves the intent, so they have to
    // describe the picture loaded last.
    m_sImagePath = sPath;
    m_bAlignment = bAlignment;
    m_bAntiGhost = bAntiGhost;
    m_iColorSpace = iColorSpace;
    m_iIntent = iIntent;
    m_iScreenWidth = iScreenWidth;
    m_iScreenHeight = iScreenHeight;
    // A kept original belongs to the picture opened before.
    m_pOriginals->forget();
    // Has to precede the import job: it ends sharing and empties the entities, which would take
    // away what the import writes if it came later.
    resetImageEntities();
    occupy(g_slots.import, makeImport(sPath, kSource, kMergeResult, false, bAlignment, iColorSpace, iIntent, iScreenWidth,
                                      iScreenHeight, iCmdId))
        ->start(QThread::InheritPriority);
}

void CKelmClient::loadIcon(const QString& sPath, int iWidth, int iHeight, int iCmdId, int iUnused)
{
    Q_UNUSED(iUnused);
    // With no input name the job has an output only, and alignment, colour space and intent are
    // zero because icon mode does not use them. The album and HDR loaders below differ just in
    // slot and target entity.
    occupy(g_slots.icon, makeImport(sPath, QString(), QStringLiteral("IconImageEntity"), true, false, 0, 0, iWidth, iHeight, iCmdId))
        ->start(QThread::InheritPriority);
}

void CKelmClient::loadAlbumIcon(const QString& sPath, int iWidth, int iHeight, int iCmdId, int iUnused)
{
    Q_UNUSED(iUnused);
    occupy(g_slots.albumIcon,
           makeImport(sPath, QString(), QStringLiteral("AlbumIconImageEntity"), true, false, 0, 0, iWidth, iHeight, iCmdId))
        ->start(QThread::InheritPriority);
}

void CKelmClient::loadHDRIcon(const QString& sPath, int iWidth, int iHeight, int iCmdId, int iUnused)
{
    Q_UNUSED(iUnused);
    occupy(g_slots.hdrIcon,
           makeImport(sPath, QString(), QStringLiteral("HDRIconImageEntity"), true, false, 0, 0, iWidth, iHeight, iCmdId))
        ->start(QThread::InheritPriority);
}

void CKelmClient::loadEffectIcon(int iEffect, int iVignet, int iFrame, int iCmdId)
{
    // Both entities are the client's own, so the picture can still be fetched in routeReport()
    // after the job has been destroyed.
    auto pJob = std::make_unique<CEffectIcon>(this);
    pJob->setParam(entity(QStringLiteral("SourceImageEntitySmall")), entity(QStringLiteral("EffectImageEntity")), iEffect, iVignet,
                   iFrame, iCmdId);
    occupy(g_slots.effectIcon, std::move(pJob))->start(QThread::InheritPriority);
}

void CKelmClient::resetImageEntities()
{
    // The pipeline threads render from these entities: stop them before anything is emptied,
    // and make the new ones only afterwards, so that they share the fresh stores.
    stopPipelineThreads();
    // Takes two passes: all five entities stop sharing before the first one is cleared, so no
    // clear runs while one of them still shares another's store. The small entities below follow
    // the same order.
    for (const QString& sName : { kSource, kMergeResult, kLDRCache, kResult, kIEResult }) {
        if (CImageEntity* pEntity = entity(sName))
            pEntity->setShareImageEntity(nullptr);
    }
    for (const QString& sName : { kSource, kMergeResult, kLDRCache, kResult, kIEResult }) {
        if (CImageEntity* pEntity = entity(sName))
            pEntity->clearImages();
    }
    const QStringList small = { QStringLiteral("SourceImageEntitySmall"), QStringLiteral("LDRCacheImageEntitySmall"),
                                QStringLiteral("IEResultImageEntitySmall"), QStringLiteral("ResultImageEntitySmall") };
    for (const QString& sName : small) {
        if (CImageEntity* pEntity = entity(sName))
            pEntity->setShareImageEntity(nullptr);
    }
    for (const QString& sName : small) {
        if (CImageEntity* pEntity = entity(sName)) {
            pEntity->clearImages();
            // Width and height change together while the entity is disabled, the same bracket that
            // changeNamed() puts around a change in the workers. The small entities all get 512 by
            // 340.
            pEntity->setEnabled(false);
            pEntity->setHeight(340);
            pEntity->setWidth(512);
            pEntity->setEnabled(true);
        }
    }
    // A new picture starts from the defaults; values and switches set for the one before do not
    // carry over.
    restoreDefaults();
    createApetureThreads();
    createShiftThread();
}

// ---- pipeline threads ----

void CKelmClient::stopPipelineThreads()
{
    // All three slots are emptied before the first wait, so a report still queued from one of
    // these threads no longer matches a slot and is dropped by routeReport().
    const quint64 threads[] = { g_slots.apetureOrg.take(), g_slots.apetureBlur.take(), g_slots.shift.take() };
    for (const quint64 iSerial : threads)
        retire(iSerial);
}

void CKelmClient::createApetureThreads()
{
    for (const bool bOrg : { true, false }) {
        // One class serves both threads, which differ in slot and result entity; routeReport()
        // uses the slot to decide which signal a result goes out on.
        CApetureProcessThread* pThread =
            occupy(bOrg ? g_slots.apetureOrg : g_slots.apetureBlur, std::make_unique<CApetureProcessThread>(this));
        // The thread is already connected at this point, so log lines emitted during its engine
        // set-up reach the client too.
        pThread->setParam(entity(bOrg ? QStringLiteral("ApetureOrgResultImageEntity") : QStringLiteral("ApetureBlurResultImageEntity")));
        pThread->start(QThread::InheritPriority);
    }
}

void CKelmClient::createShiftThread()
{
    CShiftProcessThread* pThread = occupy(g_slots.shift, std::make_unique<CShiftProcessThread>(this));
    // The thread is given the client's own source entity, which is why resetImageEntities() has to
    // stop it before clearing that entity.
    pThread->setParam(entity(kSource), entity(QStringLiteral("ShiftResultImageEntity")));
    pThread->start(QThread::InheritPriority);
}

void CKelmClient::startApetureThreads()
{
    const quint64 threads[] = { g_slots.apetureOrg.take(), g_slots.apetureBlur.take() };
    for (const quint64 iSerial : threads)
        retire(iSerial);
    createApetureThreads();
}

void CKelmClient::startShiftThread()
{
    retire(g_slots.shift.take());
    createShiftThread();
}

void CKelmClient::setApetureOrgImage(const cv::Mat& image)
{
    // With an empty slot pWorker is null, and setLayerInput() drops the picture.
    setLayerInput(g_slots.apetureOrg.pWorker, image);
}

void CKelmClient::setApetureBlurImage(const cv::Mat& image)
{
    setLayerInput(g_slots.apetureBlur.pWorker, image);
}

bool CKelmClient::setApeturePipeline(int pid, int iValue, bool bOrg, int iCmdId, bool bSkipIfBusy)
{
    // The result is false when no thread holds the slot; otherwise the thread's own answer is
    // passed on. The overloads for lists and polygons, and those of the shift thread, keep the
    // same rule.
    CApetureProcessThread* pThread = bOrg ? g_slots.apetureOrg.pWorker : g_slots.apetureBlur.pWorker;
    return pThread && pThread->setPipeline(pid, iValue, iCmdId, bSkipIfBusy, false);
}

bool CKelmClient::setApeturePipeline(int pid, const QVector<int>& values, bool bOrg, int iCmdId, bool bSkipIfBusy)
{
    CApetureProcessThread* pThread = bOrg ? g_slots.apetureOrg.pWorker : g_slots.apetureBlur.pWorker;
    return pThread && pThread->setPipeline(pid, values, iCmdId, bSkipIfBusy);
}

bool CKelmClient::setApeturePipeline(int pid, const QPolygon& points, bool bOrg, int iCmdId, bool bSkipIfBusy)
{
    CApetureProcessThread* pThread = bOrg ? g_slots.apetureOrg.pWorker : g_slots.apetureBlur.pWorker;
    return pThread && pThread->setPipeline(pid, points, iCmdId, bSkipIfBusy);
}

bool CKelmClient::setShiftPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy)
{
    return g_slots.shift.pWorker && g_slots.shift.pWorker->setPipeline(pid, iValue, iCmdId, bSkipIfBusy, false);
}

bool CKelmClient::setShiftPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy)
{
    return g_slots.shift.pWorker && g_slots.shift.pWorker->setPipeline(pid, values, iCmdId, bSkipIfBusy);
}

bool CKelmClient::setShiftPipeline(int pid, const QPolygon& points, int iCmdId, bool bSkipIfBusy)
{
    return g_slots.shift.pWorker && g_slots.shift.pWorker->setPipeline(pid, points, iCmdId, bSkipIfBusy);
}

CApetureProcessThread* CKelmClient::apetureThread(bool bOrg)
{
    // The pointer is borrowed and dies when the next picture is loaded, because
    // resetImageEntities() replaces the threads. Ask again instead of keeping it.
    return bOrg ? g_slots.apetureOrg.pWorker : g_slots.apetureBlur.pWorker;
}

CShiftProcessThread* CKelmClient::shiftThread()
{
    return g_slots.shift.pWorker;
}

// ---- queries ----

QImage CKelmClient::getSourceImage()
{
    CImageEntity* pSource = entity(kSource);
    // An LDR source is shown as it is; for any other, or when there is none, the client's working
    // image stands in. copy() gives the caller pixels of its own, independent of what the entity
    // does next.
    if (pSource && pSource->isLDR())
        return pSource->getQImage(0).copy();
    return m_workingImage.copy();
}

bool CKelmClient::isImporting()
{
    // A filled slot means requested and not yet reported, which covers more than the decoding
    // itself; routeReport() empties it when the report is handled.
    return g_slots.import.pWorker != nullptr;
}

bool CKelmClient::isIconLoading()
{
    return g_slots.icon.pWorker != nullptr;
}

bool CKelmClient::isEffectIconLoading()
{
    return g_slots.effectIcon.pWorker != nullptr;
}

bool CKelmClient::isHDRIconLoading()
{
    return g_slots.hdrIcon.pWorker != nullptr;
}

bool CKelmClient::isAlbumIconLoading()
{
    return g_slots.albumIcon.pWorker != nullptr;
}

bool CKelmClient::isSaving()
{
    // routeReport() empties the slot before it emits the save signal, so a handler that asks here
    // no longer counts the job that has just ended.
    return g_slots.apetureSave.pWorker != nullptr || g_slots.shiftSave.pWorker != nullptr || g_slots.fullSave.pWorker != nullptr;
}

void CKelmClient::cancelImport()
{
    // Reaches the import in the slot, which is the newest one. A cancelled job still reports, and
    // isImporting() stays true until that report is handled.
    if (g_slots.import.pWorker)
        g_slots.import.pWorker->cancelImport();
}

void CKelmClient::cancelIconImport()
{
    if (g_slots.icon.pWorker)
        g_slots.icon.pWorker->cancelImport();
}

// ---- saves ----

void CKelmClient::saveApetureImage(const QImage& mask, const int* pColorParams, const int* pGrayParams,
                                   const QString& sSrcPath, const QString& sSavePath, bool bColorOnTop, int iCmdId)
{
    auto pJob = std::make_unique<CApetureSaveThread>(this);
    // The intent the picture was imported with, so that its colour profile is converted as
    // it was for the preview the user painted on.
    pJob->setParam(mask, pColorParams, pGrayParams, sSrcPath, sSavePath, bColorOnTop, iCmdId, m_iIntent);
    // Jobs from saveShiftImage() get the same keeper, and loadImage() makes it forget when another
    // picture is opened.
    pJob->setOriginals(m_pOriginals);
    occupy(g_slots.apetureSave, std::move(pJob))->start(QThread::InheritPriority);
}

void CKelmClient::saveShiftImage(const QString& sSrcPath, const QString& sSavePath, const int* pParams,
                                 int iPreviewWidth, int iPreviewHeight, int iCmdId)
{
    auto pJob = std::make_unique<CShiftSaveThread>(this);
    // Read again with the intent of the import, as the preview was.
    pJob->setParam(sSrcPath, sSavePath, pParams, iPreviewWidth, iPreviewHeight, iCmdId, m_iIntent);
    pJob->setOriginals(m_pOriginals);
    occupy(g_slots.shiftSave, std::move(pJob))->start(QThread::InheritPriority);
}

void CKelmClient::saveImage(const QString& sSavePath, const int* pParams, const QPolygon& curve, int iColorSpace,
                            int iQuality, bool bTif16, int iCmdId, int iUnused, const QVector4D& roi, bool bCropped,
                            bool bReimport, bool bAlignment, bool bAntiGhost)
{
    Q_UNUSED(iUnused);
    auto pJob = std::make_unique<CSaveThread>(this);
    // The source path is the one remembered by the last loadImage(), while alignment and
    // anti-ghost come from the caller and not from the members of the same meaning.
    pJob->setParam(sSavePath, m_sImagePath, entity(kSource), entity(kMergeResult), pParams, curve, roi, bCropped, iColorSpace,
                   iQuality, bTif16, iCmdId, bReimport, bAlignment, bAntiGhost);
    occupy(g_slots.fullSave, std::move(pJob))->start(QThread::InheritPriority);
}

// ---- post-process pipeline and client-kept values ----

bool CKelmClient::getPreview(double dOutWidth, double dOutHeight, double dX, double dY, double dWidth, double dHeight,
                             int iRotation, int iCmdId, bool bSkipIfBusy, double dZoom, double dScale, bool bCut)
{
    // Without post-process threads there is nothing to render the preview.
    Q_UNUSED(dOutWidth);
    Q_UNUSED(dOutHeight);
    Q_UNUSED(dX);
    Q_UNUSED(dY);
    Q_UNUSED(dWidth);
    Q_UNUSED(dHeight);
    Q_UNUSED(iRotation);
    Q_UNUSED(iCmdId);
    Q_UNUSED(bSkipIfBusy);
    Q_UNUSED(dZoom);
    Q_UNUSED(dScale);
    Q_UNUSED(bCut);
    return false;
}

bool CKelmClient::doCut(double dX, double dY, double dWidth, double dHeight, double dFullWidth, double dFullHeight, int iCmdId)
{
    Q_UNUSED(dX);
    Q_UNUSED(dY);
    Q_UNUSED(dFullWidth);
    Q_UNUSED(dFullHeight);
    Q_UNUSED(iCmdId);
    // Keeps just the size, with the fraction cut off: a width of 640.9 is stored as 640.
    m_iCutWidth = int(dWidth);
    m_iCutHeight = int(dHeight);
    return false;
}

bool CKelmClient::setPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy, bool bEnable)
{
    Q_UNUSED(bSkipIfBusy);
    Q_UNUSED(bEnable);
    // Within this range the pid is the index into m_toneValues. An unchanged value starts nothing:
    // with entry 1 at its default of 58, setting 58 again is ignored, while 60 is stored and
    // starts a job.
    if (pid >= PID_TMO_TYPE && pid <= PID_FTC_STRENGTH) {
        if (iValue != m_toneValues[pid]) {
            m_toneValues[pid] = iValue;
            // The value is stored even when the switch is off, so the next tone mapping, whatever
            // starts it, uses it.
            if (m_enabled[pid])
                runToneMapping(iCmdId);
        }
    } else if (pid == PID_IMAGE_ENHANCE) {
        // The default is -1, so a first setting of 0 counts as a change and starts a job, although
        // both values leave the picture unchanged.
        if (iValue != m_iImageEnhanceValue) {
            m_iImageEnhanceValue = iValue;
            if (m_enabled[PID_IMAGE_ENHANCE])
                runImageEnhance(iCmdId);
        }
    }
    // Every other pid is a post-process command, and no post-process thread exists.
    return false;
}

bool CKelmClient::setPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy)
{
    Q_UNUSED(pid);
    Q_UNUSED(values);
    Q_UNUSED(iCmdId);
    Q_UNUSED(bSkipIfBusy);
    return false; // post-process commands only
}

bool CKelmClient::setPipeline(int pid, const QPolygon& points, int iCmdId, bool bSkipIfBusy)
{
    Q_UNUSED(pid);
    Q_UNUSED(points);
    Q_UNUSED(iCmdId);
    Q_UNUSED(bSkipIfBusy);
    return false; // post-process commands only
}

void CKelmClient::enablePipeline(int pid, bool bEnable)
{
    // The range starts at PID_LTB_STRENGTH and not at PID_TMO_TYPE as in setPipeline(), so the
    // switch of PID_TMO_TYPE cannot be changed here and stays on. Other pids are ignored, which
    // also keeps the index within the known switches.
    if ((pid >= PID_LTB_STRENGTH && pid <= PID_FTC_STRENGTH) || pid == PID_IMAGE_ENHANCE)
        m_enabled[pid] = bEnable;
}

void CKelmClient::rerunPipeline(int pid, int iCmdId)
{
    // Runs the job with the stored values, whether or not anything changed and without looking at
    // the switches.
    if (pid >= PID_TMO_TYPE && pid <= PID_FTC_STRENGTH)
        runToneMapping(iCmdId);
    else if (pid == PID_IMAGE_ENHANCE)
        runImageEnhance(iCmdId);
}

void CKelmClient::startBatch(const QString& sJobText, int iCmdId)
{
    Q_UNUSED(sJobText);
    Q_UNUSED(iCmdId);
}

void CKelmClient::pauseBatch()
{
}

void CKelmClient::cancelBatch()
{
}

void CKelmClient::runToneMapping(int iCmdId)
{
    // The earlier result is removed before the job starts, so a stale picture cannot be read while
    // the new one is computed. The emptied kLDRCache entity is then handed to the job.
    for (const QString& sName : { kLDRCache, kResult }) {
        if (CImageEntity* pEntity = entity(sName)) {
            pEntity->setShareImageEntity(nullptr);
            pEntity->clearImages();
        }
    }
    // (No post-process thread exists whose results would be cleared here.)
    int toneValues[8];
    // The seven tone values are copied and the enhance value is put at its own pid, which gives
    // the job a single array indexed by pid.
    std::copy(std::begin(m_toneValues), std::end(m_toneValues), toneValues);
    toneValues[PID_IMAGE_ENHANCE] = m_iImageEnhanceValue;
    auto pJob = std::make_unique<CTMOThread>(this);
    pJob->setParam(entity(kSource), entity(kMergeResult), entity(kLDRCache), toneValues, m_sImagePath, m_bAlignment, m_bAntiGhost,
                   iCmdId);
    // A running job of the slot lives on, unrecognised, until the client goes.
    occupy(g_slots.toneMapping, std::move(pJob))->start(QThread::InheritPriority);
}

void CKelmClient::runImageEnhance(int iCmdId)
{
    auto pJob = std::make_unique<CIEThread>(this);
    // Each run starts from the source entity and has a separate entity for its result, so
    // successive values replace one another and do not add up.
    pJob->setParam(entity(kSource), entity(kIEResult), m_iImageEnhanceValue, iCmdId);
    occupy(g_slots.imageEnhance, std::move(pJob))->start(QThread::InheritPriority);
}

void CKelmClient::startSplice(const QString& sSpliceName, const QMap<QString, QString>& params, int iImageId,
                              const QImage& image, const QVector4D& roi, int iWorkWidth, int iWorkHeight, int iCmdId)
{
    // The newest request is stored even when a job already holds the slot and no second one is
    // started.
    m_spliceRequest = { sSpliceName, params, iImageId, image, roi, iWorkWidth, iWorkHeight, iCmdId };
    if (g_slots.splice.pWorker)
        return;
    auto pJob = std::make_unique<CSpliceThread>(this);
    pJob->setParam(entity(QStringLiteral("SpliceResultImageEntity")), sSpliceName, &params, iImageId, image.isNull() ? nullptr : &image,
                   roi, iWorkWidth, iWorkHeight, iCmdId);
    occupy(g_slots.splice, std::move(pJob))->start(QThread::InheritPriority);
}

void CKelmClient::initPostProcess(bool bReload, int iCmdId)
{
    Q_UNUSED(bReload);
    Q_UNUSED(iCmdId);
    clearResultEntities();
}

void CKelmClient::clearResultEntities()
{
    for (const QString& sName : { kSource, kLDRCache, kResult, kIEResult }) {
        if (CImageEntity* pEntity = entity(sName))
            pEntity->execute(true);
    }
}

void CKelmClient::startPostProcessThreads()
{
}

// ---- suffix tests ----

bool CKelmClient::isLDRFile(const QString& sPath)
{
    // Lower-casing first makes "PHOTO.JPG" match as well; the two tests below do the same.
    const QString s = sPath.toLower();
    if (!s.contains(QLatin1Char(';')) && (s.contains(QLatin1String(".jpg")) || s.contains(QLatin1String(".png"))))
        return true;
    return s.contains(QLatin1String(".bmp")) || s.contains(QLatin1String(".tif"));
}

bool CKelmClient::isHDRFile(const QString& sPath)
{
    const QString s = sPath.toLower();
    // A path with a semicolon counts as HDR whatever its suffixes: "a.jpg;b.jpg" gives true here
    // and false in both isLDRFile() and isRAWFile().
    if (s.contains(QLatin1Char(';')))
        return true;
    return s.contains(QLatin1String(".hdr")) || s.contains(QLatin1String(".exr"));
}

bool CKelmClient::isRAWFile(const QString& sPath)
{
    const QString s = sPath.toLower();
    if (s.contains(QLatin1Char(';')))
        return false;
    static const char* const kRaw[] = { ".nef", ".cr2", ".raf", ".dng", ".pef", ".srf", ".crw", ".nrw",
                                        ".arw", ".sr2", ".orf", ".rw2", ".raw", ".rwl", ".mef" };
    for (const char* pSuffix : kRaw) {
        if (s.contains(QLatin1String(pSuffix)))
            return true;
    }
    return false;
}

// ---- worker reports ----

void CKelmClient::onThreadFinished(int iCode, const QString& sMsg, int iCmdId)
{
    // A worker's report comes with the serial of its sender (see adopt()); anything else
    // comes from no worker.
    routeReport(m_iReportSerial, iCode, sMsg, iCmdId);
}

void CKelmClient::routeReport(quint64 iSerial, int iCode, const QString& sMsg, int iCmdId)
{
    // No slot can hold serial 0, so a call that came from no worker ends here.
    if (iSerial == 0)
        return;
    if (g_slots.import.holds(iSerial)) {
        // Fetched now because take() empties the slot. The sizes below have to be read through it
        // before retire() destroys the job.
        CImportThread* pJob = g_slots.import.pWorker;
        // A failed import is answered with a null image, so the request that is waiting for iCmdId
        // still gets its signal.
        if (iCode < 0) {
            retire(g_slots.import.take());
            emit updateImportImg(iCmdId, QImage());
            return;
        }
        // The getters take the job mutex, so they wait should the job still hold it after posting
        // its report.
        m_iSourceWidth = pJob->getSourceWidth();
        m_iSourceHeight = pJob->getSourceHeight();
        // Done before the signal goes out, so a handler finds isImporting() false and can start
        // the next import at once.
        retire(g_slots.import.take());
        QImage image;
        if (CImageEntity* pSource = entity(kSource)) {
            pSource->execute(true);
            image = pSource->getQImage(0);
        }
        emit updateImportImg(iCmdId, image);
        // The fast-adjust preview of the new picture, without effect or frame.
        setShiftPipeline(PID_EFFECT, QVector<int> { 0, 0, 0 }, -2, false);
    } else if (g_slots.icon.holds(iSerial)) {
        retire(g_slots.icon.take());
        int iWidth = 0;
        int iHeight = 0;
        // The message "6000,4000" gives 6000 and 4000. On failure the message is not a size, so
        // both stay 0 and the receiver goes by iCode.
        if (iCode >= 0) {
            const QStringList parts = sMsg.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
            iWidth = parts.value(0).toInt(nullptr, 10);
            iHeight = parts.value(1).toInt(nullptr, 10);
        }
        // The job is gone by now, but it only shared this entity and did not clear it on release,
        // so the picture is still here.
        CImageEntity* pIcon = entity(QStringLiteral("IconImageEntity"));
        emit updateIcon(iCmdId, pIcon ? pIcon->getQImage(0) : QImage(), iCode, iWidth, iHeight);
    } else if (g_slots.shift.holds(iSerial)) {
        // Pipeline threads report once per command and stay in their slots, so unlike the jobs
        // they are not retired here. The result is read from the entity the thread was given in
        // setParam().
        CImageEntity* pResult = entity(QStringLiteral("ShiftResultImageEntity"));
        emit updateBasicPreview(iCmdId, pResult ? pResult->getQImage(0) : QImage());
    } else if (g_slots.apetureOrg.holds(iSerial)) {
        CImageEntity* pResult = entity(QStringLiteral("ApetureOrgResultImageEntity"));
        QImage image = pResult ? pResult->getQImage(0) : QImage();
        emit updateApetureOrgImg(iCmdId, image);
    } else if (g_slots.apetureBlur.holds(iSerial)) {
        CImageEntity* pResult = entity(QStringLiteral("ApetureBlurResultImageEntity"));
        QImage image = pResult ? pResult->getQImage(0) : QImage();
        emit updateApetureBlurImg(iCmdId, image);
    } else if (g_slots.fullSave.holds(iSerial)) {
        retire(g_slots.fullSave.take());
        // This signal carries just success or failure, while the two layer saves below pass on the
        // code and the message.
        emit saveOK(iCmdId, iCode >= 0);
    } else if (g_slots.effectIcon.holds(iSerial)) {
        retire(g_slots.effectIcon.take());
        CImageEntity* pIcon = entity(QStringLiteral("EffectImageEntity"));
        // The size sent is the client's working size and does not come from the job's message.
        emit updateEffectIcon(iCmdId, pIcon ? pIcon->getQImage(0) : QImage(), iCode, m_iWorkingWidth, m_iWorkingHeight);
    } else if (g_slots.apetureSave.holds(iSerial)) {
        retire(g_slots.apetureSave.take());
        emit saveApetureImageOK(iCmdId, iCode, sMsg);
    } else if (g_slots.shiftSave.holds(iSerial)) {
        retire(g_slots.shiftSave.take());
        emit saveShiftImageOK(iCmdId, iCode, sMsg);
    }
    // Any other worker (an overwritten slot's job, a retired pipeline thread, the kinds
    // whose reports are ignored) changes nothing.
}

void CKelmClient::onThreadLog(const QString& sMsg, int lml, int channel, int iCmdId)
{
    // The client's log gets the line on channel 0 whatever channel the worker used; the signal
    // below keeps the real one.
    if (m_pBase)
        m_pBase->getLog()->logMessage(sMsg, lml, 0, QString());
    emit pipelineInfo(iCmdId, channel, sMsg);
}

void CKelmClient::onSaveFinished(bool bOK, int iCmdId)
{
    // Only the full-mode post-process thread sends this, and none exists in this program.
    Q_UNUSED(bOK);
    Q_UNUSED(iCmdId);
}

void CKelmClient::onUpdateBathMsg(const QString& sMsg, int iCmdId)
{
    emit updateBatchMsg(sMsg, iCmdId);
}

} // namespace Kelm
