// The tilt-shift overlays' geometry as plain functions: no widget, no engine.

#include "views/TiltShiftGeometry.h"

#include <QtTest>

using namespace TiltShift;

// Qt Test stores row values as QVariants, so both enums need a meta type before addColumn and
// QFETCH can carry them. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(TiltShift::ECircleHit)
Q_DECLARE_METATYPE(TiltShift::ELineHit)

class TestTiltShiftGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot first and then circleSetup once per row. Values streamed into a row
    // must follow the addColumn order and match the column types exactly, so a new column needs a
    // new value in each row.
    void circleSetup_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<int>("strength");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("outer");
        QTest::newRow("landscape 1200x800") << QSize(1200, 800) << 50 << QPoint(600, 400) << 160 << 320;
        // At strength 100 the inner radius is a third of the outer one, 320 / 3 truncated to 106,
        // while strengths 50 and 70 keep 160. The outer radius stays at two fifths of the shorter
        // side.
        QTest::newRow("macro starts smaller") << QSize(1200, 800) << 100 << QPoint(600, 400) << 106 << 320;
        QTest::newRow("upright takes the width") << QSize(800, 1200) << 70 << QPoint(400, 600) << 160 << 320;
        // The centre halves truncate, 1001 / 2 to 500 and 667 / 2 to 333. The inner radius is 132
        // although half of 266 is 133, so halving the outer radius does not reproduce it.
        QTest::newRow("odd sizes truncate") << QSize(1001, 667) << 30 << QPoint(500, 333) << 132 << 266;
        // An empty frame gives plain zeros. The one-pixel minimum that circleRimDelta keeps
        // belongs to drags, not to this setup.
        QTest::newRow("no preview yet") << QSize(0, 0) << 50 << QPoint(0, 0) << 0 << 0;
    }
    void circleSetup()
    {
        QFETCH(QSize, frame);
        QFETCH(int, strength);
        // The qualified name is needed: inside the class the test slot circleSetup hides the
        // function of the same name that the using directive brings in. Functions without a
        // matching slot, such as circleVector, are called unqualified.
        const SCircle c = TiltShift::circleSetup(frame.width(), frame.height(), strength);
        // QTEST looks up the expected value in the named column of the current row, so expected
        // columns need no QFETCH.
        QTEST(c.centre, "centre");
        QTEST(c.iInner, "inner");
        QTEST(c.iOuter, "outer");
    }

    // The width is 3/40 of the shorter side, whichever side that is: 800 gives 60, the upright 600
    // x 1400 frame gives 45 and 200 gives 15.
    void lineSetupWidth()
    {
        QCOMPARE(TiltShift::lineSetupWidth(1200, 800), 60);
        QCOMPARE(TiltShift::lineSetupWidth(600, 1400), 45);
        // A small picture starts below the band minimum; only a band drag raises it.
        QCOMPARE(TiltShift::lineSetupWidth(300, 200), 15);
    }

    // The axis points lie 2000 pixels out and are truncated toward zero: at 90 degrees the
    // cosine is not quite zero, so the axis leans one pixel.
    void lineGeometry_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPoint>("h1");
        QTest::addColumn<QPoint>("h2");
        QTest::addColumn<QPoint>("p1");
        QTest::addColumn<QPoint>("p2");
        QTest::addColumn<QPoint>("band");  // (G, K): offset of the inner band lines
        // The second point of each pair mirrors the first through the centre: 1200 - 533 = 667 and
        // 1200 + 1400 = 2600. The band offset is -59 because a value a hair short of 60 is
        // truncated toward zero.
        QTest::newRow("0") << 0 << QPoint(533, 400) << QPoint(667, 400) << QPoint(-1400, 400) << QPoint(2600, 400)
                           << QPoint(0, -59);
        // Here y = 400 - 2000 falls just short of -1600 and truncates to -1599; the mirrored end
        // is then 800 + 1599 = 2399, not 2400. Truncating both ends on their own would break this
        // symmetry.
        QTest::newRow("90") << 90 << QPoint(599, 333) << QPoint(601, 467) << QPoint(599, -1599)
                            << QPoint(601, 2399) << QPoint(60, 0);
        QTest::newRow("180") << 180 << QPoint(666, 399) << QPoint(534, 401) << QPoint(2599, 399)
                             << QPoint(-1399, 401) << QPoint(0, 59);
        // 2000 * 0.7071 is about 1414.2, so p1 is (-814.2, -1014.2) before truncation. The band
        // offset is 60 * 0.7071 = 42.4, truncated to 42 on both axes.
        QTest::newRow("45") << 45 << QPoint(552, 352) << QPoint(648, 448) << QPoint(-814, -1014)
                            << QPoint(2014, 1814) << QPoint(42, -42);
    }
    void lineGeometry()
    {
        QFETCH(int, angle);
        QFETCH(QPoint, p1);
        QFETCH(QPoint, p2);
        QFETCH(QPoint, band);
        const SLine line = TiltShift::lineGeometry(QPoint(600, 400), angle, 60);
        QTEST(line.h1, "h1");
        QTEST(line.h2, "h2");
        QCOMPARE(line.p1, p1);
        QCOMPARE(line.p2, p2);
        // Since y grows downwards, the sign matters: at 0 degrees the offset is (0, -59), which
        // puts innerMinus at y = 459, below the axis, and innerPlus at y = 341, above it.
        QCOMPARE(line.innerMinus, QLine(p1 - band, p2 - band));
        QCOMPARE(line.innerPlus, QLine(p1 + band, p2 + band));
        // The outer offset is three times the already truncated inner one. At 0 degrees that is 3
        // * 59 = 177 rather than 180, and at 45 degrees 3 * 42 = 126, where 180 * 0.7071 would
        // truncate to 127.
        QCOMPARE(line.outerMinus, QLine(p1 - 3 * band, p2 - 3 * band));
        QCOMPARE(line.outerPlus, QLine(p1 + 3 * band, p2 + 3 * band));
    }

    void mapForRotation_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("mapped");
        // An upright 800 x 1200 preview of a landscape picture.
        QTest::newRow("0") << 0 << QPoint(100, 200) << QPoint(100, 200);
        // A quarter turn gives (height - y, x), here (1200 - 200, 100). The full height is used,
        // not height - 1, which is what lets the centre rows map exactly onto the centre.
        QTest::newRow("90") << 90 << QPoint(100, 200) << QPoint(1000, 100);
        QTest::newRow("180") << 180 << QPoint(100, 200) << QPoint(700, 1000);
        // The opposite quarter turn gives (y, width - x), here (200, 800 - 100). The sizes passed
        // in are those of the preview before mapping, for all rotations.
        QTest::newRow("270") << 270 << QPoint(100, 200) << QPoint(200, 700);
        QTest::newRow("centre at 90") << 90 << QPoint(400, 600) << QPoint(600, 400);
        QTest::newRow("centre at 180") << 180 << QPoint(400, 600) << QPoint(400, 600);
        QTest::newRow("centre at 270") << 270 << QPoint(400, 600) << QPoint(600, 400);
    }
    void mapForRotation()
    {
        QFETCH(int, rotation);
        QFETCH(QPoint, point);
        QTEST(TiltShift::mapForRotation(point, rotation, 800, 1200), "mapped");
    }

    // The element order is the contract here: the leading 0 marks a circle and 1 a line, and the
    // flag ends the vector as 0 or 1. The parentheses around each expected vector keep the macro
    // from splitting the braces at their commas.
    void vectors()
    {
        // The engine's outer radius is twice the inner one.
        QCOMPARE(circleVector(100, QPoint(600, 400), 106, 3, true), (ShiftParamVector{0, 100, 600, 400, 106, 212, 3, 1}));
        QCOMPARE(circleVector(50, QPoint(1, 2), 7, 12, false), (ShiftParamVector{0, 50, 1, 2, 7, 14, 12, 0}));
        // The vector holds the two far axis points, not the centre, and the outer width is derived
        // as 3 * 60 = 180.
        QCOMPARE(lineVector(50, QPoint(599, -1599), QPoint(601, 2399), 60, 1, true),
                 (ShiftParamVector{1, 50, 599, -1599, 601, 2399, 60, 180, 1, 1}));
    }

    // Angles run clockwise on screen because y grows downwards, so straight down is 90. They stay
    // in 0 to 359: up gives 270, not -90.
    void pointerAngle_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<int>("angle");
        QTest::newRow("right") << QPointF(10, 0) << 0;
        QTest::newRow("down right") << QPointF(10, 10) << 45;
        QTest::newRow("down") << QPointF(0, 10) << 90;
        QTest::newRow("down left") << QPointF(-10, 10) << 135;
        QTest::newRow("left") << QPointF(-10, 0) << 180;
        QTest::newRow("up left") << QPointF(-10, -10) << 225;
        QTest::newRow("up") << QPointF(0, -10) << 270;
        QTest::newRow("up right") << QPointF(10, -10) << 315;
    }
    void pointerAngle()
    {
        QFETCH(QPointF, offset);
        const QPointF c(600, 400);
        // No row expects -1, so a call that returned true without writing the angle would fail the
        // comparison.
        int iAngle = -1;
        QVERIFY(TiltShift::pointerAngle(c + offset, c, &iAngle));
        QTEST(iAngle, "angle");
    }

    // Right on the centre the angle is undefined: nothing is written, the caller keeps its own.
    void pointerAngleOnTheCentre()
    {
        int iAngle = 77;
        QVERIFY(!TiltShift::pointerAngle(QPointF(600, 400), QPointF(600, 400), &iAngle));
        // An offset of half a pixel on both axes still counts as being on the centre.
        QVERIFY(!TiltShift::pointerAngle(QPointF(600.5, 400.5), QPointF(600, 400), &iAngle));
        QCOMPARE(iAngle, 77);
        // With an inner radius of 3 the centre itself falls in the inner rim zone, where a resize
        // cursor would need a direction. Without an angle the cursor has to stay as it is.
        const SCursor before = circleHoverCursor(QPointF(600, 400), QPoint(600, 400), 3, 320);
        QCOMPARE(before, SCursor::unchanged());
    }

    // A rim zone reaches from four pixels inside the radius to just under five outside: for 160,
    // 156.0 and 164.9 hit while 155.0 and 165.0 do not. That matches a distance truncated to whole
    // pixels and at most four away from the radius.
    void circleHit_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<ECircleHit>("hit");
        QTest::newRow("centre") << 0.0 << ECircleHit::Move;
        QTest::newRow("inside inner") << 155.0 << ECircleHit::Move;
        QTest::newRow("inner rim in") << 156.0 << ECircleHit::InnerRim;
        QTest::newRow("inner rim out") << 164.9 << ECircleHit::InnerRim;
        QTest::newRow("between") << 165.0 << ECircleHit::Move;
        QTest::newRow("before outer rim") << 315.0 << ECircleHit::Move;
        QTest::newRow("outer rim") << 316.0 << ECircleHit::OuterRim;
        QTest::newRow("outer rim out") << 324.9 << ECircleHit::OuterRim;
        QTest::newRow("just out") << 325.0 << ECircleHit::None;
        QTest::newRow("far") << 400.0 << ECircleHit::None;
    }
    void circleHit()
    {
        QFETCH(double, distance);
        // The point lies straight below the centre, so its distance is the row's value with no
        // rounding from a diagonal.
        QTEST(TiltShift::circleHit(QPointF(600, 400 + distance), QPoint(600, 400), 160, 320), "hit");
    }

    // Overlapping rim zones: the inner rim wins.
    void circleHitOverlap()
    {
        // Distance 8 lies within four pixels of both radii, 5 and 10, so the result depends on
        // which rim is tested first.
        QCOMPARE(TiltShift::circleHit(QPointF(608, 400), QPoint(600, 400), 5, 10), ECircleHit::InnerRim);
    }

    // The band zones include both ends, five pixels either side: 55 to 65 for the inner band and
    // 175 to 185 for the outer one. The band rows use x = 900 to stay clear of the handles, which
    // are tested before anything else.
    void lineHit_data()
    {
        QTest::addColumn<QPointF>("picture");
        QTest::addColumn<ELineHit>("hit");
        // Handles at (533, 400) and (667, 400) for a level line centred at (600, 400).
        QTest::newRow("handle at 8 px") << QPointF(533, 408) << ELineHit::Rotate;
        QTest::newRow("other handle at 8 px") << QPointF(667, 392) << ELineHit::Rotate;
        // Nine pixels misses the handle, but the point is still within the inner band, so it moves
        // the line.
        QTest::newRow("handle at 9 px") << QPointF(533, 409) << ELineHit::Move;
        QTest::newRow("axis") << QPointF(900, 400) << ELineHit::Move;
        QTest::newRow("inside inner band") << QPointF(900, 454) << ELineHit::Move;
        QTest::newRow("inner band") << QPointF(900, 455) << ELineHit::InnerBand;
        QTest::newRow("inner band far side") << QPointF(900, 335) << ELineHit::InnerBand;
        QTest::newRow("between bands") << QPointF(900, 466) << ELineHit::Move;
        QTest::newRow("before outer band") << QPointF(900, 574) << ELineHit::Move;
        QTest::newRow("outer band") << QPointF(900, 575) << ELineHit::OuterBand;
        QTest::newRow("outer band out") << QPointF(900, 585) << ELineHit::OuterBand;
        QTest::newRow("outside") << QPointF(900, 586) << ELineHit::None;
    }
    void lineHit()
    {
        QFETCH(QPointF, picture);
        const SLine line = TiltShift::lineGeometry(QPoint(600, 400), 0, 60);
        // The same picture point at zoom 0.5 with the picture placed at (30, 20) in the view.
        SViewPoint p;
        p.origin = QPointF(30, 20);
        p.dZoom = 0.5;
        // The tolerances are in picture pixels. The 9-pixel handle row is only 4.5 view pixels
        // away at this zoom and must still miss; a test against eight view pixels would report
        // Rotate.
        p.view = p.origin + picture * 0.5;
        QTEST(TiltShift::lineHit(p, QPoint(600, 400), 0, line.h1, line.h2, 60, 180), "hit");
    }

    // At an angle between the quarter turns the hit test works from view pixels with two
    // truncations; a point 60 pixels off a 45-degree axis is on its inner band.
    void lineHitAtAnAngle()
    {
        const QPoint c(600, 400);
        const SLine line = TiltShift::lineGeometry(c, 45, 60);
        // This is both the sine and the cosine of 45 degrees, so (s, s) runs along the axis and
        // (-s, s) straight across it.
        const double s = std::sqrt(0.5);
        for (double dZoom : {1.0, 0.5, 2.0}) {
            SViewPoint p;
            p.origin = QPointF(-40, 13);
            p.dZoom = dZoom;
            // The point is 60 pixels across the axis and 150 along it. The shift along the axis
            // leaves the distance unchanged but keeps the point away from the handle, 67 pixels
            // from the centre.
            const QPointF onBand = QPointF(c) + QPointF(-60 * s, 60 * s) + QPointF(150 * s, 150 * s);
            p.view = p.origin + onBand * dZoom;
            QCOMPARE(TiltShift::lineHit(p, c, 45, line.h1, line.h2, 60, 180), ELineHit::InnerBand);
            // lineDistance takes the picture point directly, so zoom and origin play no part; the
            // tolerance allows for rounding in the trigonometry.
            QVERIFY(std::abs(lineDistance(onBand, c, 45) - 60.0) < 1e-4);
            const QPointF inside = QPointF(c) + QPointF(-30 * s, 30 * s);
            p.view = p.origin + inside * dZoom;
            QCOMPARE(TiltShift::lineHit(p, c, 45, line.h1, line.h2, 60, 180), ELineHit::Move);
        }
    }

    // Opposite directions share a two-headed cursor, so shapes repeat every four sectors, and the
    // band cursor is at right angles to the rim cursor. Shapes travel as int and are cast back in
    // the test.
    void cursorTables_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("sector");
        QTest::addColumn<int>("rim");
        QTest::addColumn<int>("band");
        QTest::newRow("0") << 0 << 0 << int(Qt::SizeHorCursor) << int(Qt::SizeVerCursor);
        QTest::newRow("22") << 22 << 0 << int(Qt::SizeHorCursor) << int(Qt::SizeVerCursor);
        QTest::newRow("23") << 23 << 1 << int(Qt::SizeFDiagCursor) << int(Qt::SizeBDiagCursor);
        QTest::newRow("66") << 66 << 1 << int(Qt::SizeFDiagCursor) << int(Qt::SizeBDiagCursor);
        QTest::newRow("67") << 67 << 2 << int(Qt::SizeVerCursor) << int(Qt::SizeHorCursor);
        QTest::newRow("112") << 112 << 2 << int(Qt::SizeVerCursor) << int(Qt::SizeHorCursor);
        QTest::newRow("113") << 113 << 3 << int(Qt::SizeBDiagCursor) << int(Qt::SizeFDiagCursor);
        QTest::newRow("157") << 157 << 4 << int(Qt::SizeHorCursor) << int(Qt::SizeVerCursor);
        QTest::newRow("203") << 203 << 5 << int(Qt::SizeFDiagCursor) << int(Qt::SizeBDiagCursor);
        QTest::newRow("247") << 247 << 6 << int(Qt::SizeVerCursor) << int(Qt::SizeHorCursor);
        QTest::newRow("293") << 293 << 7 << int(Qt::SizeBDiagCursor) << int(Qt::SizeFDiagCursor);
        QTest::newRow("346") << 346 << 7 << int(Qt::SizeBDiagCursor) << int(Qt::SizeFDiagCursor);
        // Sector 7 lasts through 346 and sector 0 resumes at 347, so dividing the circle evenly
        // into 45-degree steps does not reproduce this table.
        QTest::newRow("347") << 347 << 0 << int(Qt::SizeHorCursor) << int(Qt::SizeVerCursor);
        QTest::newRow("359") << 359 << 0 << int(Qt::SizeHorCursor) << int(Qt::SizeVerCursor);
    }
    void cursorTables()
    {
        QFETCH(int, angle);
        QFETCH(int, sector);
        QCOMPARE(cursorSector(angle), sector);
        QFETCH(int, rim);
        QFETCH(int, band);
        QCOMPARE(circleRimCursor(angle), SCursor::of(Qt::CursorShape(rim)));
        QCOMPARE(lineBandCursor(angle), SCursor::of(Qt::CursorShape(band)));
        // Turning cursors are numbered from one, sectors from zero.
        QCOMPARE(turningCursor(angle), SCursor::turning(sector + 1));
    }

    void hoverCursors()
    {
        const QPoint c(600, 400);
        QCOMPARE(circleHoverCursor(QPointF(600, 500), c, 160, 320), SCursor::of(Qt::OpenHandCursor));
        // Three pixels inside the inner rim at angle 0, which is sector 0, hence the horizontal
        // shape. The next point is 317 pixels straight down, inside the outer rim at angle 90.
        QCOMPARE(circleHoverCursor(QPointF(757, 400), c, 160, 320), SCursor::of(Qt::SizeHorCursor));
        QCOMPARE(circleHoverCursor(QPointF(600, 717), c, 160, 320), SCursor::of(Qt::SizeVerCursor));
        // Just outside a rim, and outside the circle, the cursor stays as it is.
        QCOMPARE(circleHoverCursor(QPointF(762, 400), c, 160, 320), SCursor::unchanged());
        QCOMPARE(circleHoverCursor(QPointF(930, 400), c, 160, 320), SCursor::unchanged());

        const SLine line = TiltShift::lineGeometry(c, 0, 60);
        // Only view is set below, with picture coordinates, which relies on a new SViewPoint
        // having a zero origin and a zoom of one.
        SViewPoint p;
        p.view = QPointF(530, 402);  // near the left handle: the pointer is at 180 degrees
        // The offset (-70, 2) is about 178 degrees, which is sector 4 and so turning cursor 5.
        QCOMPARE(lineHoverCursor(p, c, 0, line.h1, line.h2, 60, 180), SCursor::turning(5));
        p.view = QPointF(900, 460.5);
        QCOMPARE(lineHoverCursor(p, c, 0, line.h1, line.h2, 60, 180), SCursor::of(Qt::SizeVerCursor));
        p.view = QPointF(900, 500);
        QCOMPARE(lineHoverCursor(p, c, 0, line.h1, line.h2, 60, 180), SCursor::of(Qt::OpenHandCursor));
        // Bands show their resize cursor on the outer side too: 184.5 is beyond 180 but within the
        // five-pixel zone. The circle leaves the cursor unchanged just outside its rims.
        p.view = QPointF(900, 400 - 184.5);
        QCOMPARE(lineHoverCursor(p, c, 0, line.h1, line.h2, 60, 180), SCursor::of(Qt::SizeVerCursor));
        p.view = QPointF(900, 700);
        // Outside the bands the line sets the arrow, where the circle reports no change.
        QCOMPARE(lineHoverCursor(p, c, 0, line.h1, line.h2, 60, 180), SCursor::of(Qt::ArrowCursor));
    }

    // The centre may reach 0 and the full width or height, so from (600, 400) a delta runs from
    // -600 to 600 and from -400 to 400. Each axis is clamped alone: past the right edge, the y
    // part of 10 survives.
    void clampMoveDelta_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QPoint>("clamped");
        QTest::newRow("inside") << QPoint(100, -50) << QPoint(100, -50);
        QTest::newRow("to the right edge") << QPoint(600, 0) << QPoint(600, 0);
        QTest::newRow("past the right edge") << QPoint(900, 10) << QPoint(600, 10);
        QTest::newRow("past the top") << QPoint(-10, -900) << QPoint(-10, -400);
        QTest::newRow("past the corner") << QPoint(-700, 500) << QPoint(-600, 400);
    }
    void clampMoveDelta()
    {
        QFETCH(QPoint, delta);
        QTEST(TiltShift::clampMoveDelta(QPoint(600, 400), delta, QSize(1200, 800)), "clamped");
    }

    // Dragging one rim moves the other to keep the 1:2 ratio: the inner rim passes on twice its
    // delta, the outer one half, truncated toward zero, so 21 gives 10 and -7 gives -3.
    void circleRimDelta_data()
    {
        QTest::addColumn<bool>("inner");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("innerDelta");
        QTest::addColumn<int>("outerDelta");
        QTest::newRow("inner out") << true << 20 << 20 << 40;
        QTest::newRow("inner in") << true << -50 << -50 << -100;
        QTest::newRow("outer out") << false << 21 << 10 << 21;
        QTest::newRow("outer in, odd") << false << -7 << -3 << -7;
        // r stays at least 1 and R at least r, however far a rim is dragged in.
        QTest::newRow("inner past the centre") << true << -500 << -159 << -318;
        // The limits can break the ratio. The inner radius stops at 160 - 159 = 1 and the outer
        // radius is raised to meet it, 320 - 319 = 1. In the row above, doubling the limited inner
        // delta leaves the outer radius at 2.
        QTest::newRow("outer past the centre") << false << -500 << -159 << -319;
        QTest::newRow("outer onto the inner") << false << -300 << -150 << -300;
    }
    void circleRimDelta()
    {
        QFETCH(bool, inner);
        QFETCH(int, n);
        const SRimDelta d = TiltShift::circleRimDelta(inner, n, 160, 320);
        QTEST(d.iInner, "innerDelta");
        QTEST(d.iOuter, "outerDelta");
        QVERIFY(160 + d.iInner >= 1);
        QVERIFY(320 + d.iOuter >= 160 + d.iInner);
    }

    // The delta applies to the inner width, so an outer drag counts for a third: (240 - 180) / 3 =
    // 20. Fractions are dropped, 25.7 to 25, and the resulting width is held at 50 or more.
    void bandDelta_data()
    {
        QTest::addColumn<bool>("inner");
        QTest::addColumn<double>("e0");
        QTest::addColumn<double>("e1");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("delta");
        QTest::newRow("inner out") << true << 60.0 << 85.7 << 60 << 25;
        QTest::newRow("outer out by a third") << false << 180.0 << 240.0 << 60 << 20;
        QTest::newRow("inner in to the minimum") << true << 60.0 << 0.0 << 60 << -10;
        // (3 - 180) / 3 = -59 would leave a width of 1, so the delta is cut to 50 - 60 = -10.
        QTest::newRow("outer in to the minimum") << false << 180.0 << 3.0 << 60 << -10;
        // A drag of one pixel would give 16, so the width jumps to the minimum: 50 - 15 = 35.
        QTest::newRow("a small start is raised") << true << 15.0 << 16.0 << 15 << 35;
    }
    void bandDelta()
    {
        QFETCH(bool, inner);
        QFETCH(double, e0);
        QFETCH(double, e1);
        QFETCH(int, width);
        QTEST(TiltShift::bandDelta(inner, e0, e1, width), "delta");
    }
};

// No application object is created, so the tests must keep to plain values. The moc include has to
// follow the class because its Q_OBJECT sits in a source file.
QTEST_APPLESS_MAIN(TestTiltShiftGeometry)
#include "test_tiltshift_geometry.moc"
