#pragma once

#include "engine_client/CEngineJob.h"

namespace Kelm {

class CImageEntity;

// One FX thumbnail ("effect.cfg"): the client's small copy of the picture with one effect,
// one vignette and one frame. The pipeline's objects carry the instance number 0
// ("AlgorithmGlobal_Effect#0", ...). Log lines are forwarded only for command ids below 1000,
// so the strip's own tiles (ids from 1000) stay quiet.
class CEffectIcon final : public CEngineJob
{
    Q_OBJECT
public:
    explicit CEffectIcon(QObject* pParent);
    ~CEffectIcon() override;

    // The indices are written even when they are 0. Always true.
    bool setParam(CImageEntity* pSource, CImageEntity* pResult, int iEffect, int iVignet, int iFrame, int iCmdId);

protected:
    int runJob(QString& sMsg) override;
    bool forwardsLogLine(int channel) const override;
    void releaseObjects() override;
};

} // namespace Kelm
