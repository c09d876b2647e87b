// A tile press of the effect strip on the selective-colour page at 2000 x 900, with the real
// engine client: the colour-layer pass (effect and frame), the grey-layer pass (frame), the
// composition and the repaint, from the press until the canvas shows the new look; beside one
// cv::GaussianBlur (sigma 3) of the same picture, measured by turns. The worst effect and the
// worst frame are found first. Then the zoom slider's moves and the 1:1 and fit buttons on
// both views, each a zoom and a repaint, as presses per second.

#include "bench/BenchSupport.h"
#include "bench/NullMainWindow.h"
#include "common/AppGlobals.h"
#include "engine_client/CKelmClient.h"
#include "mainwindow/ActiveView.h"
#include "mainwindow/EffectCatalogue.h"
#include "res/umbrix/FennicResources.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "selective_colour/LayerImaging.h"
#include "views/CBasicWidget.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;
using bench::msOf;

// The offscreen platform's notes on window hints are no figures.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& sMsg)
{
    if (sMsg.contains(QLatin1String("This plugin does not support")) || sMsg.contains(QLatin1String("libpng")))
        return;
    const QByteArray text = qFormatLogMessage(type, context, sMsg).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietPlatform);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The engine's configuration files lie beside the executable, as for the program.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTemporaryDir home;
    g_settingsPath = home.filePath(QStringLiteral("fennic.ini"));
    fennicInitResources();

    // A 2000 x 900 photograph on disk, imported at the preview size like an opened file.
    const QImage photo(QStringLiteral(FENNIC_SAMPLES_DIR "/hubble_deep_field.jpg"));
    if (photo.isNull()) {
        std::fprintf(stderr, "cannot read the sample photo\n");
        return 1;
    }
    const QString sPicture = home.filePath(QStringLiteral("picture.png"));
    photo.scaled(2000, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(sPicture);
    g_kelmClient = new Kelm::CKelmClient(&app);
    g_kelmClient->reset(-1, QString(), 0);
    bool bImported = false;
    QObject::connect(g_kelmClient, &Kelm::CKelmClient::updateImportImg, [&bImported] { bImported = true; });
    g_kelmClient->loadImage(sPicture, false, false, -1, 0, 0, 1, 2000, 900, false);
    while (!bImported)
        app.processEvents(QEventLoop::WaitForMoreEvents);

    // A main window's canvas is about 1600 x 900: the picture exceeds it in width only, so its
    // layers keep 2000 x 900.
    NullMainWindow window;
    CColorBlotraViewWidget canvas(nullptr, &window);
    canvas.resize(1600, 900);
    canvas.show();
    app.processEvents();
    int iRenders = 0;
    QObject::connect(g_kelmClient, &Kelm::CKelmClient::updateApetureBlurImg, [&iRenders] { ++iRenders; });
    canvas.loadImage();
    while (iRenders == 0)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    app.processEvents();
    std::printf("canvas %dx%d, layers %dx%d, %d threads\n", canvas.width(), canvas.height(),
                canvas.colorLayer().width(), canvas.colorLayer().height(), cv::getNumThreads());

    // A press as the window makes it on this page; done when the grey pass has been composed
    // and painted.
    const auto press = [&](int iEffect, int iFrame) {
        return msOf([&] {
            canvas.applyEffect(iEffect, iFrame);
            while (canvas.isWaitInfoShown())
                app.processEvents(QEventLoop::WaitForMoreEvents);
            canvas.repaint();
        });
    };
    const cv::Mat bgr = SelectiveColour::bgrMat(canvas.colorBase());
    const auto blur = [&bgr] {
        return msOf([&bgr] {
            cv::Mat blurred;
            cv::GaussianBlur(bgr, blurred, cv::Size(0, 0), 3.0);
        });
    };

    // The worst effect and frame. The first press of a look at a picture size also makes what
    // the look keeps for that size (textures, a frame's layer); the later ones show what every
    // further press costs: the quicker of two, so that a moment of load on the machine does
    // not make a look the worst. Each stage keeps its last result, and "no look" passes the
    // picture through without replacing it, so a press is measured after another look's
    // press: as a user going from tile to tile, every measured press renders anew.
    struct SWorst
    {
        int iId = 0;
        double dMs = 0;
        void take(int iCandidate, double dCandidate)
        {
            if (dCandidate > dMs) {
                iId = iCandidate;
                dMs = dCandidate;
            }
        }
    };
    SWorst effectFirst, effectLater, frameFirst, frameLater;
    // Another look than (iEffect, iFrame), a quick one: "Warm" or "Walden", "Standard" or
    // "Standard Black".
    const auto pressAnother = [&](int iEffect, int iFrame) {
        press(iEffect == 23 ? 2 : 23, iFrame == 1 ? 2 : 1);
    };
    const auto later = [&](int iEffect, int iFrame) {
        double dBest = 1e9;
        for (int i = 0; i < 2; ++i) {
            pressAnother(iEffect, iFrame);
            dBest = std::min(dBest, press(iEffect, iFrame));
        }
        return dBest;
    };
    for (int iId : EffectCatalogue::ids(EffectCatalogue::CategoryAll)) {
        pressAnother(iId, 0);
        effectFirst.take(iId, press(iId, 0));
        effectLater.take(iId, later(iId, 0));
    }
    for (int iId : EffectCatalogue::ids(EffectCatalogue::CategoryFrames)) {
        pressAnother(0, iId);
        frameFirst.take(iId, press(0, iId));
        frameLater.take(iId, later(0, iId));
    }
    press(0, 0);
    const int iWorstEffect = effectLater.iId;
    const int iWorstFrame = frameLater.iId;

    // The press of both, by turns with the reference, each after a press of another look; and
    // a press of no look after the worst one (both stages hand the picture on).
    std::vector<double> presses, blurs, plain;
    for (int i = 0; i < 9; ++i) {
        blurs.push_back(blur());
        pressAnother(iWorstEffect, iWorstFrame);
        presses.push_back(press(iWorstEffect, iWorstFrame));
        plain.push_back(press(0, 0));
    }
    const double dBlur = median(blurs);
    const double dPress = median(presses);
    std::printf("GaussianBlur sigma 3 (reference):          %8.2f ms\n", dBlur);
    std::printf("worst effect alone E%-2d (first press E%-2d): %8.2f ms  = %5.2f of the blur (first %.2f ms = %.2f)\n",
                effectLater.iId, effectFirst.iId, effectLater.dMs, effectLater.dMs / dBlur, effectFirst.dMs,
                effectFirst.dMs / dBlur);
    std::printf("worst frame alone F%-2d (first press F%-2d):  %8.2f ms  = %5.2f of the blur (first %.2f ms = %.2f)\n",
                frameLater.iId, frameFirst.iId, frameLater.dMs, frameLater.dMs / dBlur, frameFirst.dMs,
                frameFirst.dMs / dBlur);
    std::printf("tile press E%d with F%d (median of 9):     %8.2f ms  = %.2f of the blur (target <= 8) %s\n",
                iWorstEffect, iWorstFrame, dPress, dPress / dBlur, dPress / dBlur <= 8.0 ? "ok" : "OVER");
    std::printf("press of no look after it (median of 9):  %8.2f ms  = %.2f of the blur\n", median(plain),
                median(plain) / dBlur);

    // Zoom: the slider's moves (one step each, as a drag delivers them) and 1:1 / fit by turns,
    // each a zoom and a repaint, on both views with the same picture.
    CBasicWidget fastAdjust(nullptr, &window);
    fastAdjust.resize(1600, 900);
    fastAdjust.show();
    fastAdjust.setImage(canvas.colorBase());
    app.processEvents();
    for (bool bFastAdjust : {false, true}) {
        const ActiveView view(&fastAdjust, &canvas, bFastAdjust);
        const double dMoves = msOf([&] {
            for (int v = 1; v <= 200; ++v) {
                view.setScale(v / 100.0);
                view.widget()->repaint();
            }
        });
        const double dButtons = msOf([&] {
            for (int i = 0; i < 50; ++i) {
                if (i % 2) {
                    view.setScale(1.0);
                    view.centreForOriginalSize();
                } else {
                    view.zoomToFit();
                }
                view.widget()->repaint();
            }
        });
        const double dMovesPerSecond = 200 * 1000.0 / dMoves;
        const double dButtonsPerSecond = 50 * 1000.0 / dButtons;
        std::printf("%s: slider moves %.0f/s, 1:1 and fit %.0f/s (target >= 60) %s\n",
                    bFastAdjust ? "fast-adjust view" : "canvas          ", dMovesPerSecond, dButtonsPerSecond,
                    std::min(dMovesPerSecond, dButtonsPerSecond) >= 60 ? "ok" : "UNDER");
    }
    std::printf("GaussianBlur sigma 3 (reference, again):   %8.2f ms\n", blur());
    return 0;
}
