#include "engine_client/CApetureSaveThread.h"

#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmColor.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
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

// An 8-bit BGR picture turned counter-clockwise by quarter turns, in tiles that stay in the
// cache while their columns become rows, on several threads.
cv::Mat turnedCounterClockwise(const cv::Mat& bgr, int iQuarters)
{
    if (iQuarters == 0)
        return bgr;
    const int iWidth = bgr.cols, iHeight = bgr.rows;
    if (iQuarters == 2) {
        cv::Mat out(iHeight, iWidth, CV_8UC3);
        cv::parallel_for_(cv::Range(0, iHeight), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                const uchar* pIn = bgr.ptr(iHeight - 1 - y) + 3 * (iWidth - 1);
                uchar* pOut = out.ptr(y);
                for (int x = 0; x < iWidth; ++x, pIn -= 3, pOut += 3) {
                    pOut[0] = pIn[0];
                    pOut[1] = pIn[1];
                    pOut[2] = pIn[2];
                }
            }
        });
        return out;
    }
    // Output row i, column j: a quarter to the left reads input (j, W - 1 - i), three quarters
    // (a quarter to the right) input (H - 1 - j, i).
    constexpr int kTile = 32;
    cv::Mat out(iWidth, iHeight, CV_8UC3);
    const bool bLeft = iQuarters == 1;
    cv::parallel_for_(cv::Range(0, (iWidth + kTile - 1) / kTile), [&](const cv::Range& bands) {
        for (int iBand = bands.start; iBand < bands.end; ++iBand) {
            const int i0 = iBand * kTile, i1 = std::min(iWidth, i0 + kTile);
            for (int j0 = 0; j0 < iHeight; j0 += kTile) {
                const int j1 = std::min(iHeight, j0 + kTile);
                for (int i = i0; i < i1; ++i) {
                    uchar* pOut = out.ptr(i) + 3 * j0;
                    const int x = bLeft ? iWidth - 1 - i : i;
                    for (int j = j0; j < j1; ++j, pOut += 3) {
                        const uchar* pIn = bgr.ptr(bLeft ? j : iHeight - 1 - j) + 3 * x;
                        pOut[0] = pIn[0];
                        pOut[1] = pIn[1];
                        pOut[2] = pIn[2];
                    }
                }
            }
        }
    });
    return out;
}

// out = (a M + (255 - a) P) / 255, rounded: the masked layer over the plain one.
void blendRow(const uchar* pMasked, const uchar* pPlain, const uchar* pAlpha, uchar* pOut, int n)
{
    for (int i = 0; i < n; ++i) {
        const unsigned a = pAlpha[i];
        const unsigned v = a * pMasked[i] + (255u - a) * pPlain[i] + 128u;
        pOut[i] = uchar((v + (v >> 8)) >> 8);
    }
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
            blendRow(masked.ptr(y), plain.ptr(y), weights.data(), row(y), iWidth * 3);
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
    const int iQuarters = ((iDegrees / 90) % 4 + 4) % 4; // counter-clockwise on screen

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
    cv::Mat source = turnedCounterClockwise(decoded.image, iQuarters);
    decoded.image.release();
    const int iWidth = source.cols, iHeight = source.rows;

    cv::Mat grey = greyCopy(source);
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

cv::Mat CApetureSaveThread::greyCopy(const cv::Mat& bgr)
{
    // The weighted products of every channel value, so that each pixel costs three look-ups and
    // the same double sums as the plain formula, with the same truncation.
    struct STables {
        double r[256], g[256], b[256];
        STables()
        {
            for (int i = 0; i < 256; ++i) {
                r[i] = 0.299 * i;
                g[i] = 0.587 * i;
                b[i] = 0.114 * i;
            }
        }
    };
    static const STables tables;
    cv::Mat grey(bgr.size(), CV_8UC3);
    cv::parallel_for_(cv::Range(0, bgr.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* p = bgr.ptr(y);
            uchar* q = grey.ptr(y);
            for (int x = 0; x < bgr.cols; ++x, p += 3, q += 3)
                q[0] = q[1] = q[2] = uchar(int(tables.r[p[2]] + tables.g[p[1]] + tables.b[p[0]]));
        }
    }, std::max(1.0, double(bgr.total()) / 262144.0));
    return grey;
}

void CApetureSaveThread::applyLayerParams(bool bColorLayer)
{
    const SSaveParams& block = bColorLayer ? m_colorParams : m_grayParams;
    if (auto* pEffect = findObject<CAlgorithmGlobalEffect>(kEffect)) {
        pEffect->setEnabled(false);
        pEffect->setIndex(bColorLayer ? m_colorParams[PID_EFFECT] : 0);
        pEffect->setEnabled(true);
    }
    if (auto* pFrame = findObject<CAlgorithmGlobalFrame>(QStringLiteral("AlgorithmGlobal_Frame"))) {
        pFrame->setEnabled(false);
        pFrame->setIndex(block[PID_FRAME]);
        pFrame->setEnabled(true);
    }
    const struct {
        const char* pName;
        int pid;
    } values[] = { { "AlgorithmGlobal_Brightness", PID_BRIGHTNESS }, { "AlgorithmGlobal_Contrast", PID_CONTRAST },
                   { "AlgorithmGlobal_Saturation", PID_SATURATION } };
    for (const auto& value : values) {
        if (auto* pStage = findObject<CAlgorithmGlobalValue>(QLatin1String(value.pName))) {
            pStage->setEnabled(false);
            pStage->setValue(block[value.pid]);
            pStage->setEnabled(true);
        }
    }
    if (auto* pColor = findObject<CAlgorithmColor>(QStringLiteral("AlgorithmColor"))) {
        pColor->setEnabled(false);
        pColor->setTempValue(CAlgorithmColor::kNeutralTemp);
        pColor->setTintValue(CAlgorithmColor::kNeutralTint);
        pColor->setEnabled(true);
    }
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
