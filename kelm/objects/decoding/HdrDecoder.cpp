// Radiance HDR (RGBE): flat, old and new run-length scanlines, in any of the eight scan
// orders of the resolution line (given on as an orientation). The pixels stay RGBE, four bytes
// each, until they are tone-mapped.
#include "kelm/objects/decoding/CBlockReader.h"
#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"

#include <QByteArray>
#include <QList>

#include <cstring>
#include <vector>

namespace Kelm {

namespace {

constexpr qint64 kMaxHeaderBytes = 1 << 16;

// A header line without its end, or false at the end of the data or past the header's limit.
bool readLine(CByteSource& source, QByteArray& line)
{
    line.clear();
    for (;;) {
        const int c = source.getByte();
        if (c < 0 || source.tell() > kMaxHeaderBytes)
            return false;
        if (c == '\n')
            return true;
        line += char(c);
    }
}

// "-Y 480 +X 640" and its seven other orders; the orientation that turns the stored scanlines
// (rows in file order) upright.
bool parseResolution(const QByteArray& line, int& iScanlines, int& iLength, int& iOrientation)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() != 4)
        return false;
    auto axis = [](const QByteArray& w, char& cAxis, bool& bPlus) {
        if (w.size() != 2 || (w[0] != '+' && w[0] != '-') || (w[1] != 'X' && w[1] != 'Y'))
            return false;
        bPlus = w[0] == '+';
        cAxis = w[1];
        return true;
    };
    auto count = [](const QByteArray& w, int& n) {
        if (w.isEmpty() || w.size() > 9)
            return false;
        for (char c : w)
            if (c < '0' || c > '9')
                return false;
        n = w.toInt();
        return n > 0;
    };
    char cMajor = 0, cMinor = 0;
    bool bMajorPlus = false, bMinorPlus = false;
    if (!axis(words[0], cMajor, bMajorPlus) || !axis(words[2], cMinor, bMinorPlus) || cMajor == cMinor
        || !count(words[1], iScanlines) || !count(words[3], iLength))
        return false;
    if (cMajor == 'Y') {
        // Scanlines are rows: -Y top down, +Y bottom up; +X left to right.
        iOrientation = !bMajorPlus ? (bMinorPlus ? 1 : 2) : (bMinorPlus ? 4 : 3);
    } else {
        // Scanlines are columns.
        iOrientation = bMajorPlus ? (!bMinorPlus ? 5 : 8) : (!bMinorPlus ? 6 : 7);
    }
    return true;
}

// One scanline of iLength RGBE pixels. False when the data is cut off or corrupt (bCorrupt).
bool readScanline(CBlockReader& source, uchar* pLine, int iLength, bool& bCorrupt)
{
    uchar head[4];
    if (!source.read(head, 4))
        return false;
    if (iLength >= 8 && iLength < 0x8000 && head[0] == 2 && head[1] == 2 && !(head[2] & 0x80)) {
        if (((head[2] << 8) | head[3]) != iLength) {
            bCorrupt = true;
            return false;
        }
        // New run lengths: each channel in turn, runs and literals.
        for (int c = 0; c < 4; ++c) {
            int x = 0;
            while (x < iLength) {
                uchar pair[2];
                if (!source.read(pair, 1))
                    return false;
                int n = pair[0];
                if (n > 128) {
                    n -= 128;
                    if (n > iLength - x || !source.read(pair + 1, 1)) {
                        bCorrupt = n > iLength - x;
                        return false;
                    }
                    for (int i = 0; i < n; ++i)
                        pLine[4 * (x + i) + c] = pair[1];
                } else {
                    if (n == 0 || n > iLength - x) {
                        bCorrupt = true;
                        return false;
                    }
                    uchar literal[128];
                    if (!source.read(literal, n))
                        return false;
                    for (int i = 0; i < n; ++i)
                        pLine[4 * (x + i) + c] = literal[i];
                }
                x += n;
            }
        }
        return true;
    }
    // Flat pixels, where (1, 1, 1, n) repeats the pixel before it n times (shifted by 8 bits
    // for each repeat that follows another).
    int x = 0, iShift = 0;
    bool bHave = true;
    for (;;) {
        if (!bHave && !source.read(head, 4))
            return false;
        bHave = false;
        if (head[0] == 1 && head[1] == 1 && head[2] == 1) {
            if (x == 0 || iShift > 16) {
                bCorrupt = true;
                return false;
            }
            const qint64 n = qint64(head[3]) << iShift;
            const int iCount = int(qMin<qint64>(n, iLength - x));
            for (int i = 0; i < iCount; ++i)
                std::memcpy(pLine + 4 * (x + i), pLine + 4 * (x - 1), 4);
            x += iCount;
            iShift += 8;
        } else {
            std::memcpy(pLine + 4 * x, head, 4);
            ++x;
            iShift = 0;
        }
        if (x >= iLength)
            return true;
    }
}

} // namespace

bool decodeHdr(CByteSource& source, CDecodeJob& job, SDecoded& out)
{
    source.seek(0);
    QByteArray line;
    if (!readLine(source, line) || !(line.startsWith("#?RADIANCE") || line.startsWith("#?RGBE")))
        return source.cancelled() ? job.failCancelled() : job.failDamaged(QStringLiteral("its header cannot be read"));
    for (;;) {
        if (!readLine(source, line))
            return source.cancelled() ? job.failCancelled() : job.failDamaged(QStringLiteral("its header cannot be read"));
        if (line.isEmpty())
            break;
        if (line.startsWith("FORMAT=") && line.trimmed() != "FORMAT=32-bit_rle_rgbe")
            return job.failUnsupported(QStringLiteral("a picture in %1").arg(QString::fromLatin1(line.mid(7).trimmed().left(40))));
    }
    int iScanlines = 0, iLength = 0, iOrientation = 1;
    if (!readLine(source, line) || !parseResolution(line, iScanlines, iLength, iOrientation))
        return source.cancelled() ? job.failCancelled() : job.failDamaged(QStringLiteral("its resolution line is not valid"));
    const bool bTurned = iOrientation >= 5;
    const int iUprightW = bTurned ? iScanlines : iLength, iUprightH = bTurned ? iLength : iScanlines;
    if (!sideAccepted(iScanlines) || !sideAccepted(iLength))
        return job.failSide(iUprightW, iUprightH);
    out.iFullWidth = iLength;
    out.iFullHeight = iScanlines;
    out.iOrientation = iOrientation;
    const qint64 iPixels = qint64(iLength) * iScanlines;
    if (!job.admit(iPixels * 4 + iPixels * 3, cv::Size(iLength, iScanlines), iOrientation, cv::Size(iLength, iScanlines)))
        return false;
    // Each scanline needs at least its four-byte head.
    if (source.size() - source.tell() < qint64(iScanlines) * 4)
        return job.failIncomplete();
    out.hdr.create(iScanlines, iLength, CV_8UC4);
    CBlockReader reader(source);
    for (int y = 0; y < iScanlines; ++y) {
        if ((y & 15) == 0 && job.cancelled())
            return job.failCancelled();
        bool bCorrupt = false;
        if (!readScanline(reader, out.hdr.ptr(y), iLength, bCorrupt)) {
            if (source.cancelled())
                return job.failCancelled();
            return bCorrupt ? job.failDamaged(QStringLiteral("its picture data is corrupt")) : job.failIncomplete();
        }
    }
    return true;
}

} // namespace Kelm
