// The stroke history (entries, undo and redo index rules, restoring across turns and loads)
// and the automatic selection (trimming a generous stroke onto an object, the soft rim, the
// reduction for the graph cut, and its place in the history).

#include "tests/selective_colour/ScFakes.h"

#include "graphcut/GraphCutSelect.h"
#include "selective_colour/LayerImaging.h"
#include "selective_colour/StrokeHistory.h"

using namespace SelectiveColour;

namespace {

// Pixels whose selection differs: the history keeps masks at 800 x 800, so restoring one may
// move the rim by a pixel.
int differing(const QImage& a, const QImage& b)
{
    // The scan runs over a's bounds and reads b at the same points, so b must be at least as large
    // as a. The callers compare masks of one picture in one orientation.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += maskAt(a, x, y) != maskAt(b, x, y);
    return n;
}

int selectedCount(const QImage& mask)
{
    // maskAt() gives 0 or 1, as the tests below compare it, so the sum is a pixel count.
    int n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            n += maskAt(mask, x, y);
    return n;
}

// p is in picture coordinates and viewPos() turns it into a canvas position. The click is a press
// and a release, so it paints one dab at p and leaves one new history entry.
void click(CanvasFixture& f, const QPoint& p)
{
    QTest::mouseClick(&f.canvas, Qt::LeftButton, {}, f.viewPos(p));
}

// A green field with a red disc of radius 55 at (150, 100).
QImage objectPicture()
{
    return discPicture(300, 200, qRgb(40, 140, 60), qRgb(220, 30, 30), QPoint(150, 100), 55);
}

} // namespace

// QTest runs each private slot as a test of its own, and every test that needs a canvas builds a
// new CanvasFixture, so no history carries over from one test to the next.
class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void newStrokeAfterUndoDropsRedo();
    void undoToFirstEntryAndRedoToLast();
    void boundsAreChecked();
    void restoreAfterRotation();
    void secondPictureHasItsOwnHistory();
    void snapshotsAreBounded();
    void automaticSelectionTrimsOntoObject();
    void softRimFollowsFeatherValues();
    void automaticSelectionWithNothingPainted();
    // QTest calls this slot to fill the table for graphCutSize(), which then runs once per row; it
    // is not run as a test itself.
    void graphCutSize_data();
    void graphCutSize();
};

// Entries 0 to 3 are the load and three strokes. Two undos go back to entry 1, and the next stroke
// must cut off entries 2 and 3 before it is added as the new entry 2, which gives size 3 and index
// 2.
void TestHistory::newStrokeAfterUndoDropsRedo()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(20, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    click(f, QPoint(30, 30));
    const QImage afterFirst = c.seedMask();
    click(f, QPoint(100, 30));
    click(f, QPoint(170, 30));
    QCOMPARE(c.history().size(), 4);
    QCOMPARE(c.history().index(), 3);

    c.undo();
    c.undo();
    QCOMPARE(c.history().index(), 1);
    // Exact equality can be asked for here: 200 x 150 goes into the stored 800 x 600 mask at a
    // whole factor of four, so nothing is lost on the way back.
    QCOMPARE(c.seedMask(), afterFirst);
    // In the grey layer alpha 255 means the picture shows grey, and 0 means the colour underneath
    // shows through.
    QCOMPARE(alphaAt(c.getGrayLayer(), 100, 30), 255);
    QCOMPARE(alphaAt(c.getGrayLayer(), 30, 30), 0);

    click(f, QPoint(100, 120));
    QCOMPARE(c.history().size(), 3);
    QCOMPARE(c.history().index(), 2);
    QVERIFY(f.window.undoEnabled);
    QVERIFY(!f.window.redoEnabled);
    c.redo(); // nothing left to redo
    QCOMPARE(c.history().index(), 2);
    // The stroke at (170, 30) was in the dropped entries, and the new stroke is 20 wide and far
    // from it, so a set pixel here would mean that old state had leaked in.
    QCOMPARE(maskAt(c.seedMask(), 170, 30), 0);
    QCOMPARE(maskAt(c.seedMask(), 100, 120), 1);
}

void TestHistory::undoToFirstEntryAndRedoToLast()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(30, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    click(f, QPoint(50, 50));
    click(f, QPoint(120, 90));
    const QImage grey2 = c.getGrayLayer();
    const QImage mask2 = c.seedMask();

    c.undo();
    // One stroke is still left to take back here; undo is turned off only once the first entry is
    // reached.
    QVERIFY(f.window.undoEnabled);
    c.undo();
    QVERIFY(!f.window.undoEnabled);
    // The first entry is the load's state: all grey, nothing selected.
    QCOMPARE(selectedCount(c.seedMask()), 0);
    for (const QPoint& p : {QPoint(50, 50), QPoint(120, 90)}) {
        QCOMPARE(alphaAt(c.getGrayLayer(), p.x(), p.y()), 255);
        // Where the grey layer is opaque the displayed picture must equal it, which shows that
        // undo also redraws the display and not just the stored layers.
        QCOMPARE(c.getDisplayImage().pixel(p), c.getGrayLayer().pixel(p));
    }

    // Set by hand, so that the false after the last redo has to come from redo() itself. The first
    // redo must leave it true, as one entry still lies ahead.
    f.window.redoEnabled = true;
    c.redo();
    QVERIFY(f.window.redoEnabled);
    c.redo();
    QVERIFY(!f.window.redoEnabled);
    QCOMPARE(c.seedMask(), mask2);
    QCOMPARE(c.getGrayLayer(), grey2); // pictures this small are stored whole
}

// The index rules are tested on the history alone, without a canvas. A result of -1 means there is
// no entry to go to, which holds for an empty history, at either end of a filled one and after
// clear().
void TestHistory::boundsAreChecked()
{
    CStrokeHistory h;
    QCOMPARE(h.undo(), -1);
    QCOMPARE(h.redo(), -1);
    QImage grey(10, 10, QImage::Format_ARGB32);
    grey.fill(Qt::white);
    h.commit(grey, grey, 0);
    QCOMPARE(h.undo(), -1); // at the first entry
    QCOMPARE(h.redo(), -1);
    // The loop counter is passed as the rotation, so each entry carries a mark that tells which
    // commit it came from.
    for (int i = 0; i < CStrokeHistory::kMaxEntries + 5; ++i)
        h.commit(grey, grey, i);
    QCOMPARE(h.size(), CStrokeHistory::kMaxEntries);
    QCOMPARE(h.index(), CStrokeHistory::kMaxEntries - 1);
    // When the history is full the oldest entries give way, not the newest: the last counter
    // value, kMaxEntries + 4, must be found in the last slot.
    QCOMPARE(h.entry(h.size() - 1).iRotation, CStrokeHistory::kMaxEntries + 4);
    h.clear();
    QCOMPARE(h.undo(), -1);
    QCOMPARE(h.redo(), -1);
}

// An entry is stored in the orientation the picture had when the stroke ended. If the picture has
// been turned since then, restoring must turn the entry by the difference, or the strokes would
// land in the wrong place and the mask would have the wrong size.
void TestHistory::restoreAfterRotation()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(120, 70));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(20, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    // Painting directly skips the mouse press, so the release that follows has no stroke to store
    // and the history keeps just the load's entry.
    c.paintStroke(20, QPoint(20, 15), QPoint(20, 15));
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(0, 0)); // no press: nothing stored
    QCOMPARE(c.history().size(), 1);
    click(f, QPoint(20, 15));
    click(f, QPoint(90, 50));
    c.rotate(90); // counter-clockwise: (x, y) goes to (y, 119 - x)
    c.undo();
    QCOMPARE(c.seedMask().size(), QSize(70, 120));
    // The first stroke at (20, 15) is now at (15, 99). The second, at (90, 50), would be at (50,
    // 29) and must be gone after the undo.
    QCOMPARE(maskAt(c.seedMask(), 15, 119 - 20), 1);
    QCOMPARE(maskAt(c.seedMask(), 50, 119 - 90), 0);
    QCOMPARE(alphaAt(c.getGrayLayer(), 15, 119 - 20), 0);
    QCOMPARE(alphaAt(c.getGrayLayer(), 50, 119 - 90), 255);
    // Two turns back from +90 leave the picture at -90, so the redo has to turn its entry the
    // opposite way from the undo. The strokes are then expected at (19, 90) and (54, 20).
    c.rotate(-90);
    c.rotate(-90); // the other way round: (x, y) goes to (69 - y, x)
    c.redo();
    QCOMPARE(c.seedMask().size(), QSize(70, 120));
    QCOMPARE(maskAt(c.seedMask(), 69 - 50, 90), 1);
    QCOMPARE(maskAt(c.seedMask(), 69 - 15, 20), 1);
}

void TestHistory::secondPictureHasItsOwnHistory()
{
    CanvasFixture f(QSize(400, 300), gradientPicture(200, 150));
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    click(f, QPoint(50, 50));
    click(f, QPoint(100, 50));
    f.pipelines.source = gradientPicture(90, 60);
    c.loadImage();
    // Loading starts again with a single entry; the strokes made on the first picture can no
    // longer be reached.
    QCOMPARE(c.history().size(), 1);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    click(f, QPoint(40, 30));
    c.undo();
    // The size tells the two pictures apart: an entry left over from the first one would be 200 x
    // 150.
    QCOMPARE(c.seedMask().size(), QSize(90, 60));
    QCOMPARE(selectedCount(c.seedMask()), 0);
    c.undo(); // nothing before the new picture's first entry
    QCOMPARE(c.history().index(), 0);
}

void TestHistory::snapshotsAreBounded()
{
    QImage big(2000, 900, QImage::Format_ARGB32);
    big.fill(Qt::black);
    QImage small(400, 300, QImage::Format_ARGB32);
    small.fill(Qt::black);
    // The longer side is brought down to 800 and the shape is kept: 2000 x 900 is scaled by 0.4 to
    // 800 x 360.
    QCOMPARE(CStrokeHistory::greySnapshot(big).size(), QSize(800, 360));
    QCOMPARE(CStrokeHistory::greySnapshot(small).size(), QSize(400, 300));
    QCOMPARE(CStrokeHistory::maskSnapshot(big).size(), QSize(800, 360));
    // Unlike the grey snapshot, the mask is also scaled up to fill the 800 x 800 bound, so 400 x
    // 300 is doubled.
    QCOMPARE(CStrokeHistory::maskSnapshot(small).size(), QSize(800, 600));
}

void TestHistory::automaticSelectionTrimsOntoObject()
{
    CanvasFixture f(QSize(400, 300), objectPicture());
    CColorBlotraViewWidget& c = f.canvas;
    // A generous stroke: a disc of radius 75 around the object of radius 55.
    c.setBrush(150, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    click(f, QPoint(150, 100));
    const QImage painted = c.seedMask();
    // A point 65 from the centre lies in the ring between the object's edge at 55 and the stroke's
    // edge at 75: painted, but background.
    QCOMPARE(maskAt(painted, 150 + 65, 100), 1);
    QCOMPARE(c.history().size(), 2);
    // Set by hand so that the check after applyAuto() shows that a new step turns redo off.
    f.window.redoEnabled = true;

    c.applyAuto();
    QCOMPARE(c.history().size(), 3);
    QVERIFY(f.window.undoEnabled);
    QVERIFY(!f.window.redoEnabled);
    const QImage mask = c.seedMask();
    const QImage grey = c.getGrayLayer();
    // Inside the object: selected and in colour; the painted background ring is dropped.
    for (const QPoint& p : {QPoint(150, 100), QPoint(150 + 35, 100), QPoint(150, 100 - 35)}) {
        QCOMPARE(maskAt(mask, p.x(), p.y()), 1);
        QCOMPARE(alphaAt(grey, p.x(), p.y()), 0);
    }
    // All three points lie in the ring; the diagonal one is about 68 from the centre.
    for (const QPoint& p : {QPoint(150 + 65, 100), QPoint(150, 100 + 65), QPoint(150 - 48, 100 - 48)}) {
        QCOMPARE(maskAt(mask, p.x(), p.y()), 0);
        QCOMPARE(alphaAt(grey, p.x(), p.y()), 255);
    }
    const int trimmed = selectedCount(mask);
    // The object covers 55 x 55 / (75 x 75), about 0.54 of the stroke's area, so 0.7 leaves room
    // for an uneven edge. The next check sets a floor at a disc of radius 50, so that a selection
    // shrunk to almost nothing fails too.
    QVERIFY(trimmed < selectedCount(painted) * 0.7);
    QVERIFY(trimmed > int(3.14159 * 50 * 50));

    // Undo brings the stroke back as painted; redo the trimmed selection.
    c.undo();
    // The tolerance is the length of the stroke's outline, about 471 pixels, which is a rim one
    // pixel wide. 300 x 200 does not go into the 800-wide stored mask at a whole factor, so an
    // exact match can't be expected.
    QVERIFY(differing(c.seedMask(), painted) < 2 * 3.14159 * 75);
    QCOMPARE(alphaAt(c.getGrayLayer(), 150 + 65, 100), 0);
    QVERIFY(f.window.undoEnabled);
    c.redo();
    QVERIFY(differing(c.seedMask(), mask) < 2 * 3.14159 * 55);
    QCOMPARE(alphaAt(c.getGrayLayer(), 150 + 65, 100), 255);
    QCOMPARE(alphaAt(c.getGrayLayer(), 150, 100), 0);
}

// The grey layer's alpha is checked pixel by pixel against the values the graph cut leaves in the
// mask, scaled by M, the value graphCutSelect() returns.
void TestHistory::softRimFollowsFeatherValues()
{
    CanvasFixture f(QSize(400, 300), objectPicture());
    CColorBlotraViewWidget& c = f.canvas;
    c.setBrush(150, 200, 255);
    c.setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    c.paintStroke(150, QPoint(150, 100), QPoint(150, 100));

    const cv::Mat colour = bgrMat(c.colorBase());
    cv::Mat probe = seedMaskMat(c.seedMask());
    cv::Mat colourCopy = colour.clone();
    // This run serves only to learn M. It works on copies, so that the same colours and seed can
    // be handed to autoSegment() afterwards and M fits its result.
    const int M = graphCutSelect(colourCopy, probe); // the picture needs no reduction
    QVERIFY(M > 0);

    cv::Mat mask = seedMaskMat(c.seedMask());
    c.autoSegment(colour, mask);
    const QImage grey = c.getGrayLayer();
    int rim = 0;
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x) {
            const int v = mask.at<uchar>(y, x);
            // A value of M gives alpha 0, half of M gives 127 and 0 gives 255. The division is
            // done in double, since v / M in integers would be 0 for every value below M.
            const int expected = v ? int(255.0 - double(v) / M * 255.0) : 255;
            QCOMPARE(alphaAt(grey, x, y), expected);
            // Any value above 0 counts as selected, so the soft rim belongs to the seed mask as
            // well.
            QCOMPARE(maskAt(c.seedMask(), x, y), v ? 1 : 0);
            if (expected > 0 && expected < 255)
                ++rim;
        }
    // A feathered edge, not a hard one that integer division would give.
    QVERIFY(rim > 100);
}

void TestHistory::automaticSelectionWithNothingPainted()
{
    CanvasFixture f(QSize(400, 300), objectPicture());
    CColorBlotraViewWidget& c = f.canvas;
    const QImage grey = c.getGrayLayer();
    const QImage mask = c.seedMask();
    c.applyAuto();
    QCOMPARE(c.getGrayLayer(), grey);
    QCOMPARE(c.seedMask(), mask);
    // The layers stay as they were, yet the call is still stored as a step, so undo becomes
    // available.
    QCOMPARE(c.history().size(), 2);
    QVERIFY(f.window.undoEnabled);
}

// A picture whose longer side is above 1024 is reduced to 1024 with its shape kept; smaller ones
// are left alone. The shorter side is cut down to a whole number: 900 x 1024 / 2000 is 460.8 and
// becomes 460.
void TestHistory::graphCutSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("reduced");
    QTest::newRow("2048x1536") << QSize(2048, 1536) << QSize(1024, 768);
    QTest::newRow("1536x2048") << QSize(1536, 2048) << QSize(768, 1024);
    QTest::newRow("1024x1024") << QSize(1024, 1024) << QSize(1024, 1024);
    QTest::newRow("2000x900") << QSize(2000, 900) << QSize(1024, 460);
    QTest::newRow("1025x1025") << QSize(1025, 1025) << QSize(1024, 1024);
    QTest::newRow("300x200") << QSize(300, 200) << QSize(300, 200);
}

void TestHistory::graphCutSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, reduced);
    QCOMPARE(CColorBlotraViewWidget::graphCutSize(picture), reduced);
}

// QTEST_MAIN supplies main() with the application object that widgets need. As the Q_OBJECT class
// is defined in this .cpp, its moc output has to be included after it.
QTEST_MAIN(TestHistory)
#include "test_history.moc"
