/*
 * Renders a picture with a chosen effect, vignette and frame as a single job. setParam loads the
 * pipeline, connects the caller's source and result entities and writes the three indices; runJob
 * later executes from the effect object, and the outcome goes back through the base class.
 */
#include "engine_client/CEffectIcon.h"

#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
#include "kelm/objects/CAlgorithmGlobalVignet.h"

namespace Kelm {

namespace {
const QString kSource = QStringLiteral("SourceImageEntity#0");
const QString kResult = QStringLiteral("ResultImageEntity#0");
const QString kEffect = QStringLiteral("AlgorithmGlobal_Effect#0");
} // namespace

CEffectIcon::CEffectIcon(QObject* pParent)
    : CEngineJob(QStringLiteral("effect.cfg"), pParent)
{
}

CEffectIcon::~CEffectIcon()
{
    // Stops the job and releases the engine while this class's releaseObjects() override can still
    // be called.
    shutdown();
}

bool CEffectIcon::setParam(CImageEntity* pSource, CImageEntity* pResult, int iEffect, int iVignet, int iFrame, int iCmdId)
{
    // Set-up first (it releases whatever the job held, its command id too).
    setUpEngine();
    setLogCmdId(iCmdId);
    shareRequiredEntity(kSource, pSource);
    shareRequiredEntity(kResult, pResult);
    changeNamed<CAlgorithmGlobalEffect>(kEffect, [&](CAlgorithmGlobalEffect& o) { o.setIndex(iEffect); });
    changeNamed<CAlgorithmGlobalVignet>(QStringLiteral("AlgorithmGlobal_Vignet#0"), [&](CAlgorithmGlobalVignet& o) { o.setIndex(iVignet); });
    changeNamed<CAlgorithmGlobalFrame>(QStringLiteral("AlgorithmGlobal_Frame#0"), [&](CAlgorithmGlobalFrame& o) { o.setIndex(iFrame); });
    return true;
}

int CEffectIcon::runJob(QString& sMsg)
{
    // If the effect object wasn't found, executeFrom turns the null into -1 and a message naming
    // it.
    return executeFrom(findObject<CAlgorithmGlobalEffect>(kEffect), kEffect, sMsg);
}

bool CEffectIcon::forwardsLogLine(int channel) const
{
    // On channel 1, id 999 is forwarded and id 1000 is not; channel 0 is dropped for every id.
    return channel != 0 && getCmdId() < 1000;
}

void CEffectIcon::releaseObjects()
{
    unshareEntities({ kSource, kResult }, false);
}

} // namespace Kelm
