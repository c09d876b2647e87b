// The selective-colour canvas and panel side by side on a photo. The layer pipelines are
// stood in for by an echo that renders every input picture back unchanged, a moment later,
// as the engine's pipelines would report their renders.

#include "common/IMainWindow.h"
#include "res/umbrix/FennicResources.h"
#include "selective_colour/CColorBlotra.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "selective_colour/LayerPipelines.h"

#include "kelm/ImageConvert.h"

#include <QApplication>
#include <functional>
#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QSlider>
#include <QTimer>

namespace {

class HarnessMainWindow : public IMainWindow
{
public:
    // Null until main has built both the canvas and the panel, so the undo and redo setters drop
    // calls that arrive while those constructors run.
    CColorBlotra* pPanel = nullptr;
    void setZoomSliderValue(double d) override { qDebug() << "zoom" << d; }
    void setUndoEnabled(bool b) override
    {
        if (pPanel)
            pPanel->setUndoEnabled(b);
    }
    void setRedoEnabled(bool b) override
    {
        if (pPanel)
            pPanel->setRedoEnabled(b);
    }
    void setImageModified(bool b) override { qDebug() << "modified" << b; }
    void showBottomWidget(bool b) override { qDebug() << "bottom strip" << b; }
    void onSwitchEffect(int i) override { qDebug() << "effect category" << i; }
    void resetEffect() override { qDebug() << "reset effect"; }
    void clearCurrentEffect() override {}
    int getEffectCategory() const override { return 1; }
};

// A picture handed in comes back through echo about 30 ms later. The parameter calls are just
// logged and answer true, so changing an effect value by itself brings the canvas no new render.
class EchoPipelines : public ILayerPipelines
{
public:
    QImage source;
    QPointer<CColorBlotraViewWidget> pCanvas;
    QImage getSourceImage() override { return source; }
    void startApetureThreads() override {}
    void setApetureOrgImage(const cv::Mat& image) override { echo(image, true); }
    void setApetureBlurImage(const cv::Mat& image) override { echo(image, false); }
    bool setApeturePipeline(int pid, int iValue, bool bOrg, int, bool) override
    {
        qDebug() << "pipeline" << (bOrg ? "colour" : "grey") << "pid" << pid << "value" << iValue;
        return true;
    }
    bool setApeturePipeline(int pid, const QVector<int>& values, bool bOrg, int, bool) override
    {
        qDebug() << "pipeline" << (bOrg ? "colour" : "grey") << "pid" << pid << values;
        return true;
    }

private:
    // bOrg picks the canvas slot that gets the render. Each call queues its own timer, so two
    // pictures set in a row both come back.
    void echo(const cv::Mat& image, bool bOrg)
    {
        const QImage render = Kelm::qimageFromMat(image);
        // The delay lets the setter return before the canvas hears of the render. The callback
        // captures this, so the object must outlive the event loop, as the local in main does.
        QTimer::singleShot(30, [this, render, bOrg]() {
            // The canvas may have been destroyed during the wait; the QPointer is null then and
            // the render is dropped.
            if (!pCanvas)
                return;
            // The captured render is const inside the lambda, so a modifiable copy is passed on;
            // its pixels stay shared until one side writes.
            QImage img = render;
            if (bOrg)
                pCanvas->onUpdateApetureOrgImg(-1, img);
            else
                pCanvas->onUpdateApetureBlurImg(-1, img);
        });
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fennicInitResources();
    const QString sPath = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QStringLiteral(FENNIC_SAMPLES_DIR "/chelsea.png");

    // Both objects are declared before the window, so they are destroyed after it and its child
    // widgets, which are given a pointer to the main window.
    HarnessMainWindow mainWindow;
    EchoPipelines pipelines;
    // A path that cannot be read gives a null image, and converting that leaves it null.
    pipelines.source = QImage(sPath).convertToFormat(QImage::Format_RGB32);
    setLayerPipelines(&pipelines);

    QWidget window;
    window.setWindowTitle(QStringLiteral("selective colour"));
    auto* pLayout = new QHBoxLayout(&window);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pCanvas = new CColorBlotraViewWidget(&window, &mainWindow);
    auto* pPanel = new CColorBlotra(&window, &mainWindow, pCanvas);
    pPanel->setFixedWidth(269);
    mainWindow.pPanel = pPanel;
    pipelines.pCanvas = pCanvas;
    pLayout->addWidget(pCanvas, 1);
    pLayout->addWidget(pPanel);
    // Keys for driving the panel from a script: a automatic selection, u undo, r redo,
    // s soft brush, h hard brush, c full colours, g red channel, b big brush.
    const std::pair<const char*, std::function<void()>> keys[] = {
        {"a", [=] { pPanel->applyAutoBtn->click(); }},
        {"u", [=] { pPanel->undoBtn->click(); }},
        {"r", [=] { pPanel->redoBtn->click(); }},
        {"s", [=] { pPanel->softnessSlider->setValue(0); }},
        {"h", [=] { pPanel->softnessSlider->setValue(200); }},
        {"c", [=] { pPanel->showBtn->click(); }},
        {"g", [=] { pPanel->noshowBtn->click(); }},
        {"b", [=] { pPanel->diameterSlider->setValue(150); }},
    };
    // click() does nothing on a disabled button, so u and r act only while the undo and redo
    // buttons are enabled. Each connection keeps its own copy of the function.
    for (const auto& k : keys)
        QObject::connect(new QShortcut(QKeySequence(QString::fromLatin1(k.first)), &window), &QShortcut::activated,
                         k.second);
    window.resize(1600, 1000);
    window.show();
    // Delivers the pending show and resize events, so the canvas has its laid-out size before
    // loadImage runs. The panel is reset before the load, as in
    // CAdjustmentWidget::reloadSelectiveColourPage.
    app.processEvents();
    pPanel->resetToDefaults();
    pCanvas->loadImage();
    const int iResult = app.exec();
    // pipelines is a local of this function, so the registered pointer is cleared while the object
    // still exists.
    setLayerPipelines(nullptr);
    return iResult;
}
