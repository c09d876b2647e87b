/*
 * Lets a test drive the canvas widget without the real window or engine. CanvasFixture builds the
 * two recorders first, then the canvas, hands it a picture through the pipelines' source field and
 * loads it. From there a test paints or clicks, then reads the recorded calls and the canvas's own
 * layers. The pipelines never answer with a render, so a test that needs one calls the canvas's
 * update methods itself.
 */
#pragma once
// Stand-ins for the main window and the engine's layer pipelines, recording every call.

#include "common/IMainWindow.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "selective_colour/LayerPipelines.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVector>

#include <functional>

class FakeMainWindow : public IMainWindow
{
public:
    void setZoomSliderValue(double d) override { zoomValues.append(d); }
    void setUndoEnabled(bool b) override
    {
        // The new state is stored before the callback runs, so a callback that reads the field
        // sees the current value.
        undoEnabled = b;
        if (onUndoEnabled)
            onUndoEnabled(b);
    }
    void setRedoEnabled(bool b) override
    {
        redoEnabled = b;
        if (onRedoEnabled)
            onRedoEnabled(b);
    }
    void setImageModified(bool b) override { modified = b; }
    void showBottomWidget(bool b) override
    {
        bottomShown = b;
        bottomCalls.append(b);
    }
    void onSwitchEffect(int iCategory) override
    {
        switchedCategories.append(iCategory);
        category = iCategory;
    }
    void resetEffect() override { ++resetEffectCalls; }
    void clearCurrentEffect() override { ++clearEffectCalls; }
    int getEffectCategory() const override { return category; }

    QVector<double> zoomValues;
    bool undoEnabled = false;
    bool redoEnabled = false;
    bool modified = false;
    bool bottomShown = false;
    QVector<bool> bottomCalls;
    QVector<int> switchedCategories;
    int category = 1;
    int resetEffectCalls = 0;
    int clearEffectCalls = 0;
    // The real main window passes Undo/Redo enabling on to the panel.
    std::function<void(bool)> onUndoEnabled;
    std::function<void(bool)> onRedoEnabled;
};

class FakePipelines : public ILayerPipelines
{
public:
    // One record serves both overloads: the single-value call leaves values empty, and the list
    // call puts -1 in iValue.
    struct SCommand
    {
        int pid;
        int iValue;
        QVector<int> values;
        bool bOrg;
        int iCmdId;
        bool bSkipIfBusy;
    };

    // Registers itself globally for its lifetime. Keep one alive at a time, because the destructor
    // resets the registration to null whichever object holds it.
    FakePipelines() { setLayerPipelines(this); }
    ~FakePipelines() override { setLayerPipelines(nullptr); }

    QImage getSourceImage() override { return source; }
    void startApetureThreads() override { ++threadStarts; }
    // Copying a cv::Mat shares its pixels, so a clone is needed to keep the picture as it was at
    // the time of the call.
    void setApetureOrgImage(const cv::Mat& image) override { orgInputs.append(image.clone()); }
    void setApetureBlurImage(const cv::Mat& image) override { blurInputs.append(image.clone()); }
    bool setApeturePipeline(int pid, int iValue, bool bOrg, int iCmdId, bool bSkipIfBusy) override
    {
        commands.append({pid, iValue, {}, bOrg, iCmdId, bSkipIfBusy});
        return true;
    }
    bool setApeturePipeline(int pid, const QVector<int>& values, bool bOrg, int iCmdId, bool bSkipIfBusy) override
    {
        commands.append({pid, -1, values, bOrg, iCmdId, bSkipIfBusy});
        return true;
    }
    // Drops the calls made so far, usually those of the load, so that later counts start at zero.
    // The source picture stays for another load.
    void forget()
    {
        orgInputs.clear();
        blurInputs.clear();
        commands.clear();
        threadStarts = 0;
    }

    QImage source;
    int threadStarts = 0;
    QVector<cv::Mat> orgInputs;
    QVector<cv::Mat> blurInputs;
    QVector<SCommand> commands;
};

// A picture with a plain colour everywhere except a disc of another colour.
inline QImage discPicture(int w, int h, QRgb background, QRgb disc, QPoint centre, int radius)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Compares squared distances, rim included: with radius 2, (2, 0) gives 4 <= 4 and is
            // inside, while (2, 1) gives 5 and is outside.
            const int dx = x - centre.x(), dy = y - centre.y();
            image.setPixel(x, y, dx * dx + dy * dy <= radius * radius ? disc : background);
        }
    return image;
}

// The channels wrap at 256 and run at different rates, so neighbouring pixels differ and a shifted
// or turned picture shows. At (100, 75) red is 700 & 255 = 188, green 119 and blue 175.
inline QImage gradientPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
    return image;
}

// A shown canvas of the given view size with its picture loaded from the recorder.
struct CanvasFixture
{
    // The order of these members matters: window and pipelines are built before the canvas that
    // uses them and destroyed after it.
    FakeMainWindow window;
    FakePipelines pipelines;
    CColorBlotraViewWidget canvas{nullptr, &window};

    CanvasFixture(const QSize& view, const QImage& picture)
    {
        // The view gets its size before the load, because the fit depends on it.
        canvas.resize(view);
        canvas.show();
        if (!QTest::qWaitForWindowExposed(&canvas))
            qWarning("canvas window not exposed");
        pipelines.source = picture;
        canvas.loadImage();
    }
    // The widget position of a picture point (inverse of the canvas's mapping).
    QPoint viewPos(const QPoint& p) const
    {
        // With the top left at (100, 75) and a scale of 1, picture point (50, 50) becomes (150,
        // 125). Fractions are cut off.
        const QPoint tl = canvas.imageTopLeft();
        return QPoint(int(tl.x() + p.x() * canvas.getScale()), int(tl.y() + p.y() * canvas.getScale()));
    }
};

inline int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

inline int maskAt(const QImage& mask, int x, int y)
{
    // The mask's colour channels are equal, so reading blue is enough.
    return qBlue(mask.pixel(x, y));
}
