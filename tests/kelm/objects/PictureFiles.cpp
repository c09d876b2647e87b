#include "tests/kelm/objects/PictureFiles.h"

#include <QFile>

#include <FreeImage.h>
#include <lcms2.h>

#include <cstring>
#include <random>

namespace PictureFiles {

namespace {

struct SRgb {
    BYTE r, g, b;
};
const SRgb kQuadrants[4] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 255 } };

int quadrantOf(int x, int yShown) { return (yShown < kHeight / 2 ? 0 : 2) + (x < kWidth / 2 ? 0 : 1); }

// Rows are given top down; FreeImage stores them bottom up.
BYTE* row(FIBITMAP* pDib, int yShown) { return FreeImage_GetScanLine(pDib, unsigned(kHeight - 1 - yShown)); }

FIBITMAP* quadrants24()
{
    FIBITMAP* pDib = FreeImage_Allocate(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        BYTE* p = row(pDib, y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            const SRgb& c = kQuadrants[quadrantOf(x, y)];
            p[FI_RGBA_RED] = c.r;
            p[FI_RGBA_GREEN] = c.g;
            p[FI_RGBA_BLUE] = c.b;
        }
    }
    return pDib;
}

// A palette picture of the quadrants with 2^iBits entries (1 bit: red and white only).
FIBITMAP* quadrantsPalette(int iBits)
{
    FIBITMAP* pDib = FreeImage_Allocate(kWidth, kHeight, unsigned(iBits));
    RGBQUAD* pPalette = FreeImage_GetPalette(pDib);
    const int iEntries = 1 << iBits;
    for (int i = 0; i < iEntries; ++i) {
        const SRgb& c = kQuadrants[iBits == 1 ? (i == 0 ? 0 : 3) : std::min(i, 3)];
        pPalette[i].rgbRed = c.r;
        pPalette[i].rgbGreen = c.g;
        pPalette[i].rgbBlue = c.b;
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            BYTE index = BYTE(quadrantOf(x, y));
            if (iBits == 1)
                index = index == 0 ? 0 : 1;
            FreeImage_SetPixelIndex(pDib, unsigned(x), unsigned(kHeight - 1 - y), &index);
        }
    return pDib;
}

// 16 bits per channel: grey values or the quadrant colours.
FIBITMAP* quadrants16(FREE_IMAGE_TYPE type)
{
    FIBITMAP* pDib = FreeImage_AllocateT(type, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        auto* p = reinterpret_cast<WORD*>(row(pDib, y));
        for (int x = 0; x < kWidth; ++x) {
            const int q = quadrantOf(x, y);
            if (type == FIT_UINT16) {
                p[x] = WORD((100 + 50 * q) * 257);
            } else {
                p[3 * x] = WORD(kQuadrants[q].r * 257);
                p[3 * x + 1] = WORD(kQuadrants[q].g * 257);
                p[3 * x + 2] = WORD(kQuadrants[q].b * 257);
            }
        }
    }
    return pDib;
}

FIBITMAP* quadrantsFloat(bool bAlpha)
{
    FIBITMAP* pDib = FreeImage_AllocateT(bAlpha ? FIT_RGBAF : FIT_RGBF, kWidth, kHeight);
    const int iStep = bAlpha ? 4 : 3;
    for (int y = 0; y < kHeight; ++y) {
        auto* p = reinterpret_cast<float*>(row(pDib, y));
        for (int x = 0; x < kWidth; ++x, p += iStep) {
            const SRgb& c = kQuadrants[quadrantOf(x, y)];
            // High dynamic range: the white quadrant is far brighter than 1.
            const float fScale = c.r && c.g && c.b ? 8.0f : 1.0f;
            p[0] = c.r / 255.0f * fScale;
            p[1] = c.g / 255.0f * fScale;
            p[2] = c.b / 255.0f * fScale;
            if (bAlpha)
                p[3] = 1.0f;
        }
    }
    return pDib;
}

QByteArray save(FREE_IMAGE_FORMAT fif, FIBITMAP* pDib, int iFlags = 0, bool bUnload = true)
{
    FIMEMORY* pMemory = FreeImage_OpenMemory();
    QByteArray bytes;
    if (FreeImage_SaveToMemory(fif, pDib, pMemory, iFlags)) {
        BYTE* pData = nullptr;
        DWORD uSize = 0;
        FreeImage_AcquireMemory(pMemory, &pData, &uSize);
        bytes = QByteArray(reinterpret_cast<const char*>(pData), int(uSize));
    }
    FreeImage_CloseMemory(pMemory);
    if (bUnload)
        FreeImage_Unload(pDib);
    return bytes;
}

FIBITMAP* withAlpha(FIBITMAP* pDib)
{
    FIBITMAP* p32 = FreeImage_ConvertTo32Bits(pDib);
    FreeImage_Unload(pDib);
    for (int y = 0; y < kHeight; ++y) {
        BYTE* p = row(p32, y);
        for (int x = 0; x < kWidth; ++x)
            p[4 * x + FI_RGBA_ALPHA] = 128;
    }
    return p32;
}

void put32(QByteArray& bytes, int iAt, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[iAt + i] = char((v >> (8 * i)) & 0xff);
}
void put16(QByteArray& bytes, int iAt, int v)
{
    bytes[iAt] = char(v & 0xff);
    bytes[iAt + 1] = char((v >> 8) & 0xff);
}
void put32be(QByteArray& bytes, int iAt, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[iAt + i] = char((v >> (24 - 8 * i)) & 0xff);
}

quint32 crc32(const char* p, int n)
{
    quint32 c = 0xffffffffu;
    for (int i = 0; i < n; ++i) {
        c ^= uchar(p[i]);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// An 8-bit run-length BMP of the quadrants, written by hand (FreeImage's own run-length writer
// makes files its reader refuses).
QByteArray rle8Bmp()
{
    QByteArray data;
    for (int y = kHeight - 1; y >= 0; --y) {
        const char row[6] = { char(kWidth / 2), char(quadrantOf(0, y)), char(kWidth / 2), char(quadrantOf(kWidth - 1, y)), 0, 0 };
        data += QByteArray(row, 6);
    }
    data += QByteArray("\0\x01", 2);
    QByteArray bmp(14 + 40, '\0');
    QByteArray palette(256 * 4, '\0');
    for (int i = 0; i < 4; ++i) {
        palette[4 * i] = char(kQuadrants[i].b);
        palette[4 * i + 1] = char(kQuadrants[i].g);
        palette[4 * i + 2] = char(kQuadrants[i].r);
    }
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, quint32(bmp.size() + palette.size() + data.size()));
    put32(bmp, 10, quint32(bmp.size() + palette.size()));
    put32(bmp, 14, 40);
    put32(bmp, 18, kWidth);
    put32(bmp, 22, kHeight);
    put16(bmp, 26, 1);
    put16(bmp, 28, 8);
    put32(bmp, 30, 1); // run-length, 8 bits
    put32(bmp, 34, quint32(data.size()));
    put32(bmp, 46, 256);
    return bmp + palette + data;
}

QByteArray iccOf(cmsHPROFILE hProfile)
{
    cmsUInt32Number uSize = 0;
    cmsSaveProfileToMem(hProfile, nullptr, &uSize);
    QByteArray bytes(int(uSize), '\0');
    cmsSaveProfileToMem(hProfile, bytes.data(), &uSize);
    cmsCloseProfile(hProfile);
    return bytes;
}

cmsToneCurve* srgbCurve()
{
    const cmsFloat64Number params[5] = { 2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045 };
    return cmsBuildParametricToneCurve(nullptr, 4, params);
}

} // namespace

std::vector<SFile> allFormats()
{
    std::vector<SFile> files;
    auto add = [&](const char* pName, const QByteArray& bytes, bool bFloat = false, bool bLossy = false) {
        files.push_back({ QLatin1String(pName), bytes, bFloat, bLossy });
    };
    add("rgb.jpg", save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB), false, true);
    add("rgb.png", save(FIF_PNG, quadrants24()));
    add("rgba.png", save(FIF_PNG, withAlpha(quadrants24())));
    add("rgb16.png", save(FIF_PNG, quadrants16(FIT_RGB16)));
    add("grey16.png", save(FIF_PNG, quadrants16(FIT_UINT16)));
    add("palette4.png", save(FIF_PNG, quadrantsPalette(4)));
    add("palette1.bmp", save(FIF_BMP, quadrantsPalette(1)));
    add("palette4.bmp", save(FIF_BMP, quadrantsPalette(4)));
    add("palette8.bmp", save(FIF_BMP, quadrantsPalette(8)));
    add("rle8.bmp", rle8Bmp());
    add("rgb.bmp", save(FIF_BMP, quadrants24()));
    add("rgba.bmp", save(FIF_BMP, withAlpha(quadrants24())));
    add("palette.gif", save(FIF_GIF, quadrantsPalette(8)));
    add("rgb.tif", save(FIF_TIFF, quadrants24(), TIFF_NONE));
    add("lzw.tif", save(FIF_TIFF, quadrants24(), TIFF_LZW));
    add("grey16.tif", save(FIF_TIFF, quadrants16(FIT_UINT16)));
    add("rgb16.tif", save(FIF_TIFF, quadrants16(FIT_RGB16)));
    add("float.tif", save(FIF_TIFF, quadrantsFloat(false)), true);
    add("rgb.hdr", save(FIF_HDR, quadrantsFloat(false)), true);
    add("rgb.exr", save(FIF_EXR, quadrantsFloat(false)), true);
    add("rgba.exr", save(FIF_EXR, quadrantsFloat(true), EXR_NONE), true);
    return files;
}

QByteArray jpegWithOrientation(int iOrientation)
{
    QByteArray jpeg = save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB);
    // APP1 "Exif": a little-endian TIFF header and one directory entry, Orientation (SHORT).
    QByteArray exif("Exif\0\0II*\0", 10);
    exif += QByteArray("\x08\0\0\0", 4);
    exif += QByteArray("\x01\0", 2);
    exif += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
    exif += char(iOrientation);
    exif += QByteArray("\0\0\0", 3);
    exif += QByteArray("\0\0\0\0", 4);
    QByteArray segment("\xff\xe1", 2);
    segment += char(((exif.size() + 2) >> 8) & 0xff);
    segment += char((exif.size() + 2) & 0xff);
    segment += exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray withSwappedProfile(const char* pFormat)
{
    const cmsCIExyY white = { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries = { { 0.30, 0.60, 1.0 }, { 0.64, 0.33, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = srgbCurve();
    cmsToneCurve* curves[3] = { curve, curve, curve };
    const QByteArray icc = iccOf(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    FIBITMAP* pDib = quadrants24();
    FreeImage_CreateICCProfile(pDib, const_cast<char*>(icc.constData()), long(icc.size()));
    const QByteArray sFormat(pFormat);
    if (sFormat == "png")
        return save(FIF_PNG, pDib);
    if (sFormat == "tif")
        return save(FIF_TIFF, pDib, TIFF_NONE);
    return save(FIF_JPEG, pDib, JPEG_QUALITYSUPERB);
}

QByteArray greyWithLinearProfile()
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    const QByteArray icc = iccOf(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    FIBITMAP* pDib = FreeImage_Allocate(kWidth, kHeight, 8);
    RGBQUAD* pPalette = FreeImage_GetPalette(pDib);
    for (int i = 0; i < 256; ++i)
        pPalette[i].rgbRed = pPalette[i].rgbGreen = pPalette[i].rgbBlue = BYTE(i);
    for (int y = 0; y < kHeight; ++y)
        std::memset(FreeImage_GetScanLine(pDib, unsigned(y)), 128, kWidth);
    FreeImage_CreateICCProfile(pDib, const_cast<char*>(icc.constData()), long(icc.size()));
    return save(FIF_PNG, pDib);
}

QByteArray targa() { return save(FIF_TARGA, quadrants24()); }

QByteArray hugeClaim(const char* pFormat, int iWidth, int iHeight)
{
    const QByteArray sFormat(pFormat);
    if (sFormat == "png") {
        QByteArray png = save(FIF_PNG, quadrants24());
        put32be(png, 16, quint32(iWidth));
        put32be(png, 20, quint32(iHeight));
        put32be(png, 29, crc32(png.constData() + 12, 17));
        return png;
    }
    if (sFormat == "jpg") {
        QByteArray jpeg = save(FIF_JPEG, quadrants24());
        const int iSof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
        jpeg[iSof + 5] = char((iHeight >> 8) & 0xff);
        jpeg[iSof + 6] = char(iHeight & 0xff);
        jpeg[iSof + 7] = char((iWidth >> 8) & 0xff);
        jpeg[iSof + 8] = char(iWidth & 0xff);
        return jpeg;
    }
    if (sFormat == "bmp") {
        QByteArray bmp = save(FIF_BMP, quadrants24());
        put32(bmp, 18, quint32(iWidth));
        put32(bmp, 22, quint32(iHeight));
        return bmp;
    }
    if (sFormat == "gif") {
        QByteArray gif("GIF89a", 6);
        gif += QByteArray(4, '\0');
        put16(gif, 6, iWidth);
        put16(gif, 8, iHeight);
        gif += QByteArray("\x80\0\0", 3);
        gif += QByteArray("\0\0\0\xff\xff\xff", 6);
        QByteArray descriptor("\x2c\0\0\0\0\0\0\0\0\0", 10);
        put16(descriptor, 5, iWidth);
        put16(descriptor, 7, iHeight);
        gif += descriptor;
        gif += QByteArray("\x02\x02\x44\x01\0\x3b", 6);
        return gif;
    }
    if (sFormat == "tif") {
        QByteArray tif = save(FIF_TIFF, quadrants24(), TIFF_NONE);
        const int iIfd = int(uchar(tif[4]) | (uchar(tif[5]) << 8) | (uchar(tif[6]) << 16) | (uchar(tif[7]) << 24));
        const int iCount = uchar(tif[iIfd]) | (uchar(tif[iIfd + 1]) << 8);
        for (int i = 0; i < iCount; ++i) {
            const int e = iIfd + 2 + 12 * i;
            const int iTag = uchar(tif[e]) | (uchar(tif[e + 1]) << 8);
            if (iTag == 0x100 || iTag == 0x101) {
                put16(tif, e + 2, 4); // LONG
                put32(tif, e + 8, quint32(iTag == 0x100 ? iWidth : iHeight));
            }
        }
        return tif;
    }
    if (sFormat == "hdr")
        return QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y ") + QByteArray::number(iHeight) + " +X " + QByteArray::number(iWidth)
            + "\n" + QByteArray(64, '\x10');
    // OpenEXR: the data and display windows are box2i attributes (four int32: min x, min y, max x, max y).
    QByteArray exr = save(FIF_EXR, quadrantsFloat(false), EXR_NONE);
    for (const char* pAttribute : { "dataWindow", "displayWindow" }) {
        const int iAt = exr.indexOf(QByteArray(pAttribute) + QByteArray("\0box2i\0", 7));
        const int iValue = iAt + int(std::strlen(pAttribute)) + 7 + 4;
        put32(exr, iValue, 0);
        put32(exr, iValue + 4, 0);
        put32(exr, iValue + 8, quint32(iWidth - 1));
        put32(exr, iValue + 12, quint32(iHeight - 1));
    }
    return exr;
}

QByteArray largePng(int iWidth, int iHeight)
{
    FIBITMAP* pDib = FreeImage_Allocate(iWidth, iHeight, 24);
    std::mt19937 rng(5);
    for (int y = 0; y < iHeight; ++y) {
        BYTE* p = FreeImage_GetScanLine(pDib, unsigned(y));
        for (int x = 0; x < iWidth * 3; ++x)
            p[x] = BYTE(rng());
    }
    return save(FIF_PNG, pDib, PNG_Z_BEST_SPEED);
}

bool write(const QString& sPath, const QByteArray& bytes)
{
    QFile file(sPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace PictureFiles
