// GIF: the first picture of the file at its own size, with its local or the global colour
// table (transparency is not kept). The LZW data must describe the whole picture: a file too
// short to hold a picture of the size it claims is refused before anything is allocated.
#include "kelm/objects/decoding/ByteOrder.h"
#include "kelm/objects/decoding/CBlockReader.h"
#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"

#include <cstring>
#include <vector>

namespace Kelm {

namespace {

// A 12-bit LZW code stands for at most about 4,100 pixels: no byte of data can describe more
// than this many pixels.
constexpr qint64 kMaxPixelsPerByte = 2731;
// Codes are at most 12 bits wide, so 0 to 4095 is their whole range and a table of this size can
// be indexed by any of them.
constexpr int kMaxCodes = 4096;

// Steps over length-prefixed blocks up to the empty one that ends them. A block's length is added
// to *pDataBytes before its bytes are skipped. False means that the empty block was not reached;
// the count so far stays in *pDataBytes.
bool skipSubBlocks(CByteSource& source, qint64* pDataBytes = nullptr)
{
    for (;;) {
        const int iLength = source.getByte();
        if (iLength < 0)
            return false;
        if (iLength == 0)
            return true;
        if (pDataBytes)
            *pDataBytes += iLength;
        if (!source.skip(iLength))
            return false;
    }
}

// Reads the picture's sub-blocks and hands out LZW codes of the current width.
class CCodeReader
{
public:
    explicit CCodeReader(CByteSource& source)
        : m_reader(source)
    {
    }
    // -1 at the end of the data.
    int next(int iBits)
    {
        // Codes are packed from the low bit up, so a new byte goes in above the bits still held.
        // With 3-bit codes the byte 0x8c gives 4, then 1, and leaves two bits for the next code.
        // At most 11 bits are held when a byte is added, so 32 bits are enough.
        while (m_iHeld < iBits) {
            if (m_iAt == m_iLength && !fill())
                return -1;
            m_uBits |= quint32(m_block[m_iAt++]) << m_iHeld;
            m_iHeld += 8;
        }
        const int iCode = int(m_uBits & ((1u << iBits) - 1));
        m_uBits >>= iBits;
        m_iHeld -= iBits;
        return iCode;
    }

private:
    bool fill()
    {
        if (m_bEnded)
            return false;
        const int iLength = m_reader.next();
        if (iLength <= 0 || !m_reader.read(m_block, iLength)) {
            // The end is remembered, so that later calls do not go back to the source.
            m_bEnded = true;
            return false;
        }
        m_iLength = iLength;
        m_iAt = 0;
        return true;
    }

    CBlockReader m_reader;
    uchar m_block[256];
    int m_iLength = 0;
    int m_iAt = 0;
    quint32 m_uBits = 0;
    int m_iHeld = 0;
    bool m_bEnded = false;
};

// Where the pixels go: rows in order, or the four passes of an interlaced picture.
class CPixelWriter
{
public:
    // Keeps a reference to the image and a pointer to the palette, so both must outlive the
    // writer. The image needs at least one row, which decodeGif ensures by refusing a height of 0.
    CPixelWriter(cv::Mat& image, bool bInterlaced, const uchar palette[256][3])
        : m_image(image)
        , m_bInterlaced(bInterlaced)
        , m_palette(palette)
    {
        m_pRow = m_image.ptr(0);
    }
    bool full() const { return m_y >= m_image.rows; }
    // Call only while full() is false: after the last row m_pRow is no longer moved on, and a
    // further pixel would overwrite that row. iIndex must be 0 to 255.
    void put(int iIndex)
    {
        std::memcpy(m_pRow + 3 * m_x, m_palette[iIndex], 3);
        if (++m_x == m_image.cols) {
            m_x = 0;
            advanceRow();
        }
    }

private:
    void advanceRow()
    {
        // First row and row distance of each interlace pass. A picture of 5 rows is filled in the
        // order 0, 4, 2, 1, 3. The loop below passes over a whole pass when its first row lies
        // beyond a low picture.
        static const int kStart[4] = { 0, 4, 2, 1 }, kStep[4] = { 8, 8, 4, 2 };
        if (!m_bInterlaced) {
            ++m_y;
        } else {
            m_y += kStep[m_iPass];
            while (m_y >= m_image.rows && m_iPass < 3)
                m_y = kStart[++m_iPass];
        }
        if (m_bInterlaced && m_iPass == 3 && m_y >= m_image.rows)
            m_y = m_image.rows;
        m_iDone++;
        if (m_iDone >= m_image.rows)
            m_y = m_image.rows;
        if (m_y < m_image.rows)
            m_pRow = m_image.ptr(m_y);
    }

    cv::Mat& m_image;
    bool m_bInterlaced;
    const uchar (*m_palette)[3];
    uchar* m_pRow = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_iPass = 0;
    int m_iDone = 0;
};

bool decodeLzw(CByteSource& source, CDecodeJob& job, int iMinBits, CPixelWriter& writer)
{
    // Codes below iClear stand for one pixel each. With iMinBits 2, code 4 clears the table, 5
    // ends the data, 6 is the first free entry and codes start 3 bits wide.
    const int iClear = 1 << iMinBits, iEnd = iClear + 1;
    // An entry is an earlier string (prefix) with one more pixel (suffix). The first pixel of each
    // string is kept too, which saves a walk down the chain to find it.
    std::vector<quint16> prefix(kMaxCodes);
    std::vector<uchar> suffix(kMaxCodes), first(kMaxCodes);
    std::vector<uchar> stack(kMaxCodes + 1);
    for (int i = 0; i < iClear; ++i) {
        suffix[size_t(i)] = uchar(i);
        first[size_t(i)] = uchar(i);
    }
    CCodeReader reader(source);
    int iBits = iMinBits + 1, iNext = iClear + 2, iPrevious = -1;
    quint32 uCodes = 0;
    while (!writer.full()) {
        if ((++uCodes & 0xffff) == 0 && job.cancelled())
            return job.failCancelled();
        const int iCode = reader.next(iBits);
        if (iCode < 0 || iCode == iEnd)
            break;
        // The tables need no wiping: with iNext set back, old entries cannot be reached until they
        // are written again.
        if (iCode == iClear) {
            iBits = iMinBits + 1;
            iNext = iClear + 2;
            iPrevious = -1;
            continue;
        }
        // The first code after a clear has no string before it, so it must be a single pixel and
        // adds no entry.
        if (iPrevious < 0) {
            if (iCode >= iClear)
                return job.failDamaged(QStringLiteral("its picture data is corrupt"));
            writer.put(iCode);
            iPrevious = iCode;
            continue;
        }
        int iString = iCode;
        int iTop = 0;
        // A code may name the very entry that this step is about to add: the previous string
        // followed by its own first pixel. With iMinBits 2, the codes 4, 1, 6 give pixel 1 and
        // then 1, 1. A code beyond iNext has no meaning yet.
        if (iCode >= iNext) {
            if (iCode > iNext)
                return job.failDamaged(QStringLiteral("its picture data is corrupt"));
            stack[size_t(iTop++)] = first[size_t(iPrevious)];
            iString = iPrevious;
        }
        // The chain yields the string from its last pixel to its first, hence the stack. It must
        // end, because an entry's prefix is a lower code than the entry itself.
        while (iString >= iClear) {
            stack[size_t(iTop++)] = suffix[size_t(iString)];
            iString = prefix[size_t(iString)];
        }
        stack[size_t(iTop++)] = uchar(iString);
        // A full table stays as it is, with 12-bit codes, until the next clear code. Otherwise the
        // width grows as soon as iNext no longer fits: at 8, codes go from 3 to 4 bits.
        if (iNext < kMaxCodes) {
            prefix[size_t(iNext)] = quint16(iPrevious);
            suffix[size_t(iNext)] = uchar(iString);
            first[size_t(iNext)] = first[size_t(iPrevious)];
            ++iNext;
            if (iNext == (1 << iBits) && iBits < 12)
                ++iBits;
        }
        // A string that runs past the last pixel is cut off there.
        while (iTop > 0 && !writer.full())
            writer.put(stack[size_t(--iTop)]);
        iPrevious = iCode;
    }
    if (source.cancelled())
        return job.failCancelled();
    return writer.full() || job.failIncomplete();
}

} // namespace

bool decodeGif(CByteSource& source, CDecodeJob& job, SDecoded& out)
{
    uchar header[13];
    if (!source.seek(0) || !source.readExact(header, 13))
        return source.cancelled() ? job.failCancelled() : job.failIncomplete();
    uchar palette[256][3];
    std::memset(palette, 0, sizeof palette);
    uchar global[256][3];
    int iGlobal = 0;
    if (header[10] & 0x80) {
        iGlobal = 2 << (header[10] & 7);
        if (!source.readExact(global, 3 * iGlobal))
            return job.failIncomplete();
    }
    for (int iBlocks = 0;; ++iBlocks) {
        if (job.cancelled())
            return job.failCancelled();
        const int iKind = source.getByte();
        if (iKind == 0x2c)
            break;
        if (iKind != 0x21 || source.getByte() < 0 || !skipSubBlocks(source))
            return iKind == 0x3b ? job.failDamaged(QStringLiteral("it holds no picture")) : job.failIncomplete();
    }
    uchar descriptor[9];
    if (!source.readExact(descriptor, 9))
        return job.failIncomplete();
    const int w = int(le16(descriptor + 4)), h = int(le16(descriptor + 6));
    if (w == 0 || h == 0)
        return job.failDamaged(QStringLiteral("it claims a picture of no size"));
    const bool bInterlaced = descriptor[8] & 0x40;
    int iEntries = iGlobal;
    const uchar (*pColours)[3] = global;
    uchar local[256][3];
    if (descriptor[8] & 0x80) {
        iEntries = 2 << (descriptor[8] & 7);
        if (!source.readExact(local, 3 * iEntries))
            return job.failIncomplete();
        pColours = local;
    }
    for (int i = 0; i < 256; ++i) {
        if (iEntries == 0) {
            palette[i][0] = palette[i][1] = palette[i][2] = uchar(i); // no colour table: grey
        } else {
            // Indices beyond a short table take its first colour, so every index the data can
            // produce has a defined entry.
            std::memcpy(palette[i], pColours[i < iEntries ? i : 0], 3);
            std::swap(palette[i][0], palette[i][2]); // stored red, green, blue
        }
    }
    const int iMinBits = source.getByte();
    if (iMinBits < 0)
        return job.failIncomplete();
    if (iMinBits < 1 || iMinBits > 8)
        return job.failDamaged(QStringLiteral("its picture data is corrupt"));

    // The data must be able to describe the picture before the picture is allocated.
    const qint64 iDataStart = source.tell();
    qint64 iDataBytes = 0;
    // The result is not needed: data without its closing empty block may still hold the whole
    // picture, and decodeLzw finds out.
    skipSubBlocks(source, &iDataBytes);
    if (source.cancelled())
        return job.failCancelled();
    out.iFullWidth = w;
    out.iFullHeight = h;
    if (!job.admit(qint64(w) * h * 3 + 4 * kMaxCodes, w, h))
        return false;
    // A picture of 1000 x 1000 needs 343 bytes of data to pass; with 342 the limit is 999,538
    // pixels. The constant keeps small pictures from being refused here.
    if (qint64(w) * h > iDataBytes * kMaxPixelsPerByte + 65536)
        return job.failIncomplete();
    out.image.create(h, w, CV_8UC3);
    source.seek(iDataStart);
    CPixelWriter writer(out.image, bInterlaced, palette);
    return decodeLzw(source, job, iMinBits, writer);
}

} // namespace Kelm
