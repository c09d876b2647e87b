/*
 * Builds small picture files as byte arrays, nearly all showing the same four coloured quadrants,
 * in many containers and layouts, plus files whose headers claim far more than they hold. The
 * first helpers paint the quadrants into a FreeImage bitmap, and save() encodes that bitmap and
 * frees it. Layouts that need more control are put together byte by byte or written through
 * libtiff and libjpeg. The public functions gather the results into lists of named files with
 * flags. No state is kept between calls; what the builders share is quadrantOf and kQuadrants, so
 * a place in the picture means the same colour in each format. Some builders encode the quadrants
 * twice and rely on both encodings being byte for byte equal.
 */
#include "tests/kelm/objects/PictureFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <FreeImage.h>
#include <lcms2.h>

#include <cstring>
#include <random>

#include <tiffio.h>

#include <cstdio>
#include <jpeglib.h>

namespace PictureFiles {

namespace {

struct SRgb {
    BYTE r, g, b;
};
// Ordered as shown: top left, top right, bottom left, bottom right. The palettes below start with
// the same order, so from 2 bits up a pixel's quadrant number is also its palette index.
const SRgb kQuadrants[4] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 255 } };

// The lower half adds 2 and the right half adds 1. At 64 x 48 the pixel (40, 10) gives 0 + 1 = 1,
// green, and (40, 30) gives 2 + 1 = 3, white.
int quadrantOf(int x, int yShown) { return (yShown < kHeight / 2 ? 0 : 2) + (x < kWidth / 2 ? 0 : 1); }

// Rows are given top down; FreeImage stores them bottom up.
BYTE* row(FIBITMAP* pDib, int yShown) { return FreeImage_GetScanLine(pDib, unsigned(kHeight - 1 - yShown)); }

// The caller owns the returned bitmap and normally hands it on to save() or withAlpha(), which
// free it.
FIBITMAP* quadrants24()
{
    FIBITMAP* pDib = FreeImage_Allocate(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        BYTE* p = row(pDib, y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            const SRgb& c = kQuadrants[quadrantOf(x, y)];
            // The channel order of a 24-bit FreeImage pixel depends on the platform, so the
            // FI_RGBA indices are used instead of fixed positions.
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
        // The palette has more entries than there are quadrants, and the surplus repeats white:
        // with 4 bits, entries 4 to 15 are all copies of colour 3. With 1 bit, entry 0 is red and
        // entry 1 is white.
        const SRgb& c = kQuadrants[iBits == 1 ? (i == 0 ? 0 : 3) : std::min(i, 3)];
        pPalette[i].rgbRed = c.r;
        pPalette[i].rgbGreen = c.g;
        pPalette[i].rgbBlue = c.b;
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // With 1 bit, the three quadrants other than the top left one share index 1, so they
            // all come out white.
            BYTE index = BYTE(quadrantOf(x, y));
            if (iBits == 1)
                index = index == 0 ? 0 : 1;
            // FreeImage packs the index into the byte for depths below 8 bits, so one loop serves
            // 1, 4 and 8 bits. The row is flipped here because this call does not go through
            // row().
            FreeImage_SetPixelIndex(pDib, unsigned(x), unsigned(kHeight - 1 - y), &index);
        }
    return pDib;
}

// 16 bits per channel: grey values or the quadrant colours.
FIBITMAP* quadrants16(FREE_IMAGE_TYPE type)
{
    // Types other than FIT_UINT16 are filled as three words per pixel, so FIT_RGB16 is the other
    // type this can be called with.
    FIBITMAP* pDib = FreeImage_AllocateT(type, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        auto* p = reinterpret_cast<WORD*>(row(pDib, y));
        for (int x = 0; x < kWidth; ++x) {
            const int q = quadrantOf(x, y);
            if (type == FIT_UINT16) {
                // Multiplying by 257 repeats the byte in both halves of the word, so the high byte
                // is the 8-bit value again: 100 becomes 25700, which is 100 * 256 + 100. The
                // quadrants are the greys 100, 150, 200 and 250.
                p[x] = WORD((100 + 50 * q) * 257);
            } else {
                // The 16-bit pixel types hold red, green, blue in this order on all platforms,
                // unlike the 24-bit bitmaps, so fixed positions are right here.
                p[3 * x] = WORD(kQuadrants[q].r * 257);
                p[3 * x + 1] = WORD(kQuadrants[q].g * 257);
                p[3 * x + 2] = WORD(kQuadrants[q].b * 257);
            }
        }
    }
    return pDib;
}

// Gives three floats per pixel, or four with an opaque alpha of 1. Only the white quadrant has all
// three channels set and is raised to 8; red, green and blue stay at 1.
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

// Encodes the bitmap and, unless bUnload is false, frees it whether or not the encoding worked, so
// callers must not touch pDib afterwards. A failed encoding gives an empty array.
QByteArray save(FREE_IMAGE_FORMAT fif, FIBITMAP* pDib, int iFlags = 0, bool bUnload = true)
{
    FIMEMORY* pMemory = FreeImage_OpenMemory();
    QByteArray bytes;
    if (FreeImage_SaveToMemory(fif, pDib, pMemory, iFlags)) {
        BYTE* pData = nullptr;
        DWORD uSize = 0;
        // The buffer belongs to the memory stream, so the bytes are copied into the array before
        // the stream is closed.
        FreeImage_AcquireMemory(pMemory, &pData, &uSize);
        bytes = QByteArray(reinterpret_cast<const char*>(pData), int(uSize));
    }
    FreeImage_CloseMemory(pMemory);
    if (bUnload)
        FreeImage_Unload(pDib);
    return bytes;
}

// Frees its argument and returns a new 32-bit bitmap that the caller owns. All pixels get the
// alpha 128, about half opaque, while the colours stay as they were.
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

// Writes little endian over four existing bytes; the array must already reach to iAt + 3. Negative
// numbers are passed as their two's complement, which is how bmpOf stores the height of a top-down
// picture.
void put32(QByteArray& bytes, int iAt, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[iAt + i] = char((v >> (8 * i)) & 0xff);
}
// Little endian; the higher bits of v are dropped, so values have to fit in 16 bits.
void put16(QByteArray& bytes, int iAt, int v)
{
    bytes[iAt] = char(v & 0xff);
    bytes[iAt + 1] = char((v >> 8) & 0xff);
}
// Big endian, as PNG stores its numbers: 20000 is written as 00 00 4e 20.
void put32be(QByteArray& bytes, int iAt, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[iAt + i] = char((v >> (24 - 8 * i)) & 0xff);
}

// The CRC-32 that PNG uses, computed a bit at a time without a table. The term 0u - (c & 1u) is
// all ones when the lowest bit is set and zero otherwise, so the polynomial is mixed in just for
// set bits.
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
    // Rows are stored bottom up, so the loop runs from the last shown row to the first.
    for (int y = kHeight - 1; y >= 0; --y) {
        // Two runs cover a row, the left half and the right half, and the two zeros end the line.
        // A run length is one byte, so kWidth / 2 must not exceed 255.
        const char row[6] = { char(kWidth / 2), char(quadrantOf(0, y)), char(kWidth / 2), char(quadrantOf(kWidth - 1, y)), 0, 0 };
        data += QByteArray(row, 6);
    }
    // The end-of-picture code that closes the run-length data.
    data += QByteArray("\0\x01", 2);
    QByteArray bmp(14 + 40, '\0');
    // The palette has 256 entries of four bytes, blue first. Entries after the fourth stay black,
    // as no pixel uses them.
    QByteArray palette(256 * 4, '\0');
    for (int i = 0; i < 4; ++i) {
        palette[4 * i] = char(kQuadrants[i].b);
        palette[4 * i + 1] = char(kQuadrants[i].g);
        palette[4 * i + 2] = char(kQuadrants[i].r);
    }
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The total size and the start of the pixels are derived from the parts. At 64 x 48 the data
    // is 48 * 6 + 2 = 290 bytes, so the pixels start at 54 + 1024 = 1078 and the file has 1368
    // bytes.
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

// Serialises the profile and closes it, so the handle passed in is used up by the call.
QByteArray iccOf(cmsHPROFILE hProfile)
{
    cmsUInt32Number uSize = 0;
    // The first call, without a buffer, asks for the size; the second one fills the array made to
    // that size.
    cmsSaveProfileToMem(hProfile, nullptr, &uSize);
    QByteArray bytes(int(uSize), '\0');
    cmsSaveProfileToMem(hProfile, bytes.data(), &uSize);
    cmsCloseProfile(hProfile);
    return bytes;
}

// The sRGB transfer curve; the caller has to free it.
cmsToneCurve* srgbCurve()
{
    // In the order gamma, a, b, c, d: the result is (a * x + b) ^ gamma from d upwards and c * x
    // below it.
    const cmsFloat64Number params[5] = { 2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045 };
    return cmsBuildParametricToneCurve(nullptr, 4, params);
}

// An RGB profile with the sRGB white point and curve but with the red and green primaries
// exchanged. A reader that applies it shows the file's red quadrant as green and its green one as
// red, while blue and white stay, so ignoring the profile is plain to see.
QByteArray swappedIcc()
{
    const cmsCIExyY white = { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries = { { 0.30, 0.60, 1.0 }, { 0.64, 0.33, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = srgbCurve();
    cmsToneCurve* curves[3] = { curve, curve, curve };
    const QByteArray icc = iccOf(cmsCreateRGBProfile(&white, &primaries, curves));
    // One curve serves all three channels, so it is freed once, and not before the profile has
    // been saved.
    cmsFreeToneCurve(curve);
    return icc;
}

} // namespace

// One file for each common format and pixel layout. The two flags after the bytes mark
// floating-point content and lossy encoding, in that order; both are false unless given.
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

// Inserts an Exif segment into a finished JPEG. The pixels are not turned: the file holds the
// upright quadrants and just the tag differs.
QByteArray jpegWithOrientation(int iOrientation)
{
    QByteArray jpeg = save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB);
    // APP1 "Exif": a little-endian TIFF header and one directory entry, Orientation (SHORT).
    QByteArray exif("Exif\0\0II*\0", 10);
    // The directory starts 8 bytes after the "II", not after the start of "Exif", since TIFF
    // offsets count from the TIFF header.
    exif += QByteArray("\x08\0\0\0", 4);
    exif += QByteArray("\x01\0", 2);
    exif += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
    // The value takes the low byte of a four-byte field, and the three zeros after it fill the
    // rest. The four zeros that follow say there is no further directory.
    exif += char(iOrientation);
    exif += QByteArray("\0\0\0", 3);
    exif += QByteArray("\0\0\0\0", 4);
    QByteArray segment("\xff\xe1", 2);
    // The length is big endian and counts its own two bytes but not the marker: exif has 32 bytes,
    // so 34 is stored and the whole segment takes 36.
    segment += char(((exif.size() + 2) >> 8) & 0xff);
    segment += char((exif.size() + 2) & 0xff);
    segment += exif;
    // The segment goes right behind the two-byte start marker, ahead of everything else in the
    // file.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The pixels are the ordinary quadrants and the attached profile alone changes their meaning.
// Names other than "png" and "tif" give a JPEG.
QByteArray withSwappedProfile(const char* pFormat)
{
    const QByteArray icc = swappedIcc();
    FIBITMAP* pDib = quadrants24();
    FreeImage_CreateICCProfile(pDib, const_cast<char*>(icc.constData()), long(icc.size()));
    const QByteArray sFormat(pFormat);
    if (sFormat == "png")
        return save(FIF_PNG, pDib);
    if (sFormat == "tif")
        return save(FIF_TIFF, pDib, TIFF_NONE);
    return save(FIF_JPEG, pDib, JPEG_QUALITYSUPERB);
}

// An even grey picture of value 128 with a gamma 1.0 profile. Read with the profile, 128 is 50 %
// linear light, which is about 188 in sRGB; read without it, it stays 128.
QByteArray greyWithLinearProfile()
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    const QByteArray icc = iccOf(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    FIBITMAP* pDib = FreeImage_Allocate(kWidth, kHeight, 8);
    RGBQUAD* pPalette = FreeImage_GetPalette(pDib);
    // An identity palette, so that index 128 stands for the grey level 128.
    for (int i = 0; i < 256; ++i)
        pPalette[i].rgbRed = pPalette[i].rgbGreen = pPalette[i].rgbBlue = BYTE(i);
    for (int y = 0; y < kHeight; ++y)
        std::memset(FreeImage_GetScanLine(pDib, unsigned(y)), 128, kWidth);
    FreeImage_CreateICCProfile(pDib, const_cast<char*>(icc.constData()), long(icc.size()));
    return save(FIF_PNG, pDib);
}

// Not in allFormats() or seedFiles(). A TGA file has no signature in its first bytes, so its
// content alone does not name the format.
QByteArray targa() { return save(FIF_TARGA, quadrants24()); }

// Takes a small file and overwrites the size in its header, leaving the pixel data as short as it
// was. Names that match none of the tests give an OpenEXR file. For "jpg" and "gif" the sizes must
// fit in 16 bits.
QByteArray hugeClaim(const char* pFormat, int iWidth, int iHeight)
{
    const QByteArray sFormat(pFormat);
    if (sFormat == "png") {
        QByteArray png = save(FIF_PNG, quadrants24());
        put32be(png, 16, quint32(iWidth));
        put32be(png, 20, quint32(iHeight));
        // The checksum has to be renewed, or a reader would refuse the header before looking at
        // the size. It covers the 4 bytes of the chunk's name and its 13 data bytes, 12 to 28, and
        // is stored right behind them at 29.
        put32be(png, 29, crc32(png.constData() + 12, 17));
        return png;
    }
    if (sFormat == "jpg") {
        QByteArray jpeg = save(FIF_JPEG, quadrants24());
        // After the two marker bytes come a two-byte length and one byte of precision, so the
        // height is at 5 and the width at 7, both big endian. The height comes first.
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
        // Written from scratch, as nothing of the small picture is needed: the file has 35 bytes
        // whatever size is claimed. The size is set both for the screen and for the frame, so the
        // two agree.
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
        // Follows the offset in the TIFF header to the directory, since the writer decides where
        // that lies. The numbers are read as little endian.
        const int iIfd = int(uchar(tif[4]) | (uchar(tif[5]) << 8) | (uchar(tif[6]) << 16) | (uchar(tif[7]) << 24));
        const int iCount = uchar(tif[iIfd]) | (uchar(tif[iIfd + 1]) << 8);
        for (int i = 0; i < iCount; ++i) {
            const int e = iIfd + 2 + 12 * i;
            const int iTag = uchar(tif[e]) | (uchar(tif[e + 1]) << 8);
            if (iTag == 0x100 || iTag == 0x101) {
                // The writer may have stored the size as a 16-bit value, so the type is changed
                // together with the value and the whole four-byte field is taken as the number.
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
    // Both windows are changed, so that the stored area and the shown area agree.
    for (const char* pAttribute : { "dataWindow", "displayWindow" }) {
        const int iAt = exr.indexOf(QByteArray(pAttribute) + QByteArray("\0box2i\0", 7));
        // Steps over the attribute's name, the 7 bytes of the type name with its zeros, and the
        // four-byte length. For dataWindow that is 10 + 7 + 4 = 21 bytes from the start of the
        // name.
        const int iValue = iAt + int(std::strlen(pAttribute)) + 7 + 4;
        put32(exr, iValue, 0);
        put32(exr, iValue + 4, 0);
        // The maxima are inclusive, so a width of 20000 is stored as 19999.
        put32(exr, iValue + 8, quint32(iWidth - 1));
        put32(exr, iValue + 12, quint32(iHeight - 1));
    }
    return exr;
}

// Filled with noise, which hardly compresses, so the file is about as large as its pixels, three
// bytes each.
QByteArray largePng(int iWidth, int iHeight)
{
    FIBITMAP* pDib = FreeImage_Allocate(iWidth, iHeight, 24);
    // The fixed seed makes the picture the same in each run.
    std::mt19937 rng(5);
    for (int y = 0; y < iHeight; ++y) {
        BYTE* p = FreeImage_GetScanLine(pDib, unsigned(y));
        for (int x = 0; x < iWidth * 3; ++x)
            p[x] = BYTE(rng());
    }
    return save(FIF_PNG, pDib, PNG_Z_BEST_SPEED);
}

namespace {

// A BMP written by hand, so that every header and layout can be made.
struct SBmpSpec {
    const char* pName;
    int iHeader;      // 12 core, 64 OS/2 2.x, 40, 108, 124
    int iBits;
    int iCompression; // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
    bool bTopDown;
    quint32 masks[4]; // red, green, blue, alpha
    bool bProfile;
};

// The palette index of a pixel, matching the palette that bmpOf writes: with 1 bit, index 0 is red
// and the other three quadrants share index 1, white.
int bmpIndex(int iBits, int x, int yShown)
{
    const int q = quadrantOf(x, yShown);
    return iBits == 1 ? (q == 0 ? 0 : 1) : q;
}

// Scales an 8-bit value to the width of the mask and moves it into place; a zero mask gives 0. The
// mask's bits must be adjacent, as just the lowest group of ones is measured.
quint32 field(int v, quint32 uMask)
{
    if (!uMask)
        return 0;
    int iShift = 0, iBits = 0;
    while (!((uMask >> iShift) & 1u))
        ++iShift;
    while (iShift + iBits < 32 && ((uMask >> (iShift + iBits)) & 1u))
        ++iBits;
    // A shift by 32 would be undefined, so a full mask is handled apart.
    const quint32 uMax = iBits >= 32 ? 0xffffffffu : (1u << iBits) - 1;
    // Rounds to the nearest step. For 255 and the mask 0xf800, the shift is 11 and the maximum 31,
    // which gives 0xf800; for 0x3ff00000 the maximum is 1023. The product is taken in 64 bits, so
    // it cannot overflow.
    return quint32((quint64(v) * uMax + 127) / 255) << iShift;
}

// Gives the pixel data in file order, bottom row first unless bTopDown is set. Run-length specs
// are handled first and return early; the rest is packed row by row.
QByteArray bmpRows(const SBmpSpec& spec)
{
    QByteArray data;
    const int w = kWidth, h = kHeight;
    if (spec.iCompression == 1 || spec.iCompression == 2) {
        const bool b4 = spec.iCompression == 2;
        for (int r = 0; r < h; ++r) {
            const int y = spec.bTopDown ? r : h - 1 - r;
            // A row has one colour in each half, so its first and last pixels describe it fully.
            const int a = bmpIndex(spec.iBits, 0, y), b = bmpIndex(spec.iBits, w - 1, y);
            // Four pixels in absolute mode, then two runs, then the end of the line.
            data += char(0);
            // Absolute mode needs at least three pixels, and its data is padded to an even length.
            // Four pixels take 4 bytes at 8 bits and 2 bytes at 4 bits, so no padding byte is
            // needed in either case.
            data += char(4);
            if (b4) {
                data += char((a << 4) | a);
                data += char((a << 4) | a);
            } else {
                data += QByteArray(4, char(a));
            }
            // The first run makes up the rest of the left half: at width 64 the line is 4 + 28 +
            // 32 pixels.
            data += char(w / 2 - 4);
            data += char(b4 ? (a << 4) | a : a);
            data += char(w / 2);
            data += char(b4 ? (b << 4) | b : b);
            data += QByteArray(2, '\0');
        }
        data += QByteArray("\0\x01", 2);
        return data;
    }
    // Rows are padded to a multiple of four bytes. At width 64, 24 bits give 192 bytes and 1 bit
    // gives 8.
    const int iStride = (w * spec.iBits + 31) / 32 * 4;
    quint32 masks[4] = { spec.masks[0], spec.masks[1], spec.masks[2], spec.masks[3] };
    // Plain 16-bit pixels carry no masks in the file, as the format fixes them at five bits per
    // channel, so the same values are filled in here.
    if (spec.iBits == 16 && spec.iCompression == 0) {
        masks[0] = 0x7c00;
        masks[1] = 0x03e0;
        masks[2] = 0x001f;
    }
    for (int r = 0; r < h; ++r) {
        const int y = spec.bTopDown ? r : h - 1 - r;
        QByteArray row(iStride, '\0');
        for (int x = 0; x < w; ++x) {
            const SRgb& c = kQuadrants[quadrantOf(x, y)];
            if (spec.iBits <= 8) {
                const int iPerByte = 8 / spec.iBits;
                // The leftmost pixel takes the highest bits. With 4 bits, x = 0 gets the shift 4
                // and x = 1 the shift 0; with 1 bit, x = 0 gets 7.
                const int iShift = 8 - spec.iBits * (x % iPerByte + 1);
                row[x / iPerByte] = char(uchar(row[x / iPerByte]) | (bmpIndex(spec.iBits, x, y) << iShift));
            } else if (spec.iBits == 24) {
                row[3 * x] = char(c.b);
                row[3 * x + 1] = char(c.g);
                row[3 * x + 2] = char(c.r);
            } else {
                quint32 p = 0;
                // Plain 32-bit pixels leave the top byte zero. With masks, the alpha is 200 where
                // the spec has an alpha mask and absent elsewhere.
                if (spec.iBits == 32 && spec.iCompression == 0)
                    p = (quint32(c.r) << 16) | (quint32(c.g) << 8) | c.b;
                else
                    p = field(c.r, masks[0]) | field(c.g, masks[1]) | field(c.b, masks[2]) | field(200, masks[3]);
                for (int i = 0; i < spec.iBits / 8; ++i)
                    row[spec.iBits / 8 * x + i] = char((p >> (8 * i)) & 0xff);
            }
        }
        data += row;
    }
    return data;
}

// Joins file header, info header, separate masks, palette, rows and profile, in that order. The
// offsets are computed from the sizes of these parts, so a change to one part has to keep both the
// order and the sums.
QByteArray bmpOf(const SBmpSpec& spec)
{
    const bool bCore = spec.iHeader == 12;
    const int iEntries = spec.iBits <= 8 ? 1 << spec.iBits : 0;
    // Separate masks follow just the 40-byte header, three for bit fields and four with alpha. The
    // longer headers from 108 bytes hold the masks themselves.
    const int iMaskBytes = spec.iHeader == 40 && spec.iCompression == 3 ? 12 : spec.iHeader == 40 && spec.iCompression == 6 ? 16 : 0;
    QByteArray palette;
    for (int i = 0; i < iEntries; ++i) {
        const SRgb& c = kQuadrants[spec.iBits == 1 ? (i == 0 ? 0 : 3) : std::min(i, 3)];
        palette += char(c.b);
        palette += char(c.g);
        palette += char(c.r);
        // The core header's palette has three bytes per entry, the others four.
        if (!bCore)
            palette += char(0);
    }
    const QByteArray rows = bmpRows(spec);
    QByteArray info(spec.iHeader, '\0');
    put32(info, 0, quint32(spec.iHeader));
    // The core header stores width and height in 16 bits, so everything after its first field lies
    // elsewhere than in the longer headers. It cannot express a top-down picture or a compression.
    if (bCore) {
        put16(info, 4, kWidth);
        put16(info, 6, kHeight);
        put16(info, 8, 1);
        put16(info, 10, spec.iBits);
    } else {
        put32(info, 4, kWidth);
        // A negative height marks rows stored from the top down.
        put32(info, 8, quint32(spec.bTopDown ? -kHeight : kHeight));
        put16(info, 12, 1);
        put16(info, 14, spec.iBits);
        put32(info, 16, quint32(spec.iCompression));
        put32(info, 20, quint32(rows.size()));
        if (spec.iHeader >= 40 && iEntries)
            put32(info, 32, quint32(iEntries));
        if (spec.iHeader >= 108) {
            for (int i = 0; i < 4; ++i)
                put32(info, 40 + 4 * i, spec.masks[i]);
            put32(info, 56, spec.bProfile ? 0x4D424544u : 0x73524742u); // "MBED" or "sRGB"
        }
    }
    QByteArray masks(iMaskBytes, '\0');
    for (int i = 0; i < iMaskBytes / 4; ++i)
        put32(masks, 4 * i, spec.masks[i]);
    // For v3-565.bmp this is 14 + 40 + 12 = 66; for core-8.bmp it is 14 + 12 + 768 = 794.
    const int iOffset = 14 + spec.iHeader + iMaskBytes + palette.size();
    const QByteArray profile = spec.bProfile ? swappedIcc() : QByteArray();
    if (spec.bProfile) {
        // Leaves out the 14 bytes of the file header. At 64 x 48, v5-profile.bmp stores 124 + 9216
        // = 9340, and the profile starts at byte 9354 of the file. These fields end at byte 119,
        // so a profile needs the 124-byte header.
        put32(info, 112, quint32(spec.iHeader + iMaskBytes + palette.size() + rows.size())); // from the info header
        put32(info, 116, quint32(profile.size()));
    }
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, quint32(iOffset + rows.size() + profile.size()));
    put32(file, 10, quint32(iOffset));
    return file + info + masks + palette + rows + profile;
}


// A GIF whose LZW data uses literal codes only (a clear code before the table would grow).
QByteArray gifOf(bool bInterlaced)
{
    QByteArray gif("GIF89a", 6);
    QByteArray screen(7, '\0');
    put16(screen, 0, kWidth);
    put16(screen, 2, kHeight);
    screen[4] = char(0x80 | 1); // a global table of 4 entries
    gif += screen;
    for (int i = 0; i < 4; ++i) {
        gif += char(kQuadrants[i].r);
        gif += char(kQuadrants[i].g);
        gif += char(kQuadrants[i].b);
    }
    QByteArray descriptor("\x2c", 1);
    descriptor += QByteArray(8, '\0');
    put16(descriptor, 5, kWidth);
    put16(descriptor, 7, kHeight);
    descriptor += char(bInterlaced ? 0x40 : 0);
    gif += descriptor;
    // Two bits name the four colours, so 4 is the clear code, 5 the end code, and codes start out
    // 3 bits wide.
    const int iMin = 2, iClear = 4;
    gif += char(iMin);
    QByteArray codes;
    quint32 uBits = 0;
    int iHeld = 0;
    // Packs codes from the lowest bit upwards and gives out whole bytes. Fewer than 8 bits remain
    // between calls, so at most 10 are held.
    auto putCode = [&](int iCode) {
        uBits |= quint32(iCode) << iHeld;
        iHeld += iMin + 1;
        while (iHeld >= 8) {
            codes += char(uBits & 0xff);
            uBits >>= 8;
            iHeld -= 8;
        }
    };
    std::vector<int> rows;
    if (bInterlaced) {
        // The file holds rows 0, 8, 16 and so on, then 4, 12 and so on, then each fourth row from
        // 2, and last the odd rows. At height 48 the passes have 6, 6, 12 and 24 rows.
        static const int kStart[4] = { 0, 4, 2, 1 }, kStep[4] = { 8, 8, 4, 2 };
        for (int iPass = 0; iPass < 4; ++iPass)
            for (int y = kStart[iPass]; y < kHeight; y += kStep[iPass])
                rows.push_back(y);
    } else {
        for (int y = 0; y < kHeight; ++y)
            rows.push_back(y);
    }
    int iSinceClear = 0;
    putCode(iClear);
    for (int y : rows)
        for (int x = 0; x < kWidth; ++x) {
            // After a clear code the first literal adds nothing to the reader's table and the
            // second adds entry 6. A third would add 7 and widen the codes to 4 bits, while
            // putCode stays at 3, so the table is cleared after two.
            if (iSinceClear == 2) {
                putCode(iClear);
                iSinceClear = 0;
            }
            putCode(quadrantOf(x, y));
            ++iSinceClear;
        }
    putCode(iClear + 1);
    // The last bits do not fill a byte, so they are written out padded with zeros.
    if (iHeld > 0)
        codes += char(uBits & 0xff);
    // The data is cut into blocks of at most 255 bytes, as the length is one byte. At 64 x 48 the
    // 4609 codes take 1729 bytes, six full blocks and one of 199. The zero byte after the loop
    // ends the chain.
    for (int i = 0; i < codes.size(); i += 255) {
        const QByteArray block = codes.mid(i, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0);
    gif += char(0x3b);
    return gif;
}

// A Radiance file whose scanlines are columns ("+X 64 -Y 48"), flat RGBE pixels.
QByteArray turnedHdr()
{
    // The sizes are literal text here while the loops use kWidth and kHeight, so the two must
    // agree.
    QByteArray hdr("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n+X 64 -Y 48\n");
    // The columns are the outer loop, so that a scanline of the file is one column, read from the
    // top. Its first byte is 128 or 0, which cannot be taken for the start of a run-length
    // scanline.
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) {
            const SRgb& c = kQuadrants[quadrantOf(x, y)];
            // The white quadrant gets the same brightness of 8 as in quadrantsFloat, so one
            // expectation fits both.
            const bool bBright = c.r && c.g && c.b;
            // Mantissas of 128 with exponent 129 are 1.0, with 132 are 8.0.
            hdr += char(c.r ? 128 : 0);
            hdr += char(c.g ? 128 : 0);
            hdr += char(c.b ? 128 : 0);
            hdr += char(bBright ? 132 : 129);
        }
    return hdr;
}

// TIFF written by libtiff itself: tiled, planar or JPEG-compressed YCbCr layouts.
QByteArray libtiffFile(const char* pKind)
{
    // libtiff writes to a path here, so the file is made in a temporary directory, which is
    // removed with its content on return.
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("t.tif"));
    TIFF* tif = TIFFOpen(QFile::encodeName(sPath).constData(), "w");
    if (!tif)
        return QByteArray();
    const QByteArray sKind(pKind);
    // Other kinds than these three would give contiguous strips with LZW. The result is empty when
    // the file cannot be opened, written or read back.
    const bool bPlanar = sKind == "planar", bTiled = sKind == "tiled", bJpeg = sKind == "jpeg";
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, bPlanar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, bJpeg ? COMPRESSION_JPEG : bTiled ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, bJpeg ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
    if (bJpeg) {
        // Lets the caller pass RGB rows while libtiff converts them to YCbCr. The tag belongs to
        // the JPEG codec, so it can be set only after the compression.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
    }
    std::vector<uchar> picture(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const SRgb& c = kQuadrants[quadrantOf(x, y)];
            uchar* p = &picture[size_t(3 * (y * kWidth + x))];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    bool bOk = true;
    if (bTiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 32);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        // One buffer serves all tiles. The copy does not stop at the picture's edge, so kWidth has
        // to be a multiple of 32 and kHeight of 16; 64 x 48 gives six tiles.
        std::vector<uchar> tile(32 * 16 * 3);
        for (int ty = 0; ty < kHeight; ty += 16)
            for (int tx = 0; tx < kWidth; tx += 32) {
                for (int r = 0; r < 16; ++r)
                    std::memcpy(&tile[size_t(r * 32 * 3)], &picture[size_t(3 * ((ty + r) * kWidth + tx))], 32 * 3);
                bOk = bOk && TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) >= 0;
            }
    } else {
        // JPEG strips with halved chroma need a multiple of 16 rows, and the other kinds can use
        // the same number.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
        // Compressed strips have to be written in order, so with separate planes all rows of one
        // channel go out before the next channel starts.
        for (int c = 0; c < (bPlanar ? 3 : 1); ++c)
            for (int y = 0; y < kHeight; ++y) {
                std::vector<uchar> row(size_t(kWidth) * 3);
                if (bPlanar)
                    for (int x = 0; x < kWidth; ++x)
                        row[size_t(x)] = picture[size_t(3 * (y * kWidth + x) + c)];
                else
                    std::memcpy(row.data(), &picture[size_t(3 * y * kWidth)], row.size());
                bOk = bOk && TIFFWriteScanline(tif, row.data(), uint32_t(y), uint16_t(c)) >= 0;
            }
    }
    // Closing writes the directory and the last strip, so it must come before the file is read.
    TIFFClose(tif);
    QFile file(sPath);
    return bOk && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A little-endian TIFF directory entry.
QByteArray ifdEntry(int iTag, int iType, quint32 uCount, quint32 uValue)
{
    QByteArray e(12, '\0');
    put16(e, 0, iTag);
    put16(e, 2, iType);
    put32(e, 4, uCount);
    put32(e, 8, uValue);
    return e;
}

} // namespace

// The orientation is written as a tag in the first directory; neither the preview nor the raw
// pixels are turned.
QByteArray dngWithPreview(int iOrientation)
{
    // IFD 0: the preview (a baseline JPEG), with the DNG tags; its sub-directory: a 16-bit
    // colour filter array of 64 x 48.
    const QByteArray jpeg = save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB);
    const int iRawW = 64, iRawH = 48;
    QByteArray raw(iRawW * iRawH * 2, '\0');
    // The values run from 1000 to 1960. As 97 is not a multiple of the width, the pattern shifts
    // from row to row.
    for (int i = 0; i < iRawW * iRawH; ++i)
        put16(raw, 2 * i, 1000 + (i % 97) * 10);
    const QByteArray model("Test Camera\0", 12);
    // The entry count must equal the number of ifdEntry calls below, since it fixes the
    // directory's size and all later offsets. Here the directory takes 2 + 180 + 4 = 186 bytes, so
    // the sub-directory starts at 194.
    const int iIfd0 = 8, iEntries0 = 15, iIfd0Size = 2 + 12 * iEntries0 + 4;
    const int iSub = iIfd0 + iIfd0Size, iEntriesSub = 13, iSubSize = 2 + 12 * iEntriesSub + 4;
    // With a sub-directory of 162 bytes, the model text lies at 356, the matrix at 368 and the
    // JPEG at 440. The raw data follows the JPEG, whose length depends on the encoder.
    const int iModel = iSub + iSubSize, iMatrix = iModel + model.size();
    const int iJpeg = iMatrix + 9 * 8, iRaw = iJpeg + jpeg.size();
    QByteArray tiff("II*\0", 4);
    tiff += QByteArray(4, '\0');
    put32(tiff, 4, quint32(iIfd0));
    QByteArray ifd0(2, '\0');
    put16(ifd0, 0, iEntries0);
    // The tags of a TIFF directory have to ascend, so a new entry belongs at its sorted place and
    // not at the end.
    ifd0 += ifdEntry(254, 4, 1, 1); // a reduced picture
    ifd0 += ifdEntry(256, 4, 1, quint32(kWidth));
    ifd0 += ifdEntry(257, 4, 1, quint32(kHeight));
    ifd0 += ifdEntry(258, 3, 1, 8);
    ifd0 += ifdEntry(259, 3, 1, 7); // JPEG
    ifd0 += ifdEntry(262, 3, 1, 6); // YCbCr
    // The same 12 bytes of text serve three tags, all pointing to one offset.
    ifd0 += ifdEntry(271, 2, quint32(model.size()), quint32(iModel));
    ifd0 += ifdEntry(272, 2, quint32(model.size()), quint32(iModel));
    ifd0 += ifdEntry(273, 4, 1, quint32(iJpeg));
    ifd0 += ifdEntry(274, 3, 1, quint32(iOrientation));
    ifd0 += ifdEntry(277, 3, 1, 3);
    ifd0 += ifdEntry(279, 4, 1, quint32(jpeg.size()));
    ifd0 += ifdEntry(330, 4, 1, quint32(iSub));
    ifd0 += ifdEntry(50706, 1, 4, 0x00000401); // DNG 1.4
    ifd0 += ifdEntry(50708, 2, quint32(model.size()), quint32(iModel));
    ifd0 += QByteArray(4, '\0');
    QByteArray sub(2, '\0');
    put16(sub, 0, iEntriesSub);
    sub += ifdEntry(254, 4, 1, 0);
    sub += ifdEntry(256, 4, 1, quint32(iRawW));
    sub += ifdEntry(257, 4, 1, quint32(iRawH));
    sub += ifdEntry(258, 3, 1, 16);
    sub += ifdEntry(259, 3, 1, 1);
    sub += ifdEntry(262, 3, 1, 32803); // colour filter array
    sub += ifdEntry(273, 4, 1, quint32(iRaw));
    sub += ifdEntry(277, 3, 1, 1);
    sub += ifdEntry(278, 4, 1, quint32(iRawH));
    sub += ifdEntry(279, 4, 1, quint32(raw.size()));
    sub += ifdEntry(33421, 3, 2, 0x00020002);
    sub += ifdEntry(33422, 1, 4, 0x02010100);
    sub += ifdEntry(50721, 10, 9, quint32(iMatrix)); // colour matrix 1
    sub += QByteArray(4, '\0');
    QByteArray matrix(9 * 8, '\0');
    for (int i = 0; i < 9; ++i) {
        // Nine fractions with the denominator 10000. The indices 0, 4 and 8 are the diagonal and
        // get 10000 / 10000, the others 0, which makes an identity matrix.
        put32(matrix, 8 * i, i % 4 == 0 ? 10000u : 0u);
        put32(matrix, 8 * i + 4, 10000u);
    }
    // The order must match the offsets computed above.
    return tiff + ifd0 + sub + model + matrix + jpeg + raw;
}

// Covers the header sizes, depths, run lengths, masks and row orders that FreeImage's writer
// leaves out. The flags are false for all of them, as the pixels are stored exactly.
std::vector<SFile> bmpVariants()
{
    const quint32 k565[4] = { 0xf800, 0x07e0, 0x001f, 0 };
    const quint32 k888[4] = { 0x00ff0000, 0x0000ff00, 0x000000ff, 0 };
    const quint32 k8888[4] = { 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000 };
    const quint32 k101010[4] = { 0x3ff00000, 0x000ffc00, 0x000003ff, 0 };
    const quint32 kNone[4] = { 0, 0, 0, 0 };
    // An array member cannot be filled from a pointer, so the four masks are copied one by one.
    auto spec = [](const char* pName, int iHeader, int iBits, int iCompression, bool bTopDown, const quint32* m, bool bProfile = false) {
        return SBmpSpec { pName, iHeader, iBits, iCompression, bTopDown, { m[0], m[1], m[2], m[3] }, bProfile };
    };
    const SBmpSpec specs[] = {
        spec("core-24.bmp", 12, 24, 0, false, kNone), spec("core-8.bmp", 12, 8, 0, false, kNone), spec("core-1.bmp", 12, 1, 0, false, kNone),
        spec("os2-8.bmp", 64, 8, 0, false, kNone), spec("os2-24.bmp", 64, 24, 0, false, kNone),
        spec("v3-1.bmp", 40, 1, 0, false, kNone), spec("v3-2.bmp", 40, 2, 0, false, kNone), spec("v3-4.bmp", 40, 4, 0, false, kNone),
        spec("v3-8.bmp", 40, 8, 0, false, kNone), spec("v3-555.bmp", 40, 16, 0, false, kNone), spec("v3-565.bmp", 40, 16, 3, false, k565),
        spec("v3-24.bmp", 40, 24, 0, false, kNone), spec("v3-32.bmp", 40, 32, 0, false, kNone), spec("v3-32-888.bmp", 40, 32, 3, false, k888),
        spec("v3-32-101010.bmp", 40, 32, 3, false, k101010), spec("v3-32-alpha.bmp", 40, 32, 6, false, k8888),
        spec("rle8.bmp", 40, 8, 1, false, kNone), spec("rle4.bmp", 40, 4, 2, false, kNone),
        spec("top-down-24.bmp", 40, 24, 0, true, kNone), spec("top-down-8.bmp", 40, 8, 0, true, kNone),
        spec("top-down-565.bmp", 40, 16, 3, true, k565), spec("top-down-rle8.bmp", 40, 8, 1, true, kNone),
        spec("v4-24.bmp", 108, 24, 0, false, kNone), spec("v4-565.bmp", 108, 16, 3, false, k565),
        spec("v4-32-alpha.bmp", 108, 32, 3, false, k8888), spec("v4-8.bmp", 108, 8, 0, false, kNone),
        spec("v5-24.bmp", 124, 24, 0, false, kNone), spec("v5-32-alpha.bmp", 124, 32, 3, false, k8888),
        spec("v5-4.bmp", 124, 4, 0, false, kNone), spec("v5-rle8.bmp", 124, 8, 1, false, kNone),
        spec("v5-profile.bmp", 124, 24, 0, false, kNone, true),
    };
    std::vector<SFile> files;
    for (const SBmpSpec& s : specs)
        files.push_back({ QLatin1String(s.pName), bmpOf(s), false, false });
    return files;
}

// Layouts beyond allFormats(): progressive and interlaced pictures, tiles, planes, turned
// scanlines and a raw file with a preview.
std::vector<SFile> moreKinds()
{
    std::vector<SFile> files;
    auto add = [&](const char* pName, const QByteArray& bytes, bool bFloat = false, bool bLossy = false) {
        files.push_back({ QLatin1String(pName), bytes, bFloat, bLossy });
    };
    add("progressive.jpg", save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB | JPEG_PROGRESSIVE), false, true);
    add("444.jpg", save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444), false, true);
    add("interlaced.png", save(FIF_PNG, quadrants24(), PNG_INTERLACED));
    add("interlaced.gif", gifOf(true));
    add("literal.gif", gifOf(false));
    add("tiled.tif", libtiffFile("tiled"));
    add("planar.tif", libtiffFile("planar"));
    add("ycbcr-jpeg.tif", libtiffFile("jpeg"), false, true);
    add("palette4.tif", save(FIF_TIFF, quadrantsPalette(4), TIFF_NONE));
    add("turned.hdr", turnedHdr(), true);
    add("preview.dng", dngWithPreview(1), false, true);
    return files;
}

namespace {

// A progressive JPEG written by libjpeg with a scan script of one coefficient per scan and two
// refinements each: more than 500 scans, valid but written by no encoder.
QByteArray manyScansJpeg()
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* pOut = nullptr;
    unsigned long uOut = 0;
    jpeg_mem_dest(&cinfo, &pOut, &uOut);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before. They also reset the
    // scan script, so the script has to be set after.
    jpeg_set_defaults(&cinfo);
    std::vector<jpeg_scan_info> scans;
    // The first scan holds the DC coefficients of all three components, as a progressive file
    // needs these before the others of a component.
    scans.push_back({ 3, { 0, 1, 2, 0 }, 0, 0, 0, 0 });
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k) {
            // The first scan of a coefficient leaves out its two lowest bits, and the next two add
            // one bit each. Together that is 1 + 3 * 63 * 3 = 568 scans.
            scans.push_back({ 1, { c, 0, 0, 0 }, k, k, 0, 2 });
            scans.push_back({ 1, { c, 0, 0, 0 }, k, k, 2, 1 });
            scans.push_back({ 1, { c, 0, 0, 0 }, k, k, 1, 0 });
        }
    // libjpeg keeps just the pointer, so the vector has to live until the compression is finished.
    cinfo.scan_info = scans.data();
    cinfo.num_scans = int(scans.size());
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uchar> row(size_t(kWidth) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < kWidth; ++x) {
            const SRgb& c = kQuadrants[quadrantOf(x, y)];
            row[size_t(3 * x)] = c.r;
            row[size_t(3 * x + 1)] = c.g;
            row[size_t(3 * x + 2)] = c.b;
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocated the buffer and leaves it to the caller, so the bytes are copied
    // before it is freed.
    const QByteArray bytes(reinterpret_cast<const char*>(pOut), int(uOut));
    std::free(pOut);
    return bytes;
}

// A JPEG with n segments of the marker (each of iLength data bytes) after its start.
QByteArray withManySegments(int iMarker, int n, int iLength)
{
    const QByteArray jpeg = save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB);
    QByteArray segment(4 + iLength, 'x');
    segment[0] = char(0xff);
    segment[1] = char(iMarker);
    segment[2] = char(((iLength + 2) >> 8) & 0xff);
    segment[3] = char((iLength + 2) & 0xff);
    QByteArray out = jpeg.left(2);
    for (int i = 0; i < n; ++i)
        out += segment;
    return out + jpeg.mid(2);
}

// A small uncompressed TIFF whose sub-directory (a thumbnail, for some readers) claims
// 60000 x 60000 pixels.
QByteArray subIfdBombTiff()
{
    QByteArray pixels(kWidth * kHeight * 3, '\0');
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const SRgb& c = kQuadrants[quadrantOf(x, y)];
            pixels[3 * (y * kWidth + x)] = char(c.r);
            pixels[3 * (y * kWidth + x) + 1] = char(c.g);
            pixels[3 * (y * kWidth + x) + 2] = char(c.b);
        }
    // Both directories have ten entries, so one size serves both: 2 + 120 + 4 = 126 bytes. The
    // second one starts at 134 and the pixels at 260.
    const int iIfd0 = 8, iEntries = 10, iIfdSize = 2 + 12 * iEntries + 4;
    const int iSub = iIfd0 + iIfdSize, iPixels = iSub + iIfdSize;
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    for (int iDir = 0; iDir < 2; ++iDir) {
        const bool bMain = iDir == 0;
        QByteArray ifd(2, '\0');
        put16(ifd, 0, iEntries);
        ifd += ifdEntry(254, 4, 1, bMain ? 0 : 1);
        ifd += ifdEntry(256, 4, 1, bMain ? quint32(kWidth) : 60000u);
        ifd += ifdEntry(257, 4, 1, bMain ? quint32(kHeight) : 60000u);
        ifd += ifdEntry(258, 3, 1, 8);
        ifd += ifdEntry(262, 3, 1, bMain ? 2 : 1);
        ifd += ifdEntry(273, 4, 1, quint32(iPixels));
        ifd += ifdEntry(277, 3, 1, bMain ? 3 : 1);
        ifd += ifdEntry(278, 4, 1, bMain ? quint32(kHeight) : 60000u);
        // 60000 * 60000 = 3600000000 fits an unsigned 32-bit field but not an int, hence the
        // suffix. The claimed strip starts at the same offset as the real pixels and reaches far
        // past the end of the file.
        ifd += ifdEntry(279, 4, 1, bMain ? quint32(pixels.size()) : 3600000000u);
        // The main directory links to the other one here; the sub-directory gets a different entry
        // to keep the count at ten.
        ifd += bMain ? ifdEntry(330, 4, 1, quint32(iSub)) : ifdEntry(284, 3, 1, 1);
        ifd += QByteArray(4, '\0');
        tiff += ifd;
    }
    return tiff + pixels;
}

// The DNG whose preview claims w x h pixels in a few hundred bytes.
QByteArray dngWithHugePreview(int w, int h)
{
    QByteArray dng = dngWithPreview(1);
    const QByteArray jpeg = save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB);
    // The JPEG is encoded a second time to find it inside the DNG, which works because the same
    // input and settings give the same bytes. The size behind the marker is then overwritten as in
    // hugeClaim, height first.
    const int iSof = dng.indexOf(jpeg) + jpeg.indexOf(QByteArray("\xff\xc0", 2));
    dng[iSof + 5] = char((h >> 8) & 0xff);
    dng[iSof + 6] = char(h & 0xff);
    dng[iSof + 7] = char((w >> 8) & 0xff);
    dng[iSof + 8] = char(w & 0xff);
    return dng;
}

} // namespace

QByteArray swappedProfile() { return swappedIcc(); }

// The matrix must have 8-bit pixels in three channels, blue first, as its rows are copied
// unchanged. They go in from the bottom up, as FreeImage stores them. iQuality is passed on as the
// JPEG flags.
QByteArray jpegOf(const cv::Mat& bgr, int iQuality)
{
    FIBITMAP* pDib = FreeImage_Allocate(bgr.cols, bgr.rows, 24);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(FreeImage_GetScanLine(pDib, unsigned(bgr.rows - 1 - y)), bgr.ptr(y), size_t(bgr.cols) * 3);
    return save(FIF_JPEG, pDib, iQuality);
}

// Shares the white point, red and blue of sRGB, but has a greener green, at (0.21, 0.71) instead
// of (0.30, 0.60), and a plain gamma of 2.2. Saturated greens therefore change most when it is
// applied.
QByteArray wideGamutProfile()
{
    const cmsCIExyY white = { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries = { { 0.64, 0.33, 1.0 }, { 0.21, 0.71, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    const QByteArray icc = iccOf(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return icc;
}

// Adds an Exif orientation and a colour profile to any JPEG. An orientation of 0 or less and an
// empty profile are left out; with neither, the bytes come back unchanged.
QByteArray withJpegSegments(const QByteArray& jpeg, int iOrientation, const QByteArray& icc)
{
    QByteArray segments;
    if (iOrientation > 0) {
        const QByteArray tagged = jpegWithOrientation(iOrientation);
        const QByteArray plain = save(FIF_JPEG, quadrants24(), JPEG_QUALITYSUPERB);
        // The tagged and the plain file differ just by the inserted segment, so the difference of
        // their sizes is its length, 36 bytes, and it starts behind the start marker.
        segments += tagged.mid(2, tagged.size() - plain.size());
    }
    if (!icc.isEmpty()) {
        // The last two bytes say that this is part 1 of 1. The profile has to fit in one segment,
        // which leaves 65535 - 2 - 14 = 65519 bytes for it.
        const QByteArray data = QByteArray("ICC_PROFILE\0\x01\x01", 14) + icc;
        segments += QByteArray("\xff\xe2", 2);
        segments += char(((data.size() + 2) >> 8) & 0xff);
        segments += char((data.size() + 2) & 0xff);
        segments += data;
    }
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// Small files that ask for much work or memory: huge claimed sizes, hundreds of scans, thousands
// of segments. The flags are false throughout, also for the HDR and OpenEXR files, so they do not
// describe the content as they do in allFormats().
std::vector<SFile> hostileFiles()
{
    std::vector<SFile> files;
    auto add = [&](const char* pName, const QByteArray& bytes) { files.push_back({ QLatin1String(pName), bytes, false, false }); };
    add("negative-sizes.hdr", QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y -5 +X -7\n") + QByteArray(64, '\x10'));
    add("tiny-claims-400mp.gif", hugeClaim("gif", 20000, 20000));
    add("tiny-claims-big.hdr", hugeClaim("hdr", 20000, 20000));
    add("tiny-claims-big-within-budget.hdr", hugeClaim("hdr", 15000, 15000));
    add("tiny-claims-big.exr", hugeClaim("exr", 20000, 20000));
    add("tiny-claims-big.png", hugeClaim("png", 25000, 25000));
    add("tiny-claims-big.jpg", hugeClaim("jpg", 20000, 20000));
    add("many-scans.jpg", manyScansJpeg());
    add("many-comments.jpg", withManySegments(0xfe, 5000, 60));
    add("many-app2-segments.jpg", withManySegments(0xe2, 5000, 60));
    add("sub-directory-bomb.tif", subIfdBombTiff());
    add("huge-preview.dng", dngWithHugePreview(30000, 30000));
    add("huge-preview-within-budget.dng", dngWithHugePreview(20000, 20000));
    return files;
}

// Joins the three regular lists and adds files with an orientation or a colour profile. The files
// of hostileFiles() are not among them.
std::vector<SFile> seedFiles()
{
    std::vector<SFile> files = allFormats();
    for (const SFile& f : bmpVariants())
        files.push_back(f);
    for (const SFile& f : moreKinds())
        files.push_back(f);
    files.push_back({ QStringLiteral("exif6.jpg"), jpegWithOrientation(6), false, true });
    files.push_back({ QStringLiteral("turned6.dng"), dngWithPreview(6), false, true });
    for (const char* pFormat : { "png", "tif", "jpg" })
        files.push_back({ QStringLiteral("profile.%1").arg(QLatin1String(pFormat)), withSwappedProfile(pFormat), false, true });
    files.push_back({ QStringLiteral("linear-grey.png"), greyWithLinearProfile(), false, false });
    return files;
}

// Replaces an existing file. The result is false when the file cannot be opened or fewer bytes
// than given are accepted; the directory has to exist.
bool write(const QString& sPath, const QByteArray& bytes)
{
    QFile file(sPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace PictureFiles
