// Painting speed of the selective-colour canvas on a 2000 x 900 picture: a recorded
// 200-point stroke played as mouse moves (stamping, compositing and repainting what changed),
// beside one GaussianBlur (sigma 3) of the same picture in the same run. Then the automatic
// selection end to end (reduce, graph cut, map back) after a large stroke, beside the graph
// cut alone on the reduced pictures.

#include "bench/NullMainWindow.h"
#include "graphcut/GraphCutSelect.h"
#include "res/umbrix/FennicResources.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "selective_colour/LayerImaging.h"
#include "selective_colour/LayerPipelines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The engine's part is not measured here: inputs and commands are dropped.
class NullPipelines : public ILayerPipelines
{
public:
    QImage source;
    QImage getSourceImage() override { return source; }
    void startApetureThreads() override {}
    void setApetureOrgImage(const cv::Mat&) override {}
    void setApetureBlurImage(const cv::Mat&) override {}
    bool setApeturePipeline(int, int, bool, int, bool) override { return true; }
    bool setApeturePipeline(int, const QVector<int>&, bool, int, bool) override { return true; }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void sendMove(QWidget& w, const QPoint& p)
{
    QMouseEvent move(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fennicInitResources(); // the canvas's wait pictures, as in the program

    QImage photo(QStringLiteral(FENNIC_SAMPLES_DIR "/hubble_deep_field.jpg"));
    if (photo.isNull()) {
        std::fprintf(stderr, "cannot read the sample photo\n");
        return 1;
    }
    const QImage picture = photo.scaled(2000, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);

    NullMainWindow window;
    NullPipelines pipelines;
    pipelines.source = picture;
    setLayerPipelines(&pipelines);

    // A main window's canvas is about 1600 x 900: the picture exceeds it in width only, so it
    // keeps its 2000 x 900 and shows at the fit zoom.
    CColorBlotraViewWidget canvas(nullptr, &window);
    canvas.resize(1600, 900);
    canvas.show();
    app.processEvents();
    canvas.loadImage();
    app.processEvents();
    std::printf("canvas %dx%d, picture %dx%d, zoom %.3f\n", canvas.width(), canvas.height(),
                canvas.colorLayer().width(), canvas.colorLayer().height(), canvas.getScale());

    // Reference: one GaussianBlur of the same picture.
    const cv::Mat bgr = SelectiveColour::bgrMat(picture);
    std::vector<double> blurTimes;
    for (int i = 0; i < 7; ++i) {
        cv::Mat blurred;
        QElapsedTimer t;
        t.start();
        cv::GaussianBlur(bgr, blurred, cv::Size(0, 0), 3.0);
        blurTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    const double blurMs = median(blurTimes);

    // The recorded stroke: 200 points on a wave across the picture, 6 to 9 view pixels apart.
    std::vector<QPoint> stroke;
    for (int i = 0; i < 200; ++i) {
        const double x = 100 + i * 7.0;
        const double y = 450 + 250 * std::sin(i / 25.0);
        stroke.emplace_back(int(x), int(y));
    }
    canvas.setBrush(70, 100, 255);
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        canvas.setBrushType(run % 2 ? CColorBlotraViewWidget::BRUSH_GRAY : CColorBlotraViewWidget::BRUSH_COLOR);
        QMouseEvent press(QEvent::MouseButtonPress, stroke[0], canvas.mapToGlobal(stroke[0]), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &press);
        app.processEvents();
        QElapsedTimer t;
        t.start();
        for (size_t i = 1; i < stroke.size(); ++i) {
            sendMove(canvas, stroke[i]);
            app.processEvents(); // the repaint of what the move changed
        }
        runs.push_back(t.nsecsElapsed() / 1e6 / double(stroke.size() - 1));
        QMouseEvent release(QEvent::MouseButtonRelease, stroke.back(), canvas.mapToGlobal(stroke.back()),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &release);
        app.processEvents();
    }
    const double moveMs = median(runs);

    // The same stroke without the repaints: what stamping and compositing alone cost.
    std::vector<double> bare;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        for (size_t i = 1; i < stroke.size(); ++i)
            canvas.paintStroke(70, canvas.mapToImage(stroke[i - 1]), canvas.mapToImage(stroke[i]));
        bare.push_back(t.nsecsElapsed() / 1e6 / double(stroke.size() - 1));
        app.processEvents();
    }

    // A full composite and full repaint, what every move would cost without the rectangle.
    std::vector<double> fullTimes;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        canvas.setShowRed(i % 2 == 0);
        canvas.repaint();
        fullTimes.push_back(t.nsecsElapsed() / 1e6);
    }

    std::printf("GaussianBlur sigma 3 (reference): %8.3f ms\n", blurMs);
    std::printf("per mouse move (stamp+compose+paint): %8.3f ms  = %.3f of the blur (target <= 0.25), %.0f moves/s\n",
                moveMs, moveMs / blurMs, 1000.0 / moveMs);
    std::printf("  of which stamping and compositing:  %8.3f ms\n", median(bare));
    std::printf("full-picture composite + repaint: %8.3f ms  = %.3f of the blur\n", median(fullTimes),
                median(fullTimes) / blurMs);

    // Automatic selection after a large stroke: a filled ellipse of about 900 x 500 picture pixels.
    canvas.setShowRed(true);
    canvas.setBrush(150, 200, 255);
    canvas.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    for (int y = 250; y <= 650; y += 40)
        for (int x = 550; x <= 1450; x += 1) {
            const double ex = (x - 1000) / 450.0, ey = (y - 450) / 200.0;
            if (ex * ex + ey * ey <= 1.0)
                canvas.paintStroke(150, QPoint(x, y), QPoint(x + 1, y));
        }
    const cv::Mat colour = SelectiveColour::bgrMat(canvas.colorBase());
    const cv::Mat seed = SelectiveColour::seedMaskMat(canvas.seedMask());
    const int seedPixels = cv::countNonZero(seed);

    // Reference: the graph cut alone on the reduced pictures (1024 x 460).
    std::vector<double> cutTimes;
    for (int i = 0; i < 3; ++i) {
        cv::Mat smallColour, smallMask;
        cv::resize(colour, smallColour, cv::Size(1024, 900 * 1024 / 2000), 0, 0, cv::INTER_LINEAR);
        cv::resize(seed, smallMask, smallColour.size(), 0, 0, cv::INTER_LINEAR);
        QElapsedTimer t;
        t.start();
        graphCutSelect(smallColour, smallMask);
        cutTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> autoTimes;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        canvas.applyAuto();
        app.processEvents();
        autoTimes.push_back(t.nsecsElapsed() / 1e6);
        canvas.undo(); // back to (a snapshot of) the painted stroke for the next run
    }
    std::printf("automatic selection, 2000x900, stroke of %d pixels: end to end (first, median of 3) %.1f, %.1f ms;"
                " graph cut alone %.1f ms\n",
                seedPixels, autoTimes[0], median(autoTimes), median(cutTimes));
    // A colour render arriving from the engine (it is also written to img.png).
    std::vector<double> renderTimes;
    for (int i = 0; i < 3; ++i) {
        QImage render = picture.copy();
        QElapsedTimer t;
        t.start();
        canvas.onUpdateApetureOrgImg(-1, render);
        renderTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("colour render taken (with img.png written): %8.1f ms\n", median(renderTimes));
    std::printf("GaussianBlur sigma 3 (reference, again): %8.3f ms\n", blurMs);
    setLayerPipelines(nullptr);
    return 0;
}
