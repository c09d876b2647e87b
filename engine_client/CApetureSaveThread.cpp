#include "engine_client/CApetureSaveThread.h"

#include "engine_client/COriginalKeeper.h"
#include "engine_client/LayerSettings.h"
#include "engine_client/SaveCompose.h"
#include "engine_client/SaveMask.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"
#include "kelm/PixelBasics.h"
#include "kelm/objects/ImageDecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <FreeImage.h>

#include <opencv2/core.hpp>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <new>

namespace Kelm {

// FreeImage's 24-bit pixels are blue, green, red in memory, as the engine's pictures.
static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2, "BGR pixel order expected");

namespace {

const QString kSource = QStringLiteral("SourceImageEntity");
const QString kOutput = QStringLiteral("OutputImageEntity");
const QString kEffect = QStringLiteral("AlgorithmGlobal_Effect");

struct SBitmapDeleter {
    void operator()(FIBITMAP* pDib) const { FreeImage_Unload(pDib); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

// The format the save path's suffix names, compared in lower case.
FREE_IMAGE_FORMAT formatOfPath(const QString& sPath)
{
    const QString s = sPath.toLower();
    if (s.endsWith(QLatin1String(".jpg")) || s.endsWith(QLatin1String(".jpeg")))
        return FIF_JPEG;
    if (s.endsWith(QLatin1String(".bmp")))
        return FIF_BMP;
    if (s.endsWith(QLatin1String(".png")))
        return FIF_PNG;
    if (s.endsWith(QLatin1String(".tif")) || s.endsWith(QLatin1String("tiff")))
        return FIF_TIFF;
    return FIF_UNKNOWN;
}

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

// FreeImage writes through these into the file that is put in place once it is whole.
unsigned DLL_CALLCONV readNothing(void*, unsigned, unsigned, fi_handle) { return 0; }

unsigned DLL_CALLCONV writeToFile(void* pBuffer, unsigned uSize, unsigned uCount, fi_handle handle)
{
    const qint64 iBytes = qint64(uSize) * uCount;
    if (iBytes == 0)
        return uCount;
    return static_cast<QSaveFile*>(handle)->write(static_cast<const char*>(pBuffer), iBytes) == iBytes ? uCount : 0;
}

int DLL_CALLCONV seekInFile(fi_handle handle, long iOffset, int iOrigin)
{
    auto* pFile = static_cast<QSaveFile*>(handle);
    qint64 iBase = 0;
    if (iOrigin == SEEK_CUR)
        iBase = pFile->pos();
    else if (iOrigin == SEEK_END)
        iBase = pFile->size();
    return iBase + iOffset >= 0 && pFile->seek(iBase + iOffset) ? 0 : -1;
}

long DLL_CALLCONV tellInFile(fi_handle handle) { return long(static_cast<QSaveFile*>(handle)->pos()); }

const char* formatName(FREE_IMAGE_FORMAT fif)
{
    switch (fif) {
    case FIF_JPEG: return "JPEG";
    case FIF_BMP: return "BMP";
    case FIF_PNG: return "PNG";
    default: return "TIFF";
    }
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
    const FREE_IMAGE_FORMAT fif = formatOfPath(m_sSavePath);
    if (fif == FIF_UNKNOWN) {
        sMsg = tr("\"%1\" names no file type the image can be saved as: use .jpg, .bmp, .png or .tif.").arg(m_sSavePath);
        return APETURE_SAVE_UNKNOWN_FORMAT;
    }
    const QFileInfo target(m_sSavePath);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
        sMsg = tr("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder.filePath()));
        return APETURE_SAVE_NO_FOLDER;
    }
    if (target.isDir()) {
        sMsg = tr("\"%1\" is a folder, not a file name.").arg(QDir::toNativeSeparators(m_sSavePath));
        return APETURE_SAVE_READ_ONLY;
    }
    // A file marked read-only is not replaced, even where the user could (the owner, root).
    const QFileDevice::Permissions writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (target.exists() && (!(target.permissions() & writeBits) || !target.isWritable())) {
        sMsg = tr("The file \"%1\" is read-only and was not replaced.").arg(QDir::toNativeSeparators(m_sSavePath));
        return APETURE_SAVE_READ_ONLY;
    }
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
    // FreeImage's bitmaps (rows bottom up). A BMP needs rows padded to four bytes; a picture
    // whose rows are not gets memory of its own, as does a layer still held elsewhere.
    const int iWidth = layers.colour.cols, iHeight = layers.colour.rows;
    const size_t iPadded = (size_t(iWidth) * 3 + 3) & ~size_t(3);
    cv::Mat bitsHolder;
    for (const cv::Mat* pLayer : { &layers.colour, &layers.grey, &layers.greySource }) {
        if (heldOnlyBy(*pLayer, layers) && (fif != FIF_BMP || pLayer->step[0] == iPadded)) {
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
    BitmapPtr dib(FreeImage_ConvertFromRawBitsEx(FALSE, pBits, FIT_BITMAP, iWidth, iHeight, int(iPitch), 24,
                                                 FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE));
    if (!dib) {
        sMsg = tr("There is not enough memory to save the image at its full size.");
        return APETURE_SAVE_NO_MEMORY;
    }

    // Written beside the target under a temporary name and renamed over it only when whole.
    QSaveFile file(m_sSavePath);
    if (!file.open(QIODevice::WriteOnly)) {
        sMsg = tr("The file \"%1\" could not be written: %2.").arg(QDir::toNativeSeparators(m_sSavePath), file.errorString());
        return APETURE_SAVE_WRITE_FAILED;
    }
    FreeImageIO io { readNothing, writeToFile, seekInFile, tellInFile };
    if (!FreeImage_SaveToHandle(fif, dib.get(), &io, static_cast<fi_handle>(&file), 0)) {
        const QString sWhy = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        file.cancelWriting();
        sMsg = sWhy.isEmpty() ? tr("The image could not be encoded as %1.").arg(QLatin1String(formatName(fif)))
                              : tr("The file \"%1\" could not be written: %2.").arg(QDir::toNativeSeparators(m_sSavePath), sWhy);
        return APETURE_SAVE_WRITE_FAILED;
    }
    if (!file.commit()) {
        sMsg = tr("The file \"%1\" could not be written: %2.").arg(QDir::toNativeSeparators(m_sSavePath), file.errorString());
        return APETURE_SAVE_WRITE_FAILED;
    }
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
