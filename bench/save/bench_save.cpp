// Speed and memory of the selective-colour save of a 24- and a 48-megapixel JPEG (a sample
// photo scaled to 6000 x 4000 and 8000 x 6000), from the client's request to its answer,
// beside FreeImage's plain decode and encode of the same file, measured by turns in the same
// run. Targets for the plain save (no effect, no turn): at most 1.1 times the reference's time
// and twice its peak memory at both sizes. The peaks are the resident memory above what the
// process held before each run. The decoders alone are timed too, by turns, since the decode
// is the larger part of either.

#include "bench/BenchSupport.h"
#include "engine_client/CKelmClient.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/Looks.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QTemporaryDir>

#include <FreeImage.h>

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <vector>

using namespace Kelm;

using bench::measure;
using bench::median;
using bench::SRun;

namespace {

// The canvas's grey layer at the preview size (the picture fitted into 2000 x 900): an ellipse
// painted back to colour with a soft edge.
QImage previewMask(cv::Size picture)
{
    const QSize size = QSize(picture.width, picture.height).scaled(2000, 900, Qt::KeepAspectRatio);
    cv::Mat alpha(size.height(), size.width(), CV_8UC1, cv::Scalar(255));
    cv::ellipse(alpha, cv::Point(size.width() * 4 / 9, size.height() / 2), cv::Size(size.width() / 4, size.height() * 5 / 18), 20.0,
                0.0, 360.0, cv::Scalar(0), cv::FILLED);
    cv::GaussianBlur(alpha, alpha, cv::Size(0, 0), 8.0);
    QImage mask(alpha.cols, alpha.rows, QImage::Format_ARGB32);
    for (int y = 0; y < alpha.rows; ++y)
        for (int x = 0; x < alpha.cols; ++x)
            mask.setPixel(x, y, qRgba(128, 128, 128, alpha.at<uchar>(y, x)));
    return mask;
}

struct SSeries {
    std::vector<double> ms, mb;
    void add(const SRun& run)
    {
        ms.push_back(run.dMs);
        mb.push_back(run.dPeakMb);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTemporaryDir dir;
    CKelmClient client;
    int iLastCode = 0;
    QString sLastMsg;
    auto save = [&](const QString& sSource, const QImage& mask, int iRotation, int iEffect, int iFrame, const QString& sName) {
        SSaveParams colour, grey;
        colour[PID_ROTATE] = grey[PID_ROTATE] = iRotation;
        colour[PID_EFFECT] = grey[PID_EFFECT] = iEffect;
        colour[PID_FRAME] = grey[PID_FRAME] = iFrame;
        QEventLoop loop;
        const QMetaObject::Connection answer = QObject::connect(&client, &CKelmClient::saveApetureImageOK, &loop,
                                                                [&](int, int iCode, QString sMsg) {
                                                                    iLastCode = iCode;
                                                                    sLastMsg = sMsg;
                                                                    loop.quit();
                                                                });
        client.saveApetureImage(mask, colour.data(), grey.data(), sSource, dir.filePath(sName), false, 1);
        loop.exec();
        QObject::disconnect(answer);
    };

    for (const cv::Size size : { cv::Size(6000, 4000), cv::Size(8000, 6000) }) {
        const QString sSource = bench::largeJpegIn(dir.path(), QStringLiteral(FENNIC_SAMPLES_DIR "/rocket.jpg"), size);
        if (sSource.isEmpty())
            return 1;
        const QImage mask = previewMask(size);
        const QImage turnedMask = mask.transformed(QTransform().rotate(270));
        auto reference = [&] { bench::freeImageRoundTrip(sSource, dir.filePath(QStringLiteral("reference.jpg"))); };
        auto freeImageLoad = [&] { FreeImage_Unload(FreeImage_Load(FIF_JPEG, QFile::encodeName(sSource).constData(), 0)); };
        auto decode = [&] { decodeImageFile(sSource); };

        // One run of each first, so that all have their libraries and tables set up.
        reference();
        save(sSource, mask, 0, 0, 0, QStringLiteral("plain.jpg"));
        if (iLastCode < 0) {
            std::fprintf(stderr, "the save failed: %s\n", qPrintable(sLastMsg));
            return 1;
        }
        const int iRuns = 5;
        SSeries ref, plain, turned, load, ours;
        for (int i = 0; i < iRuns; ++i) {
            ref.add(measure(reference));
            plain.add(measure([&] { save(sSource, mask, 0, 0, 0, QStringLiteral("plain.jpg")); }));
            turned.add(measure([&] { save(sSource, turnedMask, 90, 0, 0, QStringLiteral("turned.jpg")); }));
            load.add(measure(freeImageLoad));
            ours.add(measure(decode));
        }
        const double dRefMs = median(ref.ms), dRefMb = median(ref.mb);
        std::printf("%.0f-megapixel JPEG (%d x %d), medians of %d runs by turns\n", size.area() / 1e6, size.width, size.height, iRuns);
        std::printf("  FreeImage decode + encode (reference) %8.1f ms   peak %6.0f MB\n", dRefMs, dRefMb);
        std::printf("  selective-colour save                 %8.1f ms   peak %6.0f MB   %.2f x reference's time (target <= 1.1), "
                    "%.2f x its peak (target <= 2)\n",
                    median(plain.ms), median(plain.mb), median(plain.ms) / dRefMs, median(plain.mb) / dRefMb);
        std::printf("  ... turned by 90 degrees              %8.1f ms   peak %6.0f MB   %.2f x, %.2f x\n", median(turned.ms),
                    median(turned.mb), median(turned.ms) / dRefMs, median(turned.mb) / dRefMb);
        std::printf("  the decoders alone: FreeImage %.1f ms (peak %.0f MB), the program's %.1f ms (peak %.0f MB)\n",
                    median(load.ms), median(load.mb), median(ours.ms), median(ours.mb));
        if (size.width == 6000) {
            const int iEffect = Looks::effects().front().iId;
            const SRun looked = measure([&] { save(sSource, mask, 0, iEffect, 1, QStringLiteral("effect.jpg")); });
            std::printf("  ... with effect %d and frame 1 (once)  %8.1f ms   peak %6.0f MB   %.2f x, %.2f x\n", iEffect, looked.dMs,
                        looked.dPeakMb, looked.dMs / dRefMs, looked.dPeakMb / dRefMb);
        }
        QFile::remove(sSource);
    }
    return 0;
}
