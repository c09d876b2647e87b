// PNG through libpng, transformed by libpng itself into blue-green-red rows of the picture:
// palettes and grey expanded, 16 bits cut to their high byte, alpha dropped. Only the chunks
// the program uses are read (the ICC profile); text and other metadata chunks are skipped.
#include "kelm/objects/decoding/CByteSource.h"
#include "kelm/objects/decoding/CDecodeJob.h"
#include "kelm/objects/decoding/FormatDecoders.h"

#include <QByteArray>

#include <csetjmp>
#include <cstring>
#include <memory>

#include <png.h>

namespace Kelm {

namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 16u << 20;

struct SPngState {
    CByteSource* pSource = nullptr;
    CDecodeJob* pJob = nullptr;
    bool bIncomplete = false;
    bool bCancelled = false;
    char message[256] = {};
};

void onError(png_structp png, png_const_charp pMessage)
{
    auto* s = static_cast<SPngState*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", pMessage ? pMessage : "");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readData(png_structp png, png_bytep pData, png_size_t uLength)
{
    auto* s = static_cast<SPngState*>(png_get_io_ptr(png));
    if (s->pSource->read(pData, qint64(uLength)) != qint64(uLength)) {
        s->bCancelled = s->pSource->cancelled();
        s->bIncomplete = !s->bCancelled;
        png_error(png, "the file ends early");
    }
}

// Everything that libpng may leave by a long jump: no object with a destructor lives here.
bool run(SPngState& s, png_structp png, png_infop info, SDecoded& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &s, readData);
    png_set_user_limits(png, kMaxDecodeSide, kMaxDecodeSide);
    png_set_chunk_cache_max(png, 256);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // The chunks' own checksums are checked; the deflate stream's second one is not (it costs a
    // twentieth of the decode and guards the same data).
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // Metadata chunks are not read at all (a text chunk may inflate to megabytes).
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0hIST\0pCAL\0sCAL\0tIME\0oFFs\0pHYs\0sBIT\0bKGD\0tRNS\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, int(sizeof kSkipped / 5));
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int iDepth = 0, iColour = 0, iInterlace = 0;
    png_get_IHDR(png, info, &w, &h, &iDepth, &iColour, &iInterlace, nullptr, nullptr);
    CDecodeJob& job = *s.pJob;
    if (!sideAccepted(w) || !sideAccepted(h))
        return job.failSide(w, h);
    out.iFullWidth = int(w);
    out.iFullHeight = int(h);
    out.bGrey = !(iColour & PNG_COLOR_MASK_COLOR);
    png_charp pName = nullptr;
    int iCompression = 0;
    png_bytep pProfile = nullptr;
    png_uint_32 uProfile = 0;
    if (png_get_iCCP(png, info, &pName, &iCompression, &pProfile, &uProfile) && pProfile && uProfile > 0)
        out.profile = QByteArray(reinterpret_cast<const char*>(pProfile), int(uProfile));

    const qint64 iFileRow = qint64(w) * 8; // the widest stored row: 16-bit RGBA
    if (!job.admit(qint64(w) * h * 3 + 3 * iFileRow + (1 << 20), int(w), int(h)))
        return false;
    // Deflate packs at most 1032 bytes into one: a shorter file cannot hold the picture.
    const int iChannels = png_get_channels(png, info);
    const qint64 iStored = qint64(h) * ((qint64(w) * iChannels * iDepth + 7) / 8 + 1);
    if (s.pSource->size() < iStored / 1032)
        return job.failIncomplete();
    if (iColour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (iColour == PNG_COLOR_TYPE_GRAY && iDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (iDepth == 16)
        png_set_strip_16(png);
    if (iColour & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    if (!(iColour & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    const int iPasses = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(w) * 3)
        return job.failDamaged(QStringLiteral("its picture layout cannot be read"));

    out.image.create(int(h), int(w), CV_8UC3);
    for (int iPass = 0; iPass < iPasses; ++iPass)
        for (int y = 0; y < int(h); ++y) {
            if ((y & 31) == 0 && job.cancelled()) {
                s.bCancelled = true;
                png_error(png, "cancelled");
            }
            png_read_row(png, out.image.ptr(y), nullptr);
        }
    return true;
}

struct SPngStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~SPngStructs()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

} // namespace

bool decodePng(CByteSource& source, CDecodeJob& job, SDecoded& out)
{
    SPngState state;
    state.pSource = &source;
    state.pJob = &job;
    SPngStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (structs.png)
        structs.info = png_create_info_struct(structs.png);
    if (!structs.png || !structs.info)
        return job.fail(DECODE_NO_MEMORY, QStringLiteral("There is not enough memory to open \"%1\".").arg(job.name()));
    source.seek(0);
    if (run(state, structs.png, structs.info, out))
        return true;
    out.image.release();
    if (job.code() != DECODE_OK)
        return false;
    if (state.bCancelled || source.cancelled())
        return job.failCancelled();
    if (state.bIncomplete)
        return job.failIncomplete();
    return job.failDamaged(QString::fromLatin1(state.message));
}

} // namespace Kelm
