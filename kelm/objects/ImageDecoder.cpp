/*
 * Turns a picture file into an upright 8-bit picture, or into a result that holds a code and a
 * message. The format is found from the first bytes, with the file name as a help for camera raw,
 * and the matching decoder fills an SDecoded. Its picture then passes through tone mapping,
 * fitting, colour conversion and turning, in that order. One CDecodeJob accompanies the source and
 * these stages and gathers the error code, message, cancel state and memory figure, so it has to
 * be asked after a step fails. Exceptions for lack of memory and from OpenCV become ordinary
 * results at the outer function.
 */
#include "kelm/objects/ImageDecoder.h"

#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"
#include "kelm/objects/decoding/PictureStages.h"

#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <new>

namespace Kelm {

namespace {

enum EFormat { FORMAT_UNKNOWN, FORMAT_JPEG, FORMAT_PNG, FORMAT_BMP, FORMAT_GIF, FORMAT_TIFF, FORMAT_RAW, FORMAT_HDR, FORMAT_EXR };

// The names end up in messages and in the result's sFormat, so callers may compare them. An
// unknown format gives an empty string.
const char* formatName(EFormat format)
{
    switch (format) {
    case FORMAT_JPEG: return "JPEG";
    case FORMAT_PNG: return "PNG";
    case FORMAT_BMP: return "BMP";
    case FORMAT_GIF: return "GIF";
    case FORMAT_TIFF: return "TIFF";
    case FORMAT_RAW: return "camera raw";
    case FORMAT_HDR: return "Radiance HDR";
    case FORMAT_EXR: return "OpenEXR";
    default: return "";
    }
}

// Only the part after the last dot counts, in any case: "a.b.CR2" is looked up as "cr2". New
// entries must be lower case or they will not match.
bool isRawSuffix(const QString& sName)
{
    static const QSet<QString> kSuffixes = { "3fr", "arw", "bay", "bmq", "cap", "cine", "cr2", "cr3", "crw", "cs1", "dc2", "dcr",
                                             "dng", "drf", "dsc", "erf", "fff", "ia", "iiq", "k25", "kc2", "kdc", "mdc", "mef",
                                             "mos", "mrw", "nef", "nrw", "orf", "pef", "ptx", "pxn", "qtk", "raf", "raw", "rdc",
                                             "rw2", "rwl", "rwz", "sr2", "srf", "srw", "sti", "x3f" };
    return kSuffixes.contains(QFileInfo(sName).suffix().toLower());
}

// The length is tested first, so a short file cannot match on bytes that were not read. Because
// the signature is measured with strlen, one that contains a zero byte would be cut short; such
// signatures are compared with memcmp and an explicit length instead.
bool startsWith(const uchar* p, qint64 n, const char* pSignature, qint64 iAt = 0)
{
    const qint64 iLength = qint64(std::strlen(pSignature));
    return n >= iAt + iLength && std::memcmp(p + iAt, pSignature, size_t(iLength)) == 0;
}

// The format by the file's content (and, for camera raw files, by the name: many raw formats
// are TIFF files, and some have no signature at all).
EFormat detect(CByteSource& source, const QString& sName, QString& sOther)
{
    uchar h[32] = {};
    const qint64 n = source.read(h, sizeof h);
    // Rewinds so that the chosen decoder starts at the first byte of the file.
    source.seek(0);
    static const uchar kPng[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (n >= 3 && h[0] == 0xff && h[1] == 0xd8 && h[2] == 0xff)
        return FORMAT_JPEG;
    if (n >= 8 && std::memcmp(h, kPng, 8) == 0)
        return FORMAT_PNG;
    if (startsWith(h, n, "GIF87a") || startsWith(h, n, "GIF89a"))
        return FORMAT_GIF;
    if (n >= 18 && h[0] == 'B' && h[1] == 'M') {
        // Two letters alone are weak evidence, so the little-endian size of the info header at
        // offset 14 must be plausible too. The bytes 28 00 00 00 (hex) give 40, which is accepted.
        const quint32 uInfo = quint32(h[14]) | (quint32(h[15]) << 8) | (quint32(h[16]) << 16) | (quint32(h[17]) << 24);
        if (uInfo == 12 || (uInfo >= 16 && uInfo <= 64) || uInfo == 108 || uInfo == 124)
            return FORMAT_BMP;
    }
    if (n >= 4 && h[0] == 0x76 && h[1] == 0x2f && h[2] == 0x31 && h[3] == 0x01)
        return FORMAT_EXR;
    if (startsWith(h, n, "#?RADIANCE") || startsWith(h, n, "#?RGBE"))
        return FORMAT_HDR;
    const bool bTiff = startsWith(h, n, "II*") || (n >= 4 && std::memcmp(h, "MM\0*", 4) == 0) || startsWith(h, n, "II+")
        || (n >= 4 && std::memcmp(h, "MM\0+", 4) == 0);
    // Many raw files begin as a TIFF does, so the suffix or the "CR" mark at offset 8 decides
    // between the two.
    if (bTiff)
        return isRawSuffix(sName) || startsWith(h, n, "CR", 8) ? FORMAT_RAW : FORMAT_TIFF;
    if (startsWith(h, n, "HEAPCCDR", 6) || startsWith(h, n, "FUJIFILM") || (n >= 4 && std::memcmp(h, "\0MRM", 4) == 0)
        || startsWith(h, n, "IIRO") || startsWith(h, n, "IIRS") || startsWith(h, n, "MMOR") || startsWith(h, n, "IIU")
        || startsWith(h, n, "FOVb") || startsWith(h, n, "ftypcrx", 4))
        return FORMAT_RAW;
    // The name is trusted only after the signatures above have failed: a JPEG renamed to .nef is
    // still read as a JPEG.
    if (isRawSuffix(sName))
        return FORMAT_RAW;
    // A few formats that are not read, named so that the message says what the file is.
    if (startsWith(h, n, "RIFF") && startsWith(h, n, "WEBP", 8))
        sOther = QStringLiteral("WebP");
    else if (startsWith(h, n, "ftypheic", 4) || startsWith(h, n, "ftypheix", 4) || startsWith(h, n, "ftypmif1", 4))
        sOther = QStringLiteral("HEIF");
    else if (startsWith(h, n, "ftypavif", 4))
        sOther = QStringLiteral("AVIF");
    else if (startsWith(h, n, "8BPS"))
        sOther = QStringLiteral("Photoshop");
    else if (n >= 12 && std::memcmp(h, "\0\0\0\x0cjP  ", 8) == 0)
        sOther = QStringLiteral("JPEG 2000");
    return FORMAT_UNKNOWN;
}

// The image stays empty and the sizes 0, so callers should test iCode before they use the rest.
SDecodeResult failure(int iCode, const QString& sMessage)
{
    SDecodeResult result;
    result.iCode = iCode;
    result.sMessage = sMessage;
    return result;
}

// False means failure, with the reason in the job if the decoder set one; decode() supplies a
// general reason otherwise.
bool decodeFormat(EFormat format, CByteSource& source, CDecodeJob& job, SDecoded& decoded)
{
    switch (format) {
    case FORMAT_JPEG: return decodeJpeg(source, job, decoded);
    case FORMAT_PNG: return decodePng(source, job, decoded);
    case FORMAT_BMP: return decodeBmp(source, job, decoded);
    case FORMAT_GIF: return decodeGif(source, job, decoded);
    case FORMAT_TIFF: return decodeTiff(source, job, decoded);
    case FORMAT_RAW: return decodeRaw(source, job, decoded);
    case FORMAT_HDR: return decodeHdr(source, job, decoded);
    case FORMAT_EXR: return decodeExr(source, job, decoded);
    default: return false;
    }
}

SDecodeResult decode(const QString& sPath, const SDecodeOptions& options)
{
    // The checks go from the path to the file's content, so each cause gets its own code and
    // message before anything is opened.
    if (sPath.isEmpty())
        return failure(DECODE_NO_FILE, QStringLiteral("No picture file was given."));
    const QFileInfo info(sPath);
    const QString sName = info.fileName();
    if (!info.exists())
        return failure(DECODE_NO_FILE, QStringLiteral("The file \"%1\" does not exist.").arg(sPath));
    if (!info.isFile())
        return failure(DECODE_UNREADABLE, QStringLiteral("\"%1\" is not a picture file but a folder or device.").arg(sPath));
    if (info.size() == 0)
        return failure(DECODE_UNREADABLE, QStringLiteral("The file \"%1\" is empty.").arg(sName));

    CDecodeJob job(options, sName, QString());
    CByteSource source(job, sPath);
    // The message takes its reason from errno, so no other system call should come between the
    // failed open and this test.
    if (!source.isOpen())
        return failure(DECODE_UNREADABLE,
                       QStringLiteral("The file \"%1\" cannot be read: %2.").arg(sName, QString::fromLocal8Bit(std::strerror(errno))));
    QString sOther;
    EFormat format = detect(source, sName, sOther);
    // Asked before the format is judged: a cancelled read may deliver too few bytes, which would
    // otherwise be reported as an unsupported format.
    if (job.cancelled())
        return failure(DECODE_CANCELLED, QStringLiteral("Opening \"%1\" was cancelled.").arg(sName));
    if (format == FORMAT_UNKNOWN) {
        if (!sOther.isEmpty())
            return failure(DECODE_UNKNOWN_FORMAT, QStringLiteral("\"%1\" is a %2 picture; this format is not supported.").arg(sName, sOther));
        return failure(DECODE_UNKNOWN_FORMAT,
                       QStringLiteral("\"%1\" is not a picture in a supported format (JPEG, PNG, BMP, GIF, TIFF, camera raw, HDR, EXR).")
                           .arg(sName));
    }
    job.setFormat(QLatin1String(formatName(format)));

    SDecoded decoded;
    bool bOk = decodeFormat(format, source, job, decoded);
    // A TIFF file with a raw file's name that the raw reader does not know is read as a TIFF.
    if (!bOk && format == FORMAT_RAW && job.code() == DECODE_UNKNOWN_FORMAT) {
        uchar h[4] = {};
        source.seek(0);
        source.read(h, 4);
        if ((h[0] == 'I' && h[1] == 'I') || (h[0] == 'M' && h[1] == 'M')) {
            CDecodeJob tiffJob(options, sName, QLatin1String(formatName(FORMAT_TIFF)));
            decoded = SDecoded();
            bOk = decodeFormat(FORMAT_TIFF, source, tiffJob, decoded);
            if (bOk)
                format = FORMAT_TIFF;
            else
                return failure(tiffJob.code(), tiffJob.message());
        }
    }
    if (!bOk) {
        // A decoder may return false without setting a code. That case becomes DECODE_BROKEN, so a
        // failure is never returned with DECODE_OK.
        SDecodeResult failed = failure(job.code() != DECODE_OK ? job.code() : DECODE_BROKEN,
                                       job.code() != DECODE_OK ? job.message() : QStringLiteral("The file \"%1\" cannot be opened.").arg(sName));
        // Passed on so that a refusal for size can tell how much memory the picture would have
        // needed.
        failed.iPeakBytes = job.admittedBytes();
        return failed;
    }

    SDecodeResult result;
    result.sFormat = QLatin1String(formatName(format));
    cv::Mat image = decoded.image;
    // Floating-point pixels become the 8-bit image here, because the stages below work on that
    // one. They are released straight afterwards, so that they do not add to the memory those
    // stages take.
    if (!decoded.hdr.empty()) {
        if (!toneMap(decoded.hdr, image, job))
            return failure(job.code(), job.message());
        decoded.hdr.release();
        decoded.owner.reset();
        result.bToneMapped = true;
    }
    // Drops the second reference to the pixels, so that their memory can be freed as soon as a
    // stage replaces image.
    decoded.image.release();
    // Fitted first (to the size the full picture fits), then converted and turned: the later
    // stages work on the smaller picture.
    if (options.iFitWidth > 0 && options.iFitHeight > 0
        && !fit(image, job.fittedSize(decoded.iFullWidth, decoded.iFullHeight, decoded.iOrientation), job))
        return failure(job.code(), job.message());
    // A tone-mapped picture skips the profile. A false return only says that nothing was
    // converted; a real error shows in the job's code, which is tested next.
    if (!result.bToneMapped)
        result.bProfileConverted = convertToSrgb(image, decoded.profile, decoded.bGrey, options.iIntent, job);
    if (job.code() != DECODE_OK || !orient(image, decoded.iOrientation, job))
        return failure(job.code(), job.message());
    // Taken from the full size in the file, not from the fitted image: a 6000 by 4000 photo with a
    // quarter turn reports 4000 by 6000 however small the result is.
    const cv::Size upright = CDecodeJob::upright(cv::Size(decoded.iFullWidth, decoded.iFullHeight), decoded.iOrientation);
    result.iSourceWidth = upright.width;
    result.iSourceHeight = upright.height;
    result.image = image;
    result.iPeakBytes = job.admittedBytes();
    return result;
}

} // namespace

SDecodeResult decodeImageFile(const QString& sPath, const SDecodeOptions& options)
{
    // Locals of decode() are already destroyed when a handler runs, so the messages derive the
    // file name from the path again. Exceptions of other types pass through to the caller.
    try {
        return decode(sPath, options);
    } catch (const std::bad_alloc&) {
        return failure(DECODE_NO_MEMORY, QStringLiteral("There is not enough memory to open \"%1\".").arg(QFileInfo(sPath).fileName()));
    } catch (const cv::Exception& e) {
        // OpenCV reports a failed allocation with its own exception, so it is sorted out here to
        // give the same code as std::bad_alloc.
        return e.code == cv::Error::StsNoMem
            ? failure(DECODE_NO_MEMORY, QStringLiteral("There is not enough memory to open \"%1\".").arg(QFileInfo(sPath).fileName()))
            : failure(DECODE_BROKEN, QStringLiteral("The picture \"%1\" cannot be converted: %2").arg(QFileInfo(sPath).fileName(), QString::fromStdString(e.msg)));
    }
}

} // namespace Kelm
