// Speed and memory of the fast-adjust save of a 24-megapixel JPEG (a sample photo scaled to
// 6000 x 4000) with the landscape line tilt-shift at the strongest aperture, from the client's
// request to its answer, beside FreeImage's plain decode and encode of the same file measured
// by turns in the same run. Targets: at most 2.5 times the reference, and a peak of at most
// five full-size pictures (5 x 72 MB). The peaks are the resident memory above what the
// process held before each run.

#include "bench/BenchSupport.h"
#include "engine_client/CKelmClient.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/objects/ImageDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Kelm;
using bench::measure;
using bench::median;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTemporaryDir dir;
    const QString sSource = bench::largeJpegIn(dir.path(), QStringLiteral(FENNIC_SAMPLES_DIR "/rocket.jpg"));
    if (sSource.isEmpty())
        return 1;

    // The fast-adjust view shows 6000 x 4000 as 1350 x 900; its landscape line there.
    const int iShownWidth = 1350, iShownHeight = 900;
    const int iCentreX = iShownWidth / 2, iCentreY = iShownHeight / 2;
    const int iBand = int((std::min(iShownWidth, iShownHeight) / 2 / 2) * 0.3);
    auto block = [&](int iStyle) {
        SSaveParams p;
        p[SAVE_SHIFT_KIND] = 1;
        p[SAVE_SHIFT_STRENGTH] = 100;
        p[SAVE_SHIFT_LINE_X1] = iCentreX - 2000;
        p[SAVE_SHIFT_LINE_Y1] = iCentreY;
        p[SAVE_SHIFT_LINE_X2] = iCentreX + 2000;
        p[SAVE_SHIFT_LINE_Y2] = iCentreY;
        p[SAVE_SHIFT_INNER_WIDTH] = iBand;
        p[SAVE_SHIFT_OUTER_WIDTH] = 3 * iBand;
        p[SAVE_SHIFT_STYLE] = iStyle;
        return p;
    };

    CKelmClient client;
    int iLastCode = 0;
    QString sLastMsg;
    auto save = [&](int iStyle, const QString& sName) {
        const SSaveParams params = block(iStyle);
        QEventLoop loop;
        const QMetaObject::Connection answer = QObject::connect(&client, &CKelmClient::saveShiftImageOK, &loop,
                                                                [&](int, int iCode, QString sMsg) {
                                                                    iLastCode = iCode;
                                                                    sLastMsg = sMsg;
                                                                    loop.quit();
                                                                });
        client.saveShiftImage(sSource, dir.filePath(sName), params.data(), iShownWidth, iShownHeight, 1);
        loop.exec();
        QObject::disconnect(answer);
    };
    auto reference = [&] { bench::freeImageRoundTrip(sSource, dir.filePath(QStringLiteral("reference.jpg"))); };

    // One run of each first, so that both have their libraries and tables set up.
    reference();
    save(1, QStringLiteral("lens.jpg"));
    if (iLastCode < 0) {
        std::fprintf(stderr, "the save failed: %s\n", qPrintable(sLastMsg));
        return 1;
    }
    const int iRuns = 5;
    std::vector<double> refMs, refMb, saveMs, saveMb;
    for (int i = 0; i < iRuns; ++i) {
        const bench::SRun ref = measure(reference);
        const bench::SRun run = measure([&] { save(1, QStringLiteral("lens.jpg")); });
        refMs.push_back(ref.dMs);
        refMb.push_back(ref.dPeakMb);
        saveMs.push_back(run.dMs);
        saveMb.push_back(run.dPeakMb);
    }
    const bench::SRun bokeh = measure([&] { save(2, QStringLiteral("bokeh.jpg")); });
    const double dPicture = 6000.0 * 4000.0 * 3.0 / (1024.0 * 1024.0);

    const double dRef = median(refMs);
    std::printf("24-megapixel JPEG (6000 x 4000), line tilt-shift at F2.8, medians of %d runs by turns\n", iRuns);
    std::printf("  FreeImage decode + encode (reference) %8.1f ms   peak %6.0f MB\n", dRef, median(refMb));
    std::printf("  fast-adjust save, style 1             %8.1f ms   peak %6.0f MB (%.1f pictures)   %.2f x reference (target <= 2.5)\n",
                median(saveMs), median(saveMb), median(saveMb) / dPicture, median(saveMs) / dRef);
    std::printf("  ... style 2, bokeh (once)             %8.1f ms   peak %6.0f MB (%.1f pictures)   %.2f x reference\n", bokeh.dMs,
                bokeh.dPeakMb, bokeh.dPeakMb / dPicture, bokeh.dMs / dRef);
    std::printf("  (one full-size picture is %.0f MB; target peak <= 5 pictures)\n", dPicture);
    return 0;
}
