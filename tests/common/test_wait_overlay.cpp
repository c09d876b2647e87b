// The views' wait screen: texts by wait-message code, the shared frame index and its two
// timers, and where bar, frame and text are drawn.
#include "common/WaitOverlay.h"
#include "res/umbrix/FennicResources.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtTest>

class TestWaitOverlay : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots; the tests below read their pictures from
    // ":/res/umbrix/" paths.
    void initTestCase() { fennicInitResources(); }

    void textByCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Save and Rendering ...";
        QTest::newRow("1") << 1 << "Loading image ...";
        // Three codes share one text. addRow builds the row name from the number, printf style.
        for (int code : {2, 3, 8})
            QTest::addRow("%d", code) << code << "Tone Mapping ...";
        QTest::newRow("4") << 4 << "Noise reducing ...";
        QTest::newRow("5") << 5 << "Enhancing image ...";
        QTest::newRow("6") << 6 << "Saving image ...";
        QTest::newRow("7") << 7 << "Please wait ...";
        QTest::newRow("9") << 9 << "Align image ...";
        QTest::newRow("10") << 10 << "Processing ...";
        // Codes on either side of 0 to 10 give an empty text instead of failing.
        QTest::newRow("-1: none") << -1 << "";
        QTest::newRow("11: none") << 11 << "";
        QTest::newRow("12: none") << 12 << "";
    }

    void textByCode()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(WaitOverlay::text(code), text);
    }

    void animations()
    {
        QWidget view;
        // The view is declared first so that it outlives the overlay, whose timers are its
        // children.
        WaitOverlay wait(&view, QStringLiteral(":/res/umbrix/Images/WaitInfo/"));
        QCOMPARE(wait.waitTimer()->parent(), &view);
        QCOMPARE(wait.saveTimer()->parent(), &view);
        for (int i = 0; i < WaitOverlay::kFrameCount; ++i)
            QVERIFY(!wait.frame(i).isNull());
        const QImage bar(QStringLiteral(":/res/umbrix/Images/WaitInfo/progressBackground.png"));
        // The drawn bar is 10 pixels wider than the picture it is loaded from.
        QCOMPARE(wait.bar().width(), bar.width() + 10);

        // Moves the index off 0 first; otherwise the check for 0 after startSaving() could not
        // show that starting resets it.
        wait.advance();
        wait.startSaving();
        QVERIFY(wait.isSaving());
        QVERIFY(!wait.isWaiting());
        QCOMPARE(wait.saveTimer()->interval(), 80);
        QCOMPARE(wait.frameIndex(), 0);
        // Thirteen steps go once past the end: step 12 wraps to 0 and step 13 gives 1. No event
        // loop runs here, so the timers add no steps of their own.
        for (int i = 1; i <= 13; ++i) {
            wait.advance();
            QCOMPARE(wait.frameIndex(), i % 12);
        }
        // Saving is still on, and the index stands at 1: starting the second timer sets the shared
        // index back for both.
        wait.startWaiting();
        QCOMPARE(wait.frameIndex(), 0);
        QVERIFY(wait.isWaiting());
        QCOMPARE(wait.waitTimer()->interval(), 80);
        wait.stopSaving();
        wait.stopWaiting();
        QVERIFY(!wait.isSaving() && !wait.isWaiting());
    }

    // The bar sits centred at four fifths of the view's height; nothing is drawn outside it.
    void drawsInsideTheBar()
    {
        QWidget view;
        WaitOverlay wait(&view, QStringLiteral(":/res/umbrix/Images/WaitInfo/"));
        // Odd sizes make the rounding count: 303 / 5 * 4 is 240 in whole numbers, while 303 * 4 /
        // 5 would be 242.
        const QSize size(401, 303);
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; clearing them makes a non-zero alpha mean "drawn".
        canvas.fill(Qt::transparent);
        {
            // The block ends the painter before the canvas is read.
            QPainter painter(&canvas);
            wait.draw(painter, size, WaitOverlay::text(WaitOverlay::WaitProcessing), QFont());
        }
        const QRect bar((size.width() - wait.bar().width()) / 2, (size.height() / 5) * 4, wait.bar().width(),
                        wait.bar().height());
        // Grows to the smallest rectangle around the drawn pixels; joining a rectangle to an empty
        // one gives that rectangle.
        QRect painted;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                if (qAlpha(canvas.pixel(x, y)) != 0)
                    painted |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!painted.isEmpty());
        QVERIFY2(bar.contains(painted), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(painted.x()).arg(painted.y())
                                                       .arg(painted.width()).arg(painted.height())));
        // A small mark inside the bar would pass the check above, so the drawing must also span
        // more than half the bar's width.
        QVERIFY(painted.width() > bar.width() / 2);
    }
};

QTEST_MAIN(TestWaitOverlay)
#include "test_wait_overlay.moc"
