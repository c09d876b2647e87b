#pragma once

#include "engine_client/CAlgorithmPipelineThread.h"

namespace Kelm {

class CImageEntity;

// The fast-adjust preview ("shiftprocess.cfg"): FX effect, tilt-shift, frame and rotation of
// the imported picture, whose entity it shares with the client. Beside the commands of the
// layer pipelines it takes the rotation (pid 30), which always renders.
class CShiftProcessThread final : public CAlgorithmPipelineThread
{
    Q_OBJECT
public:
    explicit CShiftProcessThread(QObject* pParent);
    ~CShiftProcessThread() override;

    // Engine set-up; "SourceImageEntity" shares pSource and "OutputImageEntity" pOutput.
    // Always true.
    bool setParam(CImageEntity* pSource, CImageEntity* pOutput);

protected:
    void process(const SPipelineCommand& command) override;
    void releaseObjects() override;
};

} // namespace Kelm
