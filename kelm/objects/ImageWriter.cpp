#include "kelm/objects/ImageWriter.h"

#include "common/FileFormats.h"
#include "kelm/objects/Radiance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <FreeImage.h>

#include <opencv2/core/utility.hpp>

#include <dlfcn.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>

namespace Kelm {

// FreeImage's 24-bit pixels are blue, green, red in memory, as the engine's pictures.
static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2, "BGR pixel order expected");

namespace {

struct SBitmapDeleter {
    void operator()(FIBITMAP* pDib) const { FreeImage_Unload(pDib); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

// The writer's sentences are translated as the rest of the user interface's.
class CWriterText
{
    Q_DECLARE_TR_FUNCTIONS(Kelm::ImageWriter)
};

// Pixels laid out as FreeImage's 24-bit bitmaps are (rows bottom up, each padded to four bytes),
// kept in memory of our own: FreeImage_Allocate would clear the whole bitmap on one thread
// before the copy writes every byte of it again.
struct SBottomUp {
    std::unique_ptr<uchar[]> bits;
    int iPitch = 0;
};

// An 8-bit BGR or grey picture as a 24-bit bitmap over `store` (rows turned bottom up, copied on
// all cores); null when there is no memory for it.
FIBITMAP* bitmap24Of(const cv::Mat& picture, SBottomUp& store)
{
    const int iWidth = picture.cols, iHeight = picture.rows;
    store.iPitch = (iWidth * 3 + 3) & ~3;
    store.bits.reset(new (std::nothrow) uchar[size_t(store.iPitch) * size_t(iHeight)]);
    if (!store.bits)
        return nullptr;
    uchar* pBits = store.bits.get();
    const int iPitch = store.iPitch;
    cv::parallel_for_(cv::Range(0, iHeight), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uchar* pOut = pBits + size_t(iPitch) * size_t(iHeight - 1 - y);
            const uchar* pIn = picture.ptr(y);
            if (picture.channels() == 3) {
                std::copy(pIn, pIn + 3 * iWidth, pOut);
            } else {
                for (int x = 0; x < iWidth; ++x, pOut += 3)
                    pOut[0] = pOut[1] = pOut[2] = pIn[x];
            }
            std::fill(pOut + 3 * iWidth, pBits + size_t(iPitch) * size_t(iHeight - y), uchar(0));
        }
    }, std::max(1.0, double(picture.total()) / 262144.0));
    return FreeImage_ConvertFromRawBitsEx(FALSE, pBits, FIT_BITMAP, iWidth, iHeight, iPitch, 24, FI_RGBA_RED_MASK,
                                          FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE);
}

// A picture as a bitmap of FreeImage's own memory of type T (its pixels red, green, blue), each
// channel value through f; rows turned bottom up, on all cores. Null when there is no memory.
template <typename T, typename F>
FIBITMAP* rgbBitmapOf(const cv::Mat& picture, FREE_IMAGE_TYPE type, F f)
{
    FIBITMAP* pDib = FreeImage_AllocateT(type, picture.cols, picture.rows);
    if (!pDib)
        return nullptr;
    const int iChannels = picture.channels();
    cv::parallel_for_(cv::Range(0, picture.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            T* pOut = reinterpret_cast<T*>(FreeImage_GetScanLine(pDib, unsigned(picture.rows - 1 - y)));
            const uchar* pIn = picture.ptr(y);
            for (int x = 0; x < picture.cols; ++x, ++pOut) {
                const int b = x * iChannels, g = iChannels == 3 ? b + 1 : b, r = iChannels == 3 ? b + 2 : b;
                f(pIn, b, g, r, *pOut);
            }
        }
    });
    return pDib;
}

// A 16-bit TIFF's bitmap (48 bits per pixel) of an 8-bit picture.
FIBITMAP* bitmap48Of(const cv::Mat& picture)
{
    return rgbBitmapOf<FIRGB16>(picture, FIT_RGB16, [](const uchar* p, int b, int g, int r, FIRGB16& out) {
        out.red = WORD(p[r] * 257);
        out.green = WORD(p[g] * 257);
        out.blue = WORD(p[b] * 257);
    });
}

// A radiance bitmap (three floats per pixel) of a floating-point picture of linear light, or of
// an 8-bit one by the light of its levels.
FIBITMAP* radianceOf(const cv::Mat& picture, SBottomUp&)
{
    if (picture.depth() == CV_32F) {
        return rgbBitmapOf<FIRGBF>(picture, FIT_RGBF, [](const uchar* p, int b, int g, int r, FIRGBF& out) {
            const float* f = reinterpret_cast<const float*>(p);
            out.red = f[r];
            out.green = f[g];
            out.blue = f[b];
        });
    }
    const std::array<float, 256>& light = Radiance::linearOfLevel();
    return rgbBitmapOf<FIRGBF>(picture, FIT_RGBF, [&](const uchar* p, int b, int g, int r, FIRGBF& out) {
        out.red = light[p[r]];
        out.green = light[p[g]];
        out.blue = light[p[b]];
    });
}

// What the formats a save may write are made of, by the format the path's suffix names in the
// program's file-format table. bitmapOf makes the format's bitmap from an engine picture, over
// memory it keeps in the store (a format for other depths brings its own); bFloat: it takes
// floating-point pictures too.
struct SFormat {
    FileFormats::ESaveFormat format;
    FREE_IMAGE_FORMAT fif;
    int iFlags; // FreeImage's save flags: 0, the format's defaults
    const char* pName;
    FIBITMAP* (*bitmapOf)(const cv::Mat&, SBottomUp&);
    bool bFloat;
    // FreeImage writes each row of a bitmap padded to four bytes, reading the padding from the
    // bitmap (BMP); the others read a row's pixels only.
    bool bReadsPadding;
};

const SFormat kFormats[] = {
    { FileFormats::SaveJpeg, FIF_JPEG, 0, "JPEG", bitmap24Of, false, false },
    { FileFormats::SaveBmp, FIF_BMP, 0, "BMP", bitmap24Of, false, true },
    { FileFormats::SavePng, FIF_PNG, 0, "PNG", bitmap24Of, false, false },
    { FileFormats::SaveTiff, FIF_TIFF, 0, "TIFF", bitmap24Of, false, false },
    { FileFormats::SaveHdr, FIF_HDR, 0, "Radiance HDR", radianceOf, true, false },
    { FileFormats::SaveExr, FIF_EXR, 0, "OpenEXR", radianceOf, true, false },
};

// The shortest pitch of the 24-bit rows a format is written from in place; 0 for a format that
// is not written from 24-bit rows (the radiance formats).
int leastPitch(const SFormat& format, int iWidth)
{
    if (format.bFloat)
        return 0;
    return format.bReadsPadding ? (iWidth * 3 + 3) & ~3 : iWidth * 3;
}

const SFormat* formatOf(const QString& sPath)
{
    const FileFormats::ESaveFormat format = FileFormats::saveFormatOf(sPath);
    for (const SFormat& entry : kFormats)
        if (entry.format == format)
            return &entry;
    return nullptr;
}

QString native(const QString& sPath) { return QDir::toNativeSeparators(sPath); }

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

int writeFailed(const QString& sPath, const QString& sWhy, QString& sMsg)
{
    sMsg = CWriterText::tr("The file \"%1\" could not be written: %2.").arg(native(sPath), sWhy);
    return IMAGE_WRITE_FAILED;
}

int noMemory(const QString& sPath, QString& sMsg)
{
    sMsg = CWriterText::tr("There is not enough memory to write the image \"%1\".").arg(native(sPath));
    return IMAGE_WRITE_NO_MEMORY;
}

void ignoreTiffError(const char*, const char*, va_list) {}

// Writing a TIFF, FreeImage asks libtiff about every EXIF tag it knows, and libtiff prints an
// error line to the terminal for each tag it does not: about sixty lines per file. Its error
// handler is set once to one that prints nothing (libtiff comes with FreeImage; when it cannot
// be found, nothing changes). Whether a write failed is told by FreeImage's result either way.
void quietTiff()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using Handler = void (*)(const char*, const char*, va_list);
        using Setter = Handler (*)(Handler);
        if (auto setHandler = reinterpret_cast<Setter>(dlsym(RTLD_DEFAULT, "TIFFSetErrorHandler")))
            setHandler(ignoreTiffError);
    });
}

// Encodes the bitmap into a temporary file beside sPath and renames it over sPath.
int saveBitmap(FIBITMAP* pDib, const SFormat& format, const QString& sPath, QString& sMsg, int iFlags)
{
    if (format.fif == FIF_TIFF)
        quietTiff();
    QSaveFile file(sPath);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailed(sPath, file.errorString(), sMsg);
    FreeImageIO io { readNothing, writeToFile, seekInFile, tellInFile };
    if (!FreeImage_SaveToHandle(format.fif, pDib, &io, static_cast<fi_handle>(&file), iFlags)) {
        const QString sWhy = file.error() != QFileDevice::NoError ? file.errorString()
                                                                  : CWriterText::tr("the picture could not be encoded as %1").arg(QLatin1String(format.pName));
        file.cancelWriting();
        return writeFailed(sPath, sWhy, sMsg);
    }
    if (!file.commit())
        return writeFailed(sPath, file.errorString(), sMsg);
    sMsg.clear();
    return IMAGE_WRITE_OK;
}

} // namespace

QString imageFormatOf(const QString& sPath)
{
    const SFormat* pFormat = formatOf(sPath);
    return pFormat ? QLatin1String(pFormat->pName) : QString();
}

static int unknownFormat(const QString& sPath, QString& sMsg)
{
    sMsg = CWriterText::tr("\"%1\" names no file type the image can be saved as: use .jpg, .bmp, .png or .tif.").arg(native(sPath));
    return IMAGE_WRITE_UNKNOWN_FORMAT;
}

int checkImageTarget(const QString& sPath, QString& sMsg)
{
    if (!formatOf(sPath))
        return unknownFormat(sPath, sMsg);
    const QFileInfo target(sPath);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
        sMsg = CWriterText::tr("The folder \"%1\" does not exist.").arg(native(folder.filePath()));
        return IMAGE_WRITE_NO_FOLDER;
    }
    if (target.isDir()) {
        sMsg = CWriterText::tr("\"%1\" is a folder, not a file name.").arg(native(sPath));
        return IMAGE_WRITE_READ_ONLY;
    }
    const QFileDevice::Permissions writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (target.exists() && (!(target.permissions() & writeBits) || !target.isWritable())) {
        sMsg = CWriterText::tr("The file \"%1\" is read-only and was not replaced.").arg(native(sPath));
        return IMAGE_WRITE_READ_ONLY;
    }
    sMsg.clear();
    return IMAGE_WRITE_OK;
}

int writeImageFile(const cv::Mat& picture, const QString& sPath, QString& sMsg, const SWriteOptions& options)
{
    const int iCheck = checkImageTarget(sPath, sMsg);
    if (iCheck < 0)
        return iCheck;
    const SFormat& format = *formatOf(sPath);
    const bool bDepth = picture.depth() == CV_8U || (format.bFloat && picture.depth() == CV_32F);
    if (picture.empty() || !bDepth || (picture.channels() != 3 && picture.channels() != 1)) {
        sMsg = CWriterText::tr("There is no picture to write to \"%1\".").arg(native(sPath));
        return IMAGE_WRITE_NO_PICTURE;
    }
    SBottomUp store;
    const bool b48 = format.fif == FIF_TIFF && options.bTiff16;
    BitmapPtr dib(b48 ? bitmap48Of(picture) : format.bitmapOf(picture, store));
    if (!dib)
        return noMemory(sPath, sMsg);
    const bool bQuality = format.fif == FIF_JPEG && options.iJpegQuality >= 1 && options.iJpegQuality <= 100;
    return saveBitmap(dib.get(), format, sPath, sMsg, bQuality ? options.iJpegQuality : format.iFlags);
}

int leastBottomUpPitch(const QString& sPath, int iWidth)
{
    const SFormat* pFormat = formatOf(sPath);
    return pFormat ? leastPitch(*pFormat, iWidth) : 0;
}

int checkBottomUpTarget(const QString& sPath, QString& sMsg)
{
    const int iCheck = checkImageTarget(sPath, sMsg);
    if (iCheck < 0)
        return iCheck;
    return formatOf(sPath)->bFloat ? unknownFormat(sPath, sMsg) : IMAGE_WRITE_OK;
}

int writeBottomUpBits(uchar* pBits, int iWidth, int iHeight, int iPitch, const QString& sPath, QString& sMsg)
{
    const int iCheck = checkBottomUpTarget(sPath, sMsg);
    if (iCheck < 0)
        return iCheck;
    const int iLeast = leastPitch(*formatOf(sPath), iWidth);
    if (!pBits || iWidth <= 0 || iHeight <= 0 || iPitch < iLeast) {
        sMsg = CWriterText::tr("There is no picture to write to \"%1\".").arg(native(sPath));
        return IMAGE_WRITE_NO_PICTURE;
    }
    BitmapPtr dib(FreeImage_ConvertFromRawBitsEx(FALSE, pBits, FIT_BITMAP, iWidth, iHeight, iPitch, 24, FI_RGBA_RED_MASK,
                                                 FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE));
    if (!dib)
        return noMemory(sPath, sMsg);
    return saveBitmap(dib.get(), *formatOf(sPath), sPath, sMsg, formatOf(sPath)->iFlags);
}

} // namespace Kelm
