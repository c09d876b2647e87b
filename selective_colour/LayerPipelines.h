#pragma once
// What the selective-colour canvas and panel ask of the engine: the source picture, the two
// layer pipelines' input pictures and their commands. By default this is the engine client;
// tests put a recorder in its place to see exactly what is sent.

#include <QImage>
#include <QVector>

#include <opencv2/core.hpp>

class ILayerPipelines
{
public:
    virtual ~ILayerPipelines() = default;
    virtual QImage getSourceImage() = 0;
    virtual void startApetureThreads() = 0;
    virtual void setApetureOrgImage(const cv::Mat& image) = 0;
    virtual void setApetureBlurImage(const cv::Mat& image) = 0;
    virtual bool setApeturePipeline(int pid, int iValue, bool bOrg, int iCmdId, bool bSkipIfBusy) = 0;
    virtual bool setApeturePipeline(int pid, const QVector<int>& values, bool bOrg, int iCmdId,
                                    bool bSkipIfBusy) = 0;
};

class CColorBlotraViewWidget;

// Connects the engine client's layer renders and progress lines to the canvas (nothing when
// there is no client).
void connectEngineRenders(CColorBlotraViewWidget* pCanvas);

// The engine client's layer pipelines, or the one given to setLayerPipelines.
ILayerPipelines* layerPipelines();
// Puts another implementation in place (nullptr returns to the engine client). The caller keeps
// ownership and must outlive every use.
void setLayerPipelines(ILayerPipelines* pPipelines);
