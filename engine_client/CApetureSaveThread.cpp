#include "engine_client/CApetureSaveThread.h"

#include "engine_client/LayerSettings.h"
#include "kelm/CImageEntity.h"
#include "kelm/PixelBasics.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/ImageWriter.h"

#include <QSize>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <memory>
#include <new>
#include <vector>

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

// For each output position along one side, the mask position it reads: the mask is scaled to
// iScaled positions (nearest neighbour, centres aligned); positions beyond them, which the
// aspect-kept scaling leaves uncovered by a rounding pixel, take the mask's edge.
std::vector<int> maskIndex(int iOutput, int iScaled, int iMask)
{
    std::vector<int> positions(static_cast<size_t>(iOutput));
    for (int i = 0; i < iOutput; ++i)
        positions[size_t(i)] = int(std::min<qint64>(iMask - 1, (2 * qint64(i) + 1) * iMask / (2 * qint64(iScaled))));
    return positions;
}

// Lays `masked` over `plain` through the alpha (in the pictures' orientation, at its own
// size, scaled to theirs with the aspect kept); row y of the result goes to row(y).
template <class RowOf>
void compose(const cv::Mat& masked, const cv::Mat& plain, const cv::Mat& alpha, RowOf row)
{
    const int iWidth = masked.cols, iHeight = masked.rows;
    const QSize scaled = QSize(alpha.cols, alpha.rows).scaled(iWidth, iHeight, Qt::KeepAspectRatio);
    const std::vector<int> xIndex = maskIndex(iWidth, std::max(1, scaled.width()), alpha.cols);
    const std::vector<int> yIndex = maskIndex(iHeight, std::max(1, scaled.height()), alpha.rows);
    cv::parallel_for_(cv::Range(0, iHeight), [&](const cv::Range& rows) {
        std::vector<uchar> weights(size_t(iWidth) * 3);
        const uchar* pLastMaskRow = nullptr;
        for (int y = rows.start; y < rows.end; ++y) {
            // Neighbouring rows often read the same mask row: spread its alpha once.
            const uchar* pMaskRow = alpha.ptr(yIndex[size_t(y)]);
            if (pMaskRow != pLastMaskRow) {
                uchar* pWeight = weights.data();
                for (int x = 0; x < iWidth; ++x, pWeight += 3)
                    pWeight[0] = pWeight[1] = pWeight[2] = pMaskRow[xIndex[size_t(x)]];
                pLastMaskRow = pMaskRow;
            }
            blendBytes(masked.ptr(y), plain.ptr(y), weights.data(), row(y), iWidth * 3);
        }
    }, std::max(1.0, double(masked.total()) / 262144.0));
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
    const int iTarget = checkImageTarget(m_sSavePath, sMsg);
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

    // The source at full size, upright and in sRGB, exactly as the importer read the preview.
    SDecodeOptions options;
    options.iIntent = m_iIntent;
    SDecodeResult decoded = decodeImageFile(m_sSrcPath, options);
    if (decoded.iCode < 0) {
        sMsg = decoded.sMessage;
        return decoded.iCode;
    }
    // Turned first, as the canvas turned its layers before the layer pipelines rendered them:
    // looks and frames then come out as the preview showed them (a frame drawn on the turned
    // picture is not the turned frame), and the mask is already in this orientation.
    cv::Mat source = decoded.image;
    if (iQuarters != 0) {
        source = cv::Mat();
        turnCounterClockwise(decoded.image, source, iQuarters);
    }
    decoded.image.release();
    const int iWidth = source.cols, iHeight = source.rows;

    cv::Mat grey;
    greyPixels(source, grey);
    cv::Mat colourRender, greyRender;
    QString sPassMsg;
    int iCode = renderLayer(source, true, colourRender, sPassMsg);
    if (iCode < 0) {
        sMsg = sPassMsg;
        return iCode;
    }
    source.release();
    iCode = renderLayer(grey, false, greyRender, sMsg);
    if (iCode < 0)
        return iCode;
    grey.release();

    // Composed straight into the rows FreeImage writes from: bottom up, each row padded to
    // four bytes as in its own bitmaps. The memory is left unfilled, since every byte is
    // composed.
    const int iPitch = (iWidth * 3 + 3) & ~3;
    std::unique_ptr<uchar[]> pixels(new uchar[size_t(iPitch) * size_t(iHeight)]);
    cv::Mat bitmap(iHeight, iWidth, CV_8UC3, pixels.get(), size_t(iPitch));
    compose(m_bColorOnTop ? colourRender : greyRender, m_bColorOnTop ? greyRender : colourRender, m_maskAlpha,
            [&](int y) { return bitmap.ptr(iHeight - 1 - y); });
    colourRender.release();
    greyRender.release();
    for (const QString& sName : { kSource, QStringLiteral("EffectImageEntity"), QStringLiteral("FrameResultImageEntity"), kOutput }) {
        if (auto* pEntity = findObject<CImageEntity>(sName))
            pEntity->clearImages();
    }
    // Written beside the target under a temporary name and renamed over it only when whole.
    const int iWritten = writeBottomUpBits(pixels.get(), iWidth, iHeight, iPitch, m_sSavePath, sMsg);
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
    if (iCode < 0) {
        if (sMsg.isEmpty())
            sMsg = bColorLayer ? tr("The colour layer could not be rendered (code %1).").arg(iCode)
                               : tr("The grey layer could not be rendered (code %1).").arg(iCode);
        return iCode;
    }
    render = pOutput->getImage(0);
    if (render.type() != CV_8UC3 || render.size() != input.size()) {
        render.release();
        sMsg = bColorLayer ? tr("The colour layer could not be rendered at the picture's full size.")
                           : tr("The grey layer could not be rendered at the picture's full size.");
        return APETURE_SAVE_RENDER_FAILED;
    }
    return iCode;
}

} // namespace Kelm
