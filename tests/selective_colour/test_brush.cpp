// The brushes: stamp pictures, the walk of a segment and the stamp spacing, what the colour
// and grey brushes do to the grey layer and the seed mask, and the mouse handling.

#include "tests/selective_colour/ScFakes.h"

#include "selective_colour/BrushStamps.h"

using namespace SelectiveColour;

// Qt Test runs a slot once per row of the table that its _data partner fills, and once if it has
// none. The first tests call the stamp functions directly; the later ones go through a canvas.
class TestBrush : public QObject
{
    Q_OBJECT
private slots:
    void rasterisation_data();
    void rasterisation();
    void stampSpacing_data();
    void stampSpacing();
    void eraseStampProfile_data();
    void eraseStampProfile();
    void brushCursorRim();
    void colourThenGreyBrush();
    void opacityHalvesPerStamp();
    void clickPaintsOneStamp();
    void dragPaintsAlongStroke();
    void tinyDiameterStillAdvances();
    void panDragMovesPicture();
};

// The expected walks run towards growing x or y whichever way the segment was drawn, and leave out
// the far end.
void TestBrush::rasterisation_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QVector<QPoint>>("points");
    // Leaving out the end would give an empty walk here, yet a plain click still has to paint, so
    // the single point is kept.
    QTest::newRow("zero length") << QPoint(5, 5) << QPoint(5, 5) << QVector<QPoint>{{5, 5}};
    QTest::newRow("horizontal") << QPoint(2, 3) << QPoint(6, 3)
                                << QVector<QPoint>{{2, 3}, {3, 3}, {4, 3}, {5, 3}};
    // Same points as the forward walk: the end left out is the one with the larger x, here the
    // start of the drag.
    QTest::newRow("horizontal backwards") << QPoint(6, 3) << QPoint(2, 3)
                                          << QVector<QPoint>{{2, 3}, {3, 3}, {4, 3}, {5, 3}};
    QTest::newRow("slope 1, walked along x") << QPoint(0, 0) << QPoint(3, 3)
                                             << QVector<QPoint>{{0, 0}, {1, 1}, {2, 2}};
    QTest::newRow("vertical, walked along y") << QPoint(4, 7) << QPoint(4, 3)
                                              << QVector<QPoint>{{4, 3}, {4, 4}, {4, 5}, {4, 6}};
    // x grows by 2 / 5 per row: 0, 0.4, 0.8, 1.2, 1.6, cut down to 0, 0, 0, 1, 1. Rounding to
    // nearest would give 1 in the third row already.
    QTest::newRow("steep") << QPoint(0, 0) << QPoint(2, 5)
                           << QVector<QPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}};
    // y falls by half a pixel per column: 2, 1.5, 1, 0.5, cut down to 2, 1, 1, 0.
    QTest::newRow("shallow, negative slope") << QPoint(0, 2) << QPoint(4, 0)
                                             << QVector<QPoint>{{0, 2}, {1, 1}, {2, 1}, {3, 0}};
}

void TestBrush::rasterisation()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QVector<QPoint>, points);
    QCOMPARE(rasteriseSegment(from, to), points);
}

// The indices count along the walked points, and the step is a fifth of the diameter: 70 / 5 = 14
// gives 0 and 14, as 28 is past the 20 points.
void TestBrush::stampSpacing_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("diameter");
    QTest::addColumn<QVector<int>>("indices");
    QTest::newRow("20 px, d 70") << 20 << 70 << QVector<int>{0, 14};
    QTest::newRow("20 px, d 20") << 20 << 20 << QVector<int>{0, 4, 8, 12, 16};
    QTest::newRow("1 px") << 1 << 70 << QVector<int>{0};
    // 23 / 5 = 4.6 is cut to a whole step of 4. Adding up the fraction would put the third stamp
    // at 9 instead of 8.
    QTest::newRow("d 23: every 4.6") << 12 << 23 << QVector<int>{0, 4, 8};
    // 1 / 5 is 0 in whole numbers, so the step is held at 1 and every point gets a stamp.
    QTest::newRow("d below 5 clamps") << 3 << 1 << QVector<int>{0, 1, 2};
}

void TestBrush::stampSpacing()
{
    QFETCH(int, count);
    QFETCH(int, diameter);
    QFETCH(QVector<int>, indices);
    QCOMPARE(stampIndices(count, diameter), indices);
}

// Softness runs backwards from its name: 200 is a hard edge, 0 fades from the centre outwards.
void TestBrush::eraseStampProfile_data()
{
    QTest::addColumn<int>("softness");
    QTest::addColumn<int>("opacity");
    QTest::newRow("hard, full") << 200 << 255;
    QTest::newRow("hard, half") << 200 << 128;
    QTest::newRow("soft, full") << 0 << 255;
    QTest::newRow("medium, 200") << 100 << 200;
}

void TestBrush::eraseStampProfile()
{
    QFETCH(int, softness);
    QFETCH(int, opacity);
    // An odd diameter gives the stamp a middle pixel, (30, 30), from which the profile is read to
    // the right edge.
    const int d = 61;
    const int r = d / 2;
    const QImage stamp = makeEraseStamp(d, softness, opacity);
    // The stamp's alpha is what remains of the layer, not what is taken away: 255 leaves a pixel
    // alone, and opacity 200 gives 55 at the centre.
    QCOMPARE(stamp.size(), QSize(d, d));
    // Outside the disc nothing is erased; at the centre the brush's full opacity.
    QCOMPARE(qAlpha(stamp.pixel(0, 0)), 255);
    QCOMPARE(qAlpha(stamp.pixel(d - 1, 0)), 255);
    // (the centre pixel lies half a pixel off the gradient's centre, which shows when it is all rim)
    QVERIFY(qAbs(qAlpha(stamp.pixel(r, r)) - (255 - opacity)) <= (softness == 0 ? 10 : 1));
    // Inside the core (up to softness / 200 of the radius) flat; beyond it rising to the rim.
    const double f = softness / 200.0;
    // Below any alpha, so the first pixel passes the rising check.
    int previous = -1;
    for (int x = r; x < d; ++x) {
        const int a = qAlpha(stamp.pixel(x, r));
        // Distance from the centre as a share of the radius. The flat check stops about a pixel
        // short of the core's edge, where smoothing may already raise the alpha.
        const double t = (x - r) / double(r);
        if (t + 1.0 / r < f)
            QVERIFY2(qAbs(a - (255 - opacity)) <= 1, qPrintable(QString("x %1 a %2").arg(x).arg(a)));
        QVERIFY(a >= previous - 1); // never falls towards the rim
        previous = a;
    }
    if (softness == 0) {
        // A fully soft brush: the transparency falls off from the centre all the way.
        const int mid = qAlpha(stamp.pixel(r + r / 2, r));
        // Bounds for the point halfway out, wide enough to allow different fall-off curves: at
        // full opacity it must lie between 60 and 230, so neither still erased nor already
        // untouched.
        QVERIFY(mid > 255 - opacity + 60 && mid < 230);
    }
    // The disc stamp is the other way round: opaque inside, with the lowered alpha outside it. At
    // opacity 128 the corner holds 127.
    const QImage disc = makeDiscStamp(d, opacity);
    QCOMPARE(disc.pixel(r, r), qRgba(192, 192, 192, 255));
    QCOMPARE(qAlpha(disc.pixel(0, 0)), 255 - opacity);
}

void TestBrush::brushCursorRim()
{
    // A pixmap's pixels can't be read directly, hence the conversion to an image.
    const QImage hard = makeBrushCursor(40, 200, 255).toImage();
    const QImage soft = makeBrushCursor(40, 0, 255).toImage();
    QCOMPARE(qAlpha(hard.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(hard.pixel(20, 20)), 255);
    // The hard brush is opaque right to its rim; the soft one fades there.
    QVERIFY(qAlpha(hard.pixel(36, 20)) > 240);
    // Pixel 36 is 16 of 20 pixels out from the centre, where a straight fade would leave about 51.
    QVERIFY(qAlpha(soft.pixel(36, 20)) < 60);
    QVERIFY(qAlpha(soft.pixel(20, 20)) > 240);
}

void TestBrush::colourThenGreyBrush()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(40, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    // Equal start and end lay down a single stamp. Its radius is 20, so the checks at 17 and 23
    // pixels stand just inside and just outside the rim.
    c.paintStroke(40, QPoint(100, 75), QPoint(100, 75));
    const QImage grey = c.getGrayLayer();
    const QImage mask = c.seedMask();
    QCOMPARE(alphaAt(grey, 100, 75), 0);
    QCOMPARE(alphaAt(grey, 100 + 17, 75), 0);
    QCOMPARE(alphaAt(grey, 100 + 23, 75), 255);
    // A seed is the value 1, not 255, with alpha still opaque; all four channels are compared to
    // pin that down.
    QCOMPARE(mask.pixel(100, 75), qRgba(1, 1, 1, 255));
    QCOMPARE(mask.pixel(100 + 17, 75), qRgba(1, 1, 1, 255));
    QCOMPARE(mask.pixel(100 + 23, 75), qRgba(0, 0, 0, 255));
    QCOMPARE(mask.pixel(0, 0), qRgba(0, 0, 0, 255));
    // Colour shows where the grey layer is transparent (red-channel display).
    const QRgb src = f.pipelines.source.pixel(100, 75);
    // The source pixel has red 188, so the display must be (188, 0, 0).
    QCOMPARE(c.getDisplayImage().pixel(100, 75), qRgba(qRed(src), 0, 0, 255));

    c.setBrushType(CColorBlotraViewWidget::BRUSH_GRAY);
    c.paintStroke(40, QPoint(100, 75), QPoint(100, 75));
    const QImage grey2 = c.getGrayLayer();
    // The grey brush brings back the base's colour as well as its alpha, and takes the seeds away
    // again, so the two brushes undo each other.
    QCOMPARE(grey2.pixel(100, 75), c.grayBase().pixel(100, 75));
    QCOMPARE(alphaAt(grey2, 100 + 17, 75), 255);
    QCOMPARE(c.seedMask().pixel(100, 75), qRgba(0, 0, 0, 255));
    QCOMPARE(c.seedMask().pixel(100 + 17, 75), qRgba(0, 0, 0, 255));
    QCOMPARE(c.getDisplayImage().pixel(100, 75), grey2.pixel(100, 75));
}

void TestBrush::opacityHalvesPerStamp()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(40, 200, 128);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    c.paintStroke(40, QPoint(60, 60), QPoint(60, 60));
    // Each stamp multiplies the alpha by (255 - 128) / 255: 255 becomes 127, and a second stamp
    // makes that about 63. The tolerance allows for rounding.
    QVERIFY(qAbs(alphaAt(c.getGrayLayer(), 60, 60) - 127) <= 1);
    c.paintStroke(40, QPoint(60, 60), QPoint(60, 60));
    QVERIFY(qAbs(alphaAt(c.getGrayLayer(), 60, 60) - 63) <= 1);
    // A half-transparent grey layer mixes grey and red half and half.
    const QRgb d = c.getDisplayImage().pixel(60, 60);
    const QRgb g = c.getGrayLayer().pixel(60, 60);
    const QRgb red = c.redLayer().pixel(60, 60);
    const int a = qAlpha(g);
    // Here grey is 88, red 164 and alpha about 63, so red comes to (88 * 63 + 164 * 192) / 255,
    // about 145. The red layer has no green, so that channel is the grey share alone, about 21.
    QVERIFY(qAbs(qRed(d) - (qRed(g) * a + qRed(red) * (255 - a)) / 255) <= 2);
    QVERIFY(qAbs(qGreen(d) - qGreen(g) * a / 255) <= 2);
}

void TestBrush::clickPaintsOneStamp()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(20, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    // Without this the grey picture handed over by the load would be counted with that of the
    // release.
    f.pipelines.forget();
    QTest::mouseClick(&c, Qt::LeftButton, {}, f.viewPos(QPoint(50, 50)));
    QVERIFY(f.window.modified);
    const QImage mask = c.seedMask();
    int painted = 0;
    QRect box;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (maskAt(mask, x, y)) {
                ++painted;
                // The union of single pixels grows into the bounding box of the painted area,
                // starting from an empty rectangle.
                box |= QRect(x, y, 1, 1);
            }
    QCOMPARE(box.center(), QPoint(50, 50));
    // The disc reaches 10 pixels to either side of its middle pixel, hence 21. The area check
    // below rules out a filled square, which would have 441 pixels.
    QCOMPARE(box.width(), 21);
    QVERIFY(painted > 300 && painted < 21 * 21);
    // The release stored an entry and handed the grey base to the grey pipeline again.
    QCOMPARE(c.history().size(), 2);
    QVERIFY(f.window.undoEnabled);
    QVERIFY(!f.window.redoEnabled);
    QCOMPARE(f.pipelines.blurInputs.size(), 1);
}

void TestBrush::dragPaintsAlongStroke()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(20, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    QTest::mousePress(&c, Qt::LeftButton, {}, f.viewPos(QPoint(30, 70)));
    for (int x = 35; x <= 170; x += 5) {
        // Built by hand so that the event carries the left button as held, which marks the move as
        // part of a drag.
        QMouseEvent move(QEvent::MouseMove, f.viewPos(QPoint(x, 70)), c.mapToGlobal(f.viewPos(QPoint(x, 70))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&c, &move);
    }
    QTest::mouseRelease(&c, Qt::LeftButton, {}, f.viewPos(QPoint(170, 70)));
    // Every pixel of the row is checked, so a gap between two moves or two stamps would fail. The
    // point at y 85 lies 15 below the line, beyond the radius of 10.
    for (int x = 30; x <= 165; ++x)
        QCOMPARE(maskAt(c.seedMask(), x, 70), 1);
    QCOMPARE(maskAt(c.seedMask(), 30, 85), 0);
    QCOMPARE(alphaAt(c.getGrayLayer(), 100, 70), 0);
    QCOMPARE(c.history().size(), 2); // one stroke, one entry
    // The brush cursor must still be in place after the release.
    QVERIFY(c.cursor().shape() == Qt::BitmapCursor);
}

void TestBrush::tinyDiameterStillAdvances()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(1, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    c.paintStroke(1, QPoint(10, 10), QPoint(60, 10)); // would never end with a spacing of 0
    // The stamp is held at the minimum width too, not just the step. Pixel 59 is the last point of
    // the walk, as the end at 60 is left out.
    QCOMPARE(c.eraseStamp().width(), kMinBrushDiameter);
    QCOMPARE(maskAt(c.seedMask(), 59, 10), 1);
}

void TestBrush::panDragMovesPicture()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrushType(CColorBlotraViewWidget::BRUSH_PAN);
    const QPoint before = c.imageTopLeft();
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(200, 150));
    QMouseEvent move(QEvent::MouseMove, QPointF(230, 140), c.mapToGlobal(QPointF(230, 140)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &move);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(230, 140));
    // The picture moves by the mouse's own travel, (230, 140) minus (200, 150), with no scaling or
    // clamping even though it is smaller than the view.
    QCOMPARE(c.imageTopLeft(), before + QPoint(30, -10));
    QCOMPARE(c.history().size(), 1); // a pan stores nothing
    QCOMPARE(c.getGrayLayer().pixel(0, 0), c.grayBase().pixel(0, 0));
}

// The test class is declared in this .cpp, so the output of moc has to be included below it.
QTEST_MAIN(TestBrush)
#include "test_brush.moc"
