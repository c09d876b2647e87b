/*
 * Configures one layer's pipeline and reruns it when the picture changes. setParam builds the
 * engine, shares the caller's output entity and maps command ids to pipeline objects.
 * setSourceImage then looks up the effect under that mapping, so setParam has to come first.
 */
#include "engine_client/CApetureProcessThread.h"

#include "engine_client/LayerSettings.h"
#include "kelm/CImageEntity.h"

namespace Kelm {

namespace {
const QString kSource = QStringLiteral("SourceImageEntity");
const QString kOutput = QStringLiteral("OutputImageEntity");
} // namespace

CApetureProcessThread::CApetureProcessThread(QObject* pParent)
    : CAlgorithmPipelineThread(QStringLiteral("apetureprocess.cfg"), pParent)
{
}

CApetureProcessThread::~CApetureProcessThread()
{
    // Done here because the release calls the virtual releaseObjects(), and a base destructor
    // would no longer reach this class's override.
    shutdown();
}

bool CApetureProcessThread::setParam(CImageEntity* pOutput)
{
    setUpEngine();
    shareEntity(kOutput, pOutput);
    setAlgorithm(PID_RERUN, findBaseObject(QStringLiteral("AlgorithmGlobalBegin")));
    const SLayerObjects layer = SLayerObjects::find(getObjectManager());
    setAlgorithm(PID_BRIGHTNESS, layer.pBrightness);
    setAlgorithm(PID_CONTRAST, layer.pContrast);
    setAlgorithm(PID_SATURATION, layer.pSaturation);
    // Temperature, tint and their combined id all address the same colour object.
    setAlgorithm(PID_TEMP, layer.pColor);
    setAlgorithm(PID_TINT, layer.pColor);
    setAlgorithm(PID_TEMP_TINT, layer.pColor);
    setAlgorithm(PID_EFFECT, layer.pEffect);
    setAlgorithm(PID_FRAME, layer.pFrame);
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
    // Image 0 is added once and replaced afterwards, so repeated calls don't pile up pictures.
    if (pSource->getImageCount() == 0)
        pSource->addImage(image);
    else
        pSource->setImage(image, 0);
    CBaseObject* pEffect = algorithm(PID_EFFECT);
    // Without an enabled effect nothing is executed here; code 0 with an empty message is still
    // reported.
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
