// OpenEXR through FreeImage (which reads it with the OpenEXR library), after our own walk of
// the header read exactly as that library reads it: every attribute is consumed by the amount
// its type reads, whatever its size field says, and a header where the two differ is refused.
// The walk yields the data window, the channels, the compression and the tiling, from which
// the memory peak is worked out; the chunk offset table must lie in the file and point into it
// (the library would otherwise rebuild it by scanning, which a small file can make endless).
#include "kelm/objects/decoding/ByteOrder.h"
#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"

#include <FreeImage.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kelm {

namespace {

constexpr int kMaxAttributes = 1024;
// Caps the offset table, at 8 bytes a chunk, at 32 MB before it is read into memory.
constexpr qint64 kMaxChunks = qint64(1) << 22;
// Window coordinates may be negative, so their magnitude is bounded separately from the width and
// height.
constexpr qint64 kMaxCoordinate = qint64(1) << 30;

struct SChannel {
    std::string name;
    int iType = 0; // 0 uint, 1 half, 2 float
    int iXSampling = 1, iYSampling = 1;
};

// What the walk learns for decodeExr(). The default window is empty (x1 below x0); bWindow and
// bTiles tell a value that was read from one left at its default.
struct SExrHeader {
    bool bTiled = false;
    qint64 x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool bWindow = false;
    std::vector<SChannel> channels;
    int iCompression = 0;
    quint32 uTileW = 0, uTileH = 0;
    int iLevelMode = 0, iRounding = 0;
    bool bTiles = false;
    // Summed over the preview attributes and counted in the memory peak.
    qint64 iPreviewBytes = 0;
    qint64 iEnd = 0; // where the offset table starts
};

// Reads the header as a run of name, type, size and value from byte 8 up to an empty name.
// readValue() reports how many bytes a value takes by its type, and walk() refuses the file when
// that differs from the stated size. A false return means the job already holds the failure.
class CHeaderWalk
{
public:
    CHeaderWalk(CByteSource& source, CDecodeJob& job)
        : m_source(source)
        , m_job(job)
    {
    }

    bool walk(SExrHeader& h)
    {
        uchar start[8];
        if (!m_source.seek(0) || !m_source.readExact(start, 8))
            return incomplete();
        const quint32 uFlags = le32(start + 4);
        if ((uFlags & 0xff) != 2)
            return m_job.failUnsupported(QStringLiteral("an OpenEXR file of version %1").arg(uFlags & 0xff));
        if (uFlags & 0x1800)
            return m_job.failUnsupported(QStringLiteral("a deep or multi-part OpenEXR file"));
        h.bTiled = uFlags & 0x200;
        // The longer limit applies to attribute and type names; channel names may have 255 bytes
        // either way.
        m_uMaxName = (uFlags & 0x400) ? 255 : 31;
        std::map<std::string, std::string> predefined = { { "displayWindow", "box2i" }, { "dataWindow", "box2i" },
                                                           { "pixelAspectRatio", "float" }, { "screenWindowCenter", "v2f" },
                                                           { "screenWindowWidth", "float" }, { "lineOrder", "lineOrder" },
                                                           { "compression", "compression" }, { "channels", "chlist" },
                                                           { "tiles", "tiledesc" } };
        bool bChannels = false;
        for (int i = 0; i < kMaxAttributes; ++i) {
            if (m_job.cancelled())
                return m_job.failCancelled();
            std::string name, type;
            if (!readName(name, m_uMaxName))
                return false;
            // An empty name ends the header, and the byte after its zero is the first of the
            // offset table. Decoding needs the window and channels, and a tiled file also its tile
            // description, so their absence is settled here.
            if (name.empty()) {
                h.iEnd = m_source.tell();
                if (!h.bWindow || !bChannels || (h.bTiled && !h.bTiles))
                    return broken(QStringLiteral("its header lacks the data window, the channels or the tiles"));
                return true;
            }
            uchar size[4];
            if (!readName(type, m_uMaxName) || !m_source.readExact(size, 4))
                return incomplete();
            // The size is signed: 0xFFFFFFFF becomes -1 and is refused instead of passing as a
            // huge length.
            const qint64 iSize = qint32(le32(size));
            const qint64 iStart = m_source.tell();
            if (iSize < 0 || iSize > m_source.size() - iStart)
                return incomplete();
            // readValue() picks fields out of a value by the attribute's name, so the type must be
            // the expected one first. A "dataWindow" of type "float" would supply 4 bytes where 16
            // are taken.
            const auto known = predefined.find(name);
            if (known != predefined.end() && known->second != type)
                return broken(QStringLiteral("its attribute \"%1\" has the wrong type").arg(QString::fromStdString(name)));
            qint64 iConsumed = 0;
            if (!readValue(h, name, type, iSize, iConsumed, bChannels))
                return false;
            // The library goes on from where its reading of the value ended.
            if (iConsumed != iSize)
                return broken(QStringLiteral("its attribute \"%1\" does not fill the size it claims").arg(QString::fromStdString(name)));
            // Strings, float vectors and previews are measured but not read through, so the source
            // may still stand inside the value.
            if (!m_source.seek(iStart + iSize))
                return incomplete();
        }
        return broken(QStringLiteral("its header holds too many attributes"));
    }

private:
    // A short read looks the same at the end of the file and after a cancel; the source tells
    // which it was.
    bool incomplete() { return m_source.cancelled() ? m_job.failCancelled() : m_job.failIncomplete(); }
    bool broken(const QString& sWhy) { return m_job.failDamaged(sWhy); }

    // Reads up to a zero byte, which is consumed but not stored. With a limit of 31, a 31-byte
    // name passes and one more byte is refused. An empty name is a success, and callers take it as
    // an end mark.
    bool readName(std::string& name, size_t uMax)
    {
        name.clear();
        for (;;) {
            const int c = m_source.getByte();
            if (c < 0)
                return incomplete();
            if (c == 0)
                return true;
            if (name.size() >= uMax)
                return broken(QStringLiteral("a name in its header is too long"));
            name += char(c);
        }
    }

    bool readInt(qint64& v)
    {
        uchar b[4];
        if (!m_source.readExact(b, 4))
            return incomplete();
        // Sign extension keeps a negative length negative, so the caller's range check catches it.
        v = qint32(le32(b));
        return true;
    }

    // The bytes the library reads for a value of this type; false on a refusal.
    bool readValue(SExrHeader& h, const std::string& name, const std::string& type, qint64 iSize, qint64& iConsumed, bool& bChannels)
    {
        static const std::map<std::string, qint64> kFixed = {
            { "box2i", 16 }, { "box2f", 16 }, { "chromaticities", 32 }, { "compression", 1 }, { "double", 8 },
            { "envmap", 1 }, { "float", 4 }, { "int", 4 }, { "keycode", 28 }, { "lineOrder", 1 }, { "m33f", 36 },
            { "m33d", 72 }, { "m44f", 64 }, { "m44d", 128 }, { "rational", 8 }, { "tiledesc", 9 }, { "timecode", 8 },
            { "v2i", 8 }, { "v2f", 8 }, { "v2d", 16 }, { "v3i", 12 }, { "v3f", 12 }, { "v3d", 24 }, { "deepImageState", 1 }
        };
        const auto fixed = kFixed.find(type);
        if (fixed != kFixed.end()) {
            iConsumed = fixed->second;
            if (iConsumed != iSize)
                return true; // refused by the caller
            // Sized for the largest entry of the table above, "m44d" with 128 bytes; a larger type
            // added there needs a larger buffer here.
            uchar v[128];
            if (!m_source.readExact(v, iConsumed))
                return incomplete();
            if (name == "dataWindow") {
                // Left, top, right and bottom, each a signed 32-bit value. The right and bottom
                // edges belong to the picture.
                h.x0 = qint32(le32(v));
                h.y0 = qint32(le32(v + 4));
                h.x1 = qint32(le32(v + 8));
                h.y1 = qint32(le32(v + 12));
                h.bWindow = true;
            } else if (name == "compression") {
                h.iCompression = v[0];
            } else if (name == "tiles") {
                h.uTileW = le32(v);
                h.uTileH = le32(v + 4);
                // One byte holds both settings: 0x12 means level mode 2 with rounding 1.
                h.iLevelMode = v[8] & 15;
                h.iRounding = v[8] >> 4;
                h.bTiles = true;
            }
            return true;
        }
        if (type == "chlist") {
            // A repeated attribute replaces the earlier list instead of adding to it.
            if (name == "channels")
                h.channels.clear();
            for (;;) {
                std::string channel;
                if (!readName(channel, 255))
                    return false;
                // Counts the terminating zero as well as the name. A list of R, G and B takes 3 x
                // (1 + 1 + 16) bytes plus 1 for the empty name, 55 in all.
                ++iConsumed;
                iConsumed += qint64(channel.size());
                if (channel.empty())
                    break;
                uchar c[16];
                if (!m_source.readExact(c, 16))
                    return incomplete();
                iConsumed += 16;
                // The list has outrun its stated size. Stopping leaves the counts unequal, which
                // makes walk() refuse the file.
                if (iConsumed > iSize)
                    return true;
                if (name == "channels") {
                    SChannel ch;
                    ch.name = channel;
                    ch.iType = int(qint32(le32(c)));
                    ch.iXSampling = int(qint32(le32(c + 8)));
                    ch.iYSampling = int(qint32(le32(c + 12)));
                    // The type must be one of the three known ones because the memory estimate
                    // derives the bytes per sample from it.
                    if (ch.iType < 0 || ch.iType > 2 || ch.iXSampling < 1 || ch.iYSampling < 1 || h.channels.size() > 1024)
                        return broken(QStringLiteral("its channel list is not valid"));
                    h.channels.push_back(ch);
                }
            }
            // An empty list counts as present here; decodeExr() later refuses it for lack of
            // colour or luminance.
            if (name == "channels")
                bChannels = true;
            return true;
        }
        if (type == "preview") {
            uchar d[8];
            if (iSize < 8 || !m_source.readExact(d, 8))
                return iSize < 8 ? broken(QStringLiteral("its preview is not valid")) : incomplete();
            // The library allocates and reads width x height x 4 bytes.
            const qint64 iBytes = qint64(le32(d)) * le32(d + 4) * 4;
            iConsumed = 8 + iBytes;
            h.iPreviewBytes += iBytes;
            return true;
        }
        if (type == "stringvector") {
            // Each string is a 4-byte length and its bytes. If fewer than 4 bytes remain, counting
            // the length takes iConsumed past iSize, the space left turns negative and the next
            // check refuses any length.
            while (iConsumed < iSize) {
                qint64 n = 0;
                if (!readInt(n))
                    return false;
                iConsumed += 4;
                if (n < 0 || n > iSize - iConsumed)
                    return broken(QStringLiteral("its attribute \"%1\" is not valid").arg(QString::fromStdString(name)));
                if (!m_source.skip(n))
                    return incomplete();
                iConsumed += n;
            }
            return true;
        }
        if (type == "floatvector") {
            // Only whole floats count: a size of 12 passes, while 10 yields 8 and is refused by
            // walk().
            iConsumed = iSize / 4 * 4;
            return true;
        }
        if (type == "idmanifest" && iSize < 4)
            return broken(QStringLiteral("its attribute \"%1\" is not valid").arg(QString::fromStdString(name)));
        // "string", "idmanifest" and every unknown type: the library reads the size given.
        iConsumed = iSize;
        return true;
    }

    CByteSource& m_source;
    CDecodeJob& m_job;
    size_t m_uMaxName = 31;
};

// Scan lines stored together in one chunk for a compression code. Zero marks an unknown code,
// which chunkCount() turns into an invalid layout.
int linesPerChunk(int iCompression)
{
    switch (iCompression) {
    case 0: case 1: case 2: return 1;   // none, RLE, ZIPS
    case 3: case 5: return 16;          // ZIP, PXR24
    case 4: case 6: case 7: case 8: return 32; // PIZ, B44, B44A, DWAA
    case 9: return 256;                 // DWAB
    default: return 0;
    }
}

// Size of one side at a reduced level, never below 1. A side of 5 at level 1 is 2 rounded down or
// 3 rounded up; at level 3 rounding down would give 0, so it becomes 1.
qint64 levelSize(qint64 iSize, int iLevel, int iRounding)
{
    const qint64 iDivisor = qint64(1) << iLevel;
    const qint64 v = iRounding ? (iSize + iDivisor - 1) / iDivisor : iSize / iDivisor;
    return qMax<qint64>(1, v);
}

// Halves until 1 is reached and counts the full size too. A side of 5 rounded down goes 5, 2, 1
// for three levels; rounded up it goes 5, 3, 2, 1 for four.
int levelCount(qint64 iSize, int iRounding)
{
    int n = 0;
    qint64 v = iSize;
    while (v > 1) {
        v = iRounding ? (v + 1) / 2 : v / 2;
        ++n;
    }
    return n + 1;
}

// The number of chunks the offset table holds; 0 when the layout is not valid.
qint64 chunkCount(const SExrHeader& h, qint64 w, qint64 hgt)
{
    if (!h.bTiled) {
        const int iLines = linesPerChunk(h.iCompression);
        // The last chunk may be partly filled, so the division rounds up: 100 lines in chunks of
        // 16 make 7.
        return iLines ? (hgt + iLines - 1) / iLines : 0;
    }
    if (h.uTileW == 0 || h.uTileH == 0 || h.iLevelMode > 2 || h.iRounding > 1)
        return 0;
    // Partial tiles at the right and bottom count as whole ones: 100 x 60 in tiles of 64 x 64
    // needs 2 x 1.
    auto tiles = [&](qint64 lw, qint64 lh) { return ((lw + h.uTileW - 1) / h.uTileW) * ((lh + h.uTileH - 1) / h.uTileH); };
    if (h.iLevelMode == 0)
        return tiles(w, hgt);
    qint64 iCount = 0;
    if (h.iLevelMode == 1) {
        // Both sides shrink together, so the longer one sets the number of levels. 100 x 60
        // rounded down has 7 levels; with 64 x 64 tiles the first needs 2 and the others 1 each, 8
        // in all.
        const int n = levelCount(qMax(w, hgt), h.iRounding);
        // Counting stops once the limit is passed, since decodeExr() refuses the file then
        // whatever the exact total.
        for (int l = 0; l < n && iCount <= kMaxChunks; ++l)
            iCount += tiles(levelSize(w, l, h.iRounding), levelSize(hgt, l, h.iRounding));
        return iCount;
    }
    // Width and height shrink independently, so each width level pairs with each height level. 100
    // x 60 rounded down gives 7 x 6 = 42 levels.
    const int nx = levelCount(w, h.iRounding), ny = levelCount(hgt, h.iRounding);
    for (int ly = 0; ly < ny && iCount <= kMaxChunks; ++ly)
        for (int lx = 0; lx < nx && iCount <= kMaxChunks; ++lx)
            iCount += tiles(levelSize(w, lx, h.iRounding), levelSize(hgt, ly, h.iRounding));
    return iCount;
}

// FreeImage reads the file through these, from our source. OpenEXR takes every read as
// complete, so the bytes past the end of the file read as zeros (which end any header).
unsigned DLL_CALLCONV readProc(void* pBuffer, unsigned uSize, unsigned uCount, fi_handle handle)
{
    auto* pSource = static_cast<CByteSource*>(handle);
    const qint64 iWanted = qint64(uSize) * uCount;
    // A cancelled read also reaches the library as zeros, which is why decodeExr() asks about a
    // cancel after loading.
    const qint64 iRead = pSource->read(pBuffer, iWanted);
    if (iRead < iWanted)
        std::memset(static_cast<char*>(pBuffer) + iRead, 0, size_t(iWanted - iRead));
    // Reports whole items, as fread() does, and avoids dividing by an item size of zero.
    return uSize ? unsigned(iRead / uSize) : 0;
}

// The handle is used for loading, so writing reports zero items.
unsigned DLL_CALLCONV writeProc(void*, unsigned, unsigned, fi_handle) { return 0; }

// Follows fseek(): 0 on success, -1 on failure. A target outside the source leaves the position
// unchanged.
int DLL_CALLCONV seekProc(fi_handle handle, long iOffset, int iOrigin)
{
    auto* pSource = static_cast<CByteSource*>(handle);
    const qint64 iBase = iOrigin == SEEK_CUR ? pSource->tell() : iOrigin == SEEK_END ? pSource->size() : 0;
    return pSource->seek(iBase + iOffset) ? 0 : -1;
}

long DLL_CALLCONV tellProc(fi_handle handle) { return long(static_cast<CByteSource*>(handle)->tell()); }

// The library's message handler gets no context argument, so this pointer leads a message to the
// decode running on the same thread. While it is null, messages are dropped.
thread_local QString* t_pFreeImageMessage = nullptr;

void DLL_CALLCONV onMessage(FREE_IMAGE_FORMAT, const char* pMessage)
{
    if (t_pFreeImageMessage && t_pFreeImageMessage->isEmpty() && pMessage)
        *t_pFreeImageMessage = QString::fromLocal8Bit(pMessage).trimmed();
}

// Unloads the bitmap on the early returns of decodeExr(); on success release() passes that duty to
// out.owner.
struct SBitmapDeleter {
    void operator()(FIBITMAP* p) const
    {
        if (p)
            FreeImage_Unload(p);
    }
};

} // namespace

// Checks come before the work they guard: header, window and channels, then the memory budget,
// then the offset table, and only then does FreeImage get the source. On failure out may already
// hold the full size, but no picture.
bool decodeExr(CByteSource& source, CDecodeJob& job, SDecoded& out)
{
    SExrHeader h;
    CHeaderWalk walk(source, job);
    if (!walk.walk(h))
        return false;
    if (h.x0 > h.x1 || h.y0 > h.y1 || qAbs(h.x0) > kMaxCoordinate || qAbs(h.y0) > kMaxCoordinate || qAbs(h.x1) > kMaxCoordinate
        || qAbs(h.y1) > kMaxCoordinate)
        return job.failDamaged(QStringLiteral("its data window is not valid"));
    // Both edges are inclusive: 0 to 1919 is a width of 1920.
    const qint64 w = h.x1 - h.x0 + 1, hgt = h.y1 - h.y0 + 1;
    if (!sideAccepted(w) || !sideAccepted(hgt))
        return job.failSide(w, hgt);
    // Names must match exactly, so a layered channel such as "left.R" does not count as "R".
    auto has = [&](const char* pName) {
        for (const SChannel& c : h.channels)
            if (c.name == pName)
                return true;
        return false;
    };
    // The two chroma channels may be stored at reduced resolution; for other channels subsampling
    // is refused.
    for (const SChannel& c : h.channels)
        if ((c.iXSampling != 1 || c.iYSampling != 1) && c.name != "RY" && c.name != "BY")
            return job.failUnsupported(QStringLiteral("an OpenEXR picture with subsampled channels"));
    // FreeImage's picture: float RGB(A), or float grey; luminance-chroma goes through RGBA halves.
    qint64 iPerPixel = 0;
    // One of the three colours is enough. Four floats take 16 bytes and three take 12; luminance
    // with chroma takes 16 for the result plus 8 for four halves.
    if (has("R") || has("G") || has("B"))
        iPerPixel = has("A") ? 16 : 12;
    else if (has("Y"))
        iPerPixel = has("RY") || has("BY") ? 16 + 8 : 4;
    else
        return job.failUnsupported(QStringLiteral("an OpenEXR picture without colour or luminance channels"));
    qint64 iChannelBytes = 0;
    for (const SChannel& c : h.channels)
        iChannelBytes += c.iType == 1 ? 2 : 4;
    // An unknown compression counts as one line here, because chunkCount() refuses it only after
    // the budget check.
    const qint64 iChunkLines = h.bTiled ? h.uTileH : qMax(1, linesPerChunk(h.iCompression));
    // Tiled files count four tiles plus two full-width rows of tiles; others count one chunk of
    // lines.
    const qint64 iChunkPixels = h.bTiled ? qint64(h.uTileW) * h.uTileH * 4 + w * qMin<qint64>(h.uTileH, hgt) * 2 : w * iChunkLines;
    const qint64 iPixels = w * hgt;
    out.iFullWidth = int(w);
    out.iFullHeight = int(hgt);
    // The 3 extra bytes per pixel are for an 8-bit three-channel picture. For 1000 x 1000 with R,
    // G and B as halves and ZIP, that is 15,000,000 bytes plus 4 x 16,000 x 6 = 384,000 for
    // chunks, then the previews and the header.
    if (!job.admit(iPixels * (iPerPixel + 3) + 4 * iChunkPixels * iChannelBytes + h.iPreviewBytes + h.iEnd, int(w), int(hgt)))
        return false;

    const qint64 iChunks = chunkCount(h, w, hgt);
    if (iChunks <= 0)
        return job.failDamaged(QStringLiteral("its compression or tiling is not valid"));
    // The table must fit in the rest of the file before a buffer of its size is allocated.
    if (iChunks > kMaxChunks || iChunks * 8 > source.size() - h.iEnd)
        return job.failIncomplete();
    // Every chunk must lie in the file.
    {
        std::vector<uchar> table(size_t(iChunks * 8));
        if (!source.seek(h.iEnd) || !source.readExact(table.data(), iChunks * 8))
            return source.cancelled() ? job.failCancelled() : job.failIncomplete();
        // Chunks start after the table. An offset of zero therefore fails the test below and the
        // file is reported as incomplete.
        const qint64 iFirst = h.iEnd + iChunks * 8;
        for (qint64 i = 0; i < iChunks; ++i) {
            // Joined as unsigned, so an offset with its top bit set fails the upper bound instead
            // of turning negative.
            const quint64 uOffset = quint64(le32(&table[size_t(8 * i)])) | (quint64(le32(&table[size_t(8 * i + 4)])) << 32);
            if (uOffset < quint64(iFirst) || uOffset >= quint64(source.size()))
                return job.failIncomplete();
        }
    }

    FreeImageIO io;
    io.read_proc = readProc;
    io.write_proc = writeProc;
    io.seek_proc = seekProc;
    io.tell_proc = tellProc;
    QString sMessage;
    // The earlier target is kept and put back after loading, so a decode nested on the same thread
    // does not lose the outer one's messages. Restoring also keeps the pointer from outliving
    // sMessage.
    QString* pOuter = t_pFreeImageMessage;
    t_pFreeImageMessage = &sMessage;
    static std::once_flag once;
    // The handler is global to FreeImage, so one registration serves all threads.
    std::call_once(once, [] { FreeImage_SetOutputMessage(onMessage); });
    // Reading the table left the source beyond the header, and the library must start at the first
    // byte.
    source.seek(0);
    std::unique_ptr<FIBITMAP, SBitmapDeleter> dib(FreeImage_LoadFromHandle(FIF_EXR, &io, &source, 0));
    t_pFreeImageMessage = pOuter;
    // Asked before the bitmap is judged, since the zeros that follow a cancel need not stop the
    // library from returning one.
    if (source.cancelled())
        return job.failCancelled();
    // A message counts as failure even when there is a bitmap, so a partly decoded picture is not
    // passed on.
    if (!dib || !FreeImage_HasPixels(dib.get()) || !sMessage.isEmpty())
        return job.failDamaged(sMessage);
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib.get());
    const int iW = int(FreeImage_GetWidth(dib.get())), iH = int(FreeImage_GetHeight(dib.get()));
    // The budget was granted for the header's size, and the matrix below takes the pixels as
    // 32-bit floats, so both must hold.
    if (iW != w || iH != hgt || (type != FIT_RGBF && type != FIT_RGBAF && type != FIT_FLOAT))
        return job.failDamaged(QStringLiteral("its picture is not what its header says"));
    // The rows are turned top down in place and the picture is handed on without a copy.
    const unsigned uPitch = FreeImage_GetPitch(dib.get());
    auto* pBits = FreeImage_GetBits(dib.get());
    std::vector<uchar> swap(uPitch);
    // FreeImage stores the bottom row first. Swapping pairs up to the middle needs one spare row;
    // with 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
    for (int y = 0; y < iH / 2; ++y) {
        uchar* a = pBits + size_t(y) * uPitch;
        uchar* b = pBits + size_t(iH - 1 - y) * uPitch;
        std::memcpy(swap.data(), a, uPitch);
        std::memcpy(a, b, uPitch);
        std::memcpy(b, swap.data(), uPitch);
    }
    const int iChannels = type == FIT_FLOAT ? 1 : type == FIT_RGBF ? 3 : 4;
    // The matrix borrows the bitmap's memory, and the pitch is its row step because rows may be
    // padded.
    out.hdr = cv::Mat(iH, iW, CV_32FC(iChannels), pBits, uPitch);
    // Ownership moves to out.owner, which must live as long as any matrix that shares these
    // pixels.
    out.owner = std::shared_ptr<void>(dib.release(), [](void* p) { FreeImage_Unload(static_cast<FIBITMAP*>(p)); });
    return true;
}

} // namespace Kelm
