// Opening pictures, dropped pictures in the strip, thumbnails and tile presses, with the
// real engine client importing the sample photos.
#include "tests/mainwindow/MainWindowTestSupport.h"

#include "mainwindow/ActionLabel.h"
#include "mainwindow/CEffectThumnail.h"
#include "mainwindow/CMainWindow.h"
#include "mainwindow/CScrollArea.h"
#include "selective_colour/CColorBlotra.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CAdjustmentWidget.h"
#include "views/CBasicWidget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSlider>

using namespace MainWindowTest;

namespace {

// Ids in the order the strip must show them, compared by place and not as a set. Their number, 11,
// also fixes where dropped pictures go: dropAfterOpen expects the first one at layout place 11
// with position number 12.
const QVector<int> kClassicIds{75, 74, 73, 76, 11, 80, 14, 78, 27, 15, 79};

// Width over height, with 0.0 for a height of zero or less so that nothing is divided by zero. A
// 1000 x 872 picture gives about 1.147.
double aspect(const QSize& size)
{
    return size.height() > 0 ? double(size.width()) / size.height() : 0.0;
}

} // namespace

// Qt Test calls the private slots that are not data functions or fixtures as tests, once per data
// row, with init() before and cleanup() after each. A test builds its own CMainWindow around the
// shared g_kelmClient, drives it by direct calls or simulated input, and then reads the window's
// members. Settings and the client outlive the window, which is why init() and cleanup() deal with
// them.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Holds the files the tests create themselves; the folder and its contents go away with the
    // test object.
    QTemporaryDir m_files;
    // Path of the unreadable picture written once by initTestCase() and shared by failedImport()
    // and thumbnails().
    QString m_sBroken;

    // The window is returned hidden; tests that need real geometry or scroll bars call show()
    // themselves. The unique_ptr destroys it when the test function returns, which is before
    // cleanup() runs.
    static std::unique_ptr<CMainWindow> makeWindow()
    {
        return std::make_unique<CMainWindow>(g_kelmClient->getKelmBase(), QString(), nullptr);
    }

    // The strip layout holds both kinds of tile side by side, so these two helpers pick them out
    // by type and keep the layout's order.
    static QList<ActionLabel*> imageTiles(CMainWindow& w) { return tilesIn<ActionLabel>(w.m_pStripLayout); }
    static QList<CEffectThumnail*> effectTiles(CMainWindow& w) { return tilesIn<CEffectThumnail>(w.m_pStripLayout); }

    // Busy: controls off and the wait animation on; idle: controls on, a picture to save.
    static void checkBusy(CMainWindow& w, bool bBusy)
    {
        // A failed QCOMPARE marks the test as failed and returns from this helper only; the
        // calling test continues with its next line.
        QCOMPARE(w.m_bBusy, bBusy);
        QCOMPARE(w.openfileBtn->isEnabled(), !bBusy);
        QCOMPARE(w.saveBtn->isEnabled(), !bBusy);
        QCOMPARE(w.m_pAdjustmentWidget->isEnabled(), !bBusy);
        QCOMPARE(w.m_pBasicViewWidget->isWaiting(), bBusy);
    }

    // The running import ends with a picture on the canvas (its answer may already have
    // come while a message box was up).
    static void importSucceeds(CMainWindow& w)
    {
        // The wait keeps the event loop running, which lets the client's answer arrive. Flag and
        // wait animation must both be off before the state is compared.
        QTRY_VERIFY_WITH_TIMEOUT(!w.m_bBusy && !w.m_pBasicViewWidget->isWaiting(), 30000);
        checkBusy(w, false);
        // A failed import also ends with the window idle, so the picture itself has to be checked
        // to tell the two apart.
        QVERIFY(!w.m_pColorBlotraViewWidget->getDisplayImage().isNull());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_files.isValid());
        initEnvironment(m_home);
        // openFileDialog() compares canonical paths, and QDir::canonicalPath() is empty for a
        // folder that does not exist, so the Documents folder has to be there.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        m_sBroken = m_files.filePath(QStringLiteral("broken.jpg"));
        QFile broken(m_sBroken);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The bytes of a JPEG start are followed by plain text, so the file looks like a picture
        // by name and header but cannot be decoded. The blank after \xe0 also ends the hex escape.
        broken.write("\xff\xd8\xff\xe0 this is not really a picture");
    }

    void init()
    {
        // Stored paths would otherwise leak between tests; the "first time" row of openFileDialog,
        // for one, needs lastopenpath to be absent.
        clearSettings();
    }

    void cleanup()
    {
        // The test's window is already destroyed here, so only the shared client is left to bring
        // to rest before the next test uses it.
        settleClient();
    }

    // The open flow to the engine's answer: busy while the import runs, the Classic effect
    // tiles in the (still hidden) strip, the picture on the canvas afterwards.
    void openingAPhoto()
    {
        // A list left by an earlier session is planted so that the check for an empty list further
        // down proves that opening a photo clears it.
        sessionSettings()->setValue(QStringLiteral("lastloadimages"), QStringList{"/old/a.jpg"});
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.resize(1200, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString sPhoto = samplePath(QStringLiteral("rocket.jpg"));
        // The checks from here to waitForImport() describe the window in the middle of the import,
        // so nothing between them may run the event loop.
        w.openImagePath(sPhoto);

        QCOMPARE(w.m_sImagePath, sPhoto);
        QVERIFY(w.m_sPendingPath.isEmpty());
        // A fresh window starts at 1000, as the cancel row of openFileDialog shows, and opening a
        // picture moves the base on. The new range is what lets late thumbnail answers be told
        // apart.
        QCOMPARE(w.m_iCmdIdBase, 2000);
        QCOMPARE(w.m_iEffectCategory, 1);
        QCOMPARE(w.m_iNavState, 2);
        checkBusy(w, true);
        // While the import runs the minimum size equals the current size, so the window cannot
        // shrink. Once the picture is there the minimum is 1024 x 700 again.
        QCOMPARE(w.size(), w.minimumSize());
        const QList<CEffectThumnail*> tiles = effectTiles(w);
        QCOMPARE(tiles.size(), kClassicIds.size());
        // The layout has one item more than the 11 effect tiles.
        QCOMPARE(w.m_pStripLayout->count(), kClassicIds.size() + 1);
        // On an effect tile this property is the effect id; on a picture tile it is the one-based
        // place in the strip.
        for (int i = 0; i < tiles.size(); ++i)
            QCOMPARE(tiles.at(i)->property("src_positionNumbers").toInt(), kClassicIds.at(i));
        QCOMPARE(tiles.first()->toolTipText(), QStringLiteral("Faux HDR-1"));
        QCOMPARE(tiles.last()->toolTipText(), QStringLiteral("Old Glow"));
        for (CEffectThumnail* pTile : tiles)
            QVERIFY(!pTile->image().isNull());
        QCOMPARE(w.m_pStripLayout->spacing(), 5);
        QVERIFY(w.m_pDirScrollArea->isHidden());
        QVERIFY(w.classicBtn->isChecked());
        {
            auto settings = sessionSettings();
            QCOMPARE(settings->value(QStringLiteral("lastopenpath")).toString(), sPhoto);
            QCOMPARE(settings->value(QStringLiteral("recentlyfileflag")).toBool(), false);
            QVERIFY(settings->value(QStringLiteral("lastloadimages")).toStringList().isEmpty());
        }

        const QImage img = waitForImport();
        // 640 x 427 is the file's own size: the picture must arrive unscaled, and the fast-adjust
        // view must get it at the same size.
        QCOMPARE(img.size(), QSize(640, 427));
        checkBusy(w, false);
        QCOMPARE(w.minimumSize(), QSize(1024, 700));
        QCOMPARE(w.m_sImagePath, sPhoto);
        QVERIFY(!w.m_pColorBlotraViewWidget->getDisplayImage().isNull());
        QVERIFY(w.m_pColorBlotraPanel->isEnabled());
        QCOMPARE(w.m_pBasicViewWidget->image().size(), QSize(640, 427));
    }

    // A file the engine cannot read: the message, then no picture at all rather than the
    // old one under the new name.
    void failedImport()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.openImagePath(samplePath(QStringLiteral("chelsea.png")));
        importSucceeds(w);
        QVERIFY(!w.m_pColorBlotraViewWidget->getDisplayImage().isNull());
        // Set by hand so that finding the flag cleared after the failure shows that the failed
        // import resets it.
        w.setImageModified(true);

        QString sShown;
        // Has to be arranged before the open, because the message box blocks until something
        // answers it.
        acceptNextMessage(&sShown);
        w.openImagePath(m_sBroken);
        // A failed import is still answered, with a null image, so waiting for the answer works
        // for both outcomes.
        QVERIFY(waitForImport().isNull());
        QCOMPARE(sShown, QStringLiteral("Image cannot be loaded"));
        QVERIFY(!w.m_bBusy);
        QVERIFY(!w.m_pBasicViewWidget->isWaiting());
        QVERIFY(w.m_sImagePath.isEmpty());
        QVERIFY(!w.saveBtn->isEnabled());
        QVERIFY(!w.m_tool.pSaveAs->isEnabled());
        QVERIFY(!w.m_tool.pSave->isEnabled());
        QVERIFY(!w.m_pZoomSlider->isEnabled());
        // Opening must stay possible although saving and zooming are off, since it is the way out
        // of the state without a picture.
        QVERIFY(w.openfileBtn->isEnabled());
        QVERIFY(w.m_pColorBlotraViewWidget->getDisplayImage().isNull());
        QVERIFY(w.m_pBasicViewWidget->image().isNull());
        QVERIFY(!w.m_bImageModified);
        QVERIFY(!w.m_pColorBlotraPanel->isEnabled());

        // The next good picture brings everything back.
        w.openImagePath(samplePath(QStringLiteral("coffee.png")));
        importSucceeds(w);
        QVERIFY(w.m_pColorBlotraPanel->isEnabled());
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
        // The stored value is the path of a file, while the dialog is expected to start in the
        // folder that contains it.
        if (remembered)
            sessionSettings()->setValue(QStringLiteral("lastopenpath"), samplePath(QStringLiteral("coffee.png")));
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QString sPhoto = samplePath(QStringLiteral("chelsea.png"));
        QString sFolder;
        bool bTimerStoppedMeanwhile = false;
        // Registered before the click because mouseClick() does not return until the modal dialog
        // is closed. The captured locals are therefore still alive when the function runs, and the
        // timer can be read while the dialog is up.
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
        // Canonical paths resolve symbolic links, so the same folder reached by two routes
        // compares equal.
        QCOMPARE(QDir(sFolder).canonicalPath(), QDir(sExpected).canonicalPath());
        QVERIFY(bTimerStoppedMeanwhile);
        QVERIFY(w.m_pIconTimer->isActive());
        if (choose) {
            QCOMPARE(w.m_sImagePath, sPhoto);
            QCOMPARE(w.m_iCmdIdBase, 2000);
            importSucceeds(w);
        } else {
            QVERIFY(w.m_sImagePath.isEmpty());
            QVERIFY(!w.m_bBusy);
            // The base still being 1000 shows that a cancelled dialog never gets as far as
            // starting an open.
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
        // No test creates this file. It is listed by its name alone, and because it comes second
        // it is not the picture that gets imported.
        const QString sRaw = QStringLiteral("/photos/camera/IMG_0001.NEF");
        // Covers three things in one name: an umlaut, blanks, and a suffix in capitals that must
        // still count as a picture.
        const QString sOdd = copyOfSample(m_files, QStringLiteral("coffee.png"), QStringLiteral("Grüne Wiese 2.PNG"));
        // The expected navigation state is 3 for a single picture and 2 when the first of several
        // is current.
        QTest::newRow("one file") << localUrls({sJpg}) << QStringList{sJpg} << 3;
        QTest::newRow("two files") << localUrls({sJpg, sPng}) << QStringList{sJpg, sPng} << 2;
        QTest::newRow("picture, text, web address, raw")
            << (localUrls({sJpg, QStringLiteral("/tmp/notes.txt")}) << QUrl(QStringLiteral("https://example.com/a.jpg"))
                                                                     << QUrl::fromLocalFile(sRaw))
            << QStringList{sJpg, sRaw} << 2;
        QTest::newRow("blank and umlaut in the name") << localUrls({sOdd}) << QStringList{sOdd} << 3;
        // The 0 is never compared, since the test returns early when nothing is listed.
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
        // A drop without one usable file must not even emit dropData; a mixed drop emits it once,
        // for the whole drop.
        QCOMPARE(dropped.count(), listed.isEmpty() ? 0 : 1);
        QCOMPARE(w.m_imageList, listed);
        // The queue still equals the full list because the event loop has not run since the drop,
        // so the timer has taken nothing from it yet.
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
            // Position numbers count from one, so the tile at index 0 carries 1.
            QCOMPARE(tiles.at(i)->property("src_positionNumbers").toInt(), i + 1);
        }
        // The first tile's picture is imported and drawn pressed.
        QCOMPARE(w.m_sImagePath, listed.first());
        checkBusy(w, true);
        // g_pCurrentTile is global state shared by the tiles; it must name the same tile that is
        // drawn pressed.
        QCOMPARE(g_pCurrentTile, tiles.first());
        QVERIFY(!tiles.first()->isNormalState());
        QCOMPARE(w.m_iNavState, navState);
        QVERIFY(!w.m_pDirScrollArea->isHidden());
        QVERIFY(!w.bottomWidget->isHidden());
        QCOMPARE(sessionSettings()->value(QStringLiteral("lastloadimages")).toStringList(), listed);
        importSucceeds(w);
    }

    void dropsThatAreRefused()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QString sJpg = samplePath(QStringLiteral("rocket.jpg"));
        const QString sPng = samplePath(QStringLiteral("chelsea.png"));
        dropUrls(w.m_pBasicViewWidget, localUrls({sJpg}));
        // The first refusal below depends on this import still being under way when the second
        // drop comes.
        QVERIFY(w.m_bBusy);

        QString sShown;
        acceptNextMessage(&sShown);
        dropUrls(w.m_pBasicViewWidget, localUrls({sPng}));
        QCOMPARE(sShown, QStringLiteral("Image is being processed, please wait ..."));
        QCOMPARE(w.m_imageList, QStringList{sJpg});

        importSucceeds(w);
        // Emptied so that the text compared next can only come from the second message.
        sShown.clear();
        acceptNextMessage(&sShown);
        // One picture is new and one is already listed. The whole drop is refused, so the new one
        // must not be added either.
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
        importSucceeds(w);
        const QStringList paths{samplePath(QStringLiteral("chelsea.png")), samplePath(QStringLiteral("coffee.png"))};
        dropUrls(w.m_pBasicViewWidget, localUrls(paths));
        QVERIFY(!w.m_bBusy);
        QCOMPARE(w.m_sImagePath, samplePath(QStringLiteral("rocket.jpg")));
        QCOMPARE(w.m_iNavState, 2);
        // The opened picture has nothing before it, and the dropped ones come after it, so only
        // the way forward is enabled.
        QVERIFY(!w.m_tool.pPreviousImage->isEnabled());
        QVERIFY(w.m_tool.pNextImage->isEnabled());
        QCOMPARE(effectTiles(w).size(), kClassicIds.size());
        const QList<ActionLabel*> tiles = imageTiles(w);
        QCOMPARE(tiles.size(), 2);
        // The effect tiles fill places 0 to 10, so the two pictures stand at 11 and 12.
        QCOMPARE(w.m_pStripLayout->indexOf(tiles.at(0)), kClassicIds.size());
        QCOMPARE(w.m_pStripLayout->indexOf(tiles.at(1)), kClassicIds.size() + 1);
        QCOMPARE(tiles.at(0)->property("src_positionNumbers").toInt(), kClassicIds.size() + 1);
        QVERIFY(!w.m_pDirScrollArea->isHidden());

        // Opening again empties the strip of the dropped pictures.
        w.openImagePath(samplePath(QStringLiteral("astronaut.png")));
        QVERIFY(imageTiles(w).isEmpty());
        QVERIFY(w.m_imageList.isEmpty());
        // The tiles are removed from the strip, so the global pointer must not keep naming one of
        // them.
        QVERIFY(!g_pCurrentTile);
        QVERIFY(sessionSettings()->value(QStringLiteral("lastloadimages")).toStringList().isEmpty());
        importSucceeds(w);
    }

    // Thumbnails are fetched one at a time by the timer; each answer reaches the tile of its
    // list entry wherever it sits, a file the engine cannot read leaves its tile empty, and
    // answers of an earlier command-id range are ignored.
    void thumbnails()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.openImagePath(samplePath(QStringLiteral("rocket.jpg")));
        importSucceeds(w);
        // Two opens are needed to get two different id ranges; this base belongs to the first and
        // is used below to imitate a late answer.
        const int iOldBase = w.m_iCmdIdBase;
        w.openImagePath(samplePath(QStringLiteral("chelsea.png")));
        importSucceeds(w);
        QVERIFY(w.m_iCmdIdBase != iOldBase);

        // The unreadable file sits second, so the two entries behind it show that a failure does
        // not shift later thumbnails to the wrong tile.
        const QStringList dropped{samplePath(QStringLiteral("hubble_deep_field.jpg")), m_sBroken,
                                  samplePath(QStringLiteral("astronaut.png")), samplePath(QStringLiteral("coffee.png"))};
        dropUrls(w.m_pBasicViewWidget, localUrls(dropped));
        const QList<ActionLabel*> tiles = imageTiles(w);
        QCOMPARE(tiles.size(), 4);
        QVERIFY(!w.m_bBusy);
        // Created before the event loop runs again, so that the first answer is counted too.
        QSignalSpy answers(g_kelmClient, &Kelm::CKelmClient::updateIcon);
        // Four files give four answers, the unreadable one included.
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 4, 30000);
        QVERIFY(w.m_iconQueue.isEmpty());
        for (const QList<QVariant>& answer : std::as_const(answers))
            QVERIFY(w.isCurrentThumbnailId(answer.at(0).toInt()));

        // The empty size marks the file that cannot be read; the others are the real sizes of the
        // files.
        const QVector<QSize> fileSizes{QSize(1000, 872), QSize(), QSize(512, 512), QSize(600, 400)};
        for (int i = 0; i < 4; ++i) {
            const QImage img = tiles.at(i)->image();
            // True for the unreadable file as well: a tile counts as loaded once its answer has
            // come, even if it holds no picture.
            QVERIFY(tiles.at(i)->isLoaded());
            if (fileSizes.at(i).isEmpty()) {
                QVERIFY(img.isNull());
                continue;
            }
            QVERIFY2(!img.isNull(), qPrintable(dropped.at(i)));
            QVERIFY(img.width() <= 500 && img.height() <= 500);
            // The tolerance absorbs rounding to whole pixels: 600 x 400 scaled to 500 x 333 has a
            // ratio of about 1.502 instead of 1.5.
            QVERIFY(qAbs(aspect(img.size()) - aspect(fileSizes.at(i))) < 0.02);
            QVERIFY(tiles.at(i)->thumbnail().width() <= 50 && tiles.at(i)->thumbnail().height() <= 50);
        }

        // A late answer of the earlier range for entry 2 changes nothing.
        QImage marker(7, 7, QImage::Format_RGB32);
        marker.fill(Qt::red);
        // An answer's id is the range's base plus the list index, so this one would belong to
        // entry 2 if the old range still counted.
        emit g_kelmClient->updateIcon(iOldBase + 2, marker, 0, 7, 7);
        QVERIFY(tiles.at(2)->image().size() != QSize(7, 7));
        // Nor does an answer for an entry the list does not have.
        emit g_kelmClient->updateIcon(w.m_iCmdIdBase + 9, marker, 0, 7, 7);
        for (ActionLabel* pTile : tiles)
            QVERIFY(pTile->image().size() != QSize(7, 7));
    }

    // Pressing a picture tile makes it the working picture (not while an import runs).
    void pressingTiles()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QStringList paths{samplePath(QStringLiteral("rocket.jpg")), samplePath(QStringLiteral("chelsea.png")),
                                samplePath(QStringLiteral("coffee.png"))};
        dropUrls(w.m_pBasicViewWidget, localUrls(paths));
        const QList<ActionLabel*> tiles = imageTiles(w);

        // The drop has just started importing the first picture, so this press must be ignored.
        QTest::mouseClick(tiles.at(2), Qt::LeftButton);
        QCOMPARE(w.m_sImagePath, paths.at(0));
        QCOMPARE(g_pCurrentTile, tiles.at(0));
        importSucceeds(w);

        QTest::mouseClick(tiles.at(2), Qt::RightButton);
        QVERIFY(!w.m_bBusy);
        QTest::mouseClick(tiles.at(2), Qt::LeftButton);
        QCOMPARE(w.m_sImagePath, paths.at(2));
        checkBusy(w, true);
        QCOMPARE(g_pCurrentTile, tiles.at(2));
        QVERIFY(!tiles.at(2)->isNormalState());
        QVERIFY(tiles.at(0)->isNormalState());
        // Taken with the presses below, the states are 1 for the last picture, 0 for one with
        // neighbours on both sides and 2 for the first.
        QCOMPARE(w.m_iNavState, 1);
        // A tile press keeps the id range, unlike an open, so thumbnail answers still on their way
        // remain valid.
        QCOMPARE(w.m_iCmdIdBase, 1000);
        QCOMPARE(waitForImport().size(), QSize(600, 400));
        QVERIFY(!w.m_bBusy);

        QTest::mouseClick(tiles.at(1), Qt::LeftButton);
        QCOMPARE(w.m_iNavState, 0);
        importSucceeds(w);
        QTest::mouseClick(tiles.at(0), Qt::LeftButton);
        QCOMPARE(w.m_iNavState, 2);
        importSucceeds(w);
        // After three accepted presses the selection still has one entry, so a press replaces it
        // instead of adding to it.
        QCOMPARE(w.m_selection.size(), 1);
    }

    void scrollArrows()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.resize(1100, 760);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList paths{samplePath(QStringLiteral("chelsea.png"))};
        // These 39 files are never created; they only widen the strip to 40 tiles. The one picture
        // that gets imported is the first, which exists.
        for (int i = 1; i < 40; ++i)
            paths << m_files.filePath(QStringLiteral("missing%1.jpg").arg(i));
        dropUrls(w.m_pBasicViewWidget, localUrls(paths));
        importSucceeds(w);
        QScrollBar* pBar = w.m_pDirScrollArea->horizontalScrollBar();
        QTRY_VERIFY(pBar->isVisible());
        // The positions used below, up to 170, need this much room to be reached without hitting
        // the end.
        QVERIFY(pBar->maximum() > 200);
        // The arrows follow the scroll position on the ticks when no thumbnail is loading.
        QTRY_VERIFY_WITH_TIMEOUT(w.m_iconQueue.isEmpty() && !Kelm::CKelmClient::isIconLoading(), 30000);

        // Called directly instead of waiting for a timer tick. At position 0 there is nothing to
        // the left, so that arrow must be off.
        w.iconTimerLoop();
        QVERIFY(w.m_pDirScrollArea->leftButton()->isVisible());
        QVERIFY(!w.m_pDirScrollArea->leftButton()->isEnabled());

        // One step is 70, as 100 to 170 below shows. From 50 a step left would pass the start, so
        // the value stops at 0; likewise 30 before the end stops at the maximum.
        pBar->setValue(50);
        w.onMoveToLeft();
        QCOMPARE(pBar->value(), 0);
        pBar->setValue(pBar->maximum() - 30);
        w.onMoveToRight();
        QCOMPARE(pBar->value(), pBar->maximum());
        pBar->setValue(100);
        w.onMoveToRight();
        QCOMPARE(pBar->value(), 170);
        // Holding an arrow keeps scrolling until the end stops it.
        pBar->setValue(140);
        // The left arrow was switched off at position 0 and a disabled button takes no press, so
        // the arrows have to be updated for position 140 first.
        w.iconTimerLoop();
        // From 140 a single step would end at 70; reaching 0 while the button stays down proves
        // that the scrolling repeats.
        QTest::mousePress(w.m_pDirScrollArea->leftButton(), Qt::LeftButton);
        QTRY_COMPARE(pBar->value(), 0);
        QTest::mouseRelease(w.m_pDirScrollArea->leftButton(), Qt::LeftButton);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow_open.moc"
