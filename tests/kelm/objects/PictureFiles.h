#pragma once

// Small picture files of every format the importer reads, written for the tests.

#include <QByteArray>
#include <QString>

#include <functional>

#include <opencv2/core.hpp>
#include <vector>

namespace PictureFiles {

// The test picture, 64 x 48: red top left, green top right, blue bottom left, white bottom
// right (as shown, rows top down).
constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct SFile {
    QString sName;      // file name with its suffix
    QByteArray bytes;
    bool bFloat = false; // tone-mapped when decoded: colours only roughly kept
    bool bLossy = false;
};

// Every format and depth: JPEG, PNG (8-bit, 16-bit, grey, palette, RGBA), BMP (1, 4, 8, 24,
// 32 bits, run-length), GIF, TIFF (8-bit, LZW, 16-bit grey and RGB, float), Radiance HDR and
// OpenEXR (float RGB, RGBA).
std::vector<SFile> allFormats();

// Every BMP variant in common use, each of the test picture: core and OS/2 2.x headers, the
// 40-byte (V3), 108-byte (V4) and 124-byte (V5) headers, 1-, 2-, 4- and 8-bit palettes, 16 bits
// (5-5-5 and 5-6-5 fields), 24 bits, 32 bits (plain, 8-8-8 and 10-10-10 fields, with alpha),
// RLE8, RLE4, top-down rows, a V5 header with an embedded profile (red and green swapped).
std::vector<SFile> bmpVariants();
// More kinds for fuzzing and the decoder's own tests: progressive and CMYK JPEG, interlaced PNG,
// tiled, planar, CMYK and 1-bit TIFF, interlaced GIF, RLE and turned Radiance HDR, tiled
// OpenEXR, and a DNG camera raw with an embedded JPEG preview (turned by its orientation 6).
std::vector<SFile> moreKinds();
// allFormats(), bmpVariants() and moreKinds() together, with the orientation and profile files.
std::vector<SFile> seedFiles();
// A DNG whose embedded JPEG preview is the test picture, with the given orientation tag.
QByteArray dngWithPreview(int iOrientation);

// A JPEG's bytes with an EXIF orientation segment (iOrientation > 0) and an ICC profile
// segment (non-empty icc) inserted after its start marker.
QByteArray withJpegSegments(const QByteArray& jpeg, int iOrientation, const QByteArray& icc);
// A baseline JPEG (FreeImage's, 4:2:0) of an 8-bit BGR picture at the given quality.
QByteArray jpegOf(const cv::Mat& bgr, int iQuality);
// The ICC profile whose red and green primaries are swapped against sRGB.
QByteArray swappedProfile();
// A wide-gamut RGB profile as cameras embed it (Adobe RGB primaries, gamma 2.2).
QByteArray wideGamutProfile();
// Hand-made hostile files (each refused or decoded quickly, in little memory): impossible
// resolution lines, tiny files claiming huge pictures, a JPEG with hundreds of progressive
// scans, thousands of comment or metadata segments, a TIFF whose sub-directory claims a huge
// thumbnail, a DNG whose preview claims a huge picture.
std::vector<SFile> hostileFiles();

// A JPEG of the test picture with an EXIF orientation tag (1 to 8), and optionally an ICC profile.
QByteArray jpegWithOrientation(int iOrientation);
// The test picture in PNG, TIFF or JPEG ("png", "tif", "jpg") with an embedded ICC profile:
// an RGB profile whose red and green primaries are swapped against sRGB.
QByteArray withSwappedProfile(const char* pFormat);
// A grey PNG of value 128 that carries a grey profile of gamma 1.0 (linear light).
QByteArray greyWithLinearProfile();
// A file of a format FreeImage knows but the program does not read (Targa).
QByteArray targa();
// Valid headers claiming huge pictures: a little file of the format ("png", "jpg", "bmp",
// "gif", "tif", "hdr", "exr") whose header says iWidth x iHeight.
QByteArray hugeClaim(const char* pFormat, int iWidth, int iHeight);
// A large noisy PNG (slow to decode) for the cancel test.
QByteArray largePng(int iWidth, int iHeight);

bool write(const QString& sPath, const QByteArray& bytes);

} // namespace PictureFiles
