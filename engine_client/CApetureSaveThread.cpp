#include "engine_client/CApetureSaveThread.h"

#include "engine_client/COriginalKeeper.h"
#include "engine_client/LayerSettings.h"
#include "engine_client/SaveCompose.h"
#include "engine_client/SaveMask.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"
#include "kelm/PixelBasics.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/ImageWriter.h"

#include <opencv2/core.hpp>

#include <initializer_list>
#include <memory>
#include <new>

namespace Kelm {

namespace {

const QString kSource = QStringLiteral("SourceImageEntity");
const QString kOutput = QStringLiteral("OutputImageEntity");
const QString kEffect = QStringLiteral("AlgorithmGlobal_Effect");

// The mask's alpha as a one-channel picture; a mask without alpha covers everything.
cv::Mat alphaOf(const QImage& mask)
{
    if (mask.isNull())
        return cv::Mat();
    cv::Mat alpha(mask.height(), mask.width(), CV_8UC1, cv::Scalar(255));
    if (!mask.hasAlphaChannel())
        return alpha;
    const QImage argb = mask.format() == QImage::Format_ARGB32 || mask.format() == QImage::Format_ARGB32_Premultiplied
        ? mask : mask.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* pIn = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* pOut = alpha.ptr(y);
        for (int x = 0; x < argb.width(); ++x)
            pOut[x] = uchar(qAlpha(pIn[x]));
    }
    return alpha;
}

// Whether the picture's memory is held by nothing but the layers themselves (the pipeline
// that rendered it has let it go), so that the composite may be written into it.
bool heldOnlyBy(const cv::Mat& picture, const SSaveLayers& layers)
{
    if (picture.empty() || !picture.u)
        return false;
    int iHolders = 0;
    for (const cv::Mat* pLayer : { &layers.colour, &layers.grey, &layers.greySource })
        iHolders += pLayer->u == picture.u ? 1 : 0;
    return picture.u->refcount == iHolders;
}

} // namespace

CApetureSaveThread::CApetureSaveThread(QObject* pParent)
    : CEngineJob(QStringLiteral("apetureprocess.cfg"), pParent)
{
}

CApetureSaveThread::~CApetureSaveThread()
{
    shutdown();
}

bool CApetureSaveThread::setParam(const QImage& mask, const int* pColorParams, const int* pGrayParams, const QString& sSrcPath,
                                  const QString& sSavePath, bool bColorOnTop, int iCmdId, int iIntent)
{
    m_maskAlpha = alphaOf(mask);
    m_bColorOnTop = bColorOnTop;
    m_sSrcPath = sSrcPath;
    m_sSavePath = sSavePath;
    m_iIntent = iIntent;
    m_colorParams = SSaveParams::fromBlock(pColorParams);
    m_grayParams = SSaveParams::fromBlock(pGrayParams);
    setUpEngine();
    setLogCmdId(iCmdId);
    return true;
}

int CApetureSaveThread::runJob(QString& sMsg)
{
    try {
        return save(sMsg);
    } catch (const std::bad_alloc&) {
    } catch (const cv::Exception& e) {
        if (e.code != cv::Error::StsNoMem) {
            sMsg = tr("The image could not be composed: %1").arg(QString::fromStdString(e.msg));
            return APETURE_SAVE_RENDER_FAILED;
        }
    }
    sMsg = tr("There is not enough memory to save the image at its full size.");
    return APETURE_SAVE_NO_MEMORY;
}

int CApetureSaveThread::save(QString& sMsg)
{
    // Everything that can be told from the request is checked before the long work.
    const int iTarget = checkBottomUpTarget(m_sSavePath, sMsg);
    if (iTarget < 0)
        return iTarget;
    if (m_maskAlpha.empty()) {
        sMsg = tr("There is no painted mask to save the image with.");
        return APETURE_SAVE_BAD_REQUEST;
    }
    // The canvas's rotation total: any multiple of 90, negative or beyond a full turn.
    const int iDegrees = m_colorParams[PID_ROTATE];
    if (iDegrees % 90 != 0) {
        sMsg = tr("The rotation of %1 degrees is not a quarter turn.").arg(iDegrees);
        return APETURE_SAVE_BAD_REQUEST;
    }
    const int iQuarters = quarterTurns(iDegrees); // counter-clockwise on screen

    // The original picture: a copy kept aside once a save wrote over the source, since the
    // file then holds a saved picture; made now when this save is the first to write over it.
    COriginalKeeper::SOriginal original;
    original.sPath = m_sSrcPath;
    if (m_pOriginals && !m_pOriginals->originalFor(m_sSrcPath, m_sSavePath, original, sMsg))
        return APETURE_SAVE_ORIGINAL_NOT_KEPT;

    // The source at full size, upright and in sRGB, exactly as the importer read the preview.
    SDecodeOptions options;
    options.iIntent = m_iIntent;
    SDecodeResult decoded = decodeImageFile(original.sPath, options);
    if (decoded.iCode < 0) {
        sMsg = decoded.sMessage;
        return decoded.iCode;
    }
    // Turned first, as the canvas turned its layers before the layer pipelines rendered them:
    // looks and frames then come out as the preview showed them (a frame drawn on the turned
    // picture is not the turned frame), and the mask is already in this orientation.
    cv::Mat source = decoded.image;
    decoded.image.release();
    if (iQuarters != 0) {
        cv::Mat turned;
        turnCounterClockwise(source, turned, iQuarters);
        source = turned;
    }

    // A layer is rendered only when its settings change the picture: else the colour render is
    // the source itself and the grey render its grey copy, which is then made a row at a time
    // as the layers are composed, never as a whole picture.
    SSaveLayers layers;
    layers.bColourOnTop = m_bColorOnTop;
    layers.colour = source;
    int iCode = APETURE_SAVE_OK;
    if (!SLayerSettings::fromBlock(m_colorParams, true).changesNothing()) {
        iCode = renderLayer(source, true, layers.colour, sMsg);
        if (iCode < 0)
            return iCode;
    }
    if (SLayerSettings::fromBlock(m_grayParams, false).changesNothing()) {
        layers.greySource = source;
    } else {
        // With the colour layer rendered, the source is needed no further and becomes its own
        // grey copy.
        cv::Mat greyInput;
        if (layers.colour.data != source.data && source.u && source.u->refcount == 1)
            greyInput = source;
        greyPixels(source, greyInput);
        source.release();
        iCode = renderLayer(greyInput, false, layers.grey, sMsg);
        if (iCode < 0)
            return iCode;
    }
    source.release();

    // The composite goes into the memory of a layer that nothing else holds, in the layout of
    // FreeImage's bitmaps (rows bottom up). A BMP needs rows padded to four bytes: a picture
    // whose rows are not gets memory of its own, as does a layer still held elsewhere.
    const int iWidth = layers.colour.cols, iHeight = layers.colour.rows;
    const size_t iPadded = (size_t(iWidth) * 3 + 3) & ~size_t(3);
    const size_t iLeastPitch = size_t(leastBottomUpPitch(m_sSavePath, iWidth));
    cv::Mat bitsHolder;
    for (const cv::Mat* pLayer : { &layers.colour, &layers.grey, &layers.greySource }) {
        if (heldOnlyBy(*pLayer, layers) && pLayer->step[0] >= iLeastPitch) {
            bitsHolder = *pLayer;
            break;
        }
    }
    std::unique_ptr<uchar[]> ownBits;
    uchar* pBits = bitsHolder.data;
    size_t iPitch = bitsHolder.empty() ? iPadded : bitsHolder.step[0];
    if (!pBits) {
        ownBits.reset(new uchar[iPadded * size_t(iHeight)]);
        pBits = ownBits.get();
    }
    composeBottomUp(layers, CSaveMask(m_maskAlpha, iWidth, iHeight), pBits, iPitch);
    // Only the composite is needed while the file is encoded.
    layers = SSaveLayers();
    // Written beside the target under a temporary name and renamed over it only when whole.
    const int iWritten = writeBottomUpBits(pBits, iWidth, iHeight, int(iPitch), m_sSavePath, sMsg);
    if (iWritten < 0)
        return iWritten;
    sMsg = m_sSavePath;
    return iCode;
}

void CApetureSaveThread::applyLayerParams(bool bColorLayer)
{
    // The grey layer never carries the effect; both carry their own block's frame.
    applyLayerSettings(SLayerObjects::find(getObjectManager()),
                       SLayerSettings::fromBlock(bColorLayer ? m_colorParams : m_grayParams, bColorLayer));
}

int CApetureSaveThread::renderLayer(const cv::Mat& input, bool bColorLayer, cv::Mat& render, QString& sMsg)
{
    auto* pSource = findObject<CImageEntity>(kSource);
    auto* pOutput = findObject<CImageEntity>(kOutput);
    CBaseObject* pStart = findBaseObject(kEffect);
    if (!pSource || !pOutput || !pStart) {
        sMsg = tr("\"%1\" is missing from the layer pipeline.").arg(!pSource ? kSource : !pOutput ? kOutput : kEffect);
        return APETURE_SAVE_RENDER_FAILED;
    }
    if (pSource->getImageCount() == 0)
        pSource->addImage(input);
    else
        pSource->setImage(input, 0);
    applyLayerParams(bColorLayer);
    const int iCode = executeFrom(pStart, kEffect, sMsg);
    if (iCode >= 0)
        render = pOutput->getImage(0);
    // Loading the pipeline anew lets go of every picture its objects hold (the entities' and
    // the results the stages keep for a run over the same input), so that only the save holds
    // its pictures; the next pass starts on a pipeline as the file describes it.
    getObjectManager()->loadProject(getObjectManager()->getProjectPath());
    if (iCode < 0) {
        if (sMsg.isEmpty())
            sMsg = bColorLayer ? tr("The colour layer could not be rendered (code %1).").arg(iCode)
                               : tr("The grey layer could not be rendered (code %1).").arg(iCode);
        return iCode;
    }
    if (render.type() != CV_8UC3 || render.size() != input.size()) {
        render.release();
        sMsg = bColorLayer ? tr("The colour layer could not be rendered at the picture's full size.")
                           : tr("The grey layer could not be rendered at the picture's full size.");
        return APETURE_SAVE_RENDER_FAILED;
    }
    return iCode;
}

} // namespace Kelm
