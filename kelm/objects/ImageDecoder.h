#pragma once

#include <QString>

#include <opencv2/core.hpp>

#include <atomic>
#include <functional>

namespace Kelm {

// Result codes of decodeImageFile (and of the importer that uses it).
enum EDecodeCode {
    DECODE_OK = 0,
    DECODE_NO_FILE = -1,       // no path, or the file does not exist
    DECODE_UNREADABLE = -2,    // cannot be opened, or it is empty
    DECODE_UNKNOWN_FORMAT = -3, // not a picture of an accepted format
    DECODE_TOO_LARGE = -4,     // the header claims more than the limits below
    DECODE_BROKEN = -5,        // truncated or corrupt picture data
    DECODE_CANCELLED = -6,
    DECODE_NO_MEMORY = -7
};

// Before any pixel memory is allocated, the decoder works out from the header what the decode
// will hold at its peak (the pictures at every stage, the library's own buffers) and refuses
// with DECODE_TOO_LARGE what needs more than this budget. An 8-bit 100-megapixel photo needs
// about 0.6 to 0.9 GB of it.
constexpr qint64 kDecodeBudgetBytes = qint64(2048) << 20;
// No side may be longer (every format's own limit is at most this).
constexpr int kMaxDecodeSide = 65535;

struct SDecodeOptions {
    // Rendering intent for an embedded colour profile (0 perceptual, 1 relative colorimetric,
    // 2 saturation, 3 absolute colorimetric); other values count as perceptual.
    int iIntent = 0;
    // Non-zero: the picture is reduced to fit within this size, aspect kept (never enlarged).
    int iFitWidth = 0;
    int iFitHeight = 0;
    // With a fit size: a JPEG may be decoded at a reduced scale first (faster, same look).
    bool bFastReduce = false;
    // Polled while the file is decoded; when it turns true the decode ends with
    // DECODE_CANCELLED, at the latest about 100 ms later.
    const std::atomic<bool>* pCancel = nullptr;
    // The same for callers that keep their cancel state elsewhere (the save jobs): polled from
    // the decoding thread, often; true ends the decode with DECODE_CANCELLED.
    std::function<bool()> isCancelled;
    // Bytes the decode may hold at its peak; 0 means kDecodeBudgetBytes.
    qint64 iBudgetBytes = 0;
};

struct SDecodeResult {
    int iCode = DECODE_OK;
    QString sMessage;
    cv::Mat image;          // CV_8UC3, blue-green-red, upright
    int iSourceWidth = 0;   // the upright size of the file's picture at full scale
    int iSourceHeight = 0;
    QString sFormat;        // "JPEG", "PNG", ...
    bool bProfileConverted = false; // an embedded colour profile was converted to sRGB
    bool bToneMapped = false;       // a floating-point picture was tone-mapped
    // The memory the decode was worked out to need at its peak (also given with
    // DECODE_TOO_LARGE; 0 when the header could not be read).
    qint64 iPeakBytes = 0;
};

// Decodes a picture file (JPEG, PNG, BMP, GIF, TIFF, camera raw through its embedded
// preview, Radiance HDR, OpenEXR) into an upright 8-bit BGR picture in sRGB:
// - the EXIF orientation of JPEG, TIFF and raw previews is applied;
// - an embedded ICC profile is converted to sRGB with Little CMS (the given intent);
// - floating-point pictures are tone-mapped with Drago's operator (gamma 2.2, exposure 0);
// - every other depth (1/4/8-bit palette or grey, 16-bit grey or RGB(A), 32-bit) becomes
//   8-bit BGR, alpha dropped.
// The importer and the full-size reload of the saves both decode with it, so the preview
// and a saved file show the same colours. Safe to call from several threads at once.
SDecodeResult decodeImageFile(const QString& sPath, const SDecodeOptions& options = SDecodeOptions());

} // namespace Kelm
