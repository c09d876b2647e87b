// The strip's catalogue by category: the ids and names in strip order, as the engine's look
// catalogue lists them, and the tile pictures.

#include "mainwindow/EffectCatalogue.h"
#include "res/umbrix/FennicResources.h"

#include <QImage>
#include <QtTest>

using namespace EffectCatalogue;

// Compares the catalogue's functions with fixed lists and loads the tile pictures from the
// resources. The category test takes a category from a data row and checks the ids and the names
// as two parallel lists, so an entry's position ties its id to its name. The picture tests turn a
// category and an id into a resource path; loading the pictures needs the resources to be
// initialised first.
class TestEffectCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Ids and names are matched by position, so a new effect goes into both lists at the same
    // place: 75 is "Faux HDR-1" and 74 is "Dawn Lite". The ids are unsorted because their order is
    // the strip's.
    void categories_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QVector<int>>("ids");
        QTest::addColumn<QStringList>("names");
        const QVector<int> classic { 75, 74, 73, 76, 11, 80, 14, 78, 27, 15, 79 };
        const QStringList classicNames { "Faux HDR-1", "Dawn Lite", "Mini-Oven", "Nostalgic", "Pittsburgh", "Red Wash",
                                         "Brite Spotz", "Hot Fudge Sunday", "Straight Ink", "Centigrade", "Old Glow" };
        const QVector<int> lomo { 18, 1, 4, 6, 19, 9, 17, 23, 12, 2, 22, 3 };
        const QStringList lomoNames { "Cool Blue", "Angel's Kiss", "Sepia Glow", "Sunset", "Maldives", "Virginia",
                                      "Purple", "Warm", "Lomo", "Walden", "Sutro Fx", "Sparta" };
        const QVector<int> art { 25, 66, 71, 67, 64, 69, 24, 21, 55, 56, 57, 39, 50, 48, 51, 33, 38, 63 };
        const QStringList artNames { "Yellow Wash", "Glowstick", "Sunlight Spots", "Heart", "Dynamic Light",
                                     "Sunlight Ring", "Warm Yellow", "Ancient", "Concrete Wall", "Rice Paper", "Old Wall",
                                     "70's", "Rusty", "Smoke", "Mask Melon", "Colored Scratchy Pencil", "Vintage",
                                     "Kraft Paper" };
        const QVector<int> bw { 81, 32, 29, 28, 82, 31, 30 };
        const QStringList bwNames { "Grainy Grey Scales", "Comic Book Effect", "B&w Comics", "Gray Popper",
                                    "Ruined Wall", "Grainy Grey", "B&W 01" };
        // Frames are numbered on their own from 1 to 23, so their ids overlap those of the
        // effects: 3 is "Sparta" as an effect and "Rounded" as a frame.
        QVector<int> frames;
        for (int i = 1; i <= 23; ++i)
            frames << i;
        const QStringList frameNames { "Standard", "Standard Black", "Rounded", "Rust", "Langsyne", "Backing Film",
                                       "Rounded Black", "Grey", "Bulge", "Memory", "Snapshot", "Stamp", "Matrix",
                                       "B&W TV", "4 Corners", "B&G", "Twisted", "Instant", "Tape", "Tilting",
                                       "Film Roll", "Video", "Box" };
        // Joined in exactly this order, 11 + 12 + 18 + 7 = 48 effects; frames are not part of it.
        QTest::newRow("all: Classic, Lomo, Art, B&W") << int(CategoryAll) << classic + lomo + art + bw
                                                      << classicNames + lomoNames + artNames + bwNames;
        QTest::newRow("Classic") << int(CategoryClassic) << classic << classicNames;
        QTest::newRow("Art") << int(CategoryArt) << art << artNames;
        QTest::newRow("B&W") << int(CategoryBW) << bw << bwNames;
        QTest::newRow("Lomo") << int(CategoryLomo) << lomo << lomoNames;
        QTest::newRow("Frames") << int(CategoryFrames) << frames << frameNames;
        // A category outside the range must give empty lists.
        QTest::newRow("below the range") << -1 << QVector<int>() << QStringList();
        QTest::newRow("above the range") << 6 << QVector<int>() << QStringList();
    }

    void categories()
    {
        QFETCH(int, category);
        // Compares with the named column of the current row; a mismatch returns before the names
        // are checked.
        QTEST(ids(category), "ids");
        QTEST(names(category), "names");
    }

    // Every effect and frame of the catalogue has its tile picture among the resources.
    void everyIdHasItsPicture_data()
    {
        QTest::addColumn<int>("category");
        // This category joins the four effect categories, so they need no rows of their own.
        QTest::newRow("effects") << int(CategoryAll);
        QTest::newRow("frames") << int(CategoryFrames);
    }

    void everyIdHasItsPicture()
    {
        QFETCH(int, category);
        // Has to run before the loop, as the paths point into the compiled-in resources.
        fennicInitResources();
        for (int iId : ids(category)) {
            // The image is null if the file is absent or cannot be decoded, so both cases fail
            // with the path as message.
            const QImage picture(picturePath(category, iId));
            QVERIFY2(!picture.isNull(), qPrintable(picturePath(category, iId)));
        }
    }

    // The category decides the letter before the id, E for effects and F for frames, which keeps
    // effect 3 and frame 3 apart.
    void picturePaths()
    {
        QCOMPARE(picturePath(CategoryArt, 66), QStringLiteral(":/res/umbrix/Images/EffectIcon/E66.png"));
        QCOMPARE(picturePath(CategoryAll, 3), QStringLiteral(":/res/umbrix/Images/EffectIcon/E3.png"));
        QCOMPARE(picturePath(CategoryFrames, 3), QStringLiteral(":/res/umbrix/Images/EffectIcon/F3.png"));
    }
};

// A core application is enough here, because QImage works without a GUI one.
QTEST_GUILESS_MAIN(TestEffectCatalogue)
#include "test_effect_catalogue.moc"
