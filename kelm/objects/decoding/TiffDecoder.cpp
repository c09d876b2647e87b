// TIFF through libtiff, the first directory only (no sub-directory or thumbnail is read).
// 8- and 16-bit RGB, grey and 8-bit palette pictures are read a row (or a row of tiles) at a
// time; 32- and 64-bit floating-point RGB and grey become a float picture for tone mapping;
// every other layout that libtiff can render (YCbCr, CMYK, Lab, 1 to 4 bits, separate planes)
// goes through its RGBA interface, a strip or a row of tiles at a time.
#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"

#include <QByteArray>
#include <QFile>

#include <opencv2/imgproc.hpp>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <tiffio.h>

namespace Kelm {

namespace {

// What the libtiff callbacks and the decoding functions share. It is both the client handle and
// the user pointer of the message handlers, so it must outlive the open TIFF.
struct STiffState {
    CByteSource* pSource = nullptr;
    CDecodeJob* pJob = nullptr;
    // Set when a read comes back short without a cancel; failRead uses it to tell a truncated file
    // from a damaged one.
    bool bIncomplete = false;
    QString sError;
};

// Keeps the first message of a decode, cut to the buffer, and ignores later ones. Returning 1
// tells libtiff that the message is handled, so it does not go on to the global handler.
int onError(TIFF*, void* pUser, const char*, const char* pFormat, va_list args)
{
    auto* s = static_cast<STiffState*>(pUser);
    if (s && s->sError.isEmpty()) {
        char buffer[256];
        std::vsnprintf(buffer, sizeof buffer, pFormat, args);
        s->sError = QString::fromLocal8Bit(buffer);
    }
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

tmsize_t readProc(thandle_t h, void* pBuffer, tmsize_t iSize)
{
    auto* s = static_cast<STiffState*>(h);
    const qint64 iRead = s->pSource->read(pBuffer, qint64(iSize));
    // A cancelled source may also deliver too little, and that must not count as a truncated file.
    if (iRead < qint64(iSize) && !s->pSource->cancelled())
        s->bIncomplete = true;
    return tmsize_t(iRead);
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t seekProc(thandle_t h, toff_t uOffset, int iWhence)
{
    auto* s = static_cast<STiffState*>(h);
    qint64 iBase = 0;
    if (iWhence == SEEK_CUR)
        iBase = s->pSource->tell();
    else if (iWhence == SEEK_END)
        iBase = s->pSource->size();
    const qint64 iTarget = iBase + qint64(uOffset);
    // Beyond the end: the next read reads nothing.
    if (uOffset > toff_t(1) << 62 || iTarget < 0)
        return toff_t(-1);
    // The source is moved no further than its end, but the requested offset is returned, because
    // libtiff compares the two. In a file of 1000 bytes a seek to 5000 succeeds, and the next read
    // delivers nothing and marks the file incomplete.
    s->pSource->seek(qMin(iTarget, s->pSource->size()));
    return toff_t(iTarget);
}

// The source belongs to the caller of decodeTiff, so closing the TIFF leaves it alone.
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return toff_t(static_cast<STiffState*>(h)->pSource->size()); }
// Refusing to map makes libtiff fetch its data through readProc, where short reads and cancels are
// noticed.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// The tags that decide how the pixels are read. The initial values stand where a tag is absent and
// libtiff supplies no default; a width or height left at 0 is refused later.
struct STiffLayout {
    uint32_t w = 0, h = 0;
    uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT, photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE, orientation = ORIENTATION_TOPLEFT;
    bool bTiled = false;
    uint32_t tileW = 0, tileH = 0, rowsPerStrip = 0;
};

// Palette entries are 16 bits wide; their high bytes, in blue-green-red order.
bool paletteOf(TIFF* tif, const STiffLayout& l, uchar palette[256][3])
{
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
        return false;
    // libtiff holds 2^bits entries for each colour, so nothing beyond that is read. Remaining
    // places repeat entry 0, which keeps the table filled for every byte value.
    const int n = 1 << qMin<int>(l.bits, 8);
    for (int i = 0; i < 256; ++i) {
        const int e = i < n ? i : 0;
        palette[i][0] = uchar(b[e] >> 8);
        palette[i][1] = uchar(g[e] >> 8);
        palette[i][2] = uchar(r[e] >> 8);
    }
    return true;
}

// One stored row of 8- or 16-bit samples to blue-green-red.
void convertRow(const STiffLayout& l, const void* pRow, uchar* d, const uchar palette[256][3])
{
    const int w = int(l.w), n = l.samples;
    // Whatever is neither RGB nor palette is taken as grey here; decodeDirectory lets only those
    // kinds through.
    const bool bGrey = l.photometric != PHOTOMETRIC_RGB && l.photometric != PHOTOMETRIC_PALETTE;
    const bool bInvert = l.photometric == PHOTOMETRIC_MINISWHITE;
    if (l.bits == 8) {
        const auto* s = static_cast<const uchar*>(pRow);
        if (l.photometric == PHOTOMETRIC_PALETTE) {
            for (int x = 0; x < w; ++x, d += 3)
                std::memcpy(d, palette[s[x]], 3);
        } else if (bGrey) {
            // In a min-is-white picture 0 means white, so a stored 0 becomes 255. Stepping by the
            // sample count passes over extra samples.
            for (int x = 0; x < w; ++x, s += n, d += 3)
                d[0] = d[1] = d[2] = bInvert ? uchar(255 - s[0]) : s[0];
        } else if (n == 3) {
            // Both matrices only wrap the existing rows, so nothing is copied beforehand. The cast
            // is needed by the constructor; the input is only read.
            const cv::Mat in(1, w, CV_8UC3, const_cast<uchar*>(s));
            cv::Mat outRow(1, w, CV_8UC3, d);
            cv::cvtColor(in, outRow, cv::COLOR_RGB2BGR);
        } else if (n == 4) {
            const cv::Mat in(1, w, CV_8UC4, const_cast<uchar*>(s));
            cv::Mat outRow(1, w, CV_8UC3, d);
            cv::cvtColor(in, outRow, cv::COLOR_RGBA2BGR);
        } else {
            // With five or more samples the first three are the colours and the rest are skipped.
            for (int x = 0; x < w; ++x, s += n, d += 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
        }
        return;
    }
    // libtiff has already brought the samples into the machine's byte order, so a shift finds the
    // high byte: 0x1234 becomes 0x12.
    const auto* s = static_cast<const uint16_t*>(pRow);
    for (int x = 0; x < w; ++x, s += n, d += 3) {
        if (bGrey) {
            const uchar v = uchar(s[0] >> 8);
            d[0] = d[1] = d[2] = bInvert ? uchar(255 - v) : v;
        } else {
            d[0] = uchar(s[2] >> 8);
            d[1] = uchar(s[1] >> 8);
            d[2] = uchar(s[0] >> 8);
        }
    }
}

// One stored row of 32- or 64-bit floats to linear RGB (or grey) floats.
void convertFloatRow(const STiffLayout& l, const void* pRow, float* d)
{
    const int w = int(l.w), n = l.samples;
    // Must match the channel count of the float picture that decodeDirectory creates, because this
    // row is written straight into it.
    const int iOut = l.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < iOut; ++c)
            d[x * iOut + c] = l.bits == 32 ? static_cast<const float*>(pRow)[x * n + c]
                                           : float(static_cast<const double*>(pRow)[x * n + c]);
}

// Finds the reason for a failed libtiff call. The order matters: a cancel or a truncated file
// usually makes libtiff report an error as well, so its message is used only when neither applies.
bool failRead(STiffState& s)
{
    CDecodeJob& job = *s.pJob;
    if (s.pSource->cancelled())
        return job.failCancelled();
    if (s.bIncomplete)
        return job.failIncomplete();
    return job.failDamaged(s.sError);
}

// Rows of samples as stored (strips read row by row, tiles a row of tiles at a time), handed
// to rowDone(y, row). Returns false on a read failure.
template <typename RowDone>
bool readStoredRows(TIFF* tif, STiffState& s, const STiffLayout& l, RowDone rowDone)
{
    CDecodeJob& job = *s.pJob;
    if (!l.bTiled) {
        std::vector<uchar> row(size_t(TIFFScanlineSize64(tif)));
        for (uint32_t y = 0; y < l.h; ++y) {
            if ((y & 31) == 0 && job.cancelled())
                return job.failCancelled();
            // Rows are asked for in rising order, because compressed strips can only be decoded
            // forwards.
            if (TIFFReadScanline(tif, row.data(), y, 0) < 0)
                return failRead(s);
            rowDone(int(y), row.data());
        }
        return true;
    }
    const qint64 iTileRow = TIFFTileRowSize64(tif);
    const qint64 iTileBytes = TIFFTileSize64(tif);
    // Rounded up to whole tiles: a width of 1000 with tiles of 256 needs 4.
    const uint32_t uAcross = (l.w + l.tileW - 1) / l.tileW;
    const qint64 iPixelBytes = qint64(l.samples) * l.bits / 8;
    std::vector<uchar> tile(static_cast<size_t>(iTileBytes));
    // Holds one row of whole tiles, 1024 pixels wide in that example, so the padding of the
    // rightmost tile has room too.
    std::vector<uchar> band(size_t(qint64(uAcross) * l.tileW * iPixelBytes * l.tileH));
    const qint64 iBandRow = qint64(uAcross) * l.tileW * iPixelBytes;
    for (uint32_t y0 = 0; y0 < l.h; y0 += l.tileH) {
        for (uint32_t t = 0; t < uAcross; ++t) {
            if (job.cancelled())
                return job.failCancelled();
            if (TIFFReadTile(tif, tile.data(), t * l.tileW, y0, 0, 0) < 0)
                return failRead(s);
            // Places the tile's rows side by side with those of its neighbours. For 8-bit RGB and
            // tiles 256 wide, tile 2 starts 2 * 256 * 3 = 1536 bytes into each band row.
            for (uint32_t r = 0; r < l.tileH; ++r)
                std::memcpy(band.data() + r * iBandRow + qint64(t) * l.tileW * iPixelBytes, tile.data() + r * iTileRow, size_t(iTileRow));
        }
        // The last row of tiles may reach below the picture, and its padding rows are not handed
        // on: with 1000 rows and tiles of 256, the band at 768 delivers 232.
        for (uint32_t r = 0; r < l.tileH && y0 + r < l.h; ++r)
            rowDone(int(y0 + r), band.data() + r * iBandRow);
    }
    return true;
}

bool decodeWithRgba(TIFF* tif, STiffState& s, const STiffLayout& l, SDecoded& out)
{
    CDecodeJob& job = *s.pJob;
    char emsg[1024] = {};
    if (!TIFFRGBAImageOK(tif, emsg))
        return job.failUnsupported(QStringLiteral("a picture that cannot be read (%1)").arg(QString::fromLocal8Bit(emsg)));
    // A band is one strip or one row of tiles, so that a compressed block is not decoded again for
    // the next band. A missing strip height defaults to a huge number, which is bounded here to
    // the picture's height.
    const uint32_t uBand = l.bTiled ? l.tileH : qBound<uint32_t>(1, l.rowsPerStrip, l.h);
    const qint64 iChunk = l.bTiled ? TIFFTileSize64(tif) * ((l.w + l.tileW - 1) / l.tileW) : TIFFStripSize64(tif);
    const qint64 iPlanes = l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1;
    constexpr qint64 kLibraryBytes = qint64(1) << 20;
    // Counts the finished picture at 3 bytes a pixel, the raster band at 4, and the stored data of
    // a band for each separate plane, before any of it is allocated.
    if (!job.admit(qint64(l.w) * l.h * 3 + qint64(l.w) * uBand * 4 + iChunk * iPlanes + kLibraryBytes, int(l.w), int(l.h)))
        return false;
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif, 0, emsg))
        return job.failUnsupported(QStringLiteral("a picture that cannot be read (%1)").arg(QString::fromLocal8Bit(emsg)));
    // Rows come in file order; the orientation is applied later, with the other formats'.
    img.req_orientation = ORIENTATION_TOPLEFT;
    img.orientation = ORIENTATION_TOPLEFT;
    out.image.create(int(l.h), int(l.w), CV_8UC3);
    std::vector<uint32_t> raster(size_t(l.w) * uBand);
    // Once the image is begun it has to be ended, so failures below leave the loop through this
    // flag and do not return directly.
    bool bOk = true;
    for (uint32_t y0 = 0; y0 < l.h && bOk; y0 += uBand) {
        if (job.cancelled()) {
            bOk = job.failCancelled();
            break;
        }
        const uint32_t n = qMin(uBand, l.h - y0);
        img.row_offset = int(y0);
        img.col_offset = 0;
        if (!TIFFRGBAImageGet(&img, raster.data(), l.w, n)) {
            bOk = failRead(s);
            break;
        }
        // libtiff packs red into the lowest byte of each 32-bit pixel, so on a little-endian
        // machine the bytes lie in memory as red, green, blue, alpha.
        const cv::Mat rgba(int(n), int(l.w), CV_8UC4, raster.data());
        cv::Mat rows = out.image.rowRange(int(y0), int(y0 + n));
        cv::cvtColor(rgba, rows, cv::COLOR_RGBA2BGR);
    }
    TIFFRGBAImageEnd(&img);
    return bOk;
}

// Reads and checks the tags, then takes one of three ways: float rows, 8- or 16-bit rows, or
// libtiff's own rendering. The sides are checked and the memory is admitted before any pixel
// buffer is created.
bool decodeDirectory(TIFF* tif, STiffState& s, SDecoded& out)
{
    CDecodeJob& job = *s.pJob;
    STiffLayout l;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
    // Without the tag, three or more samples are taken as RGB and fewer as grey.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    l.bTiled = TIFFIsTiled(tif);
    if (l.bTiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &l.tileW);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &l.tileH);
        // The tile sizes serve as divisor and loop step later, so zero must not pass. A tile may
        // be larger than a small picture, but by no more than 65536 on either side.
        if (l.tileW == 0 || l.tileH == 0 || l.tileW > l.w + 65536u || l.tileH > l.h + 65536u)
            return job.failDamaged(QStringLiteral("its tiles have no size"));
    } else {
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip);
    }
    out.iOrientation = l.orientation >= 1 && l.orientation <= 8 ? l.orientation : 1;
    // The tags are unsigned 32-bit numbers, so they are cut to INT_MAX before the conversion to
    // int; a huge side would otherwise turn negative.
    const cv::Size upright = CDecodeJob::upright(cv::Size(int(qMin<uint32_t>(l.w, INT_MAX)), int(qMin<uint32_t>(l.h, INT_MAX))), out.iOrientation);
    if (!sideAccepted(l.w) || !sideAccepted(l.h))
        return l.w == 0 || l.h == 0 ? job.failDamaged(QStringLiteral("it claims a picture of no size")) : job.failSide(upright.width, upright.height);
    out.iFullWidth = int(l.w);
    out.iFullHeight = int(l.h);
    out.bGrey = l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
    uint32_t uProfile = 0;
    void* pProfile = nullptr;
    // The bytes belong to libtiff and go away with TIFFClose, so they are copied. A profile of 64
    // MiB or more is ignored and the picture is still decoded.
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &uProfile, &pProfile) && pProfile && uProfile > 0 && uProfile < (64u << 20))
        out.profile = QByteArray(static_cast<const char*>(pProfile), int(uProfile));

    // With a single sample there is only one plane, so both planar settings describe the same
    // rows.
    const bool bContig = l.planar == PLANARCONFIG_CONTIG || l.samples == 1;
    const bool bUnsigned = l.format == SAMPLEFORMAT_UINT || l.format == SAMPLEFORMAT_VOID;
    const bool bRgb = l.photometric == PHOTOMETRIC_RGB && l.samples >= 3;
    const bool bGrey = (l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE) && l.samples >= 1;
    const bool bPalette = l.photometric == PHOTOMETRIC_PALETTE && l.samples == 1 && l.bits == 8;
    // JPEG-compressed pictures of 8 or 16 bits are kept out of the direct row path and are
    // rendered through the RGBA interface.
    const bool bJpegCodec = l.compression == COMPRESSION_OJPEG || l.compression == COMPRESSION_JPEG;
    // For tiles this covers both buffers of readStoredRows, the single tile and the band of joined
    // tiles.
    const qint64 iChunk = l.bTiled ? TIFFTileSize64(tif) * 2 * ((l.w + l.tileW - 1) / l.tileW) : TIFFScanlineSize64(tif) * 2;
    // A compressed strip is read whole before its rows are decoded; libtiff keeps its own
    // buffers and tables beside it.
    constexpr qint64 kLibraryBytes = qint64(1) << 20;
    // The compressed bytes of a strip cannot exceed the file, so the file's size limits what a
    // large claimed strip adds.
    const qint64 iRaw = kLibraryBytes + qMin<qint64>(s.pSource->size(), l.bTiled ? TIFFTileSize64(tif) * 2 : TIFFStripSize64(tif));
    const qint64 iPixels = qint64(l.w) * l.h;

    if (l.format == SAMPLEFORMAT_IEEEFP && (l.bits == 32 || l.bits == 64) && bContig && (bRgb || bGrey)) {
        const int iChannels = bRgb ? 3 : 1;
        // An RGB pixel counts 4 * 3 + 3 = 15 bytes: three floats and the three bytes it takes up
        // after tone mapping. A grey one counts 7.
        if (!job.admit(iPixels * (4 * iChannels + 3) + iChunk + iRaw, int(l.w), int(l.h)))
            return false;
        out.hdr.create(int(l.h), int(l.w), bRgb ? CV_32FC3 : CV_32FC1);
        return readStoredRows(tif, s, l, [&](int y, const uchar* pRow) { convertFloatRow(l, pRow, out.hdr.ptr<float>(y)); });
    }
    if ((l.bits == 8 || l.bits == 16) && bUnsigned && bContig && (bRgb || bGrey || bPalette) && !bJpegCodec) {
        uchar palette[256][3] = {};
        if (bPalette && !paletteOf(tif, l, palette))
            return job.failDamaged(QStringLiteral("its palette is missing"));
        if (!job.admit(iPixels * 3 + iChunk + iRaw, int(l.w), int(l.h)))
            return false;
        out.image.create(int(l.h), int(l.w), CV_8UC3);
        return readStoredRows(tif, s, l, [&](int y, const uchar* pRow) { convertRow(l, pRow, out.image.ptr(y), palette); });
    }
    // Signed, float and complex samples that the paths above did not take are refused here and do
    // not reach the RGBA interface.
    if (l.format == SAMPLEFORMAT_IEEEFP || l.format == SAMPLEFORMAT_INT || l.format == SAMPLEFORMAT_COMPLEXINT
        || l.format == SAMPLEFORMAT_COMPLEXIEEEFP)
        return job.failUnsupported(QStringLiteral("a picture of %1-bit %2 samples")
                                       .arg(l.bits)
                                       .arg(l.format == SAMPLEFORMAT_INT ? QStringLiteral("signed") : QStringLiteral("floating-point")));
    // The rendered pixels are colour whatever was stored, so the grey flag set from the
    // photometric tag no longer holds.
    out.bGrey = false;
    return decodeWithRgba(tif, s, l, out);
}

} // namespace

// Opens the source through the callbacks, decodes the first directory and makes sure that each
// failure leaves a reason in the job.
bool decodeTiff(CByteSource& source, CDecodeJob& job, SDecoded& out)
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Nothing is printed; each decode collects its own messages.
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    STiffState state;
    state.pSource = &source;
    state.pJob = &job;
    source.seek(0);
    TIFFOpenOptions* pOptions = TIFFOpenOptionsAlloc();
    // Limits any single allocation inside libtiff to the job's budget, so a size claimed by the
    // file cannot ask for more. The cap of 2^40 bounds the value that is converted.
    TIFFOpenOptionsSetMaxSingleMemAlloc(pOptions, tmsize_t(qMin<qint64>(job.budget(), qint64(1) << 40)));
    TIFFOpenOptionsSetErrorHandlerExtR(pOptions, onError, &state);
    TIFFOpenOptionsSetWarningHandlerExtR(pOptions, onWarning, &state);
    // The m in the mode turns memory mapping off. The name serves only for libtiff's messages,
    // since the data comes through the callbacks.
    TIFF* tif = TIFFClientOpenExt(QFile::encodeName(job.name()).constData(), "rm", &state, readProc, writeProc, seekProc, closeProc,
                                  sizeProc, mapProc, unmapProc, pOptions);
    // libtiff copies the options while opening, so they can be freed whether or not that
    // succeeded.
    TIFFOpenOptionsFree(pOptions);
    if (!tif)
        return failRead(state);
    const bool bOk = decodeDirectory(tif, state, out);
    TIFFClose(tif);
    if (!bOk) {
        // A failure part of the way through leaves rows unfilled, so neither picture is passed on.
        out.image.release();
        out.hdr.release();
        // A reason that the decoding already gave is kept. The state holds its own copy of the
        // message, so it can still be read after the close.
        if (job.code() == DECODE_OK)
            return failRead(state);
    }
    return bOk;
}

} // namespace Kelm
