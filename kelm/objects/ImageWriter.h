#pragma once

#include <QString>

#include <opencv2/core.hpp>

namespace Kelm {

// Result codes of writing a picture file (the saves report them; the values are those the
// selective-colour save has always used).
enum EImageWriteCode {
    IMAGE_WRITE_OK = 0,
    IMAGE_WRITE_UNKNOWN_FORMAT = -20, // the path's suffix names no format we write
    IMAGE_WRITE_NO_FOLDER = -21,      // the folder of the path does not exist
    IMAGE_WRITE_READ_ONLY = -22,      // the file to replace is read-only, or is a folder
    IMAGE_WRITE_FAILED = -23,         // the file could not be written or put in place
    IMAGE_WRITE_NO_MEMORY = -24,
    IMAGE_WRITE_NO_PICTURE = -27      // nothing to write
};

// The format a save path names by its suffix ("JPEG", "BMP", "PNG", "TIFF", "Radiance HDR",
// "OpenEXR"; empty: none). The suffixes are the program's file-format table's
// (common/FileFormats.h: ".jpg"/".jpeg", ".bmp", ".png", ".tif"/"tiff", ".hdr", ".exr" in any
// letter case); what each is written as is one table in ImageWriter.cpp, where a format is
// added with its FreeImage format and flags and how an engine picture becomes its bitmap.
QString imageFormatOf(const QString& sPath);

// How a picture is written beyond its format.
struct SWriteOptions {
    // JPEG quality 1..100; anything else: the format's default (75).
    int iJpegQuality = 0;
    // TIFF with 16 bits per channel (an 8-bit picture's levels spread over them, v * 257).
    bool bTiff16 = false;
};

// What can be told of a save path before any work: a known suffix, an existing folder, and no
// read-only file or folder in the way (a file marked read-only is not replaced even where the
// user could). IMAGE_WRITE_OK, or a negative code and a sentence naming the path.
int checkImageTarget(const QString& sPath, QString& sMsg);

// Writes an 8-bit BGR (or grey) picture in the format of the path's suffix. The file is written
// under a temporary name in its folder and renamed over the target only when complete, so a
// failed write never leaves a half-written file where a good one was. IMAGE_WRITE_OK, or a
// negative code and a sentence naming the file. The radiance formats (HDR, EXR) take a
// floating-point BGR picture of linear light as it is, and an 8-bit one as the light of its
// sRGB levels (0..1).
int writeImageFile(const cv::Mat& picture, const QString& sPath, QString& sMsg, const SWriteOptions& options = SWriteOptions());

// checkImageTarget for writeBottomUpBits: the radiance formats, not written from 24-bit rows,
// are refused as IMAGE_WRITE_UNKNOWN_FORMAT too.
int checkBottomUpTarget(const QString& sPath, QString& sMsg);

// The same for a picture already laid out as FreeImage's 24-bit bitmaps are (rows bottom up,
// each iPitch bytes, blue-green-red), which is written without a copy. The path passes
// checkBottomUpTarget; iPitch is at least leastBottomUpPitch (a shorter one is refused with
// IMAGE_WRITE_NO_PICTURE).
int writeBottomUpBits(uchar* pBits, int iWidth, int iHeight, int iPitch, const QString& sPath, QString& sMsg);

// The shortest row pitch writeBottomUpBits takes for a picture iWidth pixels wide in the format
// of the path: a BMP is written with its rows padded to four bytes, read from the memory
// itself; the other formats read each row's pixels only. 0 for a path of no known format and
// for the radiance formats.
int leastBottomUpPitch(const QString& sPath, int iWidth);

} // namespace Kelm
