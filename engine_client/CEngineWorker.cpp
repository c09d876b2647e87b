#include "engine_client/CEngineWorker.h"

#include "engine_client/CDummyShellSystem.h"
#include "kelm/CBase.h"
#include "kelm/CBaseObject.h"
#include "kelm/CImageEntity.h"
#include "kelm/CLog.h"
#include "kelm/CObjectManager.h"

#include <QMap>

#include <opencv2/core/utility.hpp>

namespace Kelm {

#if defined(__SANITIZE_THREAD__)
namespace {
// Thread-sanitizer builds only: OpenCV hands the parts of a parallel loop to the threads of
// the system's TBB, whose synchronisation the sanitizer cannot see. Running those loops on
// the calling thread keeps every access of the engine's stages visible to it.
const bool g_bSerialOpenCV = (cv::setNumThreads(0), true);
}
#endif

CEngineWorker::CEngineWorker(const QString& sConfigFile, QObject* pParent)
    : QThread(pParent)
    , m_sConfigFile(sConfigFile)
{
}

CEngineWorker::~CEngineWorker()
{
    // The most-derived destructor has normally done this already; here it only covers a
    // worker that never ran.
    shutdown();
}

void CEngineWorker::shutdown()
{
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    requestStop();
    wakeForStop();
    wait();
    // run() holds m_runMutex until it returns; taking it here makes everything run() did
    // happen before the release below, in a way the thread sanitizer can see.
    { std::lock_guard<std::mutex> ended(m_runMutex); }
    release();
}

void CEngineWorker::run()
{
    std::lock_guard<std::mutex> running(m_runMutex);
    work();
}

void CEngineWorker::wakeForStop()
{
    wake();
}

void CEngineWorker::wake()
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_jobCondition.notify_one();
}

bool CEngineWorker::isBusy()
{
    if (!m_jobMutex.try_lock())
        return true;
    m_jobMutex.unlock();
    return false;
}

bool CEngineWorker::setUpEngine()
{
    release();
    m_pBase.reset(Kelm_CreateBase(m_sConfigFile, QMap<QString, QString>(), QStringLiteral("Kelm.dmp")));
    m_pShell = std::make_unique<CDummyShellSystem>(m_pBase.get());
    m_pBase->initialise(m_pShell.get());
    m_pManager = m_pBase->getObjectManager();
    m_pBase->getLog()->addListener(this);
    m_pBase->getLog()->enableDefaultOutput(false);
    const QString sPipeline = m_pBase->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile"), QString()).toString();
    if (m_pManager->loadProject(sPipeline, 0) != 1) {
        logLine(tr("Error in loading project file!"), LML_ERROR, 0);
        return false;
    }
    return true;
}

void CEngineWorker::release()
{
    m_iLogCmdId.store(-1);
    if (m_pManager) {
        releaseObjects();
        m_pManager->closeProject();
        m_pManager = nullptr;
    }
    if (m_pBase) {
        m_pBase->getLog()->removeListener(this);
        m_pBase.reset();
    }
    m_pShell.reset();
}

CBaseObject* CEngineWorker::findBaseObject(const QString& sName) const
{
    return m_pManager ? m_pManager->findObject(sName, 0) : nullptr;
}

bool CEngineWorker::shareEntity(const QString& sName, CImageEntity* pOwner)
{
    auto* pEntity = findObject<CImageEntity>(sName);
    if (!pEntity)
        return false;
    pEntity->setShareImageEntity(pOwner);
    return true;
}

void CEngineWorker::shareRequiredEntity(const QString& sName, CImageEntity* pOwner)
{
    if (!shareEntity(sName, pOwner))
        reportMissing(sName);
}

void CEngineWorker::reportMissing(const QString& sName)
{
    const QString sPipeline = m_pManager ? m_pManager->getProjectPath() : QString();
    logLine(QStringLiteral("\"%1\" is missing from the pipeline %2 of %3; it is skipped")
                .arg(sName, sPipeline.isEmpty() ? QStringLiteral("(none loaded)") : sPipeline, m_sConfigFile),
            LML_ERROR, 0);
}

void CEngineWorker::unshareEntities(const QStringList& names, bool bClear)
{
    for (const QString& sName : names) {
        if (auto* pEntity = findObject<CImageEntity>(sName)) {
            pEntity->setShareImageEntity(nullptr);
            if (bClear)
                pEntity->clearImages();
        }
    }
}

void CEngineWorker::logLine(const QString& sMsg, int lml, int channel)
{
    if (m_pBase)
        m_pBase->getLog()->logMessage(sMsg, lml, channel);
}

bool CEngineWorker::forwardsLogLine(int channel) const
{
    return channel != 0;
}

void CEngineWorker::onLogMessage(const QString& sMsg, ELogMessageLevel lml, int channel, const QString& sExtra)
{
    Q_UNUSED(sExtra);
    if (forwardsLogLine(channel))
        emit log(sMsg, int(lml), channel, m_iLogCmdId.load());
}

} // namespace Kelm
