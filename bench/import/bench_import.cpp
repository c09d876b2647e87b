// The importer's decoding speed and memory, beside FreeImage's plain load of the same file
// measured by turns in the same run (medians; a noisy machine is compared by ratios).
// 1. Decoding at full size on one core, of a 40-megapixel file of each format the speed
//    promise covers (BMP, GIF, PNG, TIFF, baseline JPEG): target at least 50 megapixels a second.
// 2. Opening (the screen fit to 2000 x 900 with reduced JPEG decoding) 24- and 48-megapixel
//    JPEGs with and without a colour profile: targets 0.5 and 0.35 times the plain load, and a
//    peak at most 40 MB above the screen picture.
// 3. How long a cancel takes to end a decode in each mode.
//   bench_import [--quick]

#include "kelm/objects/ImageDecoder.h"
#include "tests/kelm/objects/PictureFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <FreeImage.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace Kelm;

namespace {

using Clock = std::chrono::steady_clock;

// Steady clock, so a change of the system time during a run cannot bend a duration; the double
// keeps fractions of a millisecond.
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The resident high-water mark of the process in MB, and its reset.
double highWaterMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    // The kernel writes the mark as text in kB: mid(6) drops the six characters of "VmHWM:",
    // trimming drops the padding, and the first word is the number. "VmHWM:   204800 kB" gives
    // 204800 / 1024 = 200 MB. An unreadable file or an absent line gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    // The second field of statm is the resident set in pages, counted here as 4096 bytes each:
    // 51200 pages give 200 MB. The unit matches highWaterMb(), so the two can be subtracted.
    return status.readAll().split(' ').value(1).toDouble() * 4096.0 / (1 << 20);
}

void resetHighWater()
{
    // Writing 5 to clear_refs makes the kernel lower VmHWM to the present resident size. The write
    // reaches the kernel at the latest when the QFile closes on return, before the caller takes
    // its next reading. If the file cannot be opened, the old mark simply stays.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Takes a copy, so sorting leaves the caller's list in its order of measurement. The list must not
// be empty. With 5 values it returns the third smallest; an even count would give the upper of the
// two middle ones.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sample photo enlarged (as the save benchmark makes its file), optionally with fine grain
// so that it codes like a camera's photo (a 48-megapixel JPEG of about 12 MB).
cv::Mat photo(const cv::Mat& sample, cv::Size size, double dGrain = 6.0)
{
    cv::Mat big;
    cv::resize(sample, big, size, 0, 0, cv::INTER_CUBIC);
    if (dGrain > 0.0) {
        // 8-bit noise cannot be negative, so the grain is centred on 128 and the sum takes 128 off
        // again, which keeps the mean brightness: a pixel of 200 with grain 131 becomes 203.
        // Results saturate at 0 and 255. A grain of 0 skips this and leaves the smooth
        // enlargement.
        cv::Mat grain(size, CV_8UC3);
        cv::randn(grain, cv::Scalar::all(128), cv::Scalar::all(dGrain));
        cv::addWeighted(big, 1.0, grain, 1.0, -128.0, big);
    }
    return big;
}

// The caller owns the returned bitmap and must unload it. Only 8 bits is treated specially; other
// values of iBits give the 24-bit bitmap.
FIBITMAP* bitmapOf(const cv::Mat& bgr, int iBits)
{
    FIBITMAP* pDib = FreeImage_Allocate(bgr.cols, bgr.rows, 24);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(FreeImage_GetScanLine(pDib, unsigned(bgr.rows - 1 - y)), bgr.ptr(y), size_t(bgr.cols) * 3);
    if (iBits == 8) {
        // Quantizing makes a new palette bitmap, so the 24-bit source is released here and only
        // the new one is passed on.
        FIBITMAP* p8 = FreeImage_ColorQuantize(pDib, FIQ_WUQUANT);
        FreeImage_Unload(pDib);
        return p8;
    }
    return pDib;
}

bool saveAs(const cv::Mat& bgr, FREE_IMAGE_FORMAT fif, int iBits, int iFlags, const QString& sPath, const QByteArray& icc = QByteArray())
{
    FIBITMAP* pDib = bitmapOf(bgr, iBits);
    // FreeImage copies the profile into the bitmap, so the caller's bytes need not outlive the
    // call; the const_cast only satisfies its non-const parameter.
    if (!icc.isEmpty())
        FreeImage_CreateICCProfile(pDib, const_cast<char*>(icc.constData()), long(icc.size()));
    const bool bOk = FreeImage_Save(fif, pDib, QFile::encodeName(sPath).constData(), iFlags);
    FreeImage_Unload(pDib);
    return bOk;
}

// The reference for the ratios: flags of 0 ask for FreeImage's default load, and the unload counts
// towards the measured time.
void plainLoad(FREE_IMAGE_FORMAT fif, const QString& sPath)
{
    FIBITMAP* pDib = FreeImage_Load(fif, QFile::encodeName(sPath).constData(), 0);
    if (pDib)
        FreeImage_Unload(pDib);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool bQuick = app.arguments().contains(QStringLiteral("--quick"));
    // Odd counts, so that median() returns a true middle value.
    const int iRuns = bQuick ? 3 : 5;
    QTemporaryDir dir;
    const SDecodeResult sample = decodeImageFile(QStringLiteral(FENNIC_SAMPLES_DIR "/rocket.jpg"));
    if (sample.iCode < 0 || !dir.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(sample.sMessage));
        return 1;
    }

    // 1. Full-size decoding on one core.
    {
        const cv::Size size(8000, 5000);
        const cv::Mat picture = photo(sample.image, size);
        struct SKind {
            const char* pName;
            FREE_IMAGE_FORMAT fif;
            int iBits;
            int iFlags;
        };
        // iFlags is passed on to FreeImage_Save, so its meaning depends on the format: a
        // compression mode for PNG and TIFF, the quality for JPEG. GIF holds at most 256 colours
        // and therefore gets the 8-bit bitmap.
        const SKind kinds[] = { { "BMP 24-bit", FIF_BMP, 24, 0 },          { "BMP 8-bit palette", FIF_BMP, 8, 0 },
                                { "GIF", FIF_GIF, 8, 0 },                  { "PNG 24-bit", FIF_PNG, 24, PNG_Z_DEFAULT_COMPRESSION },
                                { "TIFF 24-bit", FIF_TIFF, 24, TIFF_NONE }, { "TIFF LZW", FIF_TIFF, 24, TIFF_LZW },
                                { "JPEG baseline q90", FIF_JPEG, 24, 90 } };
        std::printf("1. Full-size decode of %d x %d (%.0f megapixels) on one core, medians of %d runs by turns\n", size.width,
                    size.height, size.area() / 1e6, iRuns);
        std::printf("   %-20s %10s %10s %12s %8s\n", "format", "ours ms", "MP/s", "FreeImage ms", "ratio");
        for (const SKind& k : kinds) {
            // One name serves all formats, each file replacing the last, and it has no extension
            // that would tell the decoder the format.
            const QString sPath = dir.filePath(QStringLiteral("speed"));
            if (!saveAs(picture, k.fif, k.iBits, k.iFlags, sPath))
                continue;
            // Limits OpenCV to one thread for the timed runs only; the -1 after the loop restores
            // its default, so the next format's quantizing and saving and the later sections are
            // not held to it.
            cv::setNumThreads(1);
            std::vector<double> ours, theirs;
            decodeImageFile(sPath); // warm the file cache
            for (int i = 0; i < iRuns; ++i) {
                auto t0 = Clock::now();
                const SDecodeResult r = decodeImageFile(sPath);
                ours.push_back(msSince(t0));
                if (r.iCode < 0)
                    std::printf("   %s: %s\n", k.pName, qPrintable(r.sMessage));
                t0 = Clock::now();
                plainLoad(k.fif, sPath);
                theirs.push_back(msSince(t0));
            }
            cv::setNumThreads(-1);
            const double dOurs = median(ours), dTheirs = median(theirs);
            // Pixels / 1000 / milliseconds equals megapixels a second: 40,000,000 pixels in 800 ms
            // give 40000 / 800 = 50, just the target.
            std::printf("   %-20s %10.1f %10.1f %12.1f %8.2f\n", k.pName, dOurs, size.area() / 1e3 / dOurs, dTheirs, dOurs / dTheirs);
        }
    }

    // 2. Opening at the screen size.
    {
        const QByteArray icc = PictureFiles::wideGamutProfile(); // Adobe RGB primaries, as cameras embed
        std::printf("\n2. Open (fit to 2000 x 900, reduced JPEG decoding) against FreeImage's plain load, medians of %d runs by turns\n"
                    "   (smooth: the sample photo enlarged; grainy: with grain of a camera's photo)\n", iRuns);
        std::printf("   %-28s %9s %12s %7s %8s %14s\n", "file", "open ms", "FreeImage ms", "ratio", "target", "peak above pic");
        for (const cv::Size size : { cv::Size(6000, 4000), cv::Size(8000, 6000) }) {
            for (const bool bGrain : { false, true }) {
                const cv::Mat picture = photo(sample.image, size, bGrain ? 6.0 : 0.0);
                for (const bool bProfile : { false, true }) {
                    const QString sPath = dir.filePath(QStringLiteral("open.jpg"));
                    if (!saveAs(picture, FIF_JPEG, 24, 92, sPath, bProfile ? icc : QByteArray()))
                        return 1;
                    SDecodeOptions options;
                    options.iFitWidth = 2000;
                    options.iFitHeight = 900;
                    options.bFastReduce = true;
                    // One untimed call of each decoder first, so that reading the file from disk
                    // and first-use costs stay out of the medians.
                    decodeImageFile(sPath, options);
                    plainLoad(FIF_JPEG, sPath);
                    std::vector<double> ours, theirs, peaks;
                    for (int i = 0; i < iRuns; ++i) {
                        // The order matters: the mark is lowered first, then the base is read, so
                        // the peak read after the decode belongs to this decode alone.
                        resetHighWater();
                        const double dBase = residentMb();
                        auto t0 = Clock::now();
                        SDecodeResult r = decodeImageFile(sPath, options);
                        ours.push_back(msSince(t0));
                        // Read before plainLoad(), whose full-size bitmap would raise the mark.
                        // The finished picture is taken off at 3 bytes a pixel, so what remains is
                        // working memory: a 1350 x 900 result would account for about 3.5 MB.
                        peaks.push_back(highWaterMb() - dBase - r.image.total() * 3.0 / (1 << 20));
                        // For a file with a profile, a decode that skipped the conversion counts
                        // as failed, since its time would not include the work this row is meant
                        // to show.
                        if (r.iCode < 0 || (bProfile && !r.bProfileConverted))
                            std::printf("   failed: %s\n", qPrintable(r.sMessage));
                        // Frees our picture now, so that it does not occupy memory while FreeImage
                        // is timed.
                        r.image.release();
                        t0 = Clock::now();
                        plainLoad(FIF_JPEG, sPath);
                        theirs.push_back(msSince(t0));
                    }
                    const double dOurs = median(ours), dTheirs = median(theirs);
                    const QString sName = QStringLiteral("%1 MP %2%3").arg(size.area() / 1000000).arg(bGrain ? QStringLiteral("grainy") : QStringLiteral("smooth"))
                                              .arg(bProfile ? QStringLiteral(" + profile") : QString());
                    std::printf("   %-28s %9.1f %12.1f %7.2f %8s %11.1f MB\n", qPrintable(sName), dOurs, dTheirs, dOurs / dTheirs,
                                size.width == 6000 ? "<= 0.50" : "<= 0.35", median(peaks));
                }
            }
        }
    }

    // 3. Cancel latency: the time from the cancel to the decode's end, in each mode.
    {
        const cv::Mat picture = photo(sample.image, cv::Size(8000, 6000));
        std::printf("\n3. Cancel latency (worst of %d cancels at spread times), 48-megapixel files\n", iRuns * 2);
        struct SFile {
            const char* pName;
            FREE_IMAGE_FORMAT fif;
            int iFlags;
        };
        // For JPEG the quality and the progressive flag travel in one integer, hence the bitwise
        // or.
        for (const SFile& f : { SFile { "JPEG", FIF_JPEG, 92 }, SFile { "JPEG progressive", FIF_JPEG, 92 | JPEG_PROGRESSIVE },
                                SFile { "PNG", FIF_PNG, 0 }, SFile { "TIFF LZW", FIF_TIFF, TIFF_LZW }, SFile { "BMP", FIF_BMP, 0 } }) {
            const QString sPath = dir.filePath(QStringLiteral("cancel"));
            if (!saveAs(picture, f.fif, 24, f.iFlags, sPath))
                continue;
            // Mode 0 leaves the options at their defaults for a full-size decode; modes 1 and 2
            // ask for the reduced decode, fitted to the screen and to an icon.
            for (int iMode = 0; iMode < 3; ++iMode) {
                SDecodeOptions options;
                if (iMode > 0) {
                    options.iFitWidth = iMode == 1 ? 2000 : 500;
                    options.iFitHeight = iMode == 1 ? 900 : 500;
                    options.bFastReduce = true;
                }
                auto t0 = Clock::now();
                decodeImageFile(sPath, options);
                // The uncancelled time is measured per file and mode, because the cancels below
                // are spread over it.
                const double dWhole = msSince(t0);
                double dWorst = 0.0;
                int iCancelled = 0;
                for (int i = 0; i < iRuns * 2; ++i) {
                    // A fresh flag for each try, since a set one would cancel the next decode at
                    // once. The options point at this local, so the pointer is renewed every time
                    // round.
                    std::atomic<bool> bCancel { false };
                    options.pCancel = &bCancel;
                    Clock::time_point tCancel;
                    std::thread canceller([&] {
                        // Cancels fall in the middle of equal slices, never at the very start or
                        // end: with 10 tries and a decode of 1000 ms they come after 50, 150, ...
                        // 950 ms.
                        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(dWhole * (i + 0.5) / (iRuns * 2)));
                        // Noted before the flag is set, so the latency covers the whole way from
                        // the request to the return.
                        tCancel = Clock::now();
                        bCancel.store(true);
                    });
                    const SDecodeResult r = decodeImageFile(sPath, options);
                    // Taken before the join, so that waiting for the thread is not counted. The
                    // join must still precede the use of tCancel, which is a plain variable
                    // written by that thread.
                    const auto tEnd = Clock::now();
                    canceller.join();
                    // A decode that finished before its cancel took effect has no latency and is
                    // left out; the printed count shows how many tries the worst value rests on.
                    if (r.iCode == DECODE_CANCELLED) {
                        ++iCancelled;
                        dWorst = std::max(dWorst, std::chrono::duration<double, std::milli>(tEnd - tCancel).count());
                    }
                }
                std::printf("   %-18s %-12s decode %7.1f ms, %2d cancelled, worst latency %6.1f ms (target <= 100)\n", f.pName,
                            iMode == 0 ? "full size" : iMode == 1 ? "screen fit" : "icon", dWhole, iCancelled, dWorst);
            }
        }
    }
    return 0;
}
