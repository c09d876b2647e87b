// Camera raw through LibRaw: the embedded preview (a JPEG preview is decoded by our JPEG
// decoder, so its size is checked before it is decoded; a bitmap preview is checked against
// the budget). The raw's orientation is applied once: the preview's own EXIF orientation
// where it has one, else the raw file's.
#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

#include <libraw/libraw.h>

namespace Kelm {

namespace {

// LibRaw reads the mapped file through this; a cancel makes every read come back empty.
class CCancellableStream : public LibRaw_buffer_datastream
{
public:
    CCancellableStream(const uchar* pData, qint64 iSize, CDecodeJob& job)
        : LibRaw_buffer_datastream(const_cast<uchar*>(pData), size_t(iSize))
        , m_job(job)
    {
    }
    int read(void* pBuffer, size_t uSize, size_t uCount) override
    {
        if (m_job.cancelled())
            return 0;
        return LibRaw_buffer_datastream::read(pBuffer, uSize, uCount);
    }

private:
    CDecodeJob& m_job;
};

int onProgress(void* pData, LibRaw_progress, int, int) { return static_cast<CDecodeJob*>(pData)->cancelled() ? 1 : 0; }

// LibRaw's flip (dcraw's bits) as an EXIF orientation.
int orientationOfFlip(int iFlip)
{
    switch (iFlip) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    case 4: return 5;
    case 5: return 8;
    case 6: return 6;
    case 7: return 7;
    default: return 1;
    }
}

bool failLibRaw(CDecodeJob& job, int iError)
{
    if (job.cancelled() || iError == LIBRAW_CANCELLED_BY_CALLBACK)
        return job.failCancelled();
    if (iError == LIBRAW_FILE_UNSUPPORTED)
        return job.failUnsupported(QStringLiteral("not a camera raw file that can be read"));
    if (iError == LIBRAW_UNSUFFICIENT_MEMORY || iError == LIBRAW_TOO_BIG)
        return job.fail(DECODE_TOO_LARGE, QStringLiteral("The picture \"%1\" needs more memory to open than is available for one picture.").arg(job.name()));
    if (iError == LIBRAW_IO_ERROR)
        return job.failIncomplete();
    return job.failDamaged(QString::fromLatin1(libraw_strerror(iError)));
}

bool decodePreview(LibRaw& raw, CDecodeJob& job, SDecoded& out)
{
    const libraw_thumbnail_t& t = raw.imgdata.thumbnail;
    const int iFlip = orientationOfFlip(raw.imgdata.sizes.flip);
    if (t.tformat == LIBRAW_THUMBNAIL_JPEG) {
        const QByteArray jpeg(t.thumb, int(t.tlength));
        CByteSource preview(job, jpeg);
        if (!decodeJpeg(preview, job, out))
            return false;
        if (out.iOrientation == 1)
            out.iOrientation = iFlip;
        return true;
    }
    // A bitmap preview: 8-bit RGB (or grey) rows.
    const int w = t.twidth, h = t.theight, c = t.tcolors;
    if (w <= 0 || h <= 0 || (c != 1 && c != 3) || qint64(w) * h * c > qint64(t.tlength))
        return job.failDamaged(QStringLiteral("its preview is not valid"));
    out.image.create(h, w, CV_8UC3);
    const cv::Mat stored(h, w, c == 3 ? CV_8UC3 : CV_8UC1, t.thumb);
    cv::cvtColor(stored, out.image, c == 3 ? cv::COLOR_RGB2BGR : cv::COLOR_GRAY2BGR);
    out.iFullWidth = w;
    out.iFullHeight = h;
    out.iOrientation = iFlip;
    return true;
}

} // namespace

bool decodeRaw(CByteSource& source, CDecodeJob& job, SDecoded& out)
{
    const uchar* pData = source.mapped();
    if (!pData)
        return job.fail(DECODE_UNREADABLE, QStringLiteral("The file \"%1\" cannot be read.").arg(job.name()));
    // LibRaw's own state is large; it and the file's bytes count against the budget.
    constexpr qint64 kLibRawBytes = qint64(64) << 20;
    if (kLibRawBytes + source.size() > job.budget())
        return job.fail(DECODE_TOO_LARGE, QStringLiteral("The camera raw file \"%1\" is too large to open.").arg(job.name()));
    std::unique_ptr<LibRaw> raw(new LibRaw(LIBRAW_OPIONS_NO_DATAERR_CALLBACK));
    raw->set_progress_handler(onProgress, &job);
    CCancellableStream stream(pData, source.size(), job);
    int iError = raw->open_datastream(&stream);
    if (iError != LIBRAW_SUCCESS)
        return failLibRaw(job, iError);
    const libraw_thumbnail_t& t = raw->imgdata.thumbnail;
    if (t.tlength > 0 && qint64(t.tlength) <= source.size()) {
        // The preview's bytes are read whole (and copied for the JPEG decoder) beside LibRaw's
        // state; a bitmap preview (known by its size only after it is read) is checked then.
        job.hold(kLibRawBytes + 2 * qint64(t.tlength));
        iError = raw->unpack_thumb();
        if (job.cancelled())
            return job.failCancelled();
        if (iError == LIBRAW_SUCCESS && t.tformat == LIBRAW_THUMBNAIL_BITMAP
            && (!sideAccepted(t.twidth) || !sideAccepted(t.theight) || !job.admit(qint64(t.twidth) * t.theight * 3, t.twidth, t.theight)))
            return job.code() != DECODE_OK ? false : job.failDamaged(QStringLiteral("its preview is not valid"));
        if (iError == LIBRAW_SUCCESS && (t.tformat == LIBRAW_THUMBNAIL_JPEG || t.tformat == LIBRAW_THUMBNAIL_BITMAP))
            return decodePreview(*raw, job, out);
    }
    // The raw data itself is not developed: a hostile file can make LibRaw's development run
    // for seconds on data that is not there.
    return job.failUnsupported(QStringLiteral("a camera raw file without an embedded preview"));
}

} // namespace Kelm
