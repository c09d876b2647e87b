#include "engine_client/CApetureProcessThread.h"

#include "kelm/CImageEntity.h"

namespace Kelm {

namespace {
const QString kSource = QStringLiteral("SourceImageEntity");
const QString kOutput = QStringLiteral("OutputImageEntity");
const QString kEffect = QStringLiteral("AlgorithmGlobal_Effect");
} // namespace

CApetureProcessThread::CApetureProcessThread(QObject* pParent)
    : CAlgorithmPipelineThread(QStringLiteral("apetureprocess.cfg"), pParent)
{
}

CApetureProcessThread::~CApetureProcessThread()
{
    shutdown();
}

bool CApetureProcessThread::setParam(CImageEntity* pOutput)
{
    setUpEngine();
    shareEntity(kOutput, pOutput);
    setAlgorithm(PID_RERUN, findBaseObject(QStringLiteral("AlgorithmGlobalBegin")));
    setAlgorithm(PID_BRIGHTNESS, findBaseObject(QStringLiteral("AlgorithmGlobal_Brightness")));
    setAlgorithm(PID_CONTRAST, findBaseObject(QStringLiteral("AlgorithmGlobal_Contrast")));
    setAlgorithm(PID_SATURATION, findBaseObject(QStringLiteral("AlgorithmGlobal_Saturation")));
    CBaseObject* pColor = findBaseObject(QStringLiteral("AlgorithmColor"));
    setAlgorithm(PID_TEMP, pColor);
    setAlgorithm(PID_TINT, pColor);
    setAlgorithm(PID_TEMP_TINT, pColor);
    setAlgorithm(PID_EFFECT, findBaseObject(kEffect));
    setAlgorithm(PID_FRAME, findBaseObject(QStringLiteral("AlgorithmGlobal_Frame")));
    return true;
}

void CApetureProcessThread::setSourceImage(const cv::Mat& image)
{
    std::lock_guard<std::mutex> queue(queueMutex());
    auto* pSource = findObject<CImageEntity>(kSource);
    if (!pSource) {
        report(-1, QStringLiteral("\"%1\" is missing from the pipeline").arg(kSource));
        return;
    }
    if (pSource->getImageCount() == 0)
        pSource->addImage(image);
    else
        pSource->setImage(image, 0);
    CBaseObject* pEffect = algorithm(PID_EFFECT);
    if (pEffect && pEffect->isEnabled()) {
        executeAndReport(pEffect);
        return;
    }
    report(0, QString());
}

void CApetureProcessThread::releaseObjects()
{
    unshareEntities({ kSource, kOutput, QStringLiteral("EffectImageEntity"), QStringLiteral("FrameResultImageEntity") }, false);
    CAlgorithmPipelineThread::releaseObjects();
}

} // namespace Kelm
