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
};

QTEST_MAIN(TestPictureStrip)
#include "test_picture_strip.moc"
