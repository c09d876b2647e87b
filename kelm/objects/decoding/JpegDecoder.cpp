// JPEG through libjpeg, straight into blue-green-red rows, at the smallest reduced scale (1/8,
// 1/4 or 1/2) that still covers the fit size. Only the markers the program uses are read (EXIF for the
// orientation, the ICC profile), by our own marker readers; progressive scans are counted and
// their work bounded; the cancel state is polled on every read and every row of work.
#include "kelm/objects/decoding/ByteOrder.h"
#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"

#include <QByteArray>

#include <opencv2/core.hpp>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

namespace Kelm {

namespace {

// What encoders write is far below these: libjpeg's progressive script has 10 scans and
// about 5 passes over the blocks.
constexpr int kMaxScans = 100;
// Compared with the blocks visited while the scans are absorbed, so many small scans are judged by
// their work and not by their number alone.
constexpr qint64 kMaxPasses = 25;
constexpr int kMaxSavedMarkers = 1024;
constexpr qint64 kInputBlock = 1 << 16;

// Why the decode was left by a long jump. decodeJpeg turns it into the job's failure once run()
// has returned.
enum EStop { STOP_NONE, STOP_ERROR, STOP_CANCELLED, STOP_INCOMPLETE, STOP_CORRUPT, STOP_SCANS };

// All that the libjpeg callbacks share, reached through client_data. It lives outside run(), so
// its values and its QByteArrays survive a long jump and are destroyed normally.
struct SJpegState {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jpeg_source_mgr src;
    jpeg_progress_mgr progress;
    // Valid only while run() is active, since a jump to a function that has returned is undefined.
    jmp_buf jump;
    EStop stop = STOP_NONE;
    char message[JMSG_LENGTH_MAX] = {};

    CByteSource* pSource = nullptr;
    CDecodeJob* pJob = nullptr;
    JOCTET input[kInputBlock];

    int iOrientation = 1;
    int iSavedMarkers = 0;
    // Indexed by the chunk's own number, which starts at 1, so entry 0 stays empty. An empty entry
    // means that the chunk has not been seen.
    QByteArray iccChunks[256];
    int iIccCount = 0;
    // Large enough for any segment: its 16-bit length, less the two length bytes, is at most
    // 65533.
    uchar marker[65536];

    bool bAbsorbing = false;
    qint64 iBlockVisits = 0;
    qint64 iTotalBlocks = 0;
};

SJpegState& stateOf(j_common_ptr cinfo) { return *static_cast<SJpegState*>(cinfo->client_data); }

// Records the reason and returns to the setjmp in run(). The jump runs no destructors, so callers
// must hold no object that needs one at that point.
[[noreturn]] void stopWith(j_common_ptr cinfo, EStop stop)
{
    SJpegState& s = stateOf(cinfo);
    s.stop = stop;
    std::longjmp(s.jump, 1);
}

// libjpeg requires that this handler does not return. The message is formatted first, while the
// error's parameters are still in place.
void errorExit(j_common_ptr cinfo)
{
    (*cinfo->err->format_message)(cinfo, stateOf(cinfo).message);
    stopWith(cinfo, STOP_ERROR);
}

void emitMessage(j_common_ptr cinfo, int iLevel)
{
    if (iLevel >= 0)
        return; // trace messages
    // Data that is cut off or corrupt ends the decode at once instead of filling the rest.
    switch (cinfo->err->msg_code) {
    // stopWith does not return, so no case falls through into the next. Warnings not listed here
    // let the decode go on.
    case JWRN_JPEG_EOF:
        stopWith(cinfo, STOP_INCOMPLETE);
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
        (*cinfo->err->format_message)(cinfo, stateOf(cinfo).message);
        stopWith(cinfo, STOP_CORRUPT);
    default:
        break;
    }
}

// Keeps libjpeg from printing to stderr.
void outputMessage(j_common_ptr) {}

void initSource(j_decompress_ptr) {}

// Either delivers at least one byte or leaves by the long jump. It never returns FALSE, so libjpeg
// does not suspend and the marker readers need not be able to resume halfway. The cancel state is
// tested before the byte count, so that a cancelled read is not reported as a cut-off file.
boolean fillInput(j_decompress_ptr cinfo)
{
    SJpegState& s = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    const qint64 iRead = s.pSource->read(s.input, kInputBlock);
    if (s.pSource->cancelled())
        stopWith(reinterpret_cast<j_common_ptr>(cinfo), STOP_CANCELLED);
    if (iRead <= 0)
        stopWith(reinterpret_cast<j_common_ptr>(cinfo), STOP_INCOMPLETE);
    cinfo->src->next_input_byte = s.input;
    cinfo->src->bytes_in_buffer = size_t(iRead);
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long iBytes)
{
    if (iBytes <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    // Skipping 100,000 bytes with 65,536 in the buffer drops those, refills, and leaves 34,464 to
    // go. A skip past the end of the data ends in fillInput as incomplete.
    while (iBytes > long(src->bytes_in_buffer)) {
        iBytes -= long(src->bytes_in_buffer);
        src->bytes_in_buffer = 0;
        fillInput(cinfo);
    }
    src->next_input_byte += iBytes;
    src->bytes_in_buffer -= size_t(iBytes);
}

void termSource(j_decompress_ptr) {}

int nextByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0)
        fillInput(cinfo);
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

void readBytes(j_decompress_ptr cinfo, uchar* pOut, int n)
{
    jpeg_source_mgr* src = cinfo->src;
    while (n > 0) {
        if (src->bytes_in_buffer == 0)
            fillInput(cinfo);
        const int iTake = qMin(n, int(src->bytes_in_buffer));
        std::memcpy(pOut, src->next_input_byte, size_t(iTake));
        src->next_input_byte += iTake;
        src->bytes_in_buffer -= size_t(iTake);
        pOut += iTake;
        n -= iTake;
    }
}

// The EXIF orientation (1 to 8) of an APP1 "Exif" segment's data, or 1.
int exifOrientation(const uchar* p, qint64 n)
{
    // Six bytes of signature and the eight of the TIFF header must be there before anything else
    // is read. Offsets from here on count from the TIFF header, not from the segment.
    if (n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0)
        return 1;
    const uchar* t = p + 6;
    const qint64 iTiff = n - 6;
    const bool bLittle = t[0] == 'I' && t[1] == 'I';
    if (!bLittle && !(t[0] == 'M' && t[1] == 'M'))
        return 1;
    auto u16 = [&](qint64 i) { return bLittle ? le16(t + i) : be16(t + i); };
    auto u32 = [&](qint64 i) { return qint64(bLittle ? le32(t + i) : be32(t + i)); };
    const qint64 iIfd = u32(4);
    // The directory cannot start inside the eight-byte header, and its two-byte entry count must
    // lie within the data.
    if (iIfd < 8 || iIfd + 2 > iTiff)
        return 1;
    const int iEntries = int(u16(iIfd));
    for (int e = 0; e < iEntries; ++e) {
        // Entries are 12 bytes each after the count: with the directory at 8, they start at 10,
        // 22, 34. A directory that claims more entries than the data holds is read as far as it
        // goes.
        const qint64 at = iIfd + 2 + 12 * qint64(e);
        if (at + 12 > iTiff)
            break;
        // Tag 0x0112 is the orientation and type 3 a 16-bit value, which sits in the first two
        // bytes of the entry's value field.
        if (u16(at) == 0x0112 && u16(at + 2) == 3) {
            const int v = int(u16(at + 8));
            return v >= 1 && v <= 8 ? v : 1;
        }
    }
    return 1;
}

// APP1 and APP2: the EXIF orientation and the ICC profile's chunks, each marker read once into
// a fixed buffer (libjpeg's own saving of markers is quadratic in their number).
boolean readApp(j_decompress_ptr cinfo)
{
    SJpegState& s = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    const int iLength = (nextByte(cinfo) << 8) | nextByte(cinfo);
    if (iLength < 2)
        stopWith(reinterpret_cast<j_common_ptr>(cinfo), STOP_CORRUPT);
    const int n = iLength - 2;
    // Counts every APP1 and APP2 segment, also those that turn out to hold nothing of use.
    if (++s.iSavedMarkers > kMaxSavedMarkers) {
        std::snprintf(s.message, sizeof s.message, "more than %d metadata segments", kMaxSavedMarkers);
        stopWith(reinterpret_cast<j_common_ptr>(cinfo), STOP_CORRUPT);
    }
    readBytes(cinfo, s.marker, n);
    if (cinfo->unread_marker == JPEG_APP0 + 1) {
        // The first orientation other than 1 stays, so a later APP1 segment without EXIF data,
        // such as XMP, does not reset it.
        if (s.iOrientation == 1)
            s.iOrientation = exifOrientation(s.marker, n);
    } else if (n > 14 && std::memcmp(s.marker, "ICC_PROFILE\0", 12) == 0) {
        const int iSeq = s.marker[12], iCount = s.marker[13];
        // The first chunk fixes the count; chunks that disagree with it, repeat a number or lie
        // outside 1 to iCount are ignored. As n is above 14, a stored chunk is never empty. The
        // bytes are copied because the next segment reuses the marker buffer.
        if (iSeq >= 1 && iSeq <= iCount && (s.iIccCount == 0 || s.iIccCount == iCount) && s.iccChunks[iSeq].isEmpty()) {
            s.iIccCount = iCount;
            s.iccChunks[iSeq] = QByteArray(reinterpret_cast<const char*>(s.marker + 14), n - 14);
        }
    }
    return TRUE;
}

// Polled by libjpeg once for every row of blocks it decodes or absorbs.
void progressMonitor(j_common_ptr common)
{
    SJpegState& s = stateOf(common);
    if (s.pJob->cancelled())
        stopWith(common, STOP_CANCELLED);
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (!cinfo->global_state || cinfo->input_scan_number <= 0)
        return;
    if (cinfo->input_scan_number > kMaxScans)
        stopWith(common, STOP_SCANS);
    if (s.bAbsorbing && cinfo->comps_in_scan > 0) {
        // One call stands for a row of MCUs, but a scan of a single component has v_samp_factor
        // block rows in it. For 640 x 480 with halved chroma, an interleaved row is 40 MCUs of 6
        // blocks, 240 visits; a luma-only one is 80 x 1 x 2, 160. The whole picture has 7,200
        // blocks, so the limit is 184,096 visits.
        const qint64 iRows = cinfo->comps_in_scan == 1 ? cinfo->cur_comp_info[0]->v_samp_factor : 1;
        s.iBlockVisits += qint64(cinfo->MCUs_per_row) * qMax(1, cinfo->blocks_in_MCU) * iRows;
        if (s.iTotalBlocks > 0 && s.iBlockVisits > kMaxPasses * s.iTotalBlocks + 4096)
            stopWith(common, STOP_SCANS);
    }
}

// Joins the chunks by number, whatever their order in the file. One missing chunk drops the whole
// profile, as a part of it would be of no use.
QByteArray assembledProfile(const SJpegState& s)
{
    QByteArray profile;
    for (int i = 1; i <= s.iIccCount; ++i) {
        if (s.iccChunks[i].isEmpty())
            return QByteArray();
        profile += s.iccChunks[i];
    }
    return profile;
}

// CMYK as Adobe writes it (inverted) or plain, to blue-green-red.
void cmykRow(const uchar* s, uchar* d, int w, bool bInverted)
{
    for (int x = 0; x < w; ++x, s += 4, d += 3) {
        // After this step 255 means no ink, so each colour is its own value scaled by that of
        // black, rounded to the nearest. Plain (0, 0, 255, 0), full yellow, gives blue 0, green
        // 255, red 255.
        const int c = bInverted ? s[0] : 255 - s[0], m = bInverted ? s[1] : 255 - s[1];
        const int y = bInverted ? s[2] : 255 - s[2], k = bInverted ? s[3] : 255 - s[3];
        d[0] = uchar((y * k + 127) / 255);
        d[1] = uchar((m * k + 127) / 255);
        d[2] = uchar((c * k + 127) / 255);
    }
}

// Everything that libjpeg may leave by a long jump: no object with a destructor lives here.
bool run(SJpegState& s, SDecoded& out)
{
    j_decompress_ptr cinfo = &s.cinfo;
    // Reached a second time when a callback jumps. Only cinfo is used here, as it was set before
    // setjmp and is not changed after it; other locals could be indeterminate.
    if (setjmp(s.jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->client_data = &s;
    cinfo->src = &s.src;
    s.src.init_source = initSource;
    s.src.fill_input_buffer = fillInput;
    s.src.skip_input_data = skipInput;
    s.src.resync_to_restart = jpeg_resync_to_restart;
    s.src.term_source = termSource;
    // An empty buffer makes the first read call fillInput, which is why initSource has nothing to
    // do.
    s.src.bytes_in_buffer = 0;
    s.src.next_input_byte = nullptr;
    s.progress.progress_monitor = progressMonitor;
    cinfo->progress = &s.progress;
    jpeg_set_marker_processor(cinfo, JPEG_APP0 + 1, readApp);
    jpeg_set_marker_processor(cinfo, JPEG_APP0 + 2, readApp);
    jpeg_read_header(cinfo, TRUE);

    CDecodeJob& job = *s.pJob;
    const int w = int(cinfo->image_width), h = int(cinfo->image_height);
    if (!sideAccepted(w) || !sideAccepted(h)) {
        job.failSide(w, h);
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    const bool bCmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        cinfo->out_color_space = JCS_EXT_BGR;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // libjpeg converts YCCK only as far as CMYK; cmykRow does the rest.
        cinfo->out_color_space = JCS_CMYK;
        break;
    default:
        job.failUnsupported(QStringLiteral("a JPEG picture in an unknown colour space"));
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    // Pixel for pixel as the program always decoded JPEG (FreeImage's default load): the fast
    // inverse transform and plain chroma upsampling.
    cinfo->do_fancy_upsampling = FALSE;
    cinfo->dct_method = JDCT_IFAST;
    out.bGrey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    out.iOrientation = s.iOrientation;
    out.iFullWidth = w;
    out.iFullHeight = h;

    // The smallest of the scales 1/8, 1/4 and 1/2 whose picture still covers the fit size (the
    // other eighths follow an area reduction less closely).
    const cv::Size fit = job.fittedSize(w, h, s.iOrientation);
    // Full size, 8/8, which stays in force when no reduction is asked for. The output size is
    // computed here because it is needed before jpeg_start_decompress.
    cinfo->scale_num = 8;
    cinfo->scale_denom = 8;
    jpeg_calc_output_dimensions(cinfo);
    if (job.options().bFastReduce && fit != cv::Size(w, h)) {
        for (unsigned m = 1; m < 8; m *= 2) {
            cinfo->scale_num = m;
            jpeg_calc_output_dimensions(cinfo);
            if (int(cinfo->output_width) >= fit.width && int(cinfo->output_height) >= fit.height)
                break;
        }
    }
    const int ow = int(cinfo->output_width), oh = int(cinfo->output_height);

    // Peak: the picture, the coefficients of a multi-scan file, the row buffers.
    qint64 iCoefficients = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        // Rounds the block rows up to whole MCU rows: 15 rows at a sampling factor of 2 count as
        // 16.
        const qint64 iRows = (qint64(comp.height_in_blocks) + comp.v_samp_factor - 1) / comp.v_samp_factor * comp.v_samp_factor;
        s.iTotalBlocks += qint64(comp.width_in_blocks) * iRows;
    }
    // A file of several scans keeps all its coefficients in memory until the last scan is read,
    // 128 bytes for each block.
    if (jpeg_has_multiple_scans(cinfo))
        iCoefficients = s.iTotalBlocks * qint64(sizeof(JBLOCK));
    const qint64 iRowBuffers = qint64(w) * cinfo->num_components * cinfo->max_v_samp_factor * 8 * 4 + qint64(ow) * 4 * 16;
    if (!job.admit(qint64(ow) * oh * 3 + iCoefficients + iRowBuffers, cv::Size(ow, oh), s.iOrientation, cv::Size(w, h))) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    // Huffman coding spends at least a bit on every block: a shorter file cannot hold the picture.
    if (!cinfo->arith_code && s.pSource->size() < s.iTotalBlocks / 8) {
        job.failIncomplete();
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    s.cinfo.mem->max_memory_to_use = long(job.budget());

    s.bAbsorbing = true;
    // For a file of several scans this call reads them all, so the visit limit applies only here.
    // The picture is allocated afterwards, so a file stopped here has not cost that memory.
    jpeg_start_decompress(cinfo);
    s.bAbsorbing = false;
    out.image.create(oh, ow, CV_8UC3);
    const bool bInverted = s.cinfo.saw_Adobe_marker;
    // Taken from libjpeg's own pool, so jpeg_destroy_decompress frees it after a long jump too,
    // where a vector's destructor would not run.
    uchar* cmyk = bCmyk ? static_cast<uchar*>((*cinfo->mem->alloc_large)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                                           size_t(ow) * 4 * 16))
                        : nullptr;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW rows[16];
        const int iFirst = int(cinfo->output_scanline);
        const int n = qMin(16, oh - iFirst);
        for (int i = 0; i < n; ++i)
            rows[i] = bCmyk ? cmyk + size_t(ow) * 4 * i : out.image.ptr(iFirst + i);
        // May deliver fewer rows than asked for, so only iGot rows are converted and the next
        // round starts again from output_scanline.
        const int iGot = int(jpeg_read_scanlines(cinfo, rows, JDIMENSION(n)));
        if (bCmyk)
            for (int i = 0; i < iGot; ++i)
                cmykRow(cmyk + size_t(ow) * 4 * i, out.image.ptr(iFirst + i), ow, bInverted);
        if (iGot <= 0 || job.cancelled())
            stopWith(reinterpret_cast<j_common_ptr>(cinfo), job.cancelled() ? STOP_CANCELLED : STOP_INCOMPLETE);
    }
    // Without jpeg_finish_decompress the data after the last row is not read, so a missing end
    // marker does not fail a complete picture.
    jpeg_destroy_decompress(cinfo);
    return true;
}

} // namespace

bool decodeJpeg(CByteSource& source, CDecodeJob& job, SDecoded& out)
{
    // On the heap because its two 64 KB buffers are large for a thread's stack.
    std::unique_ptr<SJpegState> state(new SJpegState);
    SJpegState& s = *state;
    s.pSource = &source;
    s.pJob = &job;
    source.seek(0);
    // Must come before run(), as jpeg_create_decompress already needs an error manager.
    s.cinfo.err = jpeg_std_error(&s.err);
    s.err.error_exit = errorExit;
    s.err.emit_message = emitMessage;
    s.err.output_message = outputMessage;
    if (run(s, out)) {
        out.profile = assembledProfile(s);
        return true;
    }
    out.image.release();
    // run() has already set the job's failure for a refused size, colour space, memory demand or
    // short file; that message is kept.
    if (job.code() != DECODE_OK)
        return false;
    switch (s.stop) {
    case STOP_CANCELLED:
        return job.failCancelled();
    case STOP_INCOMPLETE:
        return job.failIncomplete();
    case STOP_SCANS:
        return job.failDamaged(QStringLiteral("it holds more progressive scans than any encoder writes"));
    default:
        if (source.cancelled())
            return job.failCancelled();
        // Running out of memory says nothing about the file, so it is reported as too large and
        // not as damaged.
        if (s.err.msg_code == JERR_OUT_OF_MEMORY || s.err.msg_code == JERR_NO_BACKING_STORE)
            return job.fail(DECODE_TOO_LARGE, QStringLiteral("The picture \"%1\" needs more memory to open than is available for one picture.").arg(job.name()));
        return job.failDamaged(QString::fromLocal8Bit(s.message));
    }
}

} // namespace Kelm
