#pragma once

// What the benchmarks share: timing, medians, timing by turns beside a reference blur, the peak
// memory a run adds, a sample picture of a given size, and the 24-megapixel JPEG the save
// benchmarks read with FreeImage's plain decode and encode as their reference.

#include "kelm/objects/ImageDecoder.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <FreeImage.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace bench {

inline double msOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct STiming {
    double dFirst;  // the first run
    double dMedian; // the median of the runs after it
    double dBlur;   // the median of the reference blurs run between them
    double ratio() const { return dMedian / dBlur; }
};

// Runs f, then iRuns times the reference (one cv::GaussianBlur of the picture, sigma 3) and f
// by turns, so that both see the same load on a noisy machine.
inline STiming byTurns(int iRuns, const cv::Mat& picture, const std::function<void()>& f)
{
    const double dFirst = msOf(f);
    std::vector<double> works, blurs;
    for (int i = 0; i < iRuns; ++i) {
        blurs.push_back(msOf([&] {
            cv::Mat blurred;
            cv::GaussianBlur(picture, blurred, cv::Size(0, 0), 3.0);
        }));
        works.push_back(msOf(f));
    }
    return { dFirst, median(works), median(blurs) };
}

// A sample photo enlarged to cover iWidth x iHeight, its middle cut out; empty (with the reason
// on stderr) when the sample cannot be read.
inline cv::Mat samplePicture(const QString& sFile, int iWidth, int iHeight)
{
    const Kelm::SDecodeResult decoded = Kelm::decodeImageFile(sFile);
    if (decoded.iCode < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(decoded.sMessage));
        return cv::Mat();
    }
    cv::Mat big;
    const double dScale = std::max(double(iWidth) / decoded.image.cols, double(iHeight) / decoded.image.rows);
    cv::resize(decoded.image, big, cv::Size(int(decoded.image.cols * dScale + 0.5), int(decoded.image.rows * dScale + 0.5)), 0, 0,
               cv::INTER_CUBIC);
    return big(cv::Rect((big.cols - iWidth) / 2, (big.rows - iHeight) / 2, iWidth, iHeight)).clone();
}

// A field of /proc/self/status in megabytes.
inline double statusMb(const char* pField)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(pField))
            return line.mid(int(qstrlen(pField))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

struct SRun {
    double dMs = 0.0;
    double dPeakMb = 0.0;
};

// Times f and the peak resident memory it adds (the high-water mark is reset first).
inline SRun measure(const std::function<void()>& f)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const double dBase = statusMb("VmRSS:");
    SRun run;
    run.dMs = msOf(f);
    run.dPeakMb = statusMb("VmHWM:") - dBase;
    return run;
}

// Writes a picture scaled to the size as a JPEG of quality 90. False when it cannot.
inline bool writeLargeJpeg(const cv::Mat& sample, const QString& sPath, cv::Size size = cv::Size(6000, 4000))
{
    cv::Mat big;
    cv::resize(sample, big, size, 0, 0, cv::INTER_CUBIC);
    FIBITMAP* pDib = FreeImage_Allocate(big.cols, big.rows, 24);
    if (!pDib)
        return false;
    for (int y = 0; y < big.rows; ++y)
        std::memcpy(FreeImage_GetScanLine(pDib, unsigned(big.rows - 1 - y)), big.ptr(y), size_t(big.cols) * 3);
    const bool bOk = FreeImage_Save(FIF_JPEG, pDib, QFile::encodeName(sPath).constData(), 90);
    FreeImage_Unload(pDib);
    return bOk;
}

// The save benchmarks' source: a sample photo of the samples folder as a large JPEG in the
// folder (24 megapixels unless a size is given); empty (and a line on stderr) when it cannot be
// made.
inline QString largeJpegIn(const QString& sFolder, const QString& sSample, cv::Size size = cv::Size(6000, 4000))
{
    const Kelm::SDecodeResult sample = Kelm::decodeImageFile(sSample);
    const QString sPath = QDir(sFolder).filePath(QStringLiteral("big%1x%2.jpg").arg(size.width).arg(size.height));
    if (sample.iCode < 0 || sFolder.isEmpty() || !writeLargeJpeg(sample.image, sPath, size)) {
        std::fprintf(stderr, "cannot make the large picture from %s: %s\n", qPrintable(sSample), qPrintable(sample.sMessage));
        return QString();
    }
    return sPath;
}

// The reference of the saves: FreeImage's decode of the JPEG and its encode with the defaults.
inline void freeImageRoundTrip(const QString& sSource, const QString& sTarget)
{
    FIBITMAP* pDib = FreeImage_Load(FIF_JPEG, QFile::encodeName(sSource).constData(), 0);
    FreeImage_Save(FIF_JPEG, pDib, QFile::encodeName(sTarget).constData(), 0);
    FreeImage_Unload(pDib);
}

} // namespace bench
