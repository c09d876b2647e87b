// BMP in every variant in common use: the core (OS/2 1.x) and OS/2 2.x headers, the Windows
// headers from 40 bytes (V3) to 124 (V5), 1-, 2-, 4- and 8-bit palettes, 16 and 32 bits with or
// without bit fields, 24 bits, RLE8 and RLE4, bottom-up and top-down rows, and a V5 header's
// embedded colour profile. Rows are read in chunks straight into the picture.
#include "kelm/objects/decoding/ByteOrder.h"
#include "kelm/objects/decoding/CBlockReader.h"
#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace Kelm {

namespace {

// Bounds the file data held at once by decodeRows, which still takes one whole row when a row is
// longer than this.
constexpr qint64 kChunkBytes = qint64(4) << 20;
// A larger profile is left out by decodeBmp; the picture itself still decodes.
constexpr qint64 kMaxProfileBytes = qint64(16) << 20;

// Values 3 and 4 mean something else under an OS/2 2.x header, which readLayout sorts out before
// it compares against these names.
enum ECompression { BMP_RGB = 0, BMP_RLE8 = 1, BMP_RLE4 = 2, BMP_BITFIELDS = 3, BMP_JPEG = 4, BMP_PNG = 5, BMP_ALPHABITFIELDS = 6 };

// What readLayout learns from the headers. The later steps size their buffers and index their
// tables from it without checking again, so its limits have to hold once readLayout returns true.
struct SLayout {
    qint64 iDataOffset = 0;
    int iWidth = 0;
    int iHeight = 0;
    bool bTopDown = false;
    int iBits = 0;
    int iCompression = BMP_RGB;
    // Red, green, blue. They stay 0 for uncompressed 32-bit pixels, which CRowConverter handles
    // without masks.
    quint32 masks[3] = { 0, 0, 0 };
    int iPaletteEntries = 0;
    int iPaletteEntrySize = 4;
    qint64 iPaletteOffset = 0;
    qint64 iProfileOffset = 0;
    qint64 iProfileSize = 0;
};

// Reads the headers in one go and fills the layout, or reports the reason through the job and
// returns false. The order matters: each header field is read only after the header is known to be
// long enough for it, and sides, depth and compression are settled before the palette and data
// offsets are judged.
bool readLayout(CByteSource& source, CDecodeJob& job, SLayout& l)
{
    // Room for the file header, the longest info header that is interpreted and up to 16 bytes of
    // masks. Reading fewer bytes is normal for a tiny file, so the count is tested against what
    // each header needs.
    uchar h[14 + 124 + 16] = {};
    const qint64 iRead = source.read(h, sizeof h);
    if (source.cancelled())
        return job.failCancelled();
    // 26 bytes are the 14-byte file header and the 12-byte core header, the smallest pair there
    // is.
    if (iRead < 26)
        return job.failIncomplete();
    const quint32 uInfoSize = le32(h + 14);
    const uchar* info = h + 14;
    if (uInfoSize < 12 || uInfoSize > 4096 || (uInfoSize > 12 && uInfoSize < 16))
        return job.failDamaged(QStringLiteral("its header has an unknown size"));
    // Only the first 124 bytes of a longer header are interpreted, but its full size still counts
    // for where the palette starts.
    if (iRead < 14 + qint64(qMin<quint32>(uInfoSize, 124)))
        return job.failIncomplete();
    l.iDataOffset = le32(h + 10);
    qint64 iWidth = 0, iHeight = 0;
    quint32 uColours = 0;
    bool bOs2 = false;
    if (uInfoSize == 12) {
        iWidth = le16(info + 4);
        iHeight = le16(info + 6);
        l.iBits = int(le16(info + 10));
        l.iPaletteEntrySize = 3;
    } else {
        iWidth = qint32(le32(info + 4));
        iHeight = qint32(le32(info + 8));
        l.iBits = int(le16(info + 14));
        // Headers may be cut short after 16 bytes; fields beyond the stated size fall back to no
        // compression and a full palette.
        l.iCompression = uInfoSize >= 20 ? int(le32(info + 16)) : BMP_RGB;
        uColours = uInfoSize >= 36 ? le32(info + 32) : 0;
        // Sizes other than the Windows ones are taken as OS/2 2.x, which decides how compression 3
        // and 4 are read.
        bOs2 = uInfoSize != 40 && uInfoSize != 52 && uInfoSize != 56 && uInfoSize < 108;
    }
    l.iPaletteOffset = 14 + qint64(uInfoSize);
    if (bOs2 && (l.iCompression == 3 || l.iCompression == 4))
        return job.failUnsupported(l.iCompression == 3 ? QStringLiteral("an OS/2 bitmap with Huffman coding")
                                                       : QStringLiteral("an OS/2 bitmap with 24-bit run lengths"));
    if (l.iCompression == BMP_JPEG || l.iCompression == BMP_PNG)
        return job.failUnsupported(QStringLiteral("a bitmap that holds a JPEG or PNG picture"));
    if (l.iCompression == BMP_BITFIELDS || l.iCompression == BMP_ALPHABITFIELDS) {
        // From 52 bytes on the masks are part of the header, so the palette offset needs no shift.
        if (uInfoSize >= 52) {
            for (int i = 0; i < 3; ++i)
                l.masks[i] = le32(info + 40 + 4 * i);
        } else {
            // The masks follow a 40-byte header.
            const int iMaskBytes = l.iCompression == BMP_ALPHABITFIELDS ? 16 : 12;
            if (iRead < 14 + 40 + iMaskBytes)
                return job.failIncomplete();
            for (int i = 0; i < 3; ++i)
                l.masks[i] = le32(h + 14 + 40 + 4 * i);
            // The separate masks push the palette back by 12 or 16 bytes; the alpha mask is
            // skipped over but not used.
            l.iPaletteOffset += iMaskBytes;
        }
    }
    if (uInfoSize >= 124 && le32(info + 56) == 0x4D424544u) { // "MBED": a profile in the file
        // The profile's offset counts from the start of the info header, hence the 14 bytes of the
        // file header.
        l.iProfileOffset = 14 + qint64(le32(info + 112));
        l.iProfileSize = le32(info + 116);
    }
    if (iWidth <= 0 || iHeight == 0 || iHeight == qint64(INT_MIN))
        return job.failDamaged(QStringLiteral("it claims a picture of no size"));
    // A negative height marks rows stored from the top down. The sign is kept here before the
    // height is made positive.
    l.bTopDown = iHeight < 0;
    iHeight = qAbs(iHeight);
    if (!sideAccepted(iWidth) || !sideAccepted(iHeight))
        return job.failSide(iWidth, iHeight);
    l.iWidth = int(iWidth);
    l.iHeight = int(iHeight);

    const int b = l.iBits;
    const int c = l.iCompression;
    // Every pairing let through here has a branch in CRowConverter or in decodeRunLengths; a new
    // one needs both changes.
    const bool bKnown = (c == BMP_RGB && (b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32))
        || (c == BMP_RLE8 && b == 8) || (c == BMP_RLE4 && b == 4)
        || ((c == BMP_BITFIELDS || c == BMP_ALPHABITFIELDS) && (b == 16 || b == 32));
    if (!bKnown)
        return job.failUnsupported(QStringLiteral("a bitmap of %1 bits per pixel with compression %2").arg(b).arg(c));
    // Without bit fields, 16-bit pixels hold 5 bits per channel with the top bit unused.
    if (c == BMP_RGB && b == 16) {
        l.masks[0] = 0x7c00;
        l.masks[1] = 0x03e0;
        l.masks[2] = 0x001f;
    }
    if (b <= 8) {
        const quint32 uMax = 1u << b;
        // A count of 0, or one larger than the depth can address, means the full palette: 4 bits
        // give 16 entries. This also keeps the count within the 256 that readPalette has room for.
        l.iPaletteEntries = int(uColours > 0 && uColours <= uMax ? uColours : uMax);
        if (l.iPaletteOffset + qint64(l.iPaletteEntries) * l.iPaletteEntrySize > source.size())
            return job.failIncomplete();
    }
    // Compared with the start of the palette, not its end, so data that begins inside the nominal
    // palette is accepted.
    if (l.iDataOffset < l.iPaletteOffset || l.iDataOffset >= source.size())
        return job.failDamaged(QStringLiteral("its picture data lies outside the file"));
    return true;
}

// Blue, green and red of every palette index; indices past the palette show entry 0.
bool readPalette(CByteSource& source, CDecodeJob& job, const SLayout& l, uchar palette[256][3])
{
    std::memset(palette, 0, 256 * 3);
    if (l.iPaletteEntries == 0)
        return true;
    uchar entries[256 * 4];
    if (!source.seek(l.iPaletteOffset) || !source.readExact(entries, qint64(l.iPaletteEntries) * l.iPaletteEntrySize))
        return source.cancelled() ? job.failCancelled() : job.failIncomplete();
    for (int i = 0; i < 256; ++i) {
        // Filling all 256 slots lets the pixel loops look up any byte without a range check. The
        // fourth byte of a 4-byte entry is ignored.
        const uchar* e = entries + (i < l.iPaletteEntries ? i : 0) * l.iPaletteEntrySize;
        palette[i][0] = e[0];
        palette[i][1] = e[1];
        palette[i][2] = e[2];
    }
    return true;
}

// One channel of a bit-field pixel scaled to 8 bits.
struct SField {
    int iShift = 0;
    int iBits = 0;
    uchar table[256] = {};

    // Splits the mask into the position of its lowest set bit and the width up to its highest:
    // 0x03e0 gives shift 5 and 5 bits. An empty mask leaves the width 0, and the channel then
    // reads as 0.
    explicit SField(quint32 uMask)
    {
        if (!uMask)
            return;
        while (!(uMask & 1u)) {
            uMask >>= 1;
            ++iShift;
        }
        while (uMask) {
            uMask >>= 1;
            ++iBits;
        }
        if (iBits < 8) {
            const int iMax = (1 << iBits) - 1;
            // Rounded scaling that maps the largest value to exactly 255; with 5 bits, 16 becomes
            // 4095 / 31 = 132.
            for (int v = 0; v <= iMax; ++v)
                table[v] = uchar((v * 255 + iMax / 2) / iMax);
        }
    }
    uchar operator()(quint32 p) const
    {
        if (!iBits)
            return 0;
        // Shifting a 32-bit value by 32 is undefined, so a full-width mask gets its own case.
        const quint32 v = (p >> iShift) & (iBits >= 32 ? 0xffffffffu : ((1u << iBits) - 1));
        // Wide channels keep their top 8 bits: a 10-bit 1023 is shifted by 2 to 255.
        return iBits >= 8 ? uchar(v >> (iBits - 8)) : table[v];
    }
};

// Turns one stored row into 8-bit BGR. It keeps a reference to the layout and a pointer to the
// palette, so both must outlive it.
class CRowConverter
{
public:
    CRowConverter(const SLayout& l, const uchar palette[256][3])
        : m_l(l)
        , m_palette(palette)
        , m_fields { SField(l.masks[0]), SField(l.masks[1]), SField(l.masks[2]) }
    {
        if (l.iBits == 16) {
            // All 65536 possible pixels are worked out once, so that a row costs one table copy
            // per pixel. Field 2 comes first because the picture stores blue first.
            m_lut16.resize(65536 * 3);
            for (quint32 p = 0; p < 65536; ++p) {
                m_lut16[3 * p] = m_fields[2](p);
                m_lut16[3 * p + 1] = m_fields[1](p);
                m_lut16[3 * p + 2] = m_fields[0](p);
            }
        }
        // Uncompressed pixels must count as plain, since their masks are 0 and the fields would
        // turn them black.
        m_bPlain32 = l.iBits == 32 && (l.iCompression == BMP_RGB
                                       || (l.masks[0] == 0xff0000u && l.masks[1] == 0xff00u && l.masks[2] == 0xffu));
    }

    void convert(const uchar* s, uchar* d) const
    {
        const int w = m_l.iWidth;
        switch (m_l.iBits) {
        case 24:
            std::memcpy(d, s, size_t(w) * 3); // already blue, green, red
            return;
        case 32:
            if (m_bPlain32) {
                // Both Mats only wrap the caller's memory. The output already has the size and
                // type cvtColor asks for, so it writes into d instead of allocating.
                const cv::Mat in(1, w, CV_8UC4, const_cast<uchar*>(s));
                cv::Mat outRow(1, w, CV_8UC3, d);
                cv::cvtColor(in, outRow, cv::COLOR_BGRA2BGR);
            } else {
                for (int x = 0; x < w; ++x, s += 4, d += 3) {
                    const quint32 p = le32(s);
                    d[0] = m_fields[2](p);
                    d[1] = m_fields[1](p);
                    d[2] = m_fields[0](p);
                }
            }
            return;
        case 16:
            for (int x = 0; x < w; ++x, s += 2, d += 3)
                std::memcpy(d, &m_lut16[3 * size_t(le16(s))], 3);
            return;
        case 8:
            for (int x = 0; x < w; ++x, d += 3)
                std::memcpy(d, m_palette[s[x]], 3);
            return;
        default: {
            const int b = m_l.iBits;
            const int iPerByte = 8 / b;
            const int iMask = (1 << b) - 1;
            for (int x = 0; x < w; ++x, d += 3) {
                // The leftmost pixel sits in the highest bits. With 2 bits, x = 5 is the second
                // pixel of byte 1 and is shifted down by 4.
                const int iShift = 8 - b * (x % iPerByte + 1);
                std::memcpy(d, m_palette[(s[x / iPerByte] >> iShift) & iMask], 3);
            }
        }
        }
    }

private:
    const SLayout& m_l;
    const uchar (*m_palette)[3];
    SField m_fields[3];
    std::vector<uchar> m_lut16;
    bool m_bPlain32 = false;
};

bool decodeRows(CByteSource& source, CDecodeJob& job, const SLayout& l, const uchar palette[256][3], cv::Mat& image)
{
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes but a stride of 16.
    const qint64 iStride = (qint64(l.iWidth) * l.iBits + 31) / 32 * 4;
    const qint64 iRowBytes = (qint64(l.iWidth) * l.iBits + 7) / 8;
    const int iChunkRows = int(qBound<qint64>(1, kChunkBytes / iStride, qint64(l.iHeight)));
    // Asked before anything large is allocated, with the chunk buffer counted in.
    if (!job.admit(qint64(l.iWidth) * l.iHeight * 3 + iChunkRows * iStride, l.iWidth, l.iHeight))
        return false;
    // The last row's padding may be left out.
    if (l.iDataOffset + iStride * (l.iHeight - 1) + iRowBytes > source.size())
        return job.failIncomplete();
    std::vector<uchar> chunk(size_t(iChunkRows * iStride));
    image.create(l.iHeight, l.iWidth, CV_8UC3);
    const CRowConverter converter(l, palette);
    for (int r0 = 0; r0 < l.iHeight; r0 += iChunkRows) {
        if (job.cancelled())
            return job.failCancelled();
        const int n = qMin(iChunkRows, l.iHeight - r0);
        // The chunk's last row is read without its padding, so a file that ends right after its
        // last pixel still reads in full.
        const qint64 iBytes = (n - 1) * iStride + iRowBytes;
        if (!source.seek(l.iDataOffset + r0 * iStride) || !source.readExact(chunk.data(), iBytes))
            return source.cancelled() ? job.failCancelled() : job.failIncomplete();
        for (int k = 0; k < n; ++k) {
            const int iRow = r0 + k;
            // Bottom-up files store the lowest row first: with 4 rows, file row 0 lands in picture
            // row 3.
            converter.convert(chunk.data() + k * iStride, image.ptr(l.bTopDown ? iRow : l.iHeight - 1 - iRow));
        }
    }
    return true;
}

// Run lengths of 8 or 4 bits, decoded straight into the picture. Pixels the data leaves out
// (after an end-of-bitmap mark or a jump) take palette entry 0; data that ends without the mark
// before the last row is a cut-off file.
bool decodeRunLengths(CByteSource& source, CDecodeJob& job, const SLayout& l, const uchar palette[256][3], cv::Mat& image)
{
    if (!job.admit(qint64(l.iWidth) * l.iHeight * 3 + (1 << 16), l.iWidth, l.iHeight))
        return false;
    image.create(l.iHeight, l.iWidth, CV_8UC3);
    // Painted up front, so whatever the codes jump over already has its final colour.
    image.setTo(cv::Scalar(palette[0][0], palette[0][1], palette[0][2]));
    if (!source.seek(l.iDataOffset))
        return job.failIncomplete();
    CBlockReader reader(source);
    auto next = [&reader]() { return reader.next(); };
    const bool b4 = l.iBits == 4;
    const int w = l.iWidth, h = l.iHeight;
    // Wide enough that long runs past the right edge can keep counting without overflow.
    qint64 x = 0;
    int y = 0; // rows in file order
    uchar* pRow = image.ptr(l.bTopDown ? 0 : h - 1);
    auto moveTo = [&](int iRow) {
        y = iRow;
        // Past the last row the pointer stays where it was; the callers then set bDone, so nothing
        // more is written through it.
        if (y < h)
            pRow = image.ptr(l.bTopDown ? y : h - 1 - y);
    };
    auto put = [&](int iIndex) {
        // Pixels beyond the right edge are counted but not drawn; a run does not wrap onto the
        // next row.
        if (x < w)
            std::memcpy(pRow + 3 * x, palette[iIndex], 3);
        ++x;
    };
    quint32 uSteps = 0;
    bool bDone = false;
    while (!bDone) {
        // Cancellation is polled once in 65536 codes to keep the loop cheap.
        if ((++uSteps & 0xffff) == 0 && job.cancelled())
            return job.failCancelled();
        // Codes come in pairs. A first byte above 0 is a run of that many pixels; 0 makes the
        // second byte a mark, a jump or a count of literal pixels.
        const int n = next(), v = next();
        if (v < 0)
            break;
        if (n > 0) {
            if (x >= w) {
                x += n;
                continue;
            }
            if (!b4) {
                const int iCount = int(qMin<qint64>(n, w - x));
                uchar* d = pRow + 3 * x;
                for (int i = 0; i < iCount; ++i, d += 3)
                    std::memcpy(d, palette[v], 3);
                x += n;
            } else {
                for (int i = 0; i < n; ++i)
                    put(i % 2 ? v & 15 : v >> 4);
            }
        } else if (v == 0) {
            x = 0;
            moveTo(y + 1);
            // An end of line after the last row finishes the picture even without an end-of-bitmap
            // mark.
            bDone = y >= h;
        } else if (v == 1) {
            bDone = true;
        } else if (v == 2) {
            const int dx = next(), dy = next();
            if (dy < 0)
                break;
            // A jump keeps the column and adds to it, unlike an end of line, which returns to 0.
            x += dx;
            if (dy > 0)
                moveTo(y + dy);
            bDone = y >= h;
        } else {
            const int iBytes = b4 ? (v + 1) / 2 : v;
            // Literal pixels are padded to an even number of bytes: 5 pixels of 4 bits take 3
            // bytes and one of padding. The largest count, 255, pads to 256 and just fits the
            // buffer.
            const int iPadded = (iBytes + 1) & ~1;
            uchar absolute[256];
            int iGot = 0;
            for (; iGot < iPadded; ++iGot) {
                const int c = next();
                if (c < 0)
                    break;
                absolute[iGot] = uchar(c);
            }
            // Only missing pixel bytes count as a cut; a missing padding byte at the very end is
            // tolerated here.
            if (iGot < iBytes)
                break;
            for (int i = 0; i < v; ++i)
                put(b4 ? (i % 2 ? absolute[i / 2] & 15 : absolute[i / 2] >> 4) : absolute[i]);
        }
    }
    // Asked first, because a cancelled source can also end the loop early and would otherwise be
    // reported as an incomplete file.
    if (source.cancelled())
        return job.failCancelled();
    if (!bDone)
        return job.failIncomplete();
    return true;
}

} // namespace

// Runs the steps in the order they depend on each other: layout, palette, optional profile, then
// the pixels by one of two routes. When it returns false, out may already hold a profile, a size
// or a partly filled picture, so its content counts only on true.
bool decodeBmp(CByteSource& source, CDecodeJob& job, SDecoded& out)
{
    SLayout layout;
    if (!readLayout(source, job, layout))
        return false;
    uchar palette[256][3];
    if (!readPalette(source, job, layout, palette))
        return false;
    // A profile that is too large, out of bounds or unreadable is dropped without failing the
    // picture. Reading it moves the source, which does no harm because both pixel routes seek to
    // their data first.
    if (layout.iProfileSize > 0 && layout.iProfileSize <= kMaxProfileBytes
        && layout.iProfileOffset + layout.iProfileSize <= source.size()) {
        QByteArray profile(int(layout.iProfileSize), '\0');
        if (source.seek(layout.iProfileOffset) && source.readExact(profile.data(), profile.size()))
            out.profile = profile;
    }
    out.iFullWidth = layout.iWidth;
    out.iFullHeight = layout.iHeight;
    const bool bRunLength = layout.iCompression == BMP_RLE8 || layout.iCompression == BMP_RLE4;
    return bRunLength ? decodeRunLengths(source, job, layout, palette, out.image) : decodeRows(source, job, layout, palette, out.image);
}

} // namespace Kelm
