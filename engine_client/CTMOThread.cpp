#include "engine_client/CTMOThread.h"

#include "kelm/objects/CAlgorithmMerge.h"
#include "kelm/objects/CAlgorithmToneMapping.h"

namespace Kelm {

namespace {
const QString kSource = QStringLiteral("SourceImageEntity");
const QString kMerge = QStringLiteral("MergeResultImageEntity");
const QString kOutput = QStringLiteral("OutputImageEntity");
const QString kMergeObject = QStringLiteral("AlgorithmMerge");
} // namespace

CTMOThread::CTMOThread(QObject* pParent)
    : CEngineJob(QStringLiteral("tmo.cfg"), pParent)
{
}

CTMOThread::~CTMOThread()
{
    shutdown();
}

bool CTMOThread::setParam(CImageEntity* pSource, CImageEntity* pMerge, CImageEntity* pOutput, const int* pToneValues,
                          const QString& sSourceFile, bool bAlignment, bool bAntiGhost, int iCmdId)
{
    for (size_t i = 0; i < m_toneValues.size(); ++i)
        m_toneValues[i] = pToneValues ? pToneValues[i] : 0;
    m_sSourceFile = sSourceFile;
    m_bAlignment = bAlignment;
    // Set-up first (it releases whatever the job held, its command id too).
    setUpEngine();
    setLogCmdId(iCmdId);
    shareRequiredEntity(kMerge, pMerge);
    shareRequiredEntity(kSource, pSource);
    shareRequiredEntity(kOutput, pOutput);
    changeNamed<CAlgorithmMerge>(kMergeObject, [&](CAlgorithmMerge& o) {
        o.setAlignment(bAlignment);
        o.setAntiGhost(bAntiGhost);
    });
    // Not in pipeline-id order: type, the three strengths, then local lighting and fill light.
    changeNamed<CAlgorithmToneMapping>(QStringLiteral("AlgorithmToneMapping"), [&](CAlgorithmToneMapping& o) {
        o.setTMOType(m_toneValues[0]);
        o.setLTBStrengthValue(m_toneValues[1]);
        o.setLTEStrengthValue(m_toneValues[3]);
        o.setFTCStrengthValue(m_toneValues[5]);
        o.setLTBLocalLightingValue(m_toneValues[2]);
        o.setLTEFillLightValue(m_toneValues[4]);
        o.setSourceFileName(m_sSourceFile);
    });
    return true;
}

int CTMOThread::runJob(QString& sMsg)
{
    m_bRunning.store(true);
    const int iCode = executeFrom(findObject<CAlgorithmMerge>(kMergeObject), kMergeObject, sMsg);
    m_bRunning.store(false);
    return iCode;
}

void CTMOThread::releaseObjects()
{
    // Un-shared first: emptying the job's own stores then leaves the client's pictures alone.
    unshareEntities({ kMerge, kSource, kOutput }, true);
}

} // namespace Kelm
