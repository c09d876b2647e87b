#include "kelm/objects/ImageDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <FreeImage.h>
#include <lcms2.h>
#include <zlib.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <string>
#include <memory>
#include <mutex>
#include <new>

namespace Kelm {

namespace {

// Only the formats the program offers are decoded; every other plug-in is switched off, so
// a file that only looks like one of them is never handed to its decoder.
const FREE_IMAGE_FORMAT kAcceptedFormats[] = { FIF_JPEG, FIF_PNG, FIF_BMP, FIF_GIF, FIF_TIFF, FIF_RAW, FIF_HDR, FIF_EXR };

bool isAccepted(FREE_IMAGE_FORMAT fif)
{
    for (FREE_IMAGE_FORMAT accepted : kAcceptedFormats)
        if (fif == accepted)
            return true;
    return false;
}

// FreeImage reports decoder faults through one global callback; each decoding thread
// collects the lines of its own decode.
thread_local QStringList* t_pMessages = nullptr;

void onFreeImageMessage(FREE_IMAGE_FORMAT, const char* pMessage)
{
    if (t_pMessages && pMessage && t_pMessages->size() < 20)
        t_pMessages->append(QString::fromLocal8Bit(pMessage).trimmed());
}

void onLcmsError(cmsContext, cmsUInt32Number, const char*)
{
    // A broken profile is reported by the failing call; nothing is printed.
}

void setUpLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int iCount = FreeImage_GetFIFCount();
        for (int i = 0; i < iCount; ++i)
            FreeImage_SetPluginEnabled(FREE_IMAGE_FORMAT(i), isAccepted(FREE_IMAGE_FORMAT(i)) ? TRUE : FALSE);
        FreeImage_SetOutputMessage(onFreeImageMessage);
        cmsSetLogErrorHandler(onLcmsError);
    });
}

// The file as FreeImage reads it: through stdio, with the cancel flag polled on every read
// (a cancelled read looks like the end of the file, so the decoder stops soon).
struct SSource {
    FILE* pFile = nullptr;
    const std::atomic<bool>* pCancel = nullptr;
    bool bCancelled = false;
};

unsigned DLL_CALLCONV readProc(void* pBuffer, unsigned uSize, unsigned uCount, fi_handle handle)
{
    auto* pSource = static_cast<SSource*>(handle);
    if (pSource->pCancel && pSource->pCancel->load()) {
        pSource->bCancelled = true;
        std::memset(pBuffer, 0, size_t(uSize) * uCount);
        return 0;
    }
    const size_t uRead = std::fread(pBuffer, uSize, uCount, pSource->pFile);
    // Past the end the buffer reads as zeros: the EXR reader does not look at the count and
    // would otherwise parse stale bytes for ever; zeros end its header.
    if (uRead < uCount && uSize > 0)
        std::memset(static_cast<char*>(pBuffer) + uRead * uSize, 0, (uCount - uRead) * size_t(uSize));
    return unsigned(uRead);
}

unsigned DLL_CALLCONV writeProc(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seekProc(fi_handle handle, long iOffset, int iOrigin)
{
    return std::fseek(static_cast<SSource*>(handle)->pFile, iOffset, iOrigin);
}

long DLL_CALLCONV tellProc(fi_handle handle) { return std::ftell(static_cast<SSource*>(handle)->pFile); }

struct SBitmapDeleter {
    void operator()(FIBITMAP* pDib) const
    {
        if (pDib)
            FreeImage_Unload(pDib);
    }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

const char* formatName(FREE_IMAGE_FORMAT fif)
{
    switch (fif) {
    case FIF_JPEG: return "JPEG";
    case FIF_PNG: return "PNG";
    case FIF_BMP: return "BMP";
    case FIF_GIF: return "GIF";
    case FIF_TIFF: return "TIFF";
    case FIF_RAW: return "camera raw";
    case FIF_HDR: return "Radiance HDR";
    case FIF_EXR: return "OpenEXR";
    default: return nullptr;
    }
}

// FreeImage's content test, with every plug-in considered (the accepted ones are the only
// ones enabled, so a disabled format is named by its own test here).
FREE_IMAGE_FORMAT detectFormat(FreeImageIO& io, SSource& source)
{
    std::fseek(source.pFile, 0, SEEK_SET);
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromHandle(&io, &source, 0);
    std::fseek(source.pFile, 0, SEEK_SET);
    return fif;
}

quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }

// GIF has no header-only load in FreeImage: read the logical screen and the first image
// descriptor ourselves. False when the file ends before a picture.
bool readGifSize(FILE* pFile, int& iWidth, int& iHeight)
{
    std::fseek(pFile, 0, SEEK_SET);
    uchar header[13];
    if (std::fread(header, 1, 13, pFile) != 13 || std::memcmp(header, "GIF", 3) != 0)
        return false;
    iWidth = le16(header + 6);
    iHeight = le16(header + 8);
    if (header[10] & 0x80)
        std::fseek(pFile, 3L << ((header[10] & 7) + 1), SEEK_CUR);
    for (;;) {
        const int iKind = std::fgetc(pFile);
        if (iKind == 0x2C) {
            uchar descriptor[9];
            if (std::fread(descriptor, 1, 9, pFile) != 9)
                return false;
            iWidth = qMax(iWidth, int(le16(descriptor + 4)));
            iHeight = qMax(iHeight, int(le16(descriptor + 6)));
            return true;
        }
        if (iKind != 0x21 || std::fgetc(pFile) == EOF)
            return false;
        for (int iLength = std::fgetc(pFile); iLength > 0; iLength = std::fgetc(pFile))
            if (std::fseek(pFile, iLength, SEEK_CUR) != 0)
                return false;
    }
}

qint32 le32(const uchar* p) { return qint32(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24)); }

struct SBmpHeader {
    qint64 iOffset = 0;
    qint64 iWidth = 0, iHeight = 0;
    int iInfoSize = 0, iBits = 0, iCompression = 0, iColours = 0;
};

bool readBmpHeader(FILE* pFile, SBmpHeader& h)
{
    std::fseek(pFile, 0, SEEK_SET);
    uchar header[50] = {};
    const size_t uHeader = std::fread(header, 1, sizeof header, pFile);
    if (uHeader < 26)
        return false;
    h.iOffset = quint32(le32(header + 10));
    h.iInfoSize = le32(header + 14);
    if (h.iInfoSize == 12) {
        h.iWidth = le16(header + 18);
        h.iHeight = le16(header + 20);
        h.iBits = le16(header + 24);
        return true;
    }
    if (uHeader < sizeof header)
        return false;
    h.iWidth = le32(header + 18);
    h.iHeight = le32(header + 22);
    h.iBits = le16(header + 28);
    h.iCompression = le32(header + 30);
    h.iColours = le32(header + 46);
    return true;
}

bool isRunLength(const SBmpHeader& h) { return (h.iCompression == 1 && h.iBits == 8) || (h.iCompression == 2 && h.iBits == 4); }

// The BMP decoder fills what a cut-off file lacks with nothing in particular: an uncompressed
// BMP must hold all its rows.
bool bmpRowsMissing(const SBmpHeader& h, qint64 iFileSize)
{
    if (h.iCompression != 0 && h.iCompression != 3 && h.iCompression != 6)
        return false;
    const qint64 iRowBytes = (qAbs(h.iWidth) * h.iBits + 31) / 32 * 4;
    return h.iOffset + iRowBytes * qAbs(h.iHeight) > iFileSize;
}

// Run-length BMPs (4 and 8 bits) are decoded here: FreeImage's reader refuses the usual files
// whose last row ends with an end-of-line before the end-of-bitmap. Pixels the data leaves
// out take palette entry 0. False when the data is cut off or the palette is missing.
bool decodeRunLengthBmp(FILE* pFile, qint64 iFileSize, const SBmpHeader& h, cv::Mat& out)
{
    const int w = int(h.iWidth), hgt = int(qAbs(h.iHeight));
    const int iEntries = h.iColours > 0 && h.iColours <= (1 << h.iBits) ? h.iColours : (1 << h.iBits);
    const qint64 iPalette = 14 + h.iInfoSize;
    if (h.iHeight < 0 || w <= 0 || iPalette + 4LL * iEntries > h.iOffset || h.iOffset >= iFileSize)
        return false;
    uchar palette[256][4] = {};
    std::fseek(pFile, long(iPalette), SEEK_SET);
    if (std::fread(palette, 4, size_t(iEntries), pFile) != size_t(iEntries))
        return false;
    QByteArray data(int(iFileSize - h.iOffset), '\0');
    std::fseek(pFile, long(h.iOffset), SEEK_SET);
    if (std::fread(data.data(), 1, size_t(data.size()), pFile) != size_t(data.size()))
        return false;
    cv::Mat index(hgt, w, CV_8UC1, cv::Scalar(0));
    const uchar* p = reinterpret_cast<const uchar*>(data.constData());
    const uchar* end = p + data.size();
    const bool b4 = h.iBits == 4;
    int x = 0, y = hgt - 1; // rows are stored bottom up
    auto put = [&](int v) {
        if (x < w && y >= 0)
            index.at<uchar>(y, x) = uchar(v < iEntries ? v : 0);
        ++x;
    };
    while (p + 2 <= end) {
        const int n = p[0], v = p[1];
        p += 2;
        if (n > 0) {
            for (int i = 0; i < n; ++i)
                put(b4 ? (i % 2 ? v & 15 : v >> 4) : v);
        } else if (v == 0) {
            x = 0;
            --y;
        } else if (v == 1) {
            y = -1; // the end of the bitmap
            break;
        } else if (v == 2) {
            if (p + 2 > end)
                return false;
            x += p[0];
            y -= p[1];
            p += 2;
        } else {
            const int iBytes = b4 ? (v + 1) / 2 : v;
            if (p + iBytes > end)
                return false;
            for (int i = 0; i < v; ++i)
                put(b4 ? (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
            p += (iBytes + 1) & ~1;
        }
        if (y < 0)
            break;
    }
    // Data that ends before the end-of-bitmap mark or the last row is a cut-off file.
    if (y >= 0)
        return false;
    out = cv::Mat(hgt, w, CV_8UC3);
    for (int r = 0; r < hgt; ++r)
        for (int c = 0; c < w; ++c) {
            const uchar* e = palette[index.at<uchar>(r, c)];
            out.at<cv::Vec3b>(r, c) = cv::Vec3b(e[0], e[1], e[2]);
        }
    return true;
}

// OpenEXR sizes its tables from the header before it reads a pixel, and trusts the sizes it
// finds there: walk the header ourselves, every attribute within the file, and take the data
// window from it. False when the header is not sound; bUnsupported when the file is a deep or
// multi-part one, which the decoder does not read.
bool readExrSize(FILE* pFile, qint64 iFileSize, int& iWidth, int& iHeight, bool& bUnsupported)
{
    std::fseek(pFile, 0, SEEK_SET);
    uchar start[8];
    if (std::fread(start, 1, 8, pFile) != 8 || le32(start) != 20000630)
        return false;
    const quint32 uFlags = quint32(le32(start + 4));
    bUnsupported = (uFlags & 0x1800) != 0;
    if ((uFlags & 0xff) != 2 || bUnsupported)
        return false;
    const size_t uMaxName = (uFlags & 0x400) ? 255 : 31;
    auto readName = [&](std::string& name) {
        name.clear();
        for (;;) {
            const int c = std::fgetc(pFile);
            if (c == EOF || name.size() > uMaxName)
                return false;
            if (c == 0)
                return true;
            name += char(c);
        }
    };
    bool bWindow = false;
    for (int iAttributes = 0; iAttributes < 1000; ++iAttributes) {
        std::string name, type;
        if (!readName(name))
            return false;
        if (name.empty())
            return bWindow;
        uchar size[4];
        if (!readName(type) || std::fread(size, 1, 4, pFile) != 4)
            return false;
        const qint64 iSize = le32(size);
        const qint64 iHere = std::ftell(pFile);
        if (iSize < 0 || iHere < 0 || iHere + iSize > iFileSize)
            return false;
        if (type == "box2i" && iSize == 16 && name == "dataWindow") {
            uchar box[16];
            if (std::fread(box, 1, 16, pFile) != 16)
                return false;
            const qint64 w = qint64(le32(box + 8)) - le32(box) + 1, h = qint64(le32(box + 12)) - le32(box + 4) + 1;
            iWidth = int(qBound<qint64>(0, w, qint64(INT_MAX)));
            iHeight = int(qBound<qint64>(0, h, qint64(INT_MAX)));
            bWindow = true;
        } else if (type == "preview") {
            // A thumbnail of w x h pixels of four bytes each, allocated as the header says.
            uchar dims[8];
            if (iSize < 8 || std::fread(dims, 1, 8, pFile) != 8
                || qint64(quint32(le32(dims))) * quint32(le32(dims + 4)) * 4 + 8 != iSize)
                return false;
            std::fseek(pFile, long(iHere + iSize), SEEK_SET);
        } else if (std::fseek(pFile, long(iHere + iSize), SEEK_SET) != 0) {
            return false;
        }
    }
    return false;
}

// FreeImage does not hand on the colour profile of a PNG: read its iCCP chunk ourselves (it
// comes before the picture data). The profile is inflated into at most 16 MB.
QByteArray readPngProfile(FILE* pFile)
{
    std::fseek(pFile, 8, SEEK_SET);
    for (int iChunks = 0; iChunks < 1000; ++iChunks) {
        uchar head[8];
        if (std::fread(head, 1, 8, pFile) != 8)
            return QByteArray();
        const quint32 uLength = (quint32(head[0]) << 24) | (quint32(head[1]) << 16) | (quint32(head[2]) << 8) | head[3];
        if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0 || uLength > (1u << 26))
            return QByteArray();
        if (std::memcmp(head + 4, "iCCP", 4) != 0) {
            if (std::fseek(pFile, long(uLength) + 4, SEEK_CUR) != 0)
                return QByteArray();
            continue;
        }
        QByteArray chunk(int(uLength), '\0');
        if (std::fread(chunk.data(), 1, uLength, pFile) != uLength)
            return QByteArray();
        const int iName = chunk.indexOf('\0');
        if (iName < 1 || iName > 79 || iName + 2 > chunk.size() || chunk[iName + 1] != 0)
            return QByteArray();
        constexpr uLongf kMax = 16u << 20;
        QByteArray profile;
        z_stream z {};
        if (inflateInit(&z) != Z_OK)
            return QByteArray();
        z.next_in = reinterpret_cast<Bytef*>(chunk.data() + iName + 2);
        z.avail_in = uInt(chunk.size() - iName - 2);
        char buffer[65536];
        int iResult = Z_OK;
        while (iResult == Z_OK && uLongf(profile.size()) <= kMax) {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            iResult = inflate(&z, Z_NO_FLUSH);
            profile.append(buffer, int(sizeof buffer - z.avail_out));
        }
        inflateEnd(&z);
        return iResult == Z_STREAM_END ? profile : QByteArray();
    }
    return QByteArray();
}

quint16 be16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }

// The EXIF orientation (1 to 8) of an APP1 "Exif" segment's data, or 1.
int exifSegmentOrientation(const uchar* p, qint64 n)
{
    if (n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0)
        return 1;
    const uchar* t = p + 6;
    const qint64 iTiff = n - 6;
    const bool bLittle = t[0] == 'I' && t[1] == 'I';
    if (!bLittle && !(t[0] == 'M' && t[1] == 'M'))
        return 1;
    auto u16 = [&](qint64 i) { return bLittle ? int(le16(t + i)) : int(be16(t + i)); };
    auto u32 = [&](qint64 i) { return bLittle ? qint64(quint32(le32(t + i))) : (qint64(be16(t + i)) << 16 | be16(t + i + 2)); };
    const qint64 iIfd = u32(4);
    if (iIfd < 8 || iIfd + 2 > iTiff)
        return 1;
    const int iEntries = u16(iIfd);
    for (int e = 0; e < iEntries; ++e) {
        const qint64 at = iIfd + 2 + 12 * qint64(e);
        if (at + 12 > iTiff)
            break;
        if (u16(at) == 0x0112 && u16(at + 2) == 3) {
            const int v = u16(at + 8);
            return v >= 1 && v <= 8 ? v : 1;
        }
    }
    return 1;
}

// A JPEG without its metadata segments (EXIF and XMP in APP1, IPTC in APP13), which
// FreeImage's own parsers read without checking their bounds; the orientation is read here
// instead. The other segments (JFIF, ICC profile, Adobe) and the picture data stay as they are.
QByteArray jpegWithoutMetadata(FILE* pFile, qint64 iSize, int& iOrientation)
{
    iOrientation = 1;
    QByteArray in(int(iSize), '\0');
    std::fseek(pFile, 0, SEEK_SET);
    if (std::fread(in.data(), 1, size_t(iSize), pFile) != size_t(iSize))
        return QByteArray();
    const uchar* p = reinterpret_cast<const uchar*>(in.constData());
    QByteArray out;
    out.reserve(in.size());
    out.append(in.constData(), 2);
    qint64 i = 2;
    while (i + 4 <= iSize && p[i] == 0xff) {
        const int iMarker = p[i + 1];
        if (iMarker == 0xda || iMarker == 0xd9 || iMarker == 0xff)
            break; // the scan follows (or fill bytes): copied as they are
        if (iMarker == 0x01 || (iMarker >= 0xd0 && iMarker <= 0xd7)) {
            out.append(in.constData() + i, 2);
            i += 2;
            continue;
        }
        const qint64 iLength = be16(p + i + 2);
        if (iLength < 2 || i + 2 + iLength > iSize)
            break;
        if (iMarker == 0xe1 || iMarker == 0xed) {
            if (iMarker == 0xe1 && iOrientation == 1)
                iOrientation = exifSegmentOrientation(p + i + 4, iLength - 2);
        } else {
            out.append(in.constData() + i, int(2 + iLength));
        }
        i += 2 + iLength;
    }
    out.append(in.constData() + i, int(iSize - i));
    return out;
}

// The 8-bit BGR copy of a FreeImage picture of any type. FreeImage keeps rows bottom up.
cv::Mat bgrFromBitmap(FIBITMAP* pDib)
{
    const int iWidth = int(FreeImage_GetWidth(pDib));
    const int iHeight = int(FreeImage_GetHeight(pDib));
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(pDib);
    const unsigned uBpp = FreeImage_GetBPP(pDib);
    cv::Mat out(iHeight, iWidth, CV_8UC3);
    auto rowOf = [&](FIBITMAP* p, int y) { return FreeImage_GetScanLine(p, iHeight - 1 - y); };

    if (type == FIT_BITMAP && (uBpp == 24 || uBpp == 32) && FreeImage_GetColorType(pDib) != FIC_CMYK) {
        const int iStep = int(uBpp / 8);
        cv::parallel_for_(cv::Range(0, iHeight), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                const BYTE* s = rowOf(pDib, y);
                uchar* d = out.ptr<uchar>(y);
                for (int x = 0; x < iWidth; ++x, s += iStep, d += 3) {
                    d[0] = s[FI_RGBA_BLUE];
                    d[1] = s[FI_RGBA_GREEN];
                    d[2] = s[FI_RGBA_RED];
                }
            }
        });
        return out;
    }
    if (type == FIT_BITMAP && uBpp == 32) {
        // Separated CMYK kept as is by the decoder: a plain conversion.
        for (int y = 0; y < iHeight; ++y) {
            const BYTE* s = rowOf(pDib, y);
            uchar* d = out.ptr<uchar>(y);
            for (int x = 0; x < iWidth; ++x, s += 4, d += 3) {
                const int k = 255 - s[3];
                d[0] = uchar((255 - s[2]) * k / 255);
                d[1] = uchar((255 - s[1]) * k / 255);
                d[2] = uchar((255 - s[0]) * k / 255);
            }
        }
        return out;
    }
    if (type == FIT_BITMAP) {
        // 1-, 4- and 8-bit palette or grey, 16-bit 555/565: FreeImage expands them.
        BitmapPtr expanded(FreeImage_ConvertTo24Bits(pDib));
        return expanded ? bgrFromBitmap(expanded.get()) : cv::Mat();
    }
    if (type == FIT_UINT16 || type == FIT_RGB16 || type == FIT_RGBA16) {
        // 16 bits per channel: the high byte. FreeImage keeps these in red, green, blue order.
        const int iChannels = type == FIT_UINT16 ? 1 : (type == FIT_RGB16 ? 3 : 4);
        for (int y = 0; y < iHeight; ++y) {
            const auto* s = reinterpret_cast<const quint16*>(rowOf(pDib, y));
            uchar* d = out.ptr<uchar>(y);
            for (int x = 0; x < iWidth; ++x, s += iChannels, d += 3) {
                if (iChannels == 1) {
                    d[0] = d[1] = d[2] = uchar(s[0] >> 8);
                } else {
                    d[0] = uchar(s[2] >> 8);
                    d[1] = uchar(s[1] >> 8);
                    d[2] = uchar(s[0] >> 8);
                }
            }
        }
        return out;
    }
    if (type == FIT_RGBF || type == FIT_RGBAF || type == FIT_FLOAT) {
        BitmapPtr mapped(FreeImage_TmoDrago03(pDib, 2.2, 0));
        return mapped ? bgrFromBitmap(mapped.get()) : cv::Mat();
    }
    // Other sample types (signed 16-bit, 32-bit integer, double, complex): a linear stretch.
    BitmapPtr standard(FreeImage_ConvertToStandardType(pDib, TRUE));
    return standard ? bgrFromBitmap(standard.get()) : cv::Mat();
}

// Converts in place from the embedded profile to sRGB. False when the profile is unusable for
// these pixels (then the picture stays as decoded).
bool convertToSrgb(cv::Mat& bgr, const QByteArray& profile, bool bGrey, int iIntent)
{
    if (profile.isEmpty())
        return false;
    cmsHPROFILE hSource = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    if (!hSource)
        return false;
    const cmsColorSpaceSignature space = cmsGetColorSpace(hSource);
    if (space != cmsSigRgbData && !(space == cmsSigGrayData && bGrey)) {
        cmsCloseProfile(hSource);
        return false;
    }
    if (iIntent < 0 || iIntent > 3)
        iIntent = INTENT_PERCEPTUAL;
    cmsHPROFILE hSrgb = cmsCreate_sRGBProfile();
    const bool bGreyIn = space == cmsSigGrayData;
    cmsHTRANSFORM hTransform = cmsCreateTransform(hSource, bGreyIn ? TYPE_GRAY_8 : TYPE_BGR_8, hSrgb, TYPE_BGR_8,
                                                  cmsUInt32Number(iIntent), cmsFLAGS_NOCACHE);
    cmsCloseProfile(hSource);
    cmsCloseProfile(hSrgb);
    if (!hTransform)
        return false;
    cv::Mat grey;
    if (bGreyIn)
        cv::extractChannel(bgr, grey, 0);
    cv::Mat out(bgr.size(), CV_8UC3);
    cv::parallel_for_(cv::Range(0, bgr.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y)
            cmsDoTransform(hTransform, bGreyIn ? grey.ptr(y) : bgr.ptr(y), out.ptr(y), cmsUInt32Number(bgr.cols));
    });
    cmsDeleteTransform(hTransform);
    bgr = out;
    return true;
}

// EXIF orientation 1 to 8 applied to an upright picture.
cv::Mat orient(const cv::Mat& image, int iOrientation)
{
    cv::Mat out;
    switch (iOrientation) {
    case 2: cv::flip(image, out, 1); break;
    case 3: cv::rotate(image, out, cv::ROTATE_180); break;
    case 4: cv::flip(image, out, 0); break;
    case 5: cv::transpose(image, out); break;
    case 6: cv::rotate(image, out, cv::ROTATE_90_CLOCKWISE); break;
    case 7: cv::rotate(image, out, cv::ROTATE_90_CLOCKWISE); cv::flip(out, out, 0); break;
    case 8: cv::rotate(image, out, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: return image;
    }
    return out;
}

int exifOrientation(FIBITMAP* pDib)
{
    FITAG* pTag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, pDib, "Orientation", &pTag) || !pTag)
        return 1;
    if (FreeImage_GetTagType(pTag) != FIDT_SHORT || FreeImage_GetTagCount(pTag) < 1 || !FreeImage_GetTagValue(pTag))
        return 1;
    const int iValue = *static_cast<const WORD*>(FreeImage_GetTagValue(pTag));
    return iValue >= 1 && iValue <= 8 ? iValue : 1;
}

bool isTruncationMessage(const QString& sMessage)
{
    static const char* const kSigns[] = { "Premature end", "premature end", "Not enough image data", "Read error",
                                          "Corrupt", "corrupt", "truncated", "Truncated", "unexpected end", "Unexpected end",
                                          "incomplete", "invalid data" };
    for (const char* pSign : kSigns)
        if (sMessage.contains(QLatin1String(pSign)))
            return true;
    return false;
}

SDecodeResult failure(int iCode, const QString& sMessage)
{
    SDecodeResult result;
    result.iCode = iCode;
    result.sMessage = sMessage;
    return result;
}

class CSourceFile
{
public:
    explicit CSourceFile(const QString& sPath, const std::atomic<bool>* pCancel)
    {
        m_source.pFile = std::fopen(QFile::encodeName(sPath).constData(), "rb");
        m_source.pCancel = pCancel;
        m_io.read_proc = readProc;
        m_io.write_proc = writeProc;
        m_io.seek_proc = seekProc;
        m_io.tell_proc = tellProc;
    }
    ~CSourceFile()
    {
        if (m_source.pFile)
            std::fclose(m_source.pFile);
    }
    CSourceFile(const CSourceFile&) = delete;
    CSourceFile& operator=(const CSourceFile&) = delete;

    // Reads from memory from now on (the bytes must outlive the reading).
    bool useMemory(QByteArray& bytes)
    {
        FILE* pMemory = bytes.isEmpty() ? nullptr : fmemopen(bytes.data(), size_t(bytes.size()), "rb");
        if (!pMemory)
            return false;
        if (m_source.pFile)
            std::fclose(m_source.pFile);
        m_source.pFile = pMemory;
        return true;
    }
    bool isOpen() const { return m_source.pFile != nullptr; }
    FILE* file() const { return m_source.pFile; }
    bool isCancelled() const { return m_source.bCancelled || (m_source.pCancel && m_source.pCancel->load()); }
    FREE_IMAGE_FORMAT detect() { return detectFormat(m_io, m_source); }
    FIBITMAP* load(FREE_IMAGE_FORMAT fif, int iFlags)
    {
        std::fseek(m_source.pFile, 0, SEEK_SET);
        return FreeImage_LoadFromHandle(fif, &m_io, &m_source, iFlags);
    }

private:
    SSource m_source;
    FreeImageIO m_io;
};

// What a decoder gives before colour conversion, orientation and fitting.
struct SLoaded {
    cv::Mat image;
    QByteArray profile;
    bool bGrey = false;
    bool bToneMapped = false;
    int iOrientation = 1;
};

SDecodeResult loadWithFreeImage(CSourceFile& file, FREE_IMAGE_FORMAT fif, int iFlags, QStringList& messages, SLoaded& loaded,
                                const QString& sName, const QString& sFormat)
{
    messages.clear();
    BitmapPtr dib(file.load(fif, iFlags));
    if (file.isCancelled())
        return failure(DECODE_CANCELLED, QStringLiteral("Opening \"%1\" was cancelled.").arg(sName));
    QString sTruncation;
    for (const QString& sMessage : qAsConst(messages))
        if (isTruncationMessage(sMessage))
            sTruncation = sMessage;
    if (!dib || !FreeImage_HasPixels(dib.get()) || !sTruncation.isEmpty()) {
        const QString sWhy = !sTruncation.isEmpty() ? sTruncation : messages.join(QStringLiteral("; "));
        return failure(DECODE_BROKEN, QStringLiteral("The %1 file \"%2\" is damaged or incomplete and cannot be opened%3.")
                                          .arg(sFormat, sName, sWhy.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(sWhy)));
    }
    const int iWidth = int(FreeImage_GetWidth(dib.get())), iHeight = int(FreeImage_GetHeight(dib.get()));
    if (iWidth > kMaxDecodeSide || iHeight > kMaxDecodeSide || qint64(iWidth) * iHeight > kMaxDecodePixels)
        return failure(DECODE_TOO_LARGE, QStringLiteral("The picture \"%1\" is too large to open.").arg(sName));
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib.get());
    loaded.bToneMapped = type == FIT_RGBF || type == FIT_RGBAF || type == FIT_FLOAT;
    loaded.bGrey = FreeImage_GetColorType(dib.get()) == FIC_MINISBLACK || type == FIT_UINT16;
    if (FIICCPROFILE* pProfile = FreeImage_GetICCProfile(dib.get()))
        if (pProfile->data && pProfile->size > 0 && !(pProfile->flags & FIICC_COLOR_IS_CMYK) && !loaded.bToneMapped)
            loaded.profile = QByteArray(static_cast<const char*>(pProfile->data), int(pProfile->size));
    loaded.iOrientation = (fif == FIF_TIFF || fif == FIF_RAW) ? exifOrientation(dib.get()) : 1;
    loaded.image = bgrFromBitmap(dib.get());
    if (loaded.image.empty())
        return failure(DECODE_BROKEN, QStringLiteral("The %1 file \"%2\" holds a kind of picture that cannot be converted.").arg(sFormat, sName));
    return SDecodeResult();
}

SDecodeResult decode(const QString& sPath, const SDecodeOptions& options, QStringList& messages)
{
    const QString sName = QFileInfo(sPath).fileName();
    if (sPath.isEmpty())
        return failure(DECODE_NO_FILE, QStringLiteral("No picture file was given."));
    const QFileInfo info(sPath);
    if (!info.exists())
        return failure(DECODE_NO_FILE, QStringLiteral("The file \"%1\" does not exist.").arg(sPath));
    if (!info.isFile())
        return failure(DECODE_UNREADABLE, QStringLiteral("\"%1\" is not a picture file but a folder or device.").arg(sPath));
    if (info.size() == 0)
        return failure(DECODE_UNREADABLE, QStringLiteral("The file \"%1\" is empty.").arg(sName));

    CSourceFile file(sPath, options.pCancel);
    if (!file.isOpen())
        return failure(DECODE_UNREADABLE,
                       QStringLiteral("The file \"%1\" cannot be read: %2.").arg(sName, QString::fromLocal8Bit(std::strerror(errno))));

    FREE_IMAGE_FORMAT fif = file.detect();
    if (file.isCancelled())
        return failure(DECODE_CANCELLED, QStringLiteral("Opening \"%1\" was cancelled.").arg(sName));
    if (fif == FIF_UNKNOWN && FreeImage_GetFIFFromFilename(QFile::encodeName(sName).constData()) == FIF_RAW)
        fif = FIF_RAW; // some raw formats carry no signature of their own
    const char* pFormat = formatName(fif);
    QByteArray jpeg;
    int iJpegOrientation = 1;
    if (fif == FIF_JPEG) {
        jpeg = jpegWithoutMetadata(file.file(), info.size(), iJpegOrientation);
        if (!file.useMemory(jpeg))
            return failure(DECODE_UNREADABLE, QStringLiteral("The file \"%1\" cannot be read.").arg(sName));
    }
    if (!pFormat) {
        if (fif != FIF_UNKNOWN)
            return failure(DECODE_UNKNOWN_FORMAT, QStringLiteral("\"%1\" is a %2 picture; this format is not supported.")
                                                      .arg(sName, QString::fromLatin1(FreeImage_GetFormatFromFIF(fif))));
        return failure(DECODE_UNKNOWN_FORMAT,
                       QStringLiteral("\"%1\" is not a picture in a supported format (JPEG, PNG, BMP, GIF, TIFF, camera raw, HDR, EXR).")
                           .arg(sName));
    }
    if (file.isCancelled())
        return failure(DECODE_CANCELLED, QStringLiteral("Opening \"%1\" was cancelled.").arg(sName));

    // The size the header claims, before anything of that size is allocated.
    int iWidth = 0;
    int iHeight = 0;
    if (fif == FIF_GIF) {
        if (!readGifSize(file.file(), iWidth, iHeight))
            return failure(DECODE_BROKEN, QStringLiteral("The GIF file \"%1\" is damaged: it holds no complete picture.").arg(sName));
    } else if (fif == FIF_EXR) {
        bool bUnsupported = false;
        if (!readExrSize(file.file(), info.size(), iWidth, iHeight, bUnsupported))
            return bUnsupported ? failure(DECODE_UNKNOWN_FORMAT, QStringLiteral("\"%1\" is a deep or multi-part OpenEXR file; these are not supported.").arg(sName))
                                : failure(DECODE_BROKEN, QStringLiteral("The OpenEXR file \"%1\" is damaged: its header cannot be read.").arg(sName));
    } else {
        BitmapPtr header(file.load(fif, FIF_LOAD_NOPIXELS));
        if (!header) {
            if (file.isCancelled())
                return failure(DECODE_CANCELLED, QStringLiteral("Opening \"%1\" was cancelled.").arg(sName));
            return failure(DECODE_BROKEN, QStringLiteral("The %1 file \"%2\" is damaged: its header cannot be read.")
                                              .arg(QLatin1String(pFormat), sName));
        }
        iWidth = int(FreeImage_GetWidth(header.get()));
        iHeight = int(FreeImage_GetHeight(header.get()));
    }
    if (iWidth <= 0 || iHeight <= 0)
        return failure(DECODE_BROKEN, QStringLiteral("The %1 file \"%2\" is damaged: it claims a picture of no size.")
                                          .arg(QLatin1String(pFormat), sName));
    if (iWidth > kMaxDecodeSide || iHeight > kMaxDecodeSide || qint64(iWidth) * iHeight > kMaxDecodePixels)
        return failure(DECODE_TOO_LARGE,
                       QStringLiteral("The picture \"%1\" is %2 x %3 pixels, too large to open: pictures up to %4 pixels on a "
                                      "side and %5 megapixels are supported.")
                           .arg(sName).arg(iWidth).arg(iHeight).arg(kMaxDecodeSide).arg(kMaxDecodePixels / 1000000));

    SBmpHeader bmp;
    if (fif == FIF_BMP && (!readBmpHeader(file.file(), bmp) || bmpRowsMissing(bmp, info.size())))
        return failure(DECODE_BROKEN, QStringLiteral("The BMP file \"%1\" is incomplete: it ends before the last row of the picture.").arg(sName));

    int iFlags = 0;
    if (fif == FIF_RAW)
        iFlags = RAW_PREVIEW;
    const int iFitLong = qMax(options.iFitWidth, options.iFitHeight);
    if (fif == FIF_JPEG && options.bFastReduce && iFitLong > 0 && iFitLong < 65536)
        iFlags |= iFitLong << 16; // the JPEG decoder scales by 1/2, 1/4 or 1/8, staying above this size

    SDecodeResult result;
    result.sFormat = QLatin1String(pFormat);
    SLoaded loaded;
    QByteArray& profile = loaded.profile;
    if (fif == FIF_BMP && isRunLength(bmp)) {
        if (!decodeRunLengthBmp(file.file(), info.size(), bmp, loaded.image))
            return failure(DECODE_BROKEN, QStringLiteral("The BMP file \"%1\" is damaged or incomplete and cannot be opened.").arg(sName));
    } else {
        const SDecodeResult failed = loadWithFreeImage(file, fif, iFlags, messages, loaded, sName, QLatin1String(pFormat));
        if (failed.iCode < 0)
            return failed;
    }
    if (fif == FIF_JPEG)
        loaded.iOrientation = iJpegOrientation;
    cv::Mat image = loaded.image;
    const int iLoadedWidth = image.cols, iLoadedHeight = image.rows, iOrientation = loaded.iOrientation;
    result.bToneMapped = loaded.bToneMapped;
    if (profile.isEmpty() && fif == FIF_PNG && !result.bToneMapped)
        profile = readPngProfile(file.file());
    if (file.isCancelled())
        return failure(DECODE_CANCELLED, QStringLiteral("Opening \"%1\" was cancelled.").arg(sName));

    result.bProfileConverted = convertToSrgb(image, profile, loaded.bGrey, options.iIntent);
    image = orient(image, iOrientation);

    // The file's own size: the header's, except for camera raw, whose decoded picture is the
    // embedded preview.
    const bool bTurned = iOrientation >= 5;
    const int iFullWidth = fif == FIF_RAW || fif == FIF_GIF ? iLoadedWidth : iWidth;
    const int iFullHeight = fif == FIF_RAW || fif == FIF_GIF ? iLoadedHeight : iHeight;
    result.iSourceWidth = bTurned ? iFullHeight : iFullWidth;
    result.iSourceHeight = bTurned ? iFullWidth : iFullHeight;

    if (options.iFitWidth > 0 && options.iFitHeight > 0
        && (image.cols > options.iFitWidth || image.rows > options.iFitHeight)) {
        const double dScale = qMin(double(options.iFitWidth) / image.cols, double(options.iFitHeight) / image.rows);
        const cv::Size size(qMax(1, qRound(image.cols * dScale)), qMax(1, qRound(image.rows * dScale)));
        cv::Mat reduced;
        cv::resize(image, reduced, size, 0, 0, cv::INTER_AREA);
        image = reduced;
    }
    result.image = image;
    return result;
}

} // namespace

SDecodeResult decodeImageFile(const QString& sPath, const SDecodeOptions& options)
{
    setUpLibraries();
    QStringList messages;
    QStringList* pOuter = t_pMessages;
    t_pMessages = &messages;
    SDecodeResult result;
    try {
        result = decode(sPath, options, messages);
    } catch (const std::bad_alloc&) {
        result = failure(DECODE_NO_MEMORY, QStringLiteral("There is not enough memory to open \"%1\".").arg(QFileInfo(sPath).fileName()));
    } catch (const cv::Exception& e) {
        result = e.code == cv::Error::StsNoMem
            ? failure(DECODE_NO_MEMORY, QStringLiteral("There is not enough memory to open \"%1\".").arg(QFileInfo(sPath).fileName()))
            : failure(DECODE_BROKEN, QStringLiteral("The picture \"%1\" cannot be converted: %2").arg(QFileInfo(sPath).fileName(), QString::fromStdString(e.msg)));
    }
    t_pMessages = pOuter;
    return result;
}

} // namespace Kelm
