// The effect choice on its own: a category's tiles in the strip's row, which tile is drawn
// chosen, what a press and a reset choose, which tile an effect id finds, and the look the
// shift pipeline renders; and the effect tile itself (press, tool tip, painting).
#include "mainwindow/CEffectThumnail.h"
#include "mainwindow/EffectChoice.h"
#include "mainwindow/PictureStrip.h"
#include "res/umbrix/FennicResources.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QtTest>

using namespace EffectCatalogue;

namespace {

// A row on a content widget, as the window's strip has it.
struct SStripFixture
{
    QWidget content;
    QHBoxLayout* pRow = new QHBoxLayout(&content);
    PictureStrip strip;
    EffectChoice choice{strip};

    SStripFixture()
    {
        strip.setRow(pRow);
        choice.loadCatalogue();
    }

    QList<CEffectThumnail*> fill(int iCategory)
    {
        strip.clear();
        QList<CEffectThumnail*> made;
        choice.fill(iCategory, &content, [&made](CEffectThumnail* pTile, int) { made << pTile; });
        return made;
    }

    CEffectThumnail* tileWithId(int iId) const
    {
        for (int i = 0; i < strip.itemCount(); ++i) {
            auto* pTile = qobject_cast<CEffectThumnail*>(strip.widgetAt(i));
            if (pTile && pTile->property("src_positionNumbers").toInt() == iId)
                return pTile;
        }
        return nullptr;
    }

    QList<int> selectedIds() const
    {
        QList<int> ids;
        for (int i = 0; i < strip.itemCount(); ++i) {
            auto* pTile = qobject_cast<CEffectThumnail*>(strip.widgetAt(i));
            if (pTile && pTile->isSelected())
                ids << pTile->property("src_positionNumbers").toInt();
        }
        return ids;
    }
};

} // namespace

class TestEffectChoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fennicInitResources(); }

    // Each category's tiles in catalogue order before the closing stretch, with their names
    // and pictures; the content is wide enough for all of them.
    void fill_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstId");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<int>("lastId");
        QTest::newRow("all") << int(CategoryAll) << 48 << 75 << "Faux HDR-1" << 30;
        QTest::newRow("Classic") << int(CategoryClassic) << 11 << 75 << "Faux HDR-1" << 79;
        QTest::newRow("Art") << int(CategoryArt) << 18 << 25 << "Yellow Wash" << 63;
        QTest::newRow("B&W") << int(CategoryBW) << 7 << 81 << "Grainy Grey Scales" << 30;
        QTest::newRow("Lomo") << int(CategoryLomo) << 12 << 18 << "Cool Blue" << 3;
        QTest::newRow("Frames") << int(CategoryFrames) << 23 << 1 << "Standard" << 23;
    }

    void fill()
    {
        QFETCH(int, category);
        QFETCH(int, count);
        SStripFixture f;
        const QList<CEffectThumnail*> tiles = f.fill(category);
        QCOMPARE(f.choice.category(), category);
        QCOMPARE(tiles.size(), count);
        QCOMPARE(f.strip.itemCount(), count + 1);
        QVERIFY(f.pRow->itemAt(count)->spacerItem());
        QCOMPARE(f.content.minimumWidth(), count * 75);
        QTEST(tiles.first()->property("src_positionNumbers").toInt(), "firstId");
        QTEST(tiles.first()->toolTipText(), "firstName");
        QTEST(tiles.last()->property("src_positionNumbers").toInt(), "lastId");
        for (int i = 0; i < tiles.size(); ++i) {
            QCOMPARE(f.strip.widgetAt(i), tiles.at(i));
            QCOMPARE(tiles.at(i)->size(), QSize(70, 70));
            QCOMPARE(tiles.at(i)->toolTipText(), f.choice.names(category).at(i));
            QVERIFY(!tiles.at(i)->image().isNull());
            QVERIFY(!tiles.at(i)->isSelected());
        }
    }

    // A value that is no category leaves the row with its stretch alone, and nothing can be
    // chosen or reset from it.
    void noCategory()
    {
        SStripFixture f;
        int iMade = 0;
        QVERIFY(!f.choice.fill(6, &f.content, [&iMade](CEffectThumnail*, int) { ++iMade; }));
        QCOMPARE(iMade, 0);
        QCOMPARE(f.strip.itemCount(), 1);
        QCOMPARE(f.choice.category(), 6);
        CEffectThumnail stray(&f.content, QString(), QString(), false, 1);
        QVERIFY(!f.choice.press(&stray));
        f.choice.effectId() = 75;
        QVERIFY(!f.choice.reset());
        QCOMPARE(f.choice.effectId(), 75);
    }

    // The chosen look's tile is drawn chosen only in its own category.
    void highlight()
    {
        SStripFixture f;
        f.choice.effectId() = 18; // Lomo's "Cool Blue"
        f.choice.frameId() = 4;
        f.fill(CategoryClassic);
        QVERIFY(f.selectedIds().isEmpty());
        f.fill(CategoryLomo);
        QCOMPARE(f.selectedIds(), QList<int>{18});
        QCOMPARE(f.tileWithId(18)->toolTipText(), QStringLiteral("Cool Blue"));
        f.fill(CategoryAll);
        QCOMPARE(f.selectedIds(), QList<int>{18});
        f.fill(CategoryFrames);
        QCOMPARE(f.selectedIds(), QList<int>{4});
    }

    // One choice carries both kinds: a frame, then an effect, keeps the frame.
    void pressesChooseAndKeepTheOtherKind()
    {
        SStripFixture f;
        f.fill(CategoryFrames);
        QVERIFY(f.choice.press(f.tileWithId(4)));
        QCOMPARE(f.choice.look(), (QVector<int>{0, 4, 0}));
        QVERIFY(f.choice.press(f.tileWithId(9)));
        QCOMPARE(f.choice.look(), (QVector<int>{0, 9, 0}));
        QCOMPARE(f.selectedIds(), QList<int>{9});

        f.fill(CategoryClassic);
        QVERIFY(f.choice.press(f.tileWithId(75)));
        QCOMPARE(f.choice.look(), (QVector<int>{75, 9, 0}));
        QVERIFY(f.choice.press(f.tileWithId(27)));
        QCOMPARE(f.choice.look(), (QVector<int>{27, 9, 0}));
        QCOMPARE(f.selectedIds(), QList<int>{27});
        // The chosen tile again: applied again, still chosen.
        QVERIFY(f.choice.press(f.tileWithId(27)));
        QCOMPARE(f.choice.look(), (QVector<int>{27, 9, 0}));
        QCOMPARE(f.selectedIds(), QList<int>{27});
        // An effect of another category (no tile of it in the row) is replaced all the same.
        f.fill(CategoryLomo);
        QVERIFY(f.choice.press(f.tileWithId(18)));
        QCOMPARE(f.choice.look(), (QVector<int>{18, 9, 0}));
        QCOMPARE(f.selectedIds(), QList<int>{18});
    }

    void reset()
    {
        SStripFixture f;
        f.fill(CategoryFrames);
        QVERIFY(!f.choice.reset()); // nothing chosen: nothing to take off
        f.choice.press(f.tileWithId(4));
        f.choice.effectId() = 75;
        QVERIFY(f.choice.reset());
        QCOMPARE(f.choice.look(), (QVector<int>{0, 0, 0}));
        QVERIFY(f.selectedIds().isEmpty());
        QVERIFY(!f.choice.reset());

        f.fill(CategoryArt);
        f.choice.press(f.tileWithId(66));
        QVERIFY(f.choice.reset());
        QVERIFY(f.selectedIds().isEmpty());
        QVERIFY(!f.choice.hasChoice());
    }

    // An effect id finds its tile while effects are shown, never a frame tile that carries
    // the same number.
    void tilesByEffectId()
    {
        SStripFixture f;
        f.fill(CategoryLomo);
        QCOMPARE(f.choice.effectTile(4), f.tileWithId(4));
        QVERIFY(!f.choice.effectTile(75));
        QVERIFY(!f.choice.effectTile(0));
        QVERIFY(!f.choice.frameTile(4));
        f.fill(CategoryFrames);
        QVERIFY(f.tileWithId(4));
        QVERIFY(!f.choice.effectTile(4));
        QCOMPARE(f.choice.frameTile(4), f.tileWithId(4));
    }

    // The shift pipeline starts every picture without a look; it is in step with the choice
    // once the choice has been sent.
    void shiftPipelineLook()
    {
        SStripFixture f;
        QVERIFY(f.choice.shiftPipelineInStep());
        f.fill(CategoryClassic);
        f.choice.press(f.tileWithId(75));
        QVERIFY(!f.choice.shiftPipelineInStep());
        f.choice.shiftPipelineSent();
        QVERIFY(f.choice.shiftPipelineInStep());
        f.choice.clear();
        QVERIFY(!f.choice.shiftPipelineInStep());
        f.choice.shiftPipelineRestarted();
        QVERIFY(f.choice.shiftPipelineInStep());
    }

    // Only a plain left press reaches the window.
    void tilePresses_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("emitted");
        QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << true;
        QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl+left") << int(Qt::LeftButton) << int(Qt::ControlModifier) << false;
        QTest::newRow("shift+left") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << false;
    }

    void tilePresses()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        CEffectThumnail tile(nullptr, QStringLiteral("JPG"), QStringLiteral("LDR"), false, 1);
        QSignalSpy pressed(&tile, &CEffectThumnail::pressClicked);
        QTest::mousePress(&tile, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), QPoint(30, 30));
        QTEST(!pressed.isEmpty(), "emitted");
    }

    // The tool tip comes with the first entry; a tile without a picture paints nothing, not
    // even its frame; with one, the picture sits centred under the frame of its state.
    void tileToolTipAndPainting()
    {
        CEffectThumnail tile(nullptr, QStringLiteral("JPG"), QStringLiteral("LDR"), false, 1);
        tile.setToolTipText(QStringLiteral("Old Glow"));
        QVERIFY(tile.toolTip().isEmpty());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&tile, &enter);
        QCOMPARE(tile.toolTip(), QStringLiteral("Old Glow"));

        const auto render = [&tile] {
            QImage shot(70, 70, QImage::Format_ARGB32);
            shot.fill(Qt::transparent);
            tile.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
            return shot;
        };
        const QImage blank = render();
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x)
                QCOMPARE(qAlpha(blank.pixel(x, y)), 0);

        QImage wide(200, 100, QImage::Format_RGB32);
        wide.fill(qRgb(0, 200, 0));
        tile.setImage(wide);
        const QImage plain = render();
        // 66 x 33 at ((70 - 66) / 2, (70 - 33) / 2): green in the middle, nothing above it.
        QCOMPARE(plain.pixel(35, 35), qRgb(0, 200, 0));
        QCOMPARE(plain.pixel(35, 19), qRgb(0, 200, 0));
        QCOMPARE(qAlpha(plain.pixel(35, 16)), 0);
        tile.setSelected(true);
        QVERIFY(render() != plain);
    }
};

QTEST_MAIN(TestEffectChoice)
#include "test_effect_choice.moc"
