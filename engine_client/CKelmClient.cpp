#include "CKelmClient.h"

#include "AppGlobals.h"

#include "CBase.h"
#include "CDummyShellSystem.h"
#include "CLog.h"
#include "CObjectManager.h"
#include "KelmApi.h"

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

} // namespace Kelm
