// The strip's row on its own: where tiles go and the positions they carry, the picture list
// and the thumbnail queue, which tile an answer reaches, navigation states, and clearing.
#include "mainwindow/ActionLabel.h"
#include "mainwindow/PictureStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {

// A row on a content widget, as the window's strip has it.
struct SRowFixture
{
    QWidget content;
    QHBoxLayout* pRow = new QHBoxLayout(&content);
    PictureStrip strip;

    SRowFixture() { strip.setRow(pRow); }

    QList<ActionLabel*> addPictures(const QStringList& paths)
    {
        if (strip.isEmpty())
            strip.beginRow();
        QList<ActionLabel*> tiles;
        for (const QString& sPath : paths) {
            auto* pTile = new ActionLabel(&content, nullptr, QStringLiteral("JPG"), QStringLiteral("LDR"));
            strip.addPictureTile(pTile, sPath);
            tiles << pTile;
        }
        return tiles;
    }

    void addEffects(const QList<int>& ids)
    {
        strip.beginRow();
        for (int id : ids)
            strip.insertTile(new QLabel(&content), id);
    }
};

int positionOf(const QWidget* pTile)
{
    return pTile->property("src_positionNumbers").toInt();
}

} // namespace

class TestPictureStrip : public QObject
{
    Q_OBJECT

private slots:
    // Picture tiles carry the row's item count before their insertion; the stretch stays last.
    void positions()
    {
        SRowFixture f;
        const QList<ActionLabel*> tiles = f.addPictures({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"});
        QCOMPARE(f.strip.itemCount(), 4);
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(positionOf(tiles.at(k - 1)), k);
            QCOMPARE(f.pRow->indexOf(tiles.at(k - 1)), k - 1);
        }
        QVERIFY(f.pRow->itemAt(3)->spacerItem());
        QCOMPARE(f.strip.imageList(), QStringList({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}));
        QCOMPARE(tiles.at(1)->property("src_path").toString(), QStringLiteral("/p/b.jpg"));
        QCOMPARE(tiles.at(0)->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

        // After effect tiles (which carry their effect ids) pictures come before the stretch.
        SRowFixture g;
        g.addEffects({75, 74});
        QCOMPARE(positionOf(g.strip.widgetAt(1)), 74);
        const QList<ActionLabel*> after = g.addPictures({"/p/x.jpg"});
        QCOMPARE(positionOf(after.at(0)), 3);
        QCOMPARE(g.pRow->indexOf(after.at(0)), 2);
        QVERIFY(g.strip.holdsAnyOf({"/p/y.jpg", "/p/x.jpg"}));
        QVERIFY(!g.strip.holdsAnyOf({"/p/X.jpg"}));
    }

    // Requests carry base + list index; an answer reaches the tile of its list entry, and
    // answers of an earlier range or for entries the list does not have reach none.
    void thumbnails()
    {
        SRowFixture f;
        f.addEffects({75});
        const QList<ActionLabel*> tiles = f.addPictures({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"});
        f.strip.queueThumbnails({"/p/a.jpg", "/p/b.jpg"});
        f.strip.queueThumbnails({"/p/c.jpg"});
        QCOMPARE(f.strip.takeNextThumbnail(), QStringLiteral("/p/a.jpg"));
        QCOMPARE(f.strip.iconQueue(), QStringList({"/p/b.jpg", "/p/c.jpg"}));

        const int base = f.strip.cmdIdBase();
        QCOMPARE(f.strip.thumbnailId(QStringLiteral("/p/c.jpg")), base + 2);
        QCOMPARE(f.strip.thumbnailId(QStringLiteral("/p/none.jpg")), -1);
        QCOMPARE(f.strip.thumbnailId(QString()), -1);
        QCOMPARE(f.strip.tileForThumbnail(base + 2), tiles.at(2));
        QCOMPARE(f.strip.tileForThumbnail(base), tiles.at(0));
        QCOMPARE(f.strip.tileForThumbnail(base + 3), nullptr);
        QCOMPARE(f.strip.tileForThumbnail(-1), nullptr);
        f.strip.advanceCmdIdBase();
        QCOMPARE(f.strip.tileForThumbnail(base + 2), nullptr);
        QCOMPARE(f.strip.tileForThumbnail(f.strip.cmdIdBase() + 1), tiles.at(1));
    }

    // Pressing tile p of c pictures: the first leaves only Next image, the last only Previous
    // image, one picture neither.
    void navigation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("state");
        QTest::newRow("one picture") << 1 << 1 << int(PictureStrip::NavNeither);
        QTest::newRow("first of three") << 3 << 1 << int(PictureStrip::NavNextOnly);
        QTest::newRow("middle of three") << 3 << 2 << int(PictureStrip::NavBoth);
        QTest::newRow("last of three") << 3 << 3 << int(PictureStrip::NavPreviousOnly);
    }

    void navigation()
    {
        QFETCH(int, count);
        QFETCH(int, pressed);
        QFETCH(int, state);
        SRowFixture f;
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << QStringLiteral("/p/%1.jpg").arg(i);
        const QList<ActionLabel*> tiles = f.addPictures(paths);
        QCOMPARE(f.strip.navStateFor(tiles.at(pressed - 1)), state);
    }

    // A drop into an empty row of one picture leaves neither, of more only Next image; a drop
    // onto a row keeps both when the working picture's tile is past the first position.
    void navigationAfterDrops()
    {
        QCOMPARE(PictureStrip::navStateForNewRow(1), int(PictureStrip::NavNeither));
        QCOMPARE(PictureStrip::navStateForNewRow(4), int(PictureStrip::NavNextOnly));
        SRowFixture f;
        const QList<ActionLabel*> tiles = f.addPictures({"/p/a.jpg", "/p/b.jpg"});
        g_pCurrentTile = nullptr;
        QCOMPARE(f.strip.navStateForAppend(), int(PictureStrip::NavNextOnly));
        f.strip.makeCurrent(tiles.at(0));
        QCOMPARE(f.strip.navStateForAppend(), int(PictureStrip::NavNextOnly));
        f.strip.makeCurrent(tiles.at(1));
        QCOMPARE(f.strip.navStateForAppend(), int(PictureStrip::NavBoth));
        f.strip.clear();
    }

    void selection()
    {
        SRowFixture f;
        const QList<ActionLabel*> tiles = f.addPictures({"/p/a.jpg", "/p/b.jpg"});
        f.strip.startWith(tiles.at(0));
        QCOMPARE(g_pCurrentTile, tiles.at(0));
        QCOMPARE(f.strip.lastClickedTile(), tiles.at(0));
        QCOMPARE(f.strip.anchorTile(), tiles.at(0));
        QVERIFY(!tiles.at(0)->isNormalState());
        f.strip.clearSelection();
        QVERIFY(tiles.at(0)->isNormalState());
        QVERIFY(f.strip.selection().isEmpty());
        f.strip.makeCurrent(tiles.at(1));
        QCOMPARE(f.strip.selection(), QSet<ActionLabel*>{tiles.at(1)});
        f.strip.clear();
    }

    // Clearing deletes every tile and forgets everything that named one.
    void clearing()
    {
        SRowFixture f;
        f.addEffects({75, 74});
        const QList<ActionLabel*> tiles = f.addPictures({"/p/a.jpg", "/p/b.jpg"});
        QPointer<ActionLabel> pFirst(tiles.at(0));
        f.strip.startWith(tiles.at(0));
        f.strip.queueThumbnails({"/p/b.jpg"});
        f.strip.tileList() << tiles.at(1);
        f.strip.clear();
        QVERIFY(f.strip.isEmpty());
        QVERIFY(pFirst.isNull());
        QVERIFY(f.strip.imageList().isEmpty());
        QVERIFY(f.strip.iconQueue().isEmpty());
        QVERIFY(f.strip.selection().isEmpty());
        QVERIFY(f.strip.tileList().isEmpty());
        QCOMPARE(g_pCurrentTile, nullptr);
        QCOMPARE(f.strip.lastClickedTile(), nullptr);
        QCOMPARE(f.strip.anchorTile(), nullptr);
        QCOMPARE(f.strip.takeNextThumbnail(), QString());
    }

    // Stepping from the working picture: only to a picture tile (never the closing stretch
    // or an effect tile), with the navigation state that follows and a scroll that shows it.
    void steps_data()
    {
        QTest::addColumn<bool>("effects");     // effect tiles before the pictures
        QTest::addColumn<int>("current");      // picture number of the working tile, 0 none
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("target");       // picture number, 0 none
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("newScroll");
        const int both = PictureStrip::NavBoth, prevOnly = PictureStrip::NavPreviousOnly,
                  nextOnly = PictureStrip::NavNextOnly;
        QTest::newRow("next from the first") << false << 1 << true << 0 << 2 << both << 70;
        QTest::newRow("next to the last") << false << 2 << true << 140 << 3 << prevOnly << -1;
        QTest::newRow("next from the last") << false << 3 << true << 0 << 0 << both << -1;
        QTest::newRow("previous from the last") << false << 3 << false << 0 << 2 << both << -1;
        QTest::newRow("previous, scrolled past") << false << 3 << false << 100 << 2 << both << 70;
        QTest::newRow("previous to the first") << false << 2 << false << 0 << 1 << nextOnly << 0;
        QTest::newRow("previous from the first") << false << 1 << false << 0 << 0 << both << -1;
        QTest::newRow("previous onto an effect tile") << true << 1 << false << 0 << 0 << both << -1;
        QTest::newRow("next after effect tiles") << true << 1 << true << 0 << 2 << both << 210;
        QTest::newRow("no working picture") << false << 0 << true << 0 << 0 << both << -1;
    }

    void steps()
    {
        QFETCH(bool, effects);
        QFETCH(int, current);
        QFETCH(bool, next);
        QFETCH(int, scroll);
        QFETCH(int, target);
        QFETCH(int, state);
        QFETCH(int, newScroll);
        SRowFixture f;
        if (effects)
            f.addEffects({75, 74});
        const QList<ActionLabel*> tiles = f.addPictures({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"});
        g_pCurrentTile = current > 0 ? tiles.at(current - 1) : nullptr;
        const PictureStrip::SStep step = next ? f.strip.nextStep(scroll, 74) : f.strip.previousStep(scroll, 74);
        QCOMPARE(step.pTarget, target > 0 ? tiles.at(target - 1) : nullptr);
        if (target > 0) {
            QCOMPARE(step.iNavState, state);
            QCOMPARE(step.iScrollValue, newScroll);
        }
        f.strip.clear();
    }

    // Ctrl toggles a tile and makes it the working one; Shift selects the picture tiles
    // between the working tile and the pressed one.
    void ctrlAndShift()
    {
        SRowFixture f;
        f.addEffects({75});
        const QList<ActionLabel*> t = f.addPictures({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"});
        // Positions 2..5 after one effect tile; position 1 would be the first of a plain row.
        QCOMPARE(f.strip.toggleSelected(t.at(1), 7), 7);
        QCOMPARE(f.strip.selection(), QSet<ActionLabel*>{t.at(1)});
        QVERIFY(!t.at(1)->isNormalState());
        QCOMPARE(g_pCurrentTile, t.at(1));
        QCOMPARE(f.strip.toggleSelected(t.at(3), 7), int(PictureStrip::NavPreviousOnly));
        QCOMPARE(f.strip.toggleSelected(t.at(1), 7), 7);
        QCOMPARE(f.strip.selection(), QSet<ActionLabel*>{t.at(3)});
        QVERIFY(t.at(1)->isNormalState());
        QCOMPARE(g_pCurrentTile, t.at(1));

        f.strip.selectRange(t.at(3));
        QCOMPARE(f.strip.selection(), (QSet<ActionLabel*>{t.at(1), t.at(2), t.at(3)}));
        g_pCurrentTile = t.at(2);
        f.strip.selectRange(t.at(0));
        QCOMPARE(f.strip.selection(), (QSet<ActionLabel*>{t.at(0), t.at(1), t.at(2)}));
        QVERIFY(t.at(3)->isNormalState());
        f.strip.selectRange(t.at(2));
        QCOMPARE(f.strip.selection(), QSet<ActionLabel*>{t.at(2)});
        g_pCurrentTile = nullptr;
        f.strip.selectRange(t.at(0));
        QCOMPARE(f.strip.selection(), QSet<ActionLabel*>{t.at(2)});

        SRowFixture plain;
        const QList<ActionLabel*> p = plain.addPictures({"/p/x.jpg", "/p/y.jpg"});
        QCOMPARE(plain.strip.toggleSelected(p.at(0), 7), int(PictureStrip::NavNextOnly));
        plain.strip.clear();
        f.strip.clear();
    }

    void uniformSelection_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("widths");   // the tiles carry different "src_width"
        QTest::addColumn<bool>("uniform");
        QTest::newRow("nothing") << QStringList() << false << true;
        QTest::newRow("one suffix, any case") << QStringList{"/p/a.jpg", "/p/b.JPG", "/p/c.Jpg"} << false << true;
        QTest::newRow("two suffixes") << QStringList{"/p/a.jpg", "/p/b.png"} << false << false;
        QTest::newRow("jpg and jpeg") << QStringList{"/p/a.jpg", "/p/b.jpeg"} << false << false;
        QTest::newRow("one HDR") << QStringList{"/p/a.hdr"} << false << false;
        QTest::newRow("EXR pair") << QStringList{"/p/a.EXR", "/p/b.exr"} << false << false;
        QTest::newRow("other widths") << QStringList{"/p/a.tif", "/p/b.tif"} << true << false;
    }

    void uniformSelection()
    {
        QFETCH(QStringList, paths);
        QFETCH(bool, widths);
        QFETCH(bool, uniform);
        SRowFixture f;
        const QList<ActionLabel*> tiles = f.addPictures(paths);
        for (int i = 0; i < tiles.size(); ++i) {
            f.strip.selection().insert(tiles.at(i));
            if (widths)
                tiles.at(i)->setProperty("src_width", 100 * (i + 1));
        }
        QCOMPARE(f.strip.selectionIsUniform(), uniform);
        f.strip.clear();
    }

    // The thumbnail queue begins again at the picture in view; the tile in view is found by
    // the scroll value, 70 pixels a tile.
    void queueRotation()
    {
        SRowFixture f;
        f.addEffects({75});
        const QList<ActionLabel*> tiles = f.addPictures({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"});
        QCOMPARE(f.strip.pictureTileAtScroll(0), nullptr);
        QCOMPARE(f.strip.pictureTileAtScroll(69), nullptr);
        QCOMPARE(f.strip.pictureTileAtScroll(70), tiles.at(0));
        QCOMPARE(f.strip.pictureTileAtScroll(3 * 70 + 69), tiles.at(2));
        QCOMPARE(f.strip.pictureTileAtScroll(5 * 70), nullptr);
        QCOMPARE(f.strip.pictureTileAtScroll(50 * 70), nullptr);
        f.strip.queueThumbnails({"/p/d.jpg"});
        f.strip.rotateIconQueueTo(QStringLiteral("/p/c.jpg"));
        QCOMPARE(f.strip.iconQueue(), QStringList({"/p/c.jpg", "/p/d.jpg", "/p/a.jpg", "/p/b.jpg"}));
        f.strip.rotateIconQueueTo(QStringLiteral("/p/a.jpg"));
        QCOMPARE(f.strip.iconQueue(), f.strip.imageList());
        f.strip.rotateIconQueueTo(QStringLiteral("/p/none.jpg"));
        QCOMPARE(f.strip.iconQueue(), f.strip.imageList());
        f.strip.clear();
    }
};

QTEST_MAIN(TestPictureStrip)
#include "test_picture_strip.moc"
