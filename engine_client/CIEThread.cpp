/*
 * Enhances one picture as a one-shot job. setParam() prepares the private engine, shares the
 * client's two entities with it and sets the value, and runJob() then executes the enhancing
 * object.
 */
#include "engine_client/CIEThread.h"

#include "kelm/objects/CAlgorithmImageEnhance.h"

namespace Kelm {

namespace {
const QString kInput = QStringLiteral("InputImageEntity");
const QString kOutput = QStringLiteral("OutputImageEntity");
const QString kEnhance = QStringLiteral("Algorithm_ImageEnhance");
} // namespace

CIEThread::CIEThread(QObject* pParent)
    : CEngineJob(QStringLiteral("ie.cfg"), pParent)
{
}

CIEThread::~CIEThread()
{
    shutdown();
}

bool CIEThread::setParam(CImageEntity* pInput, CImageEntity* pOutput, int iValue, int iCmdId)
{
    // Set-up first (it releases whatever the job held, its command id too).
    setUpEngine();
    setLogCmdId(iCmdId);
    shareRequiredEntity(kInput, pInput);
    shareRequiredEntity(kOutput, pOutput);
    changeNamed<CAlgorithmImageEnhance>(kEnhance, [&](CAlgorithmImageEnhance& o) { o.setValue(iValue); });
    return true;
}

int CIEThread::runJob(QString& sMsg)
{
    // Null when the pipeline lacks the object, so its name goes along too.
    return executeFrom(findObject<CAlgorithmImageEnhance>(kEnhance), kEnhance, sMsg);
}

void CIEThread::releaseObjects()
{
    // The pictures belong to the client's entities, so the sharing ends without clearing them.
    unshareEntities({ kInput, kOutput }, false);
}

} // namespace Kelm
