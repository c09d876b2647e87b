// The status tool bar's helpers on their own: the zoom slider's press, release and wheel
// rules, the comparison's pictures and the controls it gives back, and the view the bar works
// on with its angle.
#include "tests/selective_colour/ScFakes.h"

#include "mainwindow/ActiveView.h"
#include "mainwindow/CompareMode.h"
#include "mainwindow/ZoomSlider.h"
#include "views/CBasicWidget.h"

#include <QAction>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>

class TestStatusTools : public QObject
{
    Q_OBJECT

private slots:
    void sliderConfigured()
    {
        QSlider slider(Qt::Horizontal);
        ZoomSlider::configure(slider);
        QCOMPARE(slider.minimum(), 1);
        QCOMPARE(slider.maximum(), 200);
        QCOMPARE(slider.pageStep(), 19);
        QCOMPARE(slider.value(), 100);
        QCOMPARE(slider.size(), QSize(160, 22));
        QVERIFY(!slider.isEnabled());
        // 1 + x / 160 x 199, truncated.
        QCOMPARE(ZoomSlider::valueAt(slider, 0), 1);
        QCOMPARE(ZoomSlider::valueAt(slider, 80), 100);
        QCOMPARE(ZoomSlider::valueAt(slider, 160), 200);
        QCOMPARE(ZoomSlider::valueAt(slider, 95), 119);
    }

    // At 100: a press more than a page step (19) away jumps there and is taken; nearer, the
    // slider gets it. A release far away sets the value too; every release has the view
    // place its picture again. The wheel is always taken and moves nothing.
    void sliderEvents_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<bool>("updateOffset");
        QTest::addColumn<int>("value");
        const int press = int(QEvent::MouseButtonPress);
        const int release = int(QEvent::MouseButtonRelease);
        QTest::newRow("press on the handle") << press << int(Qt::LeftButton) << 80.0 << false << false << 100;
        QTest::newRow("press a page step away") << press << int(Qt::LeftButton) << 95.0 << false << false << 100;
        QTest::newRow("press beyond a page step") << press << int(Qt::LeftButton) << 96.0 << true << false << 120;
        QTest::newRow("press far left") << press << int(Qt::LeftButton) << 0.0 << true << false << 1;
        QTest::newRow("press left of the slider") << press << int(Qt::LeftButton) << -20.0 << true << false << 1;
        QTest::newRow("right press far away") << press << int(Qt::RightButton) << 150.0 << false << false << 100;
        QTest::newRow("release near") << release << int(Qt::LeftButton) << 90.0 << false << true << 100;
        QTest::newRow("release far") << release << int(Qt::LeftButton) << 150.0 << true << true << 187;
        QTest::newRow("release beyond the end") << release << int(Qt::LeftButton) << 400.0 << true << true << 200;
        QTest::newRow("right release far") << release << int(Qt::RightButton) << 150.0 << false << false << 100;
    }

    void sliderEvents()
    {
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(double, x);
        QSlider slider(Qt::Horizontal);
        ZoomSlider::configure(slider);
        slider.setEnabled(true);
        const QPointF at(x, 11);
        QMouseEvent event(QEvent::Type(type), at, slider.mapToGlobal(at), Qt::MouseButton(button),
                          type == int(QEvent::MouseButtonPress) ? Qt::MouseButtons(button) : Qt::NoButton,
                          Qt::NoModifier);
        const ZoomSlider::SOutcome outcome = ZoomSlider::filter(slider, &event);
        QTEST(outcome.bConsumed, "consumed");
        QTEST(outcome.bUpdateOffset, "updateOffset");
        QTEST(slider.value(), "value");
    }

    void wheelNeverMoves()
    {
        QSlider slider(Qt::Horizontal);
        ZoomSlider::configure(slider);
        slider.setEnabled(true);
        for (int iDelta : {120, -120, 960}) {
            QWheelEvent wheel(QPointF(80, 11), slider.mapToGlobal(QPointF(80, 11)), QPoint(), QPoint(0, iDelta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QVERIFY(ZoomSlider::filter(slider, &wheel).bConsumed);
            QCOMPARE(slider.value(), 100);
        }
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QVERIFY(!ZoomSlider::filter(slider, &key).bConsumed);
    }

    // The source turned like the view's picture and both fitted into half the view: a mark
    // in the top-left corner ends where the turn puts it.
    void comparePictures_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("mark");
        QTest::newRow("unturned, enlarged") << 0 << QSize(1000, 600) << QSize(500, 250) << QPoint(0, 0);
        QTest::newRow("a quarter counter-clockwise") << 90 << QSize(1000, 600) << QSize(300, 600) << QPoint(0, 599);
        QTest::newRow("a quarter clockwise") << 270 << QSize(1000, 600) << QSize(300, 600) << QPoint(299, 0);
        QTest::newRow("a half turn") << 180 << QSize(1000, 600) << QSize(500, 250) << QPoint(499, 249);
        QTest::newRow("a canvas total of -90") << -90 << QSize(1000, 600) << QSize(300, 600) << QPoint(299, 0);
        QTest::newRow("reduced") << 0 << QSize(200, 600) << QSize(100, 50) << QPoint(0, 0);
    }

    void comparePictures()
    {
        QFETCH(int, degrees);
        QFETCH(QSize, view);
        QFETCH(QPoint, mark);
        QImage picture(400, 200, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 255));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        const QImage fitted = CompareMode::fitIntoHalf(picture, degrees, view);
        QTEST(fitted.size(), "size");
        QVERIFY(qRed(fitted.pixel(mark)) > 200);
        QVERIFY(qBlue(fitted.pixel(mark)) < 50);
    }

    // No source picture, or a view too small for a half: nothing to show, no warning.
    void compareWithoutPictures()
    {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(CompareMode::fitIntoHalf(QImage(), 90, QSize(1000, 600)).isNull());
        QVERIFY(CompareMode::fitIntoHalf(picture, 0, QSize(1, 600)).isNull());
        QVERIFY(CompareMode::fitIntoHalf(picture, 0, QSize(600, 0)).isNull());
    }

    // Switching the comparison off gives back exactly what it switched off: a control that
    // was off before stays off, and one deleted meanwhile is skipped.
    void compareGivesBackWhatItTook()
    {
        QWidget window;
        auto* pOn = new QPushButton(&window);
        auto* pOff = new QPushButton(&window);
        pOff->setEnabled(false);
        auto* pContainer = new QWidget(&window);
        auto* pInside = new QPushButton(pContainer);
        auto* pGone = new QPushButton(&window);
        QAction actionOn(&window);
        QAction actionOff(&window);
        actionOff.setEnabled(false);
        CompareMode mode;
        mode.begin({pOn, pOff, pContainer, pInside, pGone, nullptr}, {&actionOn, &actionOff, nullptr});
        QVERIFY(mode.isOn());
        for (QWidget* pWidget : {static_cast<QWidget*>(pOn), static_cast<QWidget*>(pOff), pContainer,
                                 static_cast<QWidget*>(pInside), static_cast<QWidget*>(pGone)})
            QVERIFY(!pWidget->isEnabled());
        QVERIFY(!actionOn.isEnabled());
        // A second start changes nothing (and does not take the switched-off state as the old one).
        mode.begin({pOn}, {&actionOn});
        delete pGone;
        mode.end();
        QVERIFY(!mode.isOn());
        QVERIFY(pOn->isEnabled());
        QVERIFY(!pOff->isEnabled());
        QVERIFY(pContainer->isEnabled());
        QVERIFY(pInside->isEnabled());
        QVERIFY(actionOn.isEnabled());
        QVERIFY(!actionOff.isEnabled());
        mode.end();
        QVERIFY(pOn->isEnabled());
    }

    void anglesNormalised_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<int>("angle");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("-90") << -90 << 270;
        QTest::newRow("-360") << -360 << 0;
        QTest::newRow("450") << 450 << 90;
        QTest::newRow("-630") << -630 << 90;
    }

    void anglesNormalised()
    {
        QFETCH(int, degrees);
        QTEST(ActiveView::normalised(degrees), "angle");
    }

    // Each view keeps its own angle: turning one leaves the other where it was.
    void viewsTurnApart()
    {
        CanvasFixture f(QSize(400, 300), gradientPicture(120, 80));
        CBasicWidget fastAdjust(nullptr, &f.window);
        const ActiveView canvas(&fastAdjust, &f.canvas, false);
        const ActiveView basic(&fastAdjust, &f.canvas, true);
        QCOMPARE(canvas.widget(), static_cast<QWidget*>(&f.canvas));
        QCOMPARE(basic.widget(), static_cast<QWidget*>(&fastAdjust));
        QCOMPARE(canvas.turn(-90), 270);
        QCOMPARE(f.canvas.getRotation(), -90);
        QCOMPARE(canvas.picture().size(), QSize(80, 120));
        QCOMPARE(basic.angle(), 0);
        QCOMPARE(basic.turn(-90), 270);
        QCOMPARE(fastAdjust.rotation(), 270);
        QCOMPARE(basic.turn(-90), 180);
        QCOMPARE(canvas.angle(), 270);
        QCOMPARE(canvas.turn(90), 0);
        QCOMPARE(f.canvas.getRotation(), 0);
        QCOMPARE(basic.turn(90), 270);
    }
};

QTEST_MAIN(TestStatusTools)
#include "test_status_tools.moc"
