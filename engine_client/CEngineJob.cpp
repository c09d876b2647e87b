/*
 * Runs a job's virtual runJob under the job mutex and signals its code, message and command id.
 */
#include "engine_client/CEngineJob.h"

#include "kelm/CBaseObject.h"

namespace Kelm {

CEngineJob::CEngineJob(const QString& sConfigFile, QObject* pParent)
    : CEngineWorker(sConfigFile, pParent)
{
}

CEngineJob::~CEngineJob() = default;

void CEngineJob::work()
{
    QString sMsg;
    int iCode = 0;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        iCode = runJob(sMsg);
    }
    // Emitted after the lock's scope ends, so a directly connected slot can take the job mutex
    // without deadlocking.
    emit finished(iCode, sMsg, getCmdId());
}

int CEngineJob::executeFrom(CBaseObject* pStart, const QString& sName, QString& sMsg)
{
    if (!pStart) {
        sMsg = QStringLiteral("\"%1\" is missing from the pipeline").arg(sName);
        return -1;
    }
    pStart->execute(true);
    return pStart->getLastError(sMsg);
}

} // namespace Kelm
