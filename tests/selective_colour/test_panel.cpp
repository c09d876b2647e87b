// The selective-colour panel: its form, the sliders' pipeline commands and number labels,
// the groove jump, reset, the big switches, FX categories, undo/redo buttons and the save blocks.

#include "tests/selective_colour/ScFakes.h"

#include "engine_client/PipelineTypes.h"
#include "selective_colour/CColorBlotra.h"

#include <QSlider>
#include <QWheelEvent>

namespace {

// Adds a real panel to the fake window and canvas. The base class is built first, so both exist
// when the panel is given their addresses.
struct PanelFixture : CanvasFixture
{
    CColorBlotra panel{nullptr, &window, &canvas};

    PanelFixture()
        : CanvasFixture(QSize(400, 300), gradientPicture(200, 150))
    {
        // Undo and redo states reported to the window are passed on to the panel's buttons. This
        // must be wired before loadImage() below, or the buttons would miss the state the load
        // reports.
        window.onUndoEnabled = [this](bool b) { panel.setUndoEnabled(b); };
        window.onRedoEnabled = [this](bool b) { panel.setRedoEnabled(b); };
        panel.resize(269, 900);
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel))
            qWarning("panel window not exposed");
        panel.resetToDefaults();
        canvas.loadImage(); // as the main window does on a new picture, now with the panel wired
        // Drops the commands recorded during set-up, so a test can count its own from zero.
        pipelines.forget();
    }
    // Looks the widget up by its object name in the form and gives null if there is none, so a
    // wrong name in a data row would crash the test rather than fail a check.
    QSlider* slider(const char* name) { return panel.findChild<QSlider*>(name); }
    QLabel* label(const char* name) { return panel.findChild<QLabel*>(name); }
};

} // namespace

// Every test builds its own PanelFixture and so starts from a panel at its defaults, a freshly
// loaded 200 x 150 picture and an empty command list.
class TestPanel : public QObject
{
    Q_OBJECT
private slots:
    void formMatches();
    void adjustSliderReachesPipeline_data();
    void adjustSliderReachesPipeline();
    void numberLabels_data();
    void numberLabels();
    void grooveClickJumps();
    void wheelLeavesSliders();
    void resetSendsNothing();
    void freshPipelinesGetTheSliders();
    void bigSwitches();
    void fxCategories();
    void brushControlsReachCanvas();
    void undoRedoButtons();
    void saveBlocks();
};

// Checks the panel as it stands after the fixture's reset: sizes, styles, which buttons can be
// checked, and the range and start value of the sliders that other tests count on.
void TestPanel::formMatches()
{
    PanelFixture f;
    CColorBlotra& p = f.panel;
    QCOMPARE(p.noshowBtn->size(), QSize(120, 30));
    QCOMPARE(p.colorBtn->size(), QSize(41, 41));
    QCOMPARE(p.basicAdjustPushButton->size(), QSize(241, 32));
    QCOMPARE(p.basicAdjustPushButton->focusPolicy(), Qt::NoFocus);
    QCOMPARE(p.diameterSlider->width(), 159);
    QCOMPARE(p.brightnessSlider->size(), QSize(159, 20));
    QVERIFY(p.colorBtn->styleSheet().contains(":/res/umbrix/Images/Advanced/printbrush_checked.png"));
    QVERIFY(p.undoBtn->styleSheet().contains(":/res/umbrix/Images/Advanced/undo_pressed.png"));
    QVERIFY(p.shiftStyleBtn1->styleSheet().contains("border-image"));
    QVERIFY(p.shiftStyleBtn10->styleSheet().contains("style10_disabled.png"));
    QVERIFY(p.shiftStyleBtn1->isChecked());
    QVERIFY(!p.allBtn->isCheckable());
    QVERIFY(p.classicBtn->isCheckable());
    // The aperture and lens sections never show.
    QVERIFY(p.apertureBtn->isHidden());
    QVERIFY(p.apertureWidget->isHidden());
    QVERIFY(p.lensBtn->isHidden());
    QVERIFY(p.lensWidget->isHidden());

    // One row per slider. The algorithm column is the slider's dynamic property of that name; -1
    // stands for a slider without it, as with the three brush sliders.
    struct SRange
    {
        QSlider* s;
        int lo, hi, value, algorithm;
    };
    const SRange ranges[] = {{p.diameterSlider, 20, 150, 70, -1},       {p.softnessSlider, 0, 200, 200, -1},
                             {p.opacitySlider, 50, 255, 255, -1},       {p.brightnessSlider, -100, 100, 0, 9},
                             {p.contrastSlider_2, -100, 100, 0, 10},     {p.saturationSlider, -100, 100, 0, 11}};
    for (const SRange& r : ranges) {
        QCOMPARE(r.s->minimum(), r.lo);
        QCOMPARE(r.s->maximum(), r.hi);
        QCOMPARE(r.s->value(), r.value);
        // grooveClickJumps() relies on this page step when it chooses a click near the handle.
        QCOMPARE(r.s->pageStep(), 10);
        QCOMPARE(r.s->property("algorithm").isValid() ? r.s->property("algorithm").toInt() : -1, r.algorithm);
    }
    // The label shows the plain 70 here, while numberLabels() expects 50 for the same value. The
    // difference is that there the slider has been moved: QSlider emits valueChanged only on a
    // real change, and setting 70 on a slider already at 70 is none.
    QCOMPARE(p.diameterLabel->text(), QString("70"));
    QCOMPARE(p.opacityLabel->text(), QString("255"));
    QCOMPARE(p.brightnessLabel_2->text(), QString("0"));
}

// Tab 0 holds the colour layer's sliders and tab 1 the grey layer's, whose names end in _2. The
// org column is the flag that tells the pipeline commands of the two layers apart: true for
// colour, false for grey.
void TestPanel::adjustSliderReachesPipeline_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("pid");
    QTest::addColumn<bool>("org");
    QTest::newRow("brightness, colour layer") << "brightnessSlider" << 0 << 37 << int(PID_BRIGHTNESS) << true;
    QTest::newRow("brightness, grey layer") << "brightnessSlider_2" << 1 << 37 << int(PID_BRIGHTNESS) << false;
    QTest::newRow("contrast, colour layer") << "contrastSlider" << 0 << -25 << int(PID_CONTRAST) << true;
    QTest::newRow("saturation, grey layer") << "saturationSlider_2" << 1 << 80 << int(PID_SATURATION) << false;
}

void TestPanel::adjustSliderReachesPipeline()
{
    QFETCH(QString, name);
    QFETCH(int, tab);
    QFETCH(int, value);
    QFETCH(int, pid);
    QFETCH(bool, org);
    PanelFixture f;
    // The tab is changed before the slider, as a user would have to do. The count of one below
    // also shows that changing the tab sends no command.
    f.panel.basicAdjustTabWidget->setCurrentIndex(tab);
    // Cleared so that the flag checked at the end can only have been set by the slider's move.
    f.window.modified = false;
    f.slider(qPrintable(name))->setValue(value);
    QCOMPARE(f.pipelines.commands.size(), 1);
    const FakePipelines::SCommand c = f.pipelines.commands[0];
    QCOMPARE(c.pid, pid);
    QCOMPARE(c.iValue, value);
    QCOMPARE(c.bOrg, org);
    QCOMPARE(c.iCmdId, 1);
    // A slider move may be skipped while the pipeline is busy, unlike the values from
    // sendAdjustments(), which are checked for the opposite in freshPipelinesGetTheSliders().
    QVERIFY(c.bSkipIfBusy);
    QVERIFY(f.window.modified);
}

// Labels do not all show the raw value. Brightness is shown at one and a half times, cut toward
// zero: 37 gives 55.5 and so 55, and -100 gives -150. Contrast has a plus sign above zero, the
// diameter has a scale of its own, and softness and opacity are shown as they are.
void TestPanel::numberLabels_data()
{
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("brightness 37") << "brightnessSlider" << "brightnessLabel" << 37 << "55";
    QTest::newRow("brightness -100") << "brightnessSlider" << "brightnessLabel" << -100 << "-150";
    QTest::newRow("contrast 25") << "contrastSlider" << "contrastLabel" << 25 << "+25";
    QTest::newRow("contrast -25") << "contrastSlider" << "contrastLabel" << -25 << "-25";
    QTest::newRow("saturation 0") << "saturationSlider_2" << "saturationLabel_2" << 0 << "0";
    QTest::newRow("diameter 70") << "diameterSlider" << "diameterLabel" << 70 << "50";
    QTest::newRow("diameter 150") << "diameterSlider" << "diameterLabel" << 150 << "100";
    QTest::newRow("softness 120") << "softnessSlider" << "softnessLabel" << 120 << "120";
    QTest::newRow("opacity 50") << "opacitySlider" << "opacityLabel" << 50 << "50";
}

void TestPanel::numberLabels()
{
    QFETCH(QString, sliderName);
    QFETCH(QString, labelName);
    QFETCH(int, value);
    QFETCH(QString, text);
    PanelFixture f;
    QSlider* s = f.slider(qPrintable(sliderName));
    // For diameter 70 the slider goes to 20 and then to 70; for brightness -100, which is the
    // minimum, it goes to -99 first.
    s->setValue(value == s->minimum() ? s->minimum() + 1 : s->minimum()); // make the next set a change
    s->setValue(value);
    QCOMPARE(f.label(qPrintable(labelName))->text(), text);
}

// A click in the groove far from the handle must take the slider straight to that place, not one
// page step towards it.
void TestPanel::grooveClickJumps()
{
    PanelFixture f;
    QSlider* s = f.panel.brightnessSlider;
    // The adjustment section is closed after a reset, so it is opened first; the wait lets pending
    // layout and show events run before the slider's width is used.
    f.panel.onbasicAdjust(true);
    QTest::qWait(0);
    const int x = s->width() * 3 / 4;
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(x, s->height() / 2));
    // With the slider 159 wide, x is 119, and 119 / 159 x 200 - 100 is 49.7, cut to 49. The handle
    // starts at 0, well over a page step away.
    const int expected = int(double(x) / s->width() * 200 - 100);
    QCOMPARE(s->value(), expected);
    // One click sends one command, with the final value and no steps in between.
    QCOMPARE(f.pipelines.commands.size(), 1);
    QCOMPARE(f.pipelines.commands[0].iValue, expected);
    // Within a page step of the handle the click goes on to the slider as usual.
    f.pipelines.forget();
    // The position for a value 5 above the present one: (49 + 5 + 100) / 200 x 159 gives pixel
    // 122. The slider may then move or stay, but by no more than the page step of 10.
    const int near = int((expected + 5 + 100) / 200.0 * s->width());
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(near, s->height() / 2));
    QVERIFY(qAbs(s->value() - expected) <= 10);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(near, s->height() / 2));
}

void TestPanel::wheelLeavesSliders()
{
    PanelFixture f;
    QSlider* s = f.panel.contrastSlider;
    // An angle delta of 120 is one notch of an ordinary wheel. The event is sent straight to the
    // slider, which must neither move nor pass a command on, so that scrolling over the panel
    // can't change the picture.
    QWheelEvent wheel(QPointF(10, 10), s->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &wheel);
    QCOMPARE(s->value(), 0);
    QVERIFY(f.pipelines.commands.isEmpty());
}

// New layer pipelines start at their defaults: the panel gives them what its sliders show,
// each value to its own layer's pipeline and never as a command that a later one may replace.
void TestPanel::freshPipelinesGetTheSliders()
{
    PanelFixture f;
    CColorBlotra& p = f.panel;
    // With every adjustment slider at 0 there is nothing to send, as new pipelines already start
    // there.
    p.sendAdjustments();
    QVERIFY(f.pipelines.commands.isEmpty());

    p.brightnessSlider->setValue(40);
    p.basicAdjustTabWidget->setCurrentIndex(1);
    p.contrastSlider_2->setValue(-30);
    p.saturationSlider_2->setValue(12);
    // Moving the sliders has sent commands of its own; they are dropped so that those counted next
    // come from sendAdjustments() alone.
    f.pipelines.forget();
    p.sendAdjustments();
    QCOMPARE(f.pipelines.commands.size(), 3);
    // Three of the six adjustment sliders were moved and just those are expected, the colour
    // layer's first and then the grey layer's. Grey is the open tab at this point, so brightness
    // arriving with bOrg true shows that the flag follows the slider and not the tab.
    const struct
    {
        int pid;
        int iValue;
        bool bOrg;
    } expected[] = {{PID_BRIGHTNESS, 40, true}, {PID_CONTRAST, -30, false}, {PID_SATURATION, 12, false}};
    for (int i = 0; i < 3; ++i) {
        const FakePipelines::SCommand& c = f.pipelines.commands.at(i);
        QCOMPARE(c.pid, expected[i].pid);
        QCOMPARE(c.iValue, expected[i].iValue);
        QCOMPARE(c.bOrg, expected[i].bOrg);
        QCOMPARE(c.iCmdId, 1);
        QVERIFY(!c.bSkipIfBusy);
    }
}

// A reset puts sliders, labels, brush, tabs and switches back without sending commands, and leaves
// the picture marked as unmodified. The test first moves each group away from its default, so that
// the checks can't pass on an untouched panel.
void TestPanel::resetSendsNothing()
{
    PanelFixture f;
    CColorBlotra& p = f.panel;
    p.brightnessSlider->setValue(40);
    p.basicAdjustTabWidget->setCurrentIndex(1);
    p.contrastSlider_2->setValue(-30);
    p.diameterSlider->setValue(120);
    p.blotraBtnGrpUpdate(CColorBlotraViewWidget::BRUSH_PAN);
    p.onFXSwitch(true);
    // onFXSwitch() is called directly and not through a click, so the button's checked state is
    // set separately.
    p.fxSwitchBtn->setChecked(true);
    QVERIFY(f.window.modified);
    f.pipelines.forget();

    p.resetToDefaults();
    QVERIFY(f.pipelines.commands.isEmpty());
    QVERIFY(!f.window.modified);
    QCOMPARE(p.brightnessSlider->value(), 0);
    QCOMPARE(p.contrastSlider_2->value(), 0);
    // The label has to follow although no command goes out: the reset keeps the pipelines out of
    // it but not the panel's own display.
    QCOMPARE(p.contrastLabel_2->text(), QString("0"));
    QCOMPARE(p.diameterSlider->value(), 70);
    // The brush is different from the adjustments: its default must reach the canvas at once, so
    // the stamp is back at 70 wide.
    QCOMPARE(f.canvas.eraseStamp().width(), 70);
    QCOMPARE(f.canvas.brushType(), int(CColorBlotraViewWidget::BRUSH_COLOR));
    QVERIFY(p.colorBtn->isChecked());
    QVERIFY(p.noshowBtn->isChecked());
    QVERIFY(p.adjustTargetIsColor());
    QCOMPARE(p.basicAdjustTabWidget->currentIndex(), 0);
    QVERIFY(p.FXSwitchWidget->isHidden());
    QVERIFY(p.basicAdjustTabWidget->isHidden());
    QVERIFY(!p.fxSwitchBtn->isChecked());
    QVERIFY(p.tiltShiftStrength2->isChecked());
    QCOMPARE(p.apertureStrength(), 50);
}

// The effects and adjustment sections exclude each other. Opening the adjustments closes the
// effects, unchecks their button and hides the window's bottom area, which opening the effects had
// shown. A second click on the same switch closes its own section.
void TestPanel::bigSwitches()
{
    PanelFixture f;
    CColorBlotra& p = f.panel;
    QTest::mouseClick(p.fxSwitchBtn, Qt::LeftButton);
    QVERIFY(p.FXSwitchWidget->isVisible());
    QVERIFY(f.window.bottomShown);
    QTest::mouseClick(p.basicAdjustPushButton, Qt::LeftButton);
    QVERIFY(p.basicAdjustTabWidget->isVisible());
    QVERIFY(!p.FXSwitchWidget->isVisible());
    QVERIFY(!p.fxSwitchBtn->isChecked());
    QVERIFY(!f.window.bottomShown);
    QTest::mouseClick(p.basicAdjustPushButton, Qt::LeftButton);
    QVERIFY(!p.basicAdjustTabWidget->isVisible());
}

void TestPanel::fxCategories()
{
    PanelFixture f;
    CColorBlotra& p = f.panel;
    p.onFXSwitch(true);
    QTest::mouseClick(p.artBtn, Qt::LeftButton);
    // A category button reports its number to the window, while setFxButton() goes the other way
    // and checks the button for a given number: 2 is artBtn, 3 is bwBtn and 4 is lomoBtn.
    QCOMPARE(f.window.switchedCategories.last(), 2);
    QVERIFY(p.artBtn->isChecked());
    p.setFxButton(4);
    QVERIFY(p.lomoBtn->isChecked());
    p.setFxButton(9); // not a category button: the checked one stays
    QVERIFY(p.lomoBtn->isChecked());
    // allBtn can't be checked, as formMatches() shows; it acts as a plain button that asks the
    // window to reset the effect.
    QTest::mouseClick(p.allBtn, Qt::LeftButton);
    QCOMPARE(f.window.resetEffectCalls, 1);
    // A reset shows the main window's category.
    f.window.category = 3;
    p.resetToDefaults();
    QVERIFY(p.bwBtn->isChecked());
}

void TestPanel::brushControlsReachCanvas()
{
    PanelFixture f;
    CColorBlotra& p = f.panel;
    QTest::mouseClick(p.grayscaleBtn, Qt::LeftButton);
    QCOMPARE(f.canvas.brushType(), int(CColorBlotraViewWidget::BRUSH_GRAY));
    QVERIFY(p.grayscaleBtn->isChecked() && !p.colorBtn->isChecked());
    QTest::mouseClick(p.panBtn, Qt::LeftButton);
    QCOMPARE(f.canvas.brushType(), int(CColorBlotraViewWidget::BRUSH_PAN));
    p.opacitySlider->setValue(100);
    p.diameterSlider->setValue(90);
    QCOMPARE(f.canvas.eraseStamp().width(), 90);
    // The stamp's alpha is the opposite of the opacity: 255 - 100 leaves 155 at the centre of the
    // 90-wide stamp.
    QCOMPARE(qAlpha(f.canvas.eraseStamp().pixel(45, 45)), 155);
    // The slider's signals are emitted by hand, since the brush preview depends on the handle
    // being held and not on the value changing.
    emit p.softnessSlider->sliderPressed();
    QVERIFY(f.canvas.isBrushPreview());
    emit p.softnessSlider->sliderReleased();
    QVERIFY(!f.canvas.isBrushPreview());
    QTest::mouseClick(p.showBtn, Qt::LeftButton);
    // The pair works the other way round from what the names suggest: showBtn turns isShowRed()
    // off and noshowBtn turns it on.
    QVERIFY(!f.canvas.isShowRed());
    QVERIFY(p.showBtn->isChecked() && !p.noshowBtn->isChecked());
    QTest::mouseClick(p.noshowBtn, Qt::LeftButton);
    QVERIFY(f.canvas.isShowRed());
}

void TestPanel::undoRedoButtons()
{
    PanelFixture f;
    CColorBlotra& p = f.panel;
    // A loaded picture has one history entry, so there is nothing to undo yet.
    QVERIFY(!p.undoBtn->isEnabled());
    f.canvas.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    QTest::mouseClick(&f.canvas, Qt::LeftButton, {}, f.viewPos(QPoint(50, 50)));
    QVERIFY(p.undoBtn->isEnabled());
    QVERIFY(!p.redoBtn->isEnabled());
    QTest::mouseClick(p.undoBtn, Qt::LeftButton);
    QVERIFY(p.redoBtn->isEnabled()); // at once
    QVERIFY(!p.undoBtn->isEnabled()); // back at the first entry
    QCOMPARE(maskAt(f.canvas.seedMask(), 50, 50), 0);
    QTest::mouseClick(p.redoBtn, Qt::LeftButton);
    QCOMPARE(maskAt(f.canvas.seedMask(), 50, 50), 1);
    QVERIFY(p.undoBtn->isEnabled());
    QVERIFY(!p.redoBtn->isEnabled());
    // Undoing first leaves a step to redo, so that the next check shows the automatic selection
    // dropping it. Nothing is selected at this point, and the call still counts as a step.
    QTest::mouseClick(p.undoBtn, Qt::LeftButton);
    QVERIFY(p.redoBtn->isEnabled());
    QTest::mouseClick(p.applyAutoBtn, Qt::LeftButton);
    QVERIFY(!p.redoBtn->isEnabled()); // an automatic selection is a new step
    QVERIFY(p.undoBtn->isEnabled());
}

void TestPanel::saveBlocks()
{
    PanelFixture f;
    CColorBlotra& p = f.panel;
    p.brightnessSlider->setValue(12);
    p.contrastSlider->setValue(-7);
    p.saturationSlider->setValue(33);
    p.brightnessSlider_2->setValue(-40);
    p.saturationSlider_2->setValue(5);
    // The blocks are indexed by PID and zeroed here because getAdjustParams() fills in its own
    // slots and leaves others, such as PID_ROTATE, to the caller.
    int colour[SAVE_PARAM_COUNT] = {};
    int grey[SAVE_PARAM_COUNT] = {};
    p.getAdjustParams(colour, grey);
    QCOMPARE(colour[PID_BRIGHTNESS], 12);
    QCOMPARE(colour[PID_CONTRAST], -7);
    QCOMPARE(colour[PID_SATURATION], 33);
    QCOMPARE(grey[PID_BRIGHTNESS], -40);
    // contrastSlider_2 was not moved, so the grey block holds 0 here and not the colour layer's
    // -7.
    QCOMPARE(grey[PID_CONTRAST], 0);
    QCOMPARE(grey[PID_SATURATION], 5);
    // Slot 53 holds the shift style and slot 54 the aperture strength, at their defaults of 1 and
    // 50. After the two changes below they are 7 and 100, this time read from the grey block, so
    // both blocks carry these slots.
    QCOMPARE(colour[53], 1);
    QCOMPARE(colour[54], 50);
    QCOMPARE(colour[PID_ROTATE], 0); // the main window's slots stay as given
    p.onChangeApture(4);
    p.onChangeShiftStyle(7);
    QVERIFY(p.shiftStyleBtn7->isChecked() && !p.shiftStyleBtn1->isChecked());
    QVERIFY(f.window.modified);
    p.getAdjustParams(colour, grey);
    QCOMPARE(grey[53], 7);
    QCOMPARE(grey[54], 100);
}

// Supplies main() with the application object the widgets need; the moc output is included because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestPanel)
#include "test_panel.moc"
