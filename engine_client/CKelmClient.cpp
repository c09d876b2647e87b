#include "CKelmClient.h"

#include "AppGlobals.h"

#include "CBase.h"
#include "CDummyShellSystem.h"
#include "CImageEntity.h"
#include "CLog.h"
#include "CObjectManager.h"
#include "KelmApi.h"

// Interface first: the worker-backed operations are filled in with the workers.

namespace Kelm {

CKelmClient::CKelmClient(QObject* pParent)
    : QObject(pParent)
{
    m_pBase = Kelm_CreateBase(QStringLiteral("client.cfg"), QMap<QString, QString>(), QStringLiteral("Kelm.dmp"));
    m_pShell = new CDummyShellSystem(m_pBase);
    m_pBase->initialise(m_pShell);
    const QString sPipeline = m_pBase->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString();
    m_pBase->getLog()->logMessage(sPipeline, LML_NOTE, 0);
    m_pManager = m_pBase->getObjectManager();
    if (m_pManager->loadProject(sPipeline, 0) != 1)
        m_pBase->getLog()->logMessage(tr("Error in loading project file!"), LML_ERROR, 0);
    m_bInitialised = true;
    m_exif = QVector<QString>(7);
}

CKelmClient::~CKelmClient()
{
    if (g_kelmClient == this)
        g_kelmClient = nullptr;
    Kelm_ReleaseBase(m_pBase);
    m_pBase = nullptr;
    delete m_pShell;
    m_pShell = nullptr;
}

void CKelmClient::reset(int iCmdId, const QString& sMode, int iUnused)
{
    Q_UNUSED(iUnused);
    if (sMode.isEmpty())
        emit resetOK(iCmdId);
}

void CKelmClient::loadImage(const QString&, bool, bool, int, int, int, int, int, int, int) {}
void CKelmClient::loadIcon(const QString&, int, int, int, int) {}
void CKelmClient::loadAlbumIcon(const QString&, int, int, int, int) {}
void CKelmClient::loadHDRIcon(const QString&, int, int, int, int) {}
void CKelmClient::loadEffectIcon(int, int, int, int) {}
void CKelmClient::startApetureThreads() {}
void CKelmClient::startShiftThread() {}
void CKelmClient::setApetureOrgImage(const cv::Mat&) {}
void CKelmClient::setApetureBlurImage(const cv::Mat&) {}
bool CKelmClient::setApeturePipeline(int, int, bool, int, bool) { return false; }
bool CKelmClient::setApeturePipeline(int, const QVector<int>&, bool, int, bool) { return false; }
bool CKelmClient::setApeturePipeline(int, const QPolygon&, bool, int, bool) { return false; }
bool CKelmClient::setShiftPipeline(int, int, int, bool) { return false; }
bool CKelmClient::setShiftPipeline(int, const QVector<int>&, int, bool) { return false; }
bool CKelmClient::setShiftPipeline(int, const QPolygon&, int, bool) { return false; }
QImage CKelmClient::getSourceImage() { return QImage(); }
bool CKelmClient::isImporting() { return false; }
bool CKelmClient::isIconLoading() { return false; }
bool CKelmClient::isEffectIconLoading() { return false; }
bool CKelmClient::isHDRIconLoading() { return false; }
bool CKelmClient::isAlbumIconLoading() { return false; }
void CKelmClient::cancelImport() {}
void CKelmClient::saveApetureImage(const QImage&, const int*, const int*, const QString&, const QString&, bool, int) {}
void CKelmClient::saveShiftImage(const QString&, const QString&, const int*, int, int, int) {}
void CKelmClient::saveImage(const QString&, const int*, const QPolygon&, int, int, bool, int, int, const QVector4D&, bool, bool, bool, bool) {}
bool CKelmClient::getPreview(double, double, double, double, double, double, int, int, bool, double, double, bool) { return false; }
bool CKelmClient::doCut(double, double, double dWidth, double dHeight, double, double, int)
{
    m_iCutWidth = int(dWidth);
    m_iCutHeight = int(dHeight);
    return false;
}
bool CKelmClient::setPipeline(int, int, int, bool, bool) { return false; }
bool CKelmClient::setPipeline(int, const QVector<int>&, int, bool) { return false; }
bool CKelmClient::setPipeline(int, const QPolygon&, int, bool) { return false; }
void CKelmClient::enablePipeline(int, bool) {}
void CKelmClient::rerunPipeline(int, int) {}
void CKelmClient::startBatch(const QString&, int) {}
void CKelmClient::pauseBatch() {}
void CKelmClient::cancelBatch() {}
void CKelmClient::runToneMapping(int) {}
void CKelmClient::runImageEnhance(int) {}
void CKelmClient::startSplice(const QString&, const QMap<QString, QString>&, int, const QImage&, const QVector4D&, int, int, int) {}
void CKelmClient::initPostProcess(bool, int) {}
void CKelmClient::clearResultEntities() {}
void CKelmClient::startPostProcessThreads() {}
void CKelmClient::resetImageEntities() {}
bool CKelmClient::isLDRFile(const QString&) { return false; }
bool CKelmClient::isHDRFile(const QString&) { return false; }
bool CKelmClient::isRAWFile(const QString&) { return false; }
CApetureProcessThread* CKelmClient::apetureThread(bool) { return nullptr; }
CShiftProcessThread* CKelmClient::shiftThread() { return nullptr; }
void CKelmClient::onThreadFinished(int, const QString&, int) {}
void CKelmClient::onThreadLog(const QString&, int, int, int) {}
void CKelmClient::onSaveFinished(bool, int) {}
void CKelmClient::onUpdateBathMsg(const QString&, int) {}

} // namespace Kelm
