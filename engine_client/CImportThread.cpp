/*
 * Decodes one file in a private engine, either as the full picture or as a thumbnail. setParam()
 * chooses and configures the importer before the thread starts, runJob() executes it and reads
 * back the file's size, and cancelImport() may reach the same importer meanwhile through an atomic
 * pointer. A set-up problem is kept and comes out later as the job's failure report.
 */
#include "engine_client/CImportThread.h"

#include "engine_client/Logging.h"
#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/objects/CImageImporter.h"

namespace Kelm {

namespace {
const QString kInput = QStringLiteral("InputImageEntity");
const QString kOutput = QStringLiteral("OutputImageEntity");
} // namespace

CImportThread::CImportThread(QObject* pParent)
    : CEngineJob(QStringLiteral("import.cfg"), pParent)
{
}

CImportThread::~CImportThread()
{
    shutdown();
}

bool CImportThread::setParam(const QString& sPath, CImageEntity* pInput, CImageEntity* pOutput, bool bIcon, bool bAlignment,
                             int iColorSpace, int iIntent, int iSkip, int iWidth, int iHeight, int iCmdId, bool bLoadFullTag)
{
    setUpEngine();
    m_bIcon = bIcon;
    setLogCmdId(iCmdId);
    qCDebug(lcEngineClient).noquote() << "import pipeline:" << getKelmBase()->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString();
    // A missing entity does not stop setParam(), which returns true regardless; the text is kept
    // for runJob() to report with code -1.
    m_sSetupError.clear();
    m_iSourceWidth = m_iSourceHeight = 0;
    if (pInput && !shareEntity(kInput, pInput))
        m_sSetupError = QStringLiteral("\"%1\" is missing from the import pipeline").arg(kInput);
    if (!shareEntity(kOutput, pOutput))
        m_sSetupError = QStringLiteral("\"%1\" is missing from the import pipeline").arg(kOutput);

    if (bIcon) {
        // Kept like the main importer, so that a thumbnail job can be cancelled too.
        if (auto* pIcon = findObject<CImageImporter>(QStringLiteral("ImageImporterIcon"))) {
            pIcon->setEnabled(false);
            pIcon->setTargetWidth(iWidth);
            pIcon->setTargetHeight(iHeight);
            pIcon->setAdjustTargetSize(true);
            pIcon->setReadPreview(true);
            pIcon->setSourceImagePath(sPath);
            pIcon->setEnabled(true);
            m_pImporter = pIcon;
        }
    } else if (auto* pImporter = findObject<CImageImporter>(QStringLiteral("ImageImporter"))) {
        pImporter->setEnabled(false);
        pImporter->setAdjustTargetSize(true);
        pImporter->setReadPreview(false);
        pImporter->setSourceImagePath(sPath);
        pImporter->setAlignment(bAlignment);
        pImporter->setColorSpace(iColorSpace);
        pImporter->setIntent(iIntent);
        pImporter->setSkip(iSkip);
        pImporter->setScreenWidth(iWidth);
        pImporter->setScreenHeight(iHeight);
        pImporter->setLoadFullTag(bLoadFullTag);
        pImporter->setEnabled(true);
        m_pImporter = pImporter;
    }
    return true;
}

void CImportThread::cancelImport()
{
    // One load into a local, because releaseObjects() may clear the member between the test and
    // the call.
    if (CImageImporter* pImporter = m_pImporter.load())
        pImporter->cancelImporter();
}

int CImportThread::getSourceWidth()
{
    // The job holds this mutex for all of its work, so a call made during the import blocks until
    // it ends.
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_iSourceWidth;
}

int CImportThread::getSourceHeight()
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_iSourceHeight;
}

int CImportThread::runJob(QString& sMsg)
{
    if (!m_sSetupError.isEmpty()) {
        sMsg = m_sSetupError;
        return -1;
    }
    const QString sName = m_bIcon ? QStringLiteral("ImageImporterIcon") : QStringLiteral("ImageImporter");
    auto* pImporter = findObject<CImageImporter>(sName);
    const int iCode = executeFrom(pImporter, sName, sMsg);
    // Without an importer there is no size to read, so the code from executeFrom() is the whole
    // answer.
    if (!pImporter)
        return iCode;
    if (!m_bIcon) {
        m_iSourceWidth = pImporter->getSourceWidth();
        m_iSourceHeight = pImporter->getSourceHeight();
    }
    // A file of 6000 by 4000 pixels gives "6000,4000", which the client splits at the comma.
    if (iCode >= 0)
        sMsg = QStringLiteral("%1,%2").arg(pImporter->getSourceWidth()).arg(pImporter->getSourceHeight());
    return iCode;
}

bool CImportThread::forwardsLogLine(int channel) const
{
    return channel != 0 && !m_bIcon;
}

void CImportThread::releaseObjects()
{
    // Dropped while the engine that holds the importer still exists, so a later cancel finds null.
    m_pImporter = nullptr;
    unshareEntities({ kInput, kOutput }, false);
}

} // namespace Kelm
