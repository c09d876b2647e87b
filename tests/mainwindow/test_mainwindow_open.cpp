// Opening pictures, dropped pictures in the strip, thumbnails and tile presses. The engine
// client's answers are given by emitting its signals, as its workers would.
#include "MainWindowTestSupport.h"

#include "ActionLabel.h"
#include "CAdjustmentWidget.h"
#include "CBasicWidget.h"
#include "CColorBlotra.h"
#include "CColorBlotraViewWidget.h"
#include "CEffectThumnail.h"
#include "CMainWindow.h"
#include "CScrollArea.h"

#include <QAction>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSlider>

using namespace MainWindowTest;

namespace {

const QVector<int> kClassicIds{75, 74, 73, 76, 11, 80, 14, 78, 27, 15, 79};

QImage testPicture(int iWidth = 40, int iHeight = 30)
{
    QImage img(iWidth, iHeight, QImage::Format_RGB32);
    img.fill(QColor(200, 120, 40));
    return img;
}

QList<QUrl> localUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& sPath : paths)
        urls << QUrl::fromLocalFile(sPath);
    return urls;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static std::unique_ptr<CMainWindow> makeWindow()
    {
        return std::make_unique<CMainWindow>(g_kelmClient->getKelmBase(), QString(), nullptr);
    }

    static QList<ActionLabel*> imageTiles(CMainWindow& w)
    {
        QList<ActionLabel*> tiles;
        for (int i = 0; i < w.m_pStripLayout->count(); ++i) {
            if (auto* pTile = qobject_cast<ActionLabel*>(w.m_pStripLayout->itemAt(i)->widget()))
                tiles << pTile;
        }
        return tiles;
    }

    static QList<CEffectThumnail*> effectTiles(CMainWindow& w)
    {
        QList<CEffectThumnail*> tiles;
        for (int i = 0; i < w.m_pStripLayout->count(); ++i) {
            if (auto* pTile = qobject_cast<CEffectThumnail*>(w.m_pStripLayout->itemAt(i)->widget()))
                tiles << pTile;
        }
        return tiles;
    }

    // The client's answers to a good import: the picture, then the fast-adjust preview.
    static void finishImport(const QImage& img = testPicture())
    {
        emit g_kelmClient->updateImportImg(-1, img);
        emit g_kelmClient->updateBasicPreview(-2, img);
    }

    static void checkBusy(CMainWindow& w, bool bBusy)
    {
        QCOMPARE(w.m_bBusy, bBusy);
        QCOMPARE(w.openfileBtn->isEnabled(), !bBusy);
        QCOMPARE(w.m_pAdjustmentWidget->isEnabled(), !bBusy);
        QCOMPARE(w.m_pBasicViewWidget->isWaiting(), bBusy);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        initEnvironment(m_home);
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    void init()
    {
        clearSettings();
    }

    void openImagePathStartsTheImport()
    {
        {
            auto settings = sessionSettings();
            settings->setValue(QStringLiteral("lastloadimages"), QStringList{"/old/a.jpg"});
        }
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QString sPhoto = samplePath(QStringLiteral("rocket.jpg"));
        w.setImageModified(true);
        w.openImagePath(sPhoto);

        QCOMPARE(w.m_sImagePath, sPhoto);
        QVERIFY(w.m_sPendingPath.isEmpty());
        QCOMPARE(w.m_iCmdIdBase, 2000);
        QCOMPARE(w.m_iEffectCategory, 1);
        QCOMPARE(w.m_iNavState, 2);
        checkBusy(w, true);
        QVERIFY(!w.saveBtn->isEnabled());
        const QList<CEffectThumnail*> tiles = effectTiles(w);
        QCOMPARE(tiles.size(), kClassicIds.size());
        QCOMPARE(w.m_pStripLayout->count(), kClassicIds.size() + 1);
        for (int i = 0; i < tiles.size(); ++i)
            QCOMPARE(tiles.at(i)->property("src_positionNumbers").toInt(), kClassicIds.at(i));
        QCOMPARE(tiles.first()->toolTipText(), QStringLiteral("Faux HDR-1"));
        QCOMPARE(tiles.last()->toolTipText(), QStringLiteral("Old Glow"));
        QCOMPARE(w.m_pStripLayout->spacing(), 5);
        QVERIFY(w.m_pDirScrollArea->isHidden());
        QVERIFY(w.classicBtn->isChecked());
        auto settings = sessionSettings();
        QCOMPARE(settings->value(QStringLiteral("lastopenpath")).toString(), sPhoto);
        QCOMPARE(settings->value(QStringLiteral("recentlyfileflag")).toBool(), false);
        QVERIFY(settings->value(QStringLiteral("lastloadimages")).toStringList().isEmpty());

        finishImport();
        checkBusy(w, false);
        QVERIFY(w.saveBtn->isEnabled());
        QCOMPARE(w.m_sImagePath, sPhoto);
    }

    // A failed import leaves no picture behind: nothing to save, the canvas blank.
    void failedImport()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.openImagePath(samplePath(QStringLiteral("chelsea.png")));
        finishImport();
        w.openImagePath(samplePath(QStringLiteral("rocket.jpg")));
        QString sShown;
        acceptNextMessage(&sShown);
        emit g_kelmClient->updateImportImg(-1, QImage());
        QCOMPARE(sShown, QStringLiteral("Image cannot be loaded"));
        QVERIFY(!w.m_bBusy);
        QVERIFY(!w.m_pBasicViewWidget->isWaiting());
        QVERIFY(w.m_sImagePath.isEmpty());
        QVERIFY(!w.saveBtn->isEnabled());
        QVERIFY(!w.m_tool.pSaveAs->isEnabled());
        QVERIFY(!w.m_tool.pSave->isEnabled());
        QVERIFY(!w.m_pZoomSlider->isEnabled());
        QVERIFY(w.openfileBtn->isEnabled());
        QVERIFY(w.m_pColorBlotraViewWidget->getDisplayImage().isNull());
        QVERIFY(w.m_pBasicViewWidget->image().isNull());
        QVERIFY(!w.m_bImageModified);
        QVERIFY(!w.m_pColorBlotraPanel->isEnabled());
    }

    // The open button's dialog starts in the last place (else the Documents folder); a
    // cancel changes nothing, and the thumbnail timer runs again either way.
    void openFileDialog_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<bool>("choose");
        QTest::newRow("first time, choose") << false << true;
        QTest::newRow("remembered, choose") << true << true;
        QTest::newRow("cancel") << true << false;
    }

    void openFileDialog()
    {
        QFETCH(bool, remembered);
        QFETCH(bool, choose);
        const QString sSamples = qEnvironmentVariable("FENNIC_SAMPLES");
        if (remembered)
            sessionSettings()->setValue(QStringLiteral("lastopenpath"), samplePath(QStringLiteral("coffee.png")));
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QString sPhoto = samplePath(QStringLiteral("chelsea.png"));
        QString sFolder;
        bool bTimerStoppedMeanwhile = false;
        whenModal<QFileDialog>([&](QFileDialog* pFiles) {
            sFolder = pFiles->directory().absolutePath();
            bTimerStoppedMeanwhile = !w.m_pIconTimer->isActive();
            if (choose)
                chooseInFileDialog(pFiles, sPhoto);
            else
                pFiles->reject();
        });
        QTest::mouseClick(w.openfileBtn, Qt::LeftButton);
        const QString sExpected = remembered ? sSamples : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(QDir(sFolder).canonicalPath(), QDir(sExpected).canonicalPath());
        QVERIFY(bTimerStoppedMeanwhile);
        QVERIFY(w.m_pIconTimer->isActive());
        if (choose) {
            QCOMPARE(w.m_sImagePath, sPhoto);
            QVERIFY(w.m_bBusy);
            QCOMPARE(w.m_iCmdIdBase, 2000);
        } else {
            QVERIFY(w.m_sImagePath.isEmpty());
            QVERIFY(!w.m_bBusy);
            QCOMPARE(w.m_iCmdIdBase, 1000);
            QCOMPARE(w.m_pStripLayout->count(), 0);
        }
    }

    // What a drop on the fast-adjust view puts into an empty strip.
    void dropIntoEmptyStrip_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("navState");
        const QString sJpg = samplePath(QStringLiteral("rocket.jpg"));
        const QString sPng = samplePath(QStringLiteral("chelsea.png"));
        const QString sRaw = QStringLiteral("/photos/camera/IMG_0001.NEF");
        QTest::newRow("one file") << localUrls({sJpg}) << QStringList{sJpg} << 3;
        QTest::newRow("two files") << localUrls({sJpg, sPng}) << QStringList{sJpg, sPng} << 2;
        QTest::newRow("picture, text, web address, raw")
            << (localUrls({sJpg, QStringLiteral("/tmp/notes.txt")}) << QUrl(QStringLiteral("https://example.com/a.jpg"))
                                                                     << QUrl::fromLocalFile(sRaw))
            << QStringList{sJpg, sRaw} << 2;
        QTest::newRow("path with spaces and umlauts")
            << localUrls({QStringLiteral("/home/user/Bilder/Grüne Wiese.jpeg")})
            << QStringList{QStringLiteral("/home/user/Bilder/Grüne Wiese.jpeg")} << 3;
        QTest::newRow("only unsupported") << (localUrls({QStringLiteral("/tmp/notes.txt")})
                                              << QUrl(QStringLiteral("ftp://example.com/b.png")))
                                          << QStringList() << 0;
    }

    void dropIntoEmptyStrip()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QStringList, listed);
        QFETCH(int, navState);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        QSignalSpy dropped(w.m_pBasicViewWidget, &CBasicWidget::dropData);
        dropUrls(w.m_pBasicViewWidget, urls);
        QCOMPARE(dropped.count(), listed.isEmpty() ? 0 : 1);
        QCOMPARE(w.m_imageList, listed);
        QCOMPARE(w.m_iconQueue, listed);
        const QList<ActionLabel*> tiles = imageTiles(w);
        QCOMPARE(tiles.size(), listed.size());
        if (listed.isEmpty()) {
            QCOMPARE(w.m_pStripLayout->count(), 0);
            QVERIFY(w.m_pDirScrollArea->isHidden());
            QVERIFY(!w.m_bBusy);
            return;
        }
        for (int i = 0; i < tiles.size(); ++i) {
            QCOMPARE(tiles.at(i)->property("src_path").toString(), listed.at(i));
            QCOMPARE(tiles.at(i)->property("src_positionNumbers").toInt(), i + 1);
        }
        // The first tile's picture is imported and drawn pressed.
        QCOMPARE(w.m_sImagePath, listed.first());
        checkBusy(w, true);
        QCOMPARE(g_pCurrentTile, tiles.first());
        QVERIFY(!tiles.first()->isNormalState());
        QCOMPARE(w.m_iNavState, navState);
        QVERIFY(!w.m_pDirScrollArea->isHidden());
        QVERIFY(!w.bottomWidget->isHidden());
        QCOMPARE(sessionSettings()->value(QStringLiteral("lastloadimages")).toStringList(), listed);
        finishImport();
        checkBusy(w, false);
    }

    void dropsThatAreRefused()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QString sJpg = samplePath(QStringLiteral("rocket.jpg"));
        const QString sPng = samplePath(QStringLiteral("chelsea.png"));
        dropUrls(w.m_pBasicViewWidget, localUrls({sJpg}));
        QVERIFY(w.m_bBusy);

        QString sShown;
        acceptNextMessage(&sShown);
        dropUrls(w.m_pBasicViewWidget, localUrls({sPng}));
        QCOMPARE(sShown, QStringLiteral("Image is being processed, please wait ..."));
        QCOMPARE(w.m_imageList, QStringList{sJpg});

        finishImport();
        sShown.clear();
        acceptNextMessage(&sShown);
        dropUrls(w.m_pBasicViewWidget, localUrls({sPng, sJpg}));
        QCOMPARE(sShown, QStringLiteral("Same picture exists"));
        QCOMPARE(w.m_imageList, QStringList{sJpg});
        QCOMPARE(imageTiles(w).size(), 1);
    }

    // Dropped after an open, the pictures follow the effect tiles and nothing is imported.
    void dropAfterOpen()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.openImagePath(samplePath(QStringLiteral("rocket.jpg")));
        finishImport();
        const QStringList paths{samplePath(QStringLiteral("chelsea.png")), samplePath(QStringLiteral("coffee.png"))};
        dropUrls(w.m_pBasicViewWidget, localUrls(paths));
        QVERIFY(!w.m_bBusy);
        QCOMPARE(w.m_sImagePath, samplePath(QStringLiteral("rocket.jpg")));
        QCOMPARE(w.m_iNavState, 2);
        QVERIFY(!w.m_tool.pPreviousImage->isEnabled());
        QVERIFY(w.m_tool.pNextImage->isEnabled());
        QCOMPARE(effectTiles(w).size(), kClassicIds.size());
        const QList<ActionLabel*> tiles = imageTiles(w);
        QCOMPARE(tiles.size(), 2);
        QCOMPARE(w.m_pStripLayout->indexOf(tiles.at(0)), kClassicIds.size());
        QCOMPARE(w.m_pStripLayout->indexOf(tiles.at(1)), kClassicIds.size() + 1);
        QCOMPARE(tiles.at(0)->property("src_positionNumbers").toInt(), kClassicIds.size() + 1);
        QVERIFY(!w.m_pDirScrollArea->isHidden());

        // Opening again empties the strip of the dropped pictures.
        w.openImagePath(samplePath(QStringLiteral("astronaut.png")));
        QVERIFY(imageTiles(w).isEmpty());
        QVERIFY(w.m_imageList.isEmpty());
        QVERIFY(!g_pCurrentTile);
        QVERIFY(sessionSettings()->value(QStringLiteral("lastloadimages")).toStringList().isEmpty());
    }

    // Thumbnails are asked one per tick; each answer reaches the tile of its list entry, and
    // answers of an earlier command-id range are ignored.
    void thumbnails()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QStringList first{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")};
        dropUrls(w.m_pBasicViewWidget, localUrls(first));
        finishImport();
        const int iOldBase = w.m_iCmdIdBase;
        w.iconTimerLoop();
        QCOMPARE(w.m_iconQueue, QStringList{first.at(1)});
        w.iconTimerLoop();
        QVERIFY(w.m_iconQueue.isEmpty());

        // A new open advances the range; the pictures dropped now follow the effect tiles.
        w.openImagePath(samplePath(QStringLiteral("rocket.jpg")));
        finishImport();
        const QStringList second{QStringLiteral("/p/c.jpg"), QStringLiteral("/p/d.jpg"), QStringLiteral("/p/e.jpg"),
                                 QStringLiteral("/p/f.jpg")};
        dropUrls(w.m_pBasicViewWidget, localUrls(second));
        const int iBase = w.m_iCmdIdBase;
        QVERIFY(iBase != iOldBase);
        const QList<ActionLabel*> tiles = imageTiles(w);
        QCOMPARE(tiles.size(), 4);

        emit g_kelmClient->updateIcon(iOldBase + 1, testPicture(), 0, 40, 30);
        for (ActionLabel* pTile : tiles)
            QVERIFY(pTile->image().isNull());

        emit g_kelmClient->updateIcon(iBase + 3, testPicture(500, 250), 0, 4000, 2000);
        QCOMPARE(tiles.at(3)->image().size(), QSize(500, 250));
        QCOMPARE(tiles.at(3)->thumbnail().size(), QSize(50, 25));
        QVERIFY(tiles.at(2)->image().isNull());

        emit g_kelmClient->updateIcon(iBase + 0, testPicture(), -3, 0, 0);
        QVERIFY(tiles.at(0)->image().isNull());
        QVERIFY(tiles.at(0)->isLoaded());

        emit g_kelmClient->updateIcon(iBase + 9, testPicture(), 0, 40, 30);
        for (int i = 0; i < 3; ++i)
            QVERIFY(tiles.at(i)->image().isNull());
    }

    // Pressing a picture tile makes it the working picture (not while an import runs).
    void pressingTiles()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QStringList paths{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")};
        dropUrls(w.m_pBasicViewWidget, localUrls(paths));
        const QList<ActionLabel*> tiles = imageTiles(w);

        QTest::mouseClick(tiles.at(2), Qt::LeftButton);
        QCOMPARE(w.m_sImagePath, paths.at(0));
        QCOMPARE(g_pCurrentTile, tiles.at(0));

        finishImport();
        QTest::mouseClick(tiles.at(2), Qt::RightButton);
        QVERIFY(!w.m_bBusy);
        QTest::mouseClick(tiles.at(2), Qt::LeftButton);
        QCOMPARE(w.m_sImagePath, paths.at(2));
        checkBusy(w, true);
        QCOMPARE(g_pCurrentTile, tiles.at(2));
        QVERIFY(!tiles.at(2)->isNormalState());
        QVERIFY(tiles.at(0)->isNormalState());
        QCOMPARE(w.m_iNavState, 1);
        QCOMPARE(w.m_iCmdIdBase, 1000);

        finishImport();
        QTest::mouseClick(tiles.at(1), Qt::LeftButton);
        QCOMPARE(w.m_iNavState, 0);
        finishImport();
        QTest::mouseClick(tiles.at(0), Qt::LeftButton);
        QCOMPARE(w.m_iNavState, 2);
        finishImport();
        QCOMPARE(w.m_selection.size(), 1);
    }

    void scrollArrows()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.resize(1100, 760);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList paths;
        for (int i = 0; i < 40; ++i)
            paths << QStringLiteral("/p/%1.jpg").arg(i);
        dropUrls(w.m_pBasicViewWidget, localUrls(paths));
        finishImport();
        QScrollBar* pBar = w.m_pDirScrollArea->horizontalScrollBar();
        QTRY_VERIFY(pBar->isVisible());
        QVERIFY(pBar->maximum() > 200);

        w.iconTimerLoop();
        QVERIFY(w.m_pDirScrollArea->leftButton()->isVisible());
        QVERIFY(!w.m_pDirScrollArea->leftButton()->isEnabled());

        w.m_pDirScrollArea->onLeftBtnClicked();
        pBar->setValue(50);
        w.onMoveToLeft();
        QCOMPARE(pBar->value(), 0);

        pBar->setValue(pBar->maximum() - 30);
        w.onMoveToRight();
        QCOMPARE(pBar->value(), pBar->maximum());
        pBar->setValue(100);
        w.onMoveToRight();
        QCOMPARE(pBar->value(), 170);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow_open.moc"
