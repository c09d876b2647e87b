// The before/after view: its form, the two halves and where the pictures and their captions
// land, pictures larger than their half, a missing picture and views too narrow for halves.
#include "res/umbrix/FennicResources.h"
#include "views/CCompareSrcWidget.h"

#include <QtTest>

namespace {

QImage plain(const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A shown view of the given size, painted once.
struct SViewFixture
{
    QWidget host;
    CCompareSrcWidget* pView = new CCompareSrcWidget(&host);

    explicit SViewFixture(const QSize& size)
    {
        host.resize(size);
        pView->resize(size);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            qWarning("view not exposed");
    }

    QImage shot() const { return pView->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

class TestCompareView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fennicInitResources(); }

    void form()
    {
        QWidget parent;
        CCompareSrcWidget view(&parent);
        // A child inside the window's layout, never a window of its own.
        QVERIFY(!view.isWindow());
        QCOMPARE(view.windowFlags() & Qt::Window, Qt::WindowFlags());
        QCOMPARE(view.compareMode(), 1);
        QCOMPARE(view.lblpreInfo->size(), QSize(82, 31));
        QCOMPARE(view.lblAfterInfo->size(), QSize(82, 31));
        QVERIFY(view.lblpreInfo->text().isEmpty());
        QVERIFY(view.lblpreInfo->styleSheet().contains(QLatin1String(":/res/umbrix/Images/Compare/Before.png")));
        QVERIFY(view.lblAfterInfo->styleSheet().contains(QLatin1String(":/res/umbrix/Images/Compare/After.png")));
        QCOMPARE(view.leftandright->spacing(), 3);
        QCOMPARE(view.lblpreInfo->parentWidget(), view.PreProcessWidget);
        QCOMPARE(view.lblAfterInfo->parentWidget(), view.AfterProcessWidget);
    }

    void halves_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QRect>("left");
        QTest::addColumn<QRect>("right");
        QTest::newRow("1000 x 600") << QSize(1000, 600) << QRect(21, 0, 480, 600) << QRect(501, 0, 480, 600);
        QTest::newRow("odd width") << QSize(1001, 300) << QRect(21, 0, 480, 300) << QRect(501, 0, 480, 300);
        QTest::newRow("42 wide") << QSize(42, 300) << QRect(21, 0, 1, 300) << QRect(22, 0, 1, 300);
        QTest::newRow("40 wide") << QSize(40, 300) << QRect(21, 0, 0, 0) << QRect(21, 0, 0, 0);
        QTest::newRow("10 wide") << QSize(10, 300) << QRect(21, 0, 0, 0) << QRect(21, 0, 0, 0);
    }

    void halves()
    {
        QFETCH(QSize, view);
        QRect left, right;
        CCompareSrcWidget::halvesOf(view, &left, &right);
        QTEST(left, "left");
        QTEST(right, "right");
    }

    // Small pictures keep their size, against the middle 3 pixels from it, centred in height;
    // the captions sit on their bottom edges.
    void smallPicturesAgainstTheMiddle()
    {
        SViewFixture f(QSize(1000, 600));
        CCompareSrcWidget& v = *f.pView;
        QCOMPARE(v.leftRect(), QRect(21, 0, 480, 600));
        QCOMPARE(v.rightRect(), QRect(501, 0, 480, 600));
        v.setCompareImages(plain(QSize(200, 100), qRgb(255, 0, 0)), plain(QSize(300, 150), qRgb(0, 0, 255)));
        QCOMPARE(v.beforeTarget(), QRect(298, 250, 200, 100));
        QCOMPARE(v.afterTarget(), QRect(504, 225, 300, 150));
        QCOMPARE(v.beforeTarget().right() + 1, 501 - 3);
        const QImage shot = f.shot();
        QCOMPARE(shot.pixel(300, 260), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(497, 300), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(499, 300), qRgb(52, 52, 52));
        QCOMPARE(shot.pixel(505, 230), qRgb(0, 0, 255));
        QCOMPARE(shot.pixel(503, 230), qRgb(52, 52, 52));
        QCOMPARE(shot.pixel(100, 100), qRgb(52, 52, 52));
        QVERIFY(v.lblpreInfo->isVisible());
        QCOMPARE(v.lblpreInfo->pos(), QPoint(298 + 200 - 77, 250 + 100 - 28));
        QCOMPARE(v.lblAfterInfo->pos(), QPoint(-3, 225 + 150 - 28));
    }

    // A picture larger than its half is fitted into it, aspect kept.
    void largePicturesFitted()
    {
        SViewFixture f(QSize(1000, 600));
        CCompareSrcWidget& v = *f.pView;
        v.setCompareImages(plain(QSize(1920, 1080), qRgb(255, 0, 0)), plain(QSize(600, 1200), qRgb(0, 0, 255)));
        QCOMPARE(v.beforeTarget(), QRect(21 + 480 - 480 - 3, 165, 480, 270));
        QCOMPARE(v.afterTarget(), QRect(504, 0, 300, 600));
    }

    // Without a source picture the before half stays empty, caption and all.
    void missingBeforePicture()
    {
        SViewFixture f(QSize(1000, 600));
        CCompareSrcWidget& v = *f.pView;
        v.setCompareImages(QImage(), plain(QSize(300, 150), qRgb(0, 0, 255)));
        QVERIFY(v.beforeTarget().isNull());
        QVERIFY(!v.lblpreInfo->isVisible());
        QVERIFY(v.lblAfterInfo->isVisible());
        const QImage shot = f.shot();
        for (int x = 0; x < 500; x += 7)
            QCOMPARE(shot.pixel(x, 300), qRgb(52, 52, 52));
        QCOMPARE(shot.pixel(600, 300), qRgb(0, 0, 255));
    }

    // Narrower than the margins: only the background, no picture drawn at a negative size.
    void narrowView_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("39") << 39;
        QTest::newRow("20") << 20;
        QTest::newRow("1") << 1;
    }

    void narrowView()
    {
        QFETCH(int, width);
        SViewFixture f(QSize(width, 300));
        CCompareSrcWidget& v = *f.pView;
        v.setCompareImages(plain(QSize(200, 100), qRgb(255, 0, 0)), plain(QSize(200, 100), qRgb(0, 0, 255)));
        QVERIFY(v.beforeTarget().isNull());
        QVERIFY(v.afterTarget().isNull());
        const QImage shot = f.shot();
        for (int y = 0; y < shot.height(); y += 5)
            for (int x = 0; x < shot.width(); ++x)
                QCOMPARE(shot.pixel(x, y), qRgb(52, 52, 52));
    }
};

QTEST_MAIN(TestCompareView)
#include "test_compare_view.moc"
