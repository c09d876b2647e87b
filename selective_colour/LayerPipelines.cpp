/*
 * Routes requests to the engine through one replaceable ILayerPipelines pointer. layerPipelines
 * yields the override when one is set, otherwise a static adapter that forwards to
 * Kelm::CKelmClient. Renders come back as signals wired by connectEngineRenders, which uses the
 * client directly and so bypasses the override.
 */
#include "selective_colour/LayerPipelines.h"

#include "common/AppGlobals.h"
#include "engine_client/CKelmClient.h"
#include "selective_colour/CColorBlotraViewWidget.h"

namespace {

// The engine client: the picture store and the two persistent layer pipelines.
class CClientLayerPipelines : public ILayerPipelines
{
public:
    // Without a client the result is a null picture.
    QImage getSourceImage() override { return g_kelmClient ? g_kelmClient->getSourceImage() : QImage(); }
    void startApetureThreads() override
    {
        if (g_kelmClient)
            g_kelmClient->startApetureThreads();
    }
    // This and the calls below are static members of the client class, so they are forwarded
    // without testing g_kelmClient.
    void setApetureOrgImage(const cv::Mat& image) override { Kelm::CKelmClient::setApetureOrgImage(image); }
    void setApetureBlurImage(const cv::Mat& image) override { Kelm::CKelmClient::setApetureBlurImage(image); }
    bool setApeturePipeline(int pid, int iValue, bool bOrg, int iCmdId, bool bSkipIfBusy) override
    {
        return Kelm::CKelmClient::setApeturePipeline(pid, iValue, bOrg, iCmdId, bSkipIfBusy);
    }
    bool setApeturePipeline(int pid, const QVector<int>& values, bool bOrg, int iCmdId, bool bSkipIfBusy) override
    {
        return Kelm::CKelmClient::setApeturePipeline(pid, values, bOrg, iCmdId, bSkipIfBusy);
    }
};

CClientLayerPipelines s_clientPipelines;
ILayerPipelines* s_pOverride = nullptr;

} // namespace

void connectEngineRenders(CColorBlotraViewWidget* pCanvas)
{
    if (!g_kelmClient)
        return;
    // Each call adds connections, so connecting the same canvas twice would run its slots twice
    // per signal.
    QObject::connect(g_kelmClient, &Kelm::CKelmClient::updateApetureOrgImg, pCanvas,
                     &CColorBlotraViewWidget::onUpdateApetureOrgImg);
    QObject::connect(g_kelmClient, &Kelm::CKelmClient::updateApetureBlurImg, pCanvas,
                     &CColorBlotraViewWidget::onUpdateApetureBlurImg);
    QObject::connect(g_kelmClient, &Kelm::CKelmClient::pipelineInfo, pCanvas, &CColorBlotraViewWidget::onWaitInfo);
}

ILayerPipelines* layerPipelines()
{
    return s_pOverride ? s_pOverride : &s_clientPipelines;
}

void setLayerPipelines(ILayerPipelines* pPipelines)
{
    s_pOverride = pPipelines;
}
