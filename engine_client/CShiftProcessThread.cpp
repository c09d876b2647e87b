/*
 * Renders a live preview of effect, frame, shift and rotation on top of the general algorithm
 * pipeline. setParam shares the pictures and fills the table that process() looks objects up in.
 * Rotation is handled here, while the other commands go to the base class.
 */
#include "engine_client/CShiftProcessThread.h"

#include "engine_client/LayerSettings.h"
#include "kelm/objects/CRotate.h"

namespace Kelm {

CShiftProcessThread::CShiftProcessThread(QObject* pParent)
    : CAlgorithmPipelineThread(QStringLiteral("shiftprocess.cfg"), pParent)
{
}

CShiftProcessThread::~CShiftProcessThread()
{
    shutdown();
}

bool CShiftProcessThread::setParam(CImageEntity* pSource, CImageEntity* pOutput)
{
    // Has to come first: the entities and algorithms below are looked up in the engine it sets up.
    setUpEngine();
    shareEntity(QStringLiteral("SourceImageEntity"), pSource);
    shareEntity(QStringLiteral("OutputImageEntity"), pOutput);
    const SLayerObjects layer = SLayerObjects::find(getObjectManager());
    setAlgorithm(PID_EFFECT, layer.pEffect);
    setAlgorithm(PID_FRAME, layer.pFrame);
    setAlgorithm(PID_SHIFT, findBaseObject(QStringLiteral("AlgorithmGlobal_Shift")));
    setAlgorithm(PID_ROTATE, findBaseObject(QStringLiteral("Rotate")));
    return true;
}

void CShiftProcessThread::process(const SPipelineCommand& command)
{
    if (command.pid != PID_ROTATE) {
        CAlgorithmPipelineThread::process(command);
        return;
    }
    auto* pRotate = dynamic_cast<CRotate*>(algorithm(PID_ROTATE));
    // Also taken when the object exists but is not a CRotate; the command is then answered with an
    // error and nothing renders.
    if (!pRotate) {
        reportInvalidPid(PID_ROTATE);
        return;
    }
    // No enabled test and no unchanged test: every rotation renders and reports.
    changeObject(*pRotate, [&](CRotate& rotate) { rotate.setValue(command.param.value); });
    executeAndReport(pRotate);
}

void CShiftProcessThread::releaseObjects()
{
    // Includes two result entities that setParam does not share itself.
    unshareEntities({ QStringLiteral("SourceImageEntity"), QStringLiteral("OutputImageEntity"),
                      QStringLiteral("EffectResultImageEntity"), QStringLiteral("ShiftResultImageEntity") },
                    true);
    CAlgorithmPipelineThread::releaseObjects();
}

} // namespace Kelm
