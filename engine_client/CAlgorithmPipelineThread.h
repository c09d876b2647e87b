#pragma once

#include "engine_client/CPipelineThread.h"

#include <functional>

namespace Kelm {

// A pipeline thread whose commands set the algorithm that their pipeline id names and
// re-render: the colour-layer, grey-layer and shift pipelines. Every setting is written
// between the algorithm's setEnabled(false) and setEnabled(true).
//
// A pid the class has no handler for, or whose algorithm the pipeline lacks, or whose
// payload is too short, is reported with -1 and "pid is invalid or not be supported by
// setPipeline: <pid>!"; an enable command for an algorithm the table does not hold with
// "algorithm <pid> not exist in enablePipeline()".
class CAlgorithmPipelineThread : public CPipelineThread
{
    Q_OBJECT
public:
    CAlgorithmPipelineThread(const QString& sConfigFile, QObject* pParent);
    ~CAlgorithmPipelineThread() override;

protected:
    void process(const SPipelineCommand& command) override;
    void reportInvalidPid(int pid);
    // Runs pObject (and the stages after it) and reports its result.
    void executeAndReport(CBaseObject* pObject);

private:
    // A value command on an algorithm: set it; render from "AlgorithmGlobalBegin" only when
    // the algorithm is enabled and the value changed; report unless nothing was rendered
    // because the value was unchanged.
    void applyValue(int pid, CBaseObject* pAlgorithm, bool bUnchanged, const std::function<void()>& set);
    // A command that sets an algorithm and runs the pipeline from it when it is enabled
    // (code 0 without a render when it is not).
    void applyAndRun(CBaseObject* pAlgorithm, const std::function<void()>& set);
};

} // namespace Kelm
