/*
 * Turns queued pipeline commands into changes of algorithm objects, renders when needed and
 * reports a code with a message. process finds the algorithm by pipeline id and checks the
 * payload; the helpers then decide between storing, rendering and reporting. Value commands render
 * from the object under PID_RERUN, while effect, frame and shift commands run from their own
 * algorithm. Setters are handed over as callbacks so that the helpers can choose when, or whether,
 * to call them.
 */
#include "engine_client/CAlgorithmPipelineThread.h"

#include "engine_client/LayerSettings.h"
#include "kelm/KelmTypes.h"
#include "kelm/objects/CAlgorithmColor.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"

namespace Kelm {

CAlgorithmPipelineThread::CAlgorithmPipelineThread(const QString& sConfigFile, QObject* pParent)
    : CPipelineThread(sConfigFile, pParent)
{
}

CAlgorithmPipelineThread::~CAlgorithmPipelineThread() = default;

void CAlgorithmPipelineThread::reportInvalidPid(int pid)
{
    report(-1, QStringLiteral("pid is invalid or not be supported by setPipeline: %1!").arg(pid));
}

void CAlgorithmPipelineThread::executeAndReport(CBaseObject* pObject)
{
    pObject->execute(true);
    QString sMsg;
    const int iCode = pObject->getLastError(sMsg);
    report(iCode, sMsg);
}

void CAlgorithmPipelineThread::applyValue(int pid, CBaseObject* pAlgorithm, bool bUnchanged, const std::function<void()>& set)
{
    CBaseObject* pBegin = algorithm(PID_RERUN);
    const bool bEnabled = pAlgorithm->isEnabled();
    // Tested before set is called, so a command reported as invalid leaves the algorithm's value
    // as it was.
    if (bEnabled && !pBegin) {
        reportInvalidPid(pid); // nothing to render from
        return;
    }
    if (!bEnabled) {
        set(); // kept for when it is switched on again
        report(0, QString());
        return;
    }
    // The value is written even when it is unchanged; only the render and the report are then
    // skipped, so a sender gets no answer to a repeated value.
    changeObject(*pAlgorithm, [&](CBaseObject&) { set(); });
    if (bUnchanged)
        return;
    pBegin->execute(true);
    QString sMsg;
    // A failure anywhere in the chain is the render's result; otherwise the algorithm's own.
    int iCode = pBegin->getLastError(sMsg);
    // Negative codes are failures. A begin code of -1 is reported as it stands, while 0 or more
    // gives way to the algorithm's own code and message.
    if (iCode >= 0)
        iCode = pAlgorithm->getLastError(sMsg);
    report(iCode, sMsg);
}

void CAlgorithmPipelineThread::applyAndRun(CBaseObject* pAlgorithm, const std::function<void()>& set)
{
    // Unlike applyValue, this does not call set for a disabled algorithm: the command is answered
    // with 0 and its setting is not kept.
    if (!pAlgorithm->isEnabled()) {
        report(0, QString());
        return;
    }
    changeObject(*pAlgorithm, [&](CBaseObject&) { set(); });
    executeAndReport(pAlgorithm);
}

// Each handled case returns by itself; break is kept for a missing algorithm or an unusable
// payload and leads to the invalid-pid report at the end. dynamic_cast gives null both for a
// missing algorithm and for one of another type, so one test covers both.
void CAlgorithmPipelineThread::process(const SPipelineCommand& command)
{
    const int pid = command.pid;
    const SPipelineParam& param = command.param;
    switch (pid) {
    case PID_BRIGHTNESS:
    case PID_CONTRAST:
    case PID_SATURATION: {
        auto* pValue = dynamic_cast<CAlgorithmGlobalValue*>(algorithm(pid));
        if (!pValue)
            break;
        // The comparison is evaluated before the call, and so against the old value; the callback
        // writes the new one later.
        applyValue(pid, pValue, pValue->getValue() == param.value, [&] { pValue->setValue(param.value); });
        return;
    }
    case PID_TEMP:
    case PID_TINT:
    case PID_TEMP_TINT: {
        auto* pColor = dynamic_cast<CAlgorithmColor*>(algorithm(pid));
        // The combined command reads two entries, temperature first and tint second, so the size
        // is checked before either is indexed. The single commands use param.value instead.
        if (!pColor || (pid == PID_TEMP_TINT && param.values.size() < 2))
            break;
        if (pid == PID_TEMP) {
            applyValue(pid, pColor, pColor->getTempValue() == param.value, [&] { pColor->setTempValue(param.value); });
        } else if (pid == PID_TINT) {
            applyValue(pid, pColor, pColor->getTintValue() == param.value, [&] { pColor->setTintValue(param.value); });
        } else {
            const int iTemp = param.values[0];
            const int iTint = param.values[1];
            // Counts as unchanged only when both values match. Both setters share one callback, so
            // changing the pair costs one render instead of two.
            applyValue(pid, pColor, pColor->getTempValue() == iTemp && pColor->getTintValue() == iTint, [&] {
                pColor->setTintValue(iTint);
                pColor->setTempValue(iTemp);
            });
        }
        return;
    }
    case PID_RERUN: {
        CBaseObject* pBegin = algorithm(PID_RERUN);
        if (!pBegin)
            break;
        pBegin->execute(true);
        report(0, QString());
        return;
    }
    case PID_ENABLE: {
        // For this command param.value holds the pid of the algorithm to switch, not a setting.
        CBaseObject* pTarget = algorithm(param.value);
        if (!pTarget) {
            report(-1, QStringLiteral("algorithm %1 not exist in enablePipeline()").arg(param.value));
            return;
        }
        // Success neither renders nor reports, so the switch shows in the picture only with a
        // later render.
        pTarget->setEnabled(param.bEnable);
        return;
    }
    case PID_EFFECT: {
        auto* pEffect = dynamic_cast<CAlgorithmGlobalEffect*>(algorithm(PID_EFFECT));
        auto* pFrame = dynamic_cast<CAlgorithmGlobalFrame*>(algorithm(PID_FRAME));
        // The look is set on the effect and the frame together, so both must exist, though only
        // the effect's enabled state is tested and the run starts from the effect.
        if (!pEffect || !pFrame || param.values.size() < 2)
            break;
        if (!pEffect->isEnabled()) {
            report(0, QString());
            return;
        }
        setLayerLook(pEffect, pFrame, 1, param.values[0], param.values[1]);
        executeAndReport(pEffect);
        return;
    }
    case PID_FRAME: {
        auto* pFrame = dynamic_cast<CAlgorithmGlobalFrame*>(algorithm(PID_FRAME));
        if (!pFrame)
            break;
        applyAndRun(pFrame, [&] { pFrame->setIndex(param.value); });
        return;
    }
    case PID_SHIFT: {
        auto* pShift = dynamic_cast<CAlgorithmGlobalShift*>(algorithm(PID_SHIFT));
        SShiftParams shift;
        // decodeShiftVector fills shift from the integer list; when it returns false nothing has
        // been changed and the command ends as an invalid pid.
        if (!pShift || !decodeShiftVector(param.values, shift))
            break;
        applyAndRun(pShift, [&] {
            // A line shift takes six geometry numbers, a round one only the first four.
            const int* g = shift.geometry;
            if (shift.bLine)
                pShift->setLineShiftParam(g[0], g[1], g[2], g[3], g[4], g[5], shift.fStrength, shift.iStyle, shift.bFinal);
            else
                pShift->setRoundShiftParam(g[0], g[1], g[2], g[3], shift.fStrength, shift.iStyle, shift.bFinal);
        });
        return;
    }
    default:
        // The other value pids (exposure, curve, sharpening, lens ...), auto white balance
        // and the vignette have handlers in the post-process pipeline only: their algorithms
        // are not part of these pipelines.
        break;
    }
    reportInvalidPid(pid);
}

} // namespace Kelm
