#pragma once

#include "engine_client/CEngineJob.h"

namespace Kelm {

class CImageEntity;

// The automatic enhancement of the client's source picture into its enhance result ("ie.cfg").
class CIEThread final : public CEngineJob
{
    Q_OBJECT
public:
    explicit CIEThread(QObject* pParent);
    ~CIEThread() override;

    // iValue: the enhancement, 0..100 (-1 and 0: the picture unchanged). Always true.
    bool setParam(CImageEntity* pInput, CImageEntity* pOutput, int iValue, int iCmdId);

protected:
    int runJob(QString& sMsg) override;
    void releaseObjects() override;
};

} // namespace Kelm
