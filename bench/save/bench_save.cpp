// Speed and memory of the selective-colour save of a 24-megapixel JPEG (a sample photo scaled
// to 6000 x 4000), from the client's request to its answer, beside FreeImage's plain decode and
// encode of the same file measured by turns in the same run. Target: the plain save (no
// effect, no turn) at most 1.5 times the reference. The peaks are the resident memory above
// what the process held before each run.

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
#include <QTemporaryDir>

#include <FreeImage.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Kelm;

using bench::measure;
using bench::median;
using bench::SRun;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTemporaryDir dir;
    const QString sSource = bench::largeJpegIn(dir.path(), QStringLiteral(FENNIC_SAMPLES_DIR "/rocket.jpg"));
    if (sSource.isEmpty())
        return 1;

    // The canvas's grey layer at the preview size (6000 x 4000 fits 2000 x 900 as 1350 x 900):
    // an ellipse painted back to colour with a soft edge.
    cv::Mat alpha(900, 1350, CV_8UC1, cv::Scalar(255));
    cv::ellipse(alpha, cv::Point(600, 450), cv::Size(350, 250), 20.0, 0.0, 360.0, cv::Scalar(0), cv::FILLED);
    cv::GaussianBlur(alpha, alpha, cv::Size(0, 0), 8.0);
    QImage mask(alpha.cols, alpha.rows, QImage::Format_ARGB32);
    for (int y = 0; y < alpha.rows; ++y)
        for (int x = 0; x < alpha.cols; ++x)
            mask.setPixel(x, y, qRgba(128, 128, 128, alpha.at<uchar>(y, x)));
    const QImage turnedMask = mask.transformed(QTransform().rotate(270));

    CKelmClient client;
    int iLastCode = 0;
    QString sLastMsg;
    auto save = [&](const QImage& saveMask, int iRotation, int iEffect, int iFrame, const QString& sName) {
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
        client.saveApetureImage(saveMask, colour.data(), grey.data(), sSource, dir.filePath(sName), false, 1);
        loop.exec();
        QObject::disconnect(answer);
    };
    auto reference = [&] { bench::freeImageRoundTrip(sSource, dir.filePath(QStringLiteral("reference.jpg"))); };

    // One run of each first, so that both have their libraries and tables set up.
    reference();
    save(mask, 0, 0, 0, QStringLiteral("plain.jpg"));
    if (iLastCode < 0) {
        std::fprintf(stderr, "the save failed: %s\n", qPrintable(sLastMsg));
        return 1;
    }
    const int iRuns = 5;
    std::vector<double> refMs, refMb, saveMs, saveMb, turnMs, turnMb;
    for (int i = 0; i < iRuns; ++i) {
        const SRun ref = measure(reference);
        const SRun plain = measure([&] { save(mask, 0, 0, 0, QStringLiteral("plain.jpg")); });
        const SRun turned = measure([&] { save(turnedMask, 90, 0, 0, QStringLiteral("turned.jpg")); });
        refMs.push_back(ref.dMs);
        refMb.push_back(ref.dPeakMb);
        saveMs.push_back(plain.dMs);
        saveMb.push_back(plain.dPeakMb);
        turnMs.push_back(turned.dMs);
        turnMb.push_back(turned.dPeakMb);
    }
    const int iEffect = Looks::effects().front().iId;
    const SRun looked = measure([&] { save(mask, 0, iEffect, 1, QStringLiteral("effect.jpg")); });

    const double dRef = median(refMs);
    std::printf("24-megapixel JPEG (6000 x 4000), medians of %d runs by turns\n", iRuns);
    std::printf("  FreeImage decode + encode (reference) %8.1f ms   peak %6.0f MB\n", dRef, median(refMb));
    std::printf("  selective-colour save                 %8.1f ms   peak %6.0f MB   %.2f x reference (target <= 1.5)\n",
                median(saveMs), median(saveMb), median(saveMs) / dRef);
    std::printf("  ... turned by 90 degrees              %8.1f ms   peak %6.0f MB   %.2f x reference\n",
                median(turnMs), median(turnMb), median(turnMs) / dRef);
    std::printf("  ... with effect %d and frame 1 (once)  %8.1f ms   peak %6.0f MB   %.2f x reference\n", iEffect,
                looked.dMs, looked.dPeakMb, looked.dMs / dRef);
    return 0;
}
