#pragma once

#include "engine_client/CEngineJob.h"

#include <QString>

#include <array>
#include <atomic>

namespace Kelm {

class CImageEntity;

// The tone-mapping merge ("tmo.cfg"): the client's source pictures (bracketed exposures, or
// one picture) merged into its merge entity and tone-mapped into the output entity with the
// client's tone values.
class CTMOThread final : public CEngineJob
{
    Q_OBJECT
public:
    explicit CTMOThread(QObject* pParent);
    ~CTMOThread() override;

    // pToneValues: 8 ints by pipeline id (PID_TMO_TYPE .. PID_IMAGE_ENHANCE); the first six
    // reach the tone mapping. Always true.
    bool setParam(CImageEntity* pSource, CImageEntity* pMerge, CImageEntity* pOutput, const int* pToneValues,
                  const QString& sSourceFile, bool bAlignment, bool bAntiGhost, int iCmdId);

    // True from the start of the run until just before its report.
    bool isRunning() const { return m_bRunning.load(); }

protected:
    int runJob(QString& sMsg) override;
    void releaseObjects() override;

private:
    std::array<int, 8> m_toneValues {};
    QString m_sSourceFile;
    bool m_bAlignment = false;
    std::atomic<bool> m_bRunning { false };
};

} // namespace Kelm
