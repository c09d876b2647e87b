// Where a picture lies in a view: the fit zoom, the two placements the views use, zoom about
// the centre point, pans, and the mappings between picture and view.
#include "common/ViewGeometry.h"

#include <QtTest>

class TestViewGeometry : public QObject
{
    Q_OBJECT

private slots:
    void fitScale_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<double>("zoom");
        QTest::newRow("smaller") << QSize(300, 200) << QSize(400, 300) << 1.0;
        QTest::newRow("same size") << QSize(400, 300) << QSize(400, 300) << 1.0;
        QTest::newRow("wider only") << QSize(800, 200) << QSize(400, 300) << 0.5;
        QTest::newRow("taller only") << QSize(300, 600) << QSize(400, 300) << 0.5;
        QTest::newRow("both, height decides") << QSize(800, 1200) << QSize(400, 300) << 0.25;
        QTest::newRow("no picture") << QSize() << QSize(400, 300) << 1.0;
        QTest::newRow("no view yet") << QSize(800, 600) << QSize(0, 0) << 1.0;
    }

    void fitScale()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, view);
        QFETCH(double, zoom);
        QCOMPARE(ViewGeometry::fitScale(picture, view), zoom);
        ViewGeometry g;
        g.setPictureSize(picture);
        g.setViewSize(view);
        QCOMPARE(g.fitScale(), zoom);
        QCOMPARE(g.scale(), 1.0); // asking changes nothing
    }

    // The canvas places the unzoomed picture and zooms about its centre; the fast-adjust view
    // centres the zoomed picture. With odd sizes the two round apart by a pixel.
    void placements_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("placedOrigin");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QPoint>("zoomedOrigin");
        QTest::addColumn<QPoint>("centredOrigin");
        // View 400 x 300.
        QTest::newRow("even, unzoomed") << QSize(100, 50) << 1.0 << QPoint(150, 125) << QPointF(200, 150)
                                        << QPoint(150, 125) << QPoint(150, 125);
        QTest::newRow("odd, half") << QSize(101, 51) << 0.5 << QPoint(149, 124) << QPointF(199, 149)
                                   << QPoint(173, 136) << QPoint(174, 137);
        QTest::newRow("larger than the view") << QSize(801, 601) << 0.5 << QPoint(-200, -150) << QPointF(200, 150)
                                              << QPoint(0, 0) << QPoint(0, 0);
    }

    void placements()
    {
        QFETCH(QSize, picture);
        QFETCH(double, zoom);
        QFETCH(QPoint, placedOrigin);
        QFETCH(QPointF, centre);
        QFETCH(QPoint, zoomedOrigin);
        QFETCH(QPoint, centredOrigin);
        ViewGeometry g;
        g.setViewSize(QSize(400, 300));
        g.setPictureSize(picture);
        g.placeCentred();
        QCOMPARE(g.origin(), placedOrigin);
        QCOMPARE(g.centre(), centre);
        g.setScale(zoom);
        QCOMPARE(g.scale(), zoom);
        QCOMPARE(g.centre(), centre);
        QCOMPARE(g.origin(), zoomedOrigin);

        ViewGeometry c;
        c.setViewSize(QSize(400, 300));
        c.setPictureSize(picture);
        c.setScaleCentred(zoom);
        QCOMPARE(c.centre(), centre);
        QCOMPARE(c.origin(), centredOrigin);
    }

    // A pan drag moves the drawn picture only; moving for good shifts origin and centre, and
    // a later zoom keeps the moved centre.
    void pans()
    {
        ViewGeometry g;
        g.setViewSize(QSize(400, 300));
        g.setPictureSize(QSize(200, 150));
        g.placeCentred();
        const QPoint origin = g.origin();
        g.setPanOffset(QPoint(30, -10));
        QCOMPARE(g.origin(), origin);
        QCOMPARE(g.pictureOrigin(), QPointF(origin + QPoint(30, -10)));
        QCOMPARE(g.pictureToView().map(QPointF(0, 0)), QPointF(origin + QPoint(30, -10)));
        g.moveBy(g.panOffset());
        g.setPanOffset(QPoint());
        QCOMPARE(g.origin(), origin + QPoint(30, -10));
        QCOMPARE(g.centre(), QPointF(230, 140));
        g.setScale(2.0);
        QCOMPARE(g.origin(), QPoint(230 - 200, 140 - 150));
    }

    void pannable_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("pannable");
        QTest::newRow("fits") << QSize(400, 300) << 1.0 << false;
        QTest::newRow("zoomed wider") << QSize(300, 100) << 1.5 << true;
        QTest::newRow("zoomed taller") << QSize(100, 250) << 1.5 << true;
        QTest::newRow("zoomed out") << QSize(800, 600) << 0.5 << false;
    }

    void pannable()
    {
        QFETCH(QSize, picture);
        QFETCH(double, zoom);
        QFETCH(bool, pannable);
        ViewGeometry g;
        g.setViewSize(QSize(400, 300));
        g.setPictureSize(picture);
        g.setScaleCentred(zoom);
        QCOMPARE(g.isPannable(), pannable);
    }

    // Picture points drawn where the transform puts them map back to themselves; a picture
    // rectangle covers the view pixels of its corners.
    void mappings()
    {
        ViewGeometry g;
        g.setViewSize(QSize(400, 300));
        g.setPictureSize(QSize(200, 100));
        g.setScaleCentred(1.5);
        const QTransform t = g.pictureToView();
        for (const QPointF& p : {QPointF(0, 0), QPointF(200, 100), QPointF(37, 81)}) {
            const QPointF v = t.map(p);
            QCOMPARE(v, g.pictureOrigin() + p * 1.5);
            QCOMPARE(g.viewToPicture(v), p);
        }
        QCOMPARE(g.viewRectOf(QRect(10, 20, 4, 2)), QRect(65, 105, 6, 3));
    }
};

QTEST_MAIN(TestViewGeometry)
#include "test_view_geometry.moc"
