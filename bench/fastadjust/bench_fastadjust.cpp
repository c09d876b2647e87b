// The fast-adjust view on a 2000 x 900 preview with the real engine client and shift pipeline.
// First a two-second drag of the tilt-shift circle at 125 pointer moves a second: how often the
// view repaints, how many renders the pipeline runs, how many sends became its single pending
// command, and the longest the user-interface thread was away. Then the time from a release to
// the repainted preview, beside one cv::GaussianBlur (sigma 3) of the same picture, by turns.

#include "bench/NullMainWindow.h"
#include "engine_client/CKelmClient.h"
#include "res/umbrix/FennicResources.h"
#include "views/CBasicWidget.h"
#include "views/ShiftPipeline.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The panel's strength as the view reads it back; everything else is dropped.
class BenchMainWindow : public NullMainWindow
{
public:
    int tiltShiftStrength() const override { return iStrength; }
    int iStrength = 70;
};

// The engine client's shift pipeline, counting what happens to the sends.
class CountingPipeline : public IShiftPipeline
{
public:
    bool setShiftPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy) override
    {
        return count(Kelm::CKelmClient::setShiftPipeline(pid, iValue, iCmdId, bSkipIfBusy));
    }
    bool setShiftPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy) override
    {
        return count(Kelm::CKelmClient::setShiftPipeline(pid, values, iCmdId, bSkipIfBusy));
    }
    int iSent = 0;
    int iPending = 0;

private:
    bool count(bool bQueued)
    {
        ++iSent;
        if (!bQueued)
            ++iPending;
        return bQueued;
    }
};

// Records when the view paints.
class PaintClock : public QObject
{
public:
    QElapsedTimer clock;
    std::vector<qint64> paints;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            paints.push_back(clock.nsecsElapsed());
        return false;
    }
};

void sendMouse(QWidget& w, QEvent::Type type, const QPointF& p, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, p, w.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// Runs the event loop until iMs pass without a preview.
void settle(Kelm::CKelmClient& client, int iMs)
{
    QElapsedTimer quiet;
    quiet.start();
    const QMetaObject::Connection c =
        QObject::connect(&client, &Kelm::CKelmClient::updateBasicPreview, [&] { quiet.restart(); });
    while (quiet.elapsed() < iMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(c);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    fennicInitResources();

    Kelm::CKelmClient client;
    g_kelmClient = &client;
    BenchMainWindow window;
    CountingPipeline pipeline;
    useShiftPipeline(&pipeline);
    CBasicWidget view(nullptr, &window);
    view.resize(1600, 900);
    view.show();
    PaintClock paints;
    paints.clock.start();
    view.installEventFilter(&paints);

    // A photo of exactly the preview size, imported as the main window asks for it.
    QTemporaryDir dir;
    const QString sPhoto = dir.filePath(QStringLiteral("wide.png"));
    if (!QImage(QStringLiteral(FENNIC_SAMPLES_DIR "/rocket.jpg"))
             .scaled(2000, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(sPhoto)) {
        std::fprintf(stderr, "cannot write the test photo\n");
        return 1;
    }
    view.newPicture();
    client.loadImage(sPhoto, false, false, -1, 0, 0, 1, 2000, 900, false);
    {
        QEventLoop loop;
        QObject::connect(&client, &Kelm::CKelmClient::updateBasicPreview, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (view.image().isNull()) {
        std::fprintf(stderr, "no preview of the sample photo\n");
        return 1;
    }
    const QImage shown = view.image();
    std::printf("preview %d x %d shown at zoom %.3f\n", shown.width(), shown.height(), view.scale());
    view.showCircleTiltShift(true);
    settle(client, 300);
    const QPointF centre = QPointF(view.imageOrigin()) + QPointF(view.overlays().circleCentre()) * view.scale();

    // A drag: the circle's centre carried round a loop for two seconds, at the default strength
    // and style and at the strongest aperture with the costliest style.
    int iRenders = 0;
    QObject::connect(&client, &Kelm::CKelmClient::updateBasicPreview, [&] { ++iRenders; });
    auto drag = [&](int iStrength, int iStyle) {
        window.iStrength = iStrength;
        view.setShiftStyle(iStyle);
        settle(client, 300);
        sendMouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        const std::size_t iFirstPaint = paints.paints.size();
        const int iSentBefore = pipeline.iSent;
        const int iPendingBefore = pipeline.iPending;
        iRenders = 0;
        QElapsedTimer dragClock;
        dragClock.start();
        qint64 iLastTick = 0;
        qint64 iLongestGap = 0;
        int iMoves = 0;
        QTimer mover;
        mover.setTimerType(Qt::PreciseTimer);
        QEventLoop dragLoop;
        QObject::connect(&mover, &QTimer::timeout, [&] {
            const qint64 iNow = dragClock.elapsed();
            iLongestGap = std::max(iLongestGap, iNow - iLastTick);
            iLastTick = iNow;
            if (iNow >= 2000) {
                mover.stop();
                dragLoop.quit();
                return;
            }
            const double a = iNow / 2000.0 * 2 * M_PI;
            sendMouse(view, QEvent::MouseMove, centre + QPointF(150 * std::cos(a) - 150, 100 * std::sin(a)),
                      Qt::LeftButton);
            ++iMoves;
        });
        mover.start(8);
        dragLoop.exec();
        const double dSeconds = dragClock.elapsed() / 1000.0;
        const std::size_t iPaints = paints.paints.size() - iFirstPaint;
        const int iDragRenders = iRenders;
        sendMouse(view, QEvent::MouseButtonRelease, centre, Qt::NoButton);
        settle(client, 300);
        std::printf("drag of %.1f s at strength %d, style %d: %d moves (%.0f/s), %zu repaints (%.0f/s, target >= 60),\n"
                    "  %d renders (%.1f/s), %d sends of which %d became the pending command, longest wait between\n"
                    "  moves %lld ms\n",
                    dSeconds, iStrength, iStyle, iMoves, iMoves / dSeconds, iPaints, iPaints / dSeconds, iDragRenders,
                    iDragRenders / dSeconds, pipeline.iSent - iSentBefore, pipeline.iPending - iPendingBefore,
                    static_cast<long long>(iLongestGap));
    };
    drag(70, 1);
    drag(100, 2);
    window.iStrength = 70;
    view.setShiftStyle(1);
    settle(client, 300);

    // A release right after a move: the move's geometry is rendering when the committed circle
    // is sent unskippably (which waits for that render), then the committed one renders. The
    // clock runs from the release to the first repaint after the last of those previews, for
    // each blur style, beside one GaussianBlur by turns.
    cv::Mat picture(shown.height(), shown.width(), CV_8UC4, const_cast<uchar*>(shown.constBits()),
                    size_t(shown.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(picture, bgr, cv::COLOR_BGRA2BGR);
    cv::Mat blurred;
    std::vector<double> blurMs;
    std::vector<double> styleMs[12];
    const int iRuns = 9;
    for (int i = 0; i < iRuns; ++i) {
        for (int iStyle = 1; iStyle <= 12; ++iStyle) {
            QElapsedTimer t;
            t.start();
            cv::GaussianBlur(bgr, blurred, cv::Size(0, 0), 3.0);
            blurMs.push_back(t.nsecsElapsed() / 1e6);

            view.setShiftStyle(iStyle);
            settle(client, 100);
            const QPointF from =
                QPointF(view.imageOrigin()) + QPointF(view.overlays().circleCentre()) * view.scale();
            const QPointF to = from + QPointF(i % 2 ? -40 : 40, 10);
            std::vector<qint64> previews;
            const QMetaObject::Connection c = QObject::connect(
                &client, &Kelm::CKelmClient::updateBasicPreview,
                [&] { previews.push_back(paints.clock.nsecsElapsed()); });
            sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
            sendMouse(view, QEvent::MouseMove, to, Qt::LeftButton);
            const qint64 iStart = paints.clock.nsecsElapsed();
            sendMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
            settle(client, 200);
            QObject::disconnect(c);
            qint64 iDone = -1;
            if (!previews.empty()) {
                for (qint64 iPaint : paints.paints)
                    if (iPaint > previews.back()) {
                        iDone = iPaint;
                        break;
                    }
            }
            if (iDone < 0) {
                std::fprintf(stderr, "no repainted preview after a release\n");
                return 1;
            }
            styleMs[iStyle - 1].push_back((iDone - iStart) / 1e6);
        }
    }
    const double dBlur = median(blurMs);
    std::printf("release to repainted preview, medians of %d by turns (strength 70, circle):\n", iRuns);
    std::printf("  cv::GaussianBlur sigma 3 (reference)  %7.2f ms\n", dBlur);
    for (int iStyle = 1; iStyle <= 12; ++iStyle) {
        const double dMs = median(styleMs[iStyle - 1]);
        std::printf("  style %2d                             %7.2f ms   %5.2f x reference\n", iStyle, dMs, dMs / dBlur);
    }
    useShiftPipeline(nullptr);
    g_kelmClient = nullptr;
    return 0;
}
