// The fast-adjust panel and the adjustment panel's pages, with a main window whose forwarders
// reach a real fast-adjust view, and recorders in place of the engine's pipelines.

#include "res/umbrix/FennicResources.h"
#include "selective_colour/CColorBlotra.h"
#include "tests/views/ViewFakes.h"
#include "views/CAdjustmentWidget.h"
#include "views/CRenderViewWidget.h"

#include <QSlider>
#include <QtTest>

namespace {

// The wrapper keeps the braces inside parentheses, because a bare brace list within QCOMPARE would
// be split into macro arguments at its commas. It also gives the expected side the QVector<int>
// type that the recorded values have.
QVector<int> vec(std::initializer_list<int> values)
{
    return QVector<int>(values);
}

// Keeps the order of the given list, so comparing the result with a one-element list proves two
// things at once: that button is checked and its neighbours are not.
QList<QPushButton*> checkedOf(const QList<QPushButton*>& buttons)
{
    QList<QPushButton*> out;
    for (QPushButton* pButton : buttons)
        if (pButton->isChecked())
            out << pButton;
    return out;
}

} // namespace

// Each test builds a fresh Fixture and works the panel's own buttons. A click travels from the
// panel to the window's forwarder, which logs it and passes it to the view; the view then sends
// its vector to the recorder. A test can therefore check the order of the forwarded calls, the
// vector that came out and the state of the buttons.
class TestFastAdjustPanel : public QObject
{
    Q_OBJECT

    // The panel inside the adjustment panel, as the main window builds them.
    struct Fixture
    {
        // Declaration order matters here. The widgets below take a pointer to the window, and the
        // recorder registers itself on construction and unregisters on destruction, so both must
        // be built before the view and outlive it.
        FastAdjustMainWindow window;
        FakeShiftPipeline shift;
        FakePipelines layers;
        CBasicWidget view{nullptr, &window};
        CColorBlotraViewWidget canvas{nullptr, &window};
        CRenderViewWidget render{nullptr, &window};
        CAdjustmentWidget adjustment{nullptr, &window, &render, &canvas};
        // Bound to the panel that the adjustment widget owns, so it has to be declared after that
        // widget.
        CFastAdjustWidget& panel = *adjustment.fastAdjustPanel();

        Fixture()
        {
            // Until these two pointers are set the window's forwarders just log, and its strength
            // comes from its own field instead of the panel.
            window.pView = &view;
            window.pPanel = &panel;
            layers.source = gradientPicture(300, 200);
            // A 1200 x 800 preview fits this view at 1:1, which puts the picture's centre at (600,
            // 400), the centre found in the vectors below.
            view.resize(1300, 900);
            view.newPicture();
            view.onUpdateImage(-2, previewOf(QSize(1200, 800)));
            adjustment.show();
            adjustment.setCurrentIndex(0);
            // The set-up itself makes calls, so the records are emptied last and a test sees just
            // what it caused.
            window.log.clear();
            shift.commands.clear();
            layers.forget();
        }
        QList<QPushButton*> presets() const
        {
            return {panel.circleTiltShiftPushButton, panel.circleTiltShiftPushButton2, panel.lineTiltShiftPushButton,
                    panel.lineTiltShiftPushButton2};
        }
        QList<QPushButton*> strengths() const
        {
            return {panel.tiltShiftStrength1, panel.tiltShiftStrength2, panel.tiltShiftStrength3,
                    panel.tiltShiftStrength4};
        }
        QList<QPushButton*> styles() const
        {
            return panel.lensWidget->findChildren<QPushButton*>();
        }
        QList<QPushButton*> tiltShiftControls() const
        {
            // The type is spelled out because operator+ needs a real list on its left side; a bare
            // brace list has no type to add to.
            return QList<QPushButton*>{panel.apertureBtn, panel.lensBtn} + strengths() + styles();
        }
        QList<QPushButton*> fxButtons() const
        {
            return {panel.classicBtn, panel.artBtn, panel.bwBtn, panel.lomoBtn, panel.frameBtn};
        }
        // Asks whether the whole set is in the given state. A mixed set gives false for both
        // arguments, so controlsEnabled(false) is stronger than !controlsEnabled(true).
        bool controlsEnabled(bool bEnabled) const
        {
            for (QPushButton* pButton : tiltShiftControls())
                if (pButton->isEnabled() != bEnabled)
                    return false;
            return true;
        }
    };

private slots:
    // QtTest runs this slot once before the first test, so the resources are set up before a panel
    // is built.
    void initTestCase() { fennicInitResources(); }

    void startsWaitingForAPreset()
    {
        Fixture f;
        QCOMPARE(f.styles().size(), 12);
        QVERIFY(f.controlsEnabled(false));
        for (QPushButton* pButton : f.presets())
            QVERIFY(pButton->isEnabled() && !pButton->isChecked());
        QVERIFY(f.panel.fxSwitchBtn->isEnabled());
        // isHidden() reads the section's own state, while isVisible() would also be false just
        // because a parent is not on screen.
        QVERIFY(f.panel.apertureWidget->isHidden() && f.panel.lensWidget->isHidden()
                && f.panel.FXSwitchWidget->isHidden());
        // The second strength button stands for 50, the strength the panel starts with.
        QCOMPARE(checkedOf(f.strengths()), QList<QPushButton*>{f.panel.tiltShiftStrength2});
        QVERIFY(f.panel.shiftStyleBtn1->isChecked());
    }

    // The strength is stored before the view is told, so the macro set-up sees 100.
    void macro()
    {
        Fixture f;
        f.panel.circleTiltShiftPushButton->click();
        QCOMPARE(f.window.log, QStringList{QStringLiteral("showCircleTiltShift(1) at strength 100")});
        // Read in order: 0 for the circle, strength 100, centre (600, 400), inner radius 106,
        // outer radius 212, style 1, and a last element that is 1 for a set-up and 0 for a mouse
        // change.
        QCOMPARE(f.shift.lastShift(), vec({0, 100, 600, 400, 106, 212, 1, 1}));
        QCOMPARE(checkedOf(f.strengths()), QList<QPushButton*>{f.panel.tiltShiftStrength4});
        QVERIFY(f.controlsEnabled(true));
    }

    void macroThenLandscape()
    {
        Fixture f;
        f.panel.circleTiltShiftPushButton->click();
        f.panel.lineTiltShiftPushButton->click();
        QCOMPARE(checkedOf(f.presets()), QList<QPushButton*>{f.panel.lineTiltShiftPushButton});
        // mid(1) skips the entry of the circle click. The angle has to reach the view before the
        // line is shown, so that the one vector sent already carries it.
        QCOMPARE(f.window.log.mid(1), (QStringList{QStringLiteral("setTiltShiftAngle(0)"),
                                                   QStringLiteral("showLineTiltShift(1)")}));
        // The line's vector replaces the circle's blur: no circle-off vector.
        QCOMPARE(f.shift.shifts().size(), 2);
        // The line runs 2000 pixels to both sides of the centre (600, 400), from x = -1400 to x =
        // 2600. The band widths are 60 and 180, and the strength is back from Macro's 100 to 50.
        QCOMPARE(f.shift.lastShift(), vec({1, 50, -1400, 400, 2600, 400, 60, 180, 1, 1}));
        QCOMPARE(checkedOf(f.strengths()), QList<QPushButton*>{f.panel.tiltShiftStrength2});
        QVERIFY(f.controlsEnabled(true));
    }

    void uncheckArchitecture()
    {
        Fixture f;
        f.panel.lineTiltShiftPushButton2->click();
        QCOMPARE(f.view.overlays().angle(), 90);
        // A second click on a checked preset unchecks it and switches the overlay off, so the
        // presets can all be unchecked.
        f.panel.lineTiltShiftPushButton2->click();
        QCOMPARE(f.shift.lastShift(), lineOffShiftVector());
        // Set-up vectors carry the skip flag, but the one that switches the blur off must not: if
        // it were dropped, the blur would stay with no overlay left to explain it.
        QVERIFY(!f.shift.last().bSkipIfBusy);
        QVERIFY(f.controlsEnabled(false));
        QCOMPARE(f.panel.tiltShiftStrength(), 50);
        QVERIFY(checkedOf(f.presets()).isEmpty());
    }

    void strengthButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("strength");
        QTest::newRow("F11") << 0 << 30;
        QTest::newRow("F8") << 1 << 50;
        QTest::newRow("F5.6") << 2 << 70;
        QTest::newRow("F2.8") << 3 << 100;
    }
    void strengthButtons()
    {
        QFETCH(int, button);
        QFETCH(int, strength);
        Fixture f;
        // A preset has to come first: the strength buttons start disabled, and click() does
        // nothing on a disabled button.
        f.panel.circleTiltShiftPushButton2->click();
        f.panel.apertureBtn->click();
        QVERIFY(f.panel.apertureWidget->isVisible());
        f.strengths().at(button)->click();
        QCOMPARE(f.panel.tiltShiftStrength(), strength);
        // A strength button changes element 1 and leaves the radii alone. The F2.8 row sends 100
        // with 160 and 320, although a circle set up at strength 100 starts with 106 and 212.
        QCOMPARE(f.shift.lastShift(), vec({0, strength, 600, 400, 160, 320, 1, 1}));
        QCOMPARE(checkedOf(f.strengths()), QList<QPushButton*>{f.strengths().at(button)});
    }

    void styleButtons()
    {
        Fixture f;
        f.panel.circleTiltShiftPushButton->click();
        f.panel.lensBtn->click();
        QVERIFY(f.panel.lensWidget->isVisible());
        // Showing the circle has already marked the picture as modified, so the flag is cleared to
        // prove that the style button sets it again.
        f.window.modified = false;
        f.panel.shiftStyleBtn5->click();
        QCOMPARE(f.shift.lastShift(), vec({0, 100, 600, 400, 106, 212, 5, 1}));
        QCOMPARE(checkedOf(f.styles()), QList<QPushButton*>{f.panel.shiftStyleBtn5});
        QVERIFY(f.window.modified);
        f.panel.shiftStyleBtn12->click();
        // Element 6 of a circle vector is the style.
        QCOMPARE(f.shift.lastShift().at(6), 12);
    }

    void resetAllKeepsTheStrength()
    {
        Fixture f;
        f.window.category = 3;
        f.panel.circleTiltShiftPushButton->click();
        f.panel.lensBtn->click();
        f.panel.shiftStyleBtn9->click();
        // resetAll() works on the buttons alone; a vector sent from it would change the preview.
        const int iSent = f.shift.commands.size();
        f.panel.resetAll();
        QCOMPARE(f.shift.commands.size(), iSent);
        QVERIFY(checkedOf(f.presets()).isEmpty());
        QCOMPARE(checkedOf(f.strengths()), QList<QPushButton*>{f.panel.tiltShiftStrength2});
        QCOMPARE(checkedOf(f.styles()), QList<QPushButton*>{f.panel.shiftStyleBtn1});
        // The button and the value part here: the button for 50 is checked while the stored
        // strength is still Macro's 100. The view likewise keeps style 9 although the button for
        // style 1 is checked.
        QCOMPARE(f.panel.tiltShiftStrength(), 100);
        QCOMPARE(f.view.overlays().shiftStyle(), 9);
        QVERIFY(f.controlsEnabled(false));
        QVERIFY(f.panel.lensWidget->isHidden() && !f.panel.lensBtn->isChecked());
        // The category set on the window above comes back as the panel's own.
        QCOMPARE(f.panel.fxType(), 3);
    }

    // One section open at a time; only the FX section shows the strip.
    void accordion()
    {
        Fixture f;
        // The aperture and lens buttons are disabled until a preset is on.
        f.panel.lineTiltShiftPushButton->click();
        f.panel.apertureBtn->click();
        QVERIFY(f.panel.apertureWidget->isVisible());
        f.panel.lensBtn->click();
        QVERIFY(f.panel.apertureWidget->isHidden() && !f.panel.apertureBtn->isChecked());
        QVERIFY(f.panel.lensWidget->isVisible());
        f.panel.fxSwitchBtn->click();
        QVERIFY(f.panel.lensWidget->isHidden() && !f.panel.lensBtn->isChecked());
        QVERIFY(f.panel.FXSwitchWidget->isVisible());
        // One entry for each section button clicked so far: aperture, lens, FX. The preset click
        // adds none.
        QCOMPARE(f.window.bottomCalls, (QVector<bool>{false, false, true}));
        f.panel.fxSwitchBtn->click();
        QVERIFY(f.panel.FXSwitchWidget->isHidden());
        QCOMPARE(f.window.bottomCalls.last(), false);
    }

    void fxCategories()
    {
        Fixture f;
        f.panel.fxSwitchBtn->click();
        f.panel.artBtn->click();
        QCOMPARE(f.window.switchedCategories, QVector<int>{2});
        QCOMPARE(checkedOf(f.fxButtons()), QList<QPushButton*>{f.panel.artBtn});
        f.panel.frameBtn->click();
        QCOMPARE(f.window.switchedCategories.last(), 5);
        // 9 belongs to no category button, so none stays checked and the type falls back to 0.
        f.panel.setFxType(9);
        QVERIFY(checkedOf(f.fxButtons()).isEmpty());
        QCOMPARE(f.panel.fxType(), 0);
        f.panel.allBtn->click();
        QCOMPARE(f.window.resetEffectCalls, 1);
        QVERIFY(!f.panel.allBtn->isCheckable());
    }

    // A rotation takes the overlays off; the presets follow without sending.
    void rotationUnchecksThePresets()
    {
        Fixture f;
        f.panel.circleTiltShiftPushButton2->click();
        // The view is turned directly, so the panel learns of it through the window's
        // resetTiltShiftButtons().
        f.view.setRotation(90);
        QVERIFY(checkedOf(f.presets()).isEmpty());
        QVERIFY(f.controlsEnabled(false));
        QCOMPARE(f.shift.commands.size(), 3);  // set-up, circle off, rotation
    }

    // The eventFilter is installed on no slider by the panel itself; installed, a press far
    // from the handle jumps there.
    void sliderJump()
    {
        Fixture f;
        QSlider slider(Qt::Horizontal);
        slider.setRange(0, 100);
        // A small page step tells the two behaviours apart: paging from 0 would give 10, while the
        // jump gives 100 * 150 / 200 = 75.
        slider.setPageStep(10);
        slider.resize(200, 20);
        slider.installEventFilter(&f.panel);
        slider.show();
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(150, 10));
        QCOMPARE(slider.value(), 75);
    }

    void pageZero()
    {
        Fixture f;
        f.adjustment.setCurrentIndex(1);
        // Leaves a trace on the panel while the other page is open, to show that coming back to
        // page 0 resets the buttons. The log then holds no confirmCanvasReload, so this direction
        // asks nothing.
        f.panel.lensBtn->setChecked(true);
        f.window.log.clear();
        f.adjustment.setCurrentIndex(0);
        QCOMPARE(f.window.log, QStringList{QStringLiteral("showBasicView(1)")});
        QVERIFY(!f.panel.lensBtn->isChecked());
        QVERIFY(f.panel.shiftStyleBtn1->isChecked());
    }

    void pageOne_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("overlaysOff");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("no question") << int(IMainWindow::ECanvasReload::Now) << 1 << true << true;
        QTest::newRow("reload after the save") << int(IMainWindow::ECanvasReload::Later) << 1 << true << false;
        QTest::newRow("cancelled") << int(IMainWindow::ECanvasReload::Cancelled) << 0 << false << false;
    }
    void pageOne()
    {
        QFETCH(int, answer);
        QFETCH(bool, overlaysOff);
        QFETCH(bool, reloaded);
        Fixture f;
        f.panel.circleTiltShiftPushButton->click();
        // A marker: the slider is back at 0 if the page was reloaded and still at 40 if not.
        f.adjustment.colorBlotraPanel()->brightnessSlider->setValue(40);
        f.shift.commands.clear();
        f.window.log.clear();
        f.window.reloadAnswer = IMainWindow::ECanvasReload(answer);
        f.adjustment.setCurrentIndex(1);
        QTEST(f.adjustment.currentIndex(), "page");
        QCOMPARE(f.view.overlays().isActive(), !overlaysOff);
        // The question comes before anything is taken down, so a cancel leaves the overlay, the
        // blur and page 0 as they were.
        QStringList expected{QStringLiteral("confirmCanvasReload")};
        if (overlaysOff) {
            expected << QStringLiteral("hideTiltShift") << QStringLiteral("showBasicView(0)");
            // The blur goes with the overlays.
            QCOMPARE(f.shift.lastShift(), circleOffShiftVector());
        } else {
            QVERIFY(f.shift.commands.isEmpty());
        }
        QCOMPARE(f.window.log, expected);
        QCOMPARE(f.layers.threadStarts, reloaded ? 1 : 0);
        QCOMPARE(f.adjustment.colorBlotraPanel()->brightnessSlider->value(), reloaded ? 0 : 40);
        // With Later the page opens at once but its load waits for this call, which starts the one
        // thread and puts the slider back.
        if (answer == int(IMainWindow::ECanvasReload::Later)) {
            f.adjustment.reloadSelectiveColourPage();
            QCOMPARE(f.layers.threadStarts, 1);
            QCOMPARE(f.adjustment.colorBlotraPanel()->brightnessSlider->value(), 0);
        }
    }

    void saveParams()
    {
        Fixture f;
        f.adjustment.setEffectIndices(12, 3, 7);
        f.adjustment.reset();
        int block[SAVE_PARAM_COUNT];
        // The outputs are primed with values the call would not write, so an untouched element can
        // be told from one set to 0.
        std::fill(std::begin(block), std::end(block), 5);
        QPolygon curve{QPoint(1, 2)};
        QVector4D roi(1, 2, 3, 4);
        bool bCropped = true;
        f.adjustment.getSaveParams(block, &curve, &roi, &bCropped);
        for (int i = 0; i < SAVE_PARAM_COUNT; ++i) {
            // Elements 36 to 38 and 40 to 51 are written. Element 39 lies between them and must
            // stay as it was, as must the curve.
            const bool bWritten = (i >= 36 && i <= 38) || (i >= 40 && i <= 51);
            QCOMPARE(block[i], bWritten ? 0 : 5);
        }
        QCOMPARE(roi, QVector4D());
        QVERIFY(!bCropped);
        QCOMPARE(curve, QPolygon{QPoint(1, 2)});
        f.adjustment.setEffectIndices(12, 3, 7);
        f.adjustment.getSaveParams(block, &curve, &roi, &bCropped);
        // The second and third index change places in the block: (12, 3, 7) is stored as 12, 7, 3.
        QCOMPARE(QVector<int>(block + 36, block + 39), vec({12, 7, 3}));
    }
};

QTEST_MAIN(TestFastAdjustPanel)
#include "test_fastadjust_panel.moc"
