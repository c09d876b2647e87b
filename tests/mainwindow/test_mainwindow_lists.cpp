// The window's folder and list operations with the real engine client: opening a folder,
// adding files, refreshing, stepping to the next and previous picture, raising the window to
// open a picture, Ctrl and Shift selections, the thumbnail queue after scrolling, the share
// link and the render view's two answers.
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/mainwindow/ModalScript.h"

#include "mainwindow/ActionLabel.h"
#include "mainwindow/CIsSave.h"
#include "mainwindow/CMainWindow.h"
#include "mainwindow/CScrollArea.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CBasicWidget.h"
#include "views/CCompareSrcWidget.h"
#include "views/CRenderViewWidget.h"

#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QUrlQuery>

using namespace MainWindowTest;

namespace {

// Takes the addresses the desktop would open, instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Filled in the order of opening, so shareLink can check the count first and then the first
    // entry.
    QList<QUrl> urls;
public slots:
    // This has to stay a slot named open that takes a QUrl: QDesktopServices looks the handler up
    // by that name at run time, so a rename would still compile and then catch nothing.
    void open(const QUrl& url) { urls << url; }
};

// Every message the program writes while a test runs.
QStringList* g_pLogged = nullptr;
// Qt takes a plain function pointer as message handler, so there is no capture and the target list
// is reached through g_pLogged. With a null pointer the message is dropped. Nothing is passed on
// to the handler that was installed before.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& sMessage)
{
    if (g_pLogged)
        *g_pLogged << sMessage;
}

} // namespace

// Each test builds its own window, feeds it copies of the samples and reads the window's members
// directly. Imports finish through the event loop, so a test starts one and then waits with
// importSucceeds before the next step. The temporary folders live as long as the test object and
// are shared by the tests, which is why each test uses file names with its own prefix. The
// settings, the engine client and g_pCurrentTile are shared too.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_files;

    // Needs g_kelmClient to exist, since the window takes the engine base from it. The window is
    // sized but not shown; a test that needs real scroll geometry shows it itself.
    static std::unique_ptr<CMainWindow> makeWindow()
    {
        auto pWindow = std::make_unique<CMainWindow>(g_kelmClient->getKelmBase(), QString(), nullptr);
        pWindow->resize(1200, 800);
        return pWindow;
    }

    // Walks every item of the strip and keeps those for which pictureTileAt gives a tile; effect
    // tiles and the closing stretch give null. An index into the result therefore counts picture
    // tiles only and is not a strip position.
    static QList<ActionLabel*> pictureTiles(CMainWindow& w)
    {
        QList<ActionLabel*> tiles;
        for (int i = 0; i < w.m_strip.itemCount(); ++i) {
            if (ActionLabel* pTile = w.m_strip.pictureTileAt(i))
                tiles << pTile;
        }
        return tiles;
    }

    static void importSucceeds(CMainWindow& w)
    {
        // Both the busy flag and the view's waiting state must clear, and events are processed
        // meanwhile. A failure here returns from this helper only: the test is marked as failed,
        // but the calling function runs on.
        QTRY_VERIFY_WITH_TIMEOUT(!w.m_bBusy && !w.m_pBasicViewWidget->isWaiting(), 30000);
        // The flags also clear after an error, so the picture itself has to be there as well.
        QVERIFY(!w.m_pColorBlotraViewWidget->getDisplayImage().isNull());
    }

    // Copies of the sample photos under the given names.
    QStringList photos(const QStringList& names)
    {
        // Samples are handed out by position, not by extension, and start again after the fourth:
        // name 5 gets index 5 % 4 = 1, chelsea.png. So sel-d.hdr, at index 3, is made from
        // rocket.jpg.
        const QStringList samples{"coffee.png", "chelsea.png", "astronaut.png", "rocket.jpg"};
        QStringList paths;
        for (int i = 0; i < names.size(); ++i)
            paths << copyOfSample(m_files, samples.at(i % samples.size()), names.at(i));
        return paths;
    }

    // A window with the given photos dropped into its empty strip; the first is imported.
    std::unique_ptr<CMainWindow> windowWithDrop(const QStringList& paths)
    {
        auto pWindow = makeWindow();
        // The window is returned while the first import is still running; callers wait with
        // importSucceeds before they do anything else.
        pWindow->onDropUpdate(paths);
        return pWindow;
    }

    static QVariant stored(const char* pKey)
    {
        return sessionSettings()->value(QLatin1String(pKey));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_files.isValid());
        initEnvironment(m_home);
        // With no remembered path the add dialog is expected to start here. The folder has to
        // exist, because canonicalPath() gives an empty string for a missing one and the
        // comparison in addFiles would mean nothing.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    // Runs before each test function and each data row, so no stored folder, path or list carries
    // over. addFiles depends on this for its first dialog, and shareLink for its row without an
    // address.
    void init()
    {
        clearSettings();
    }

    // Runs after each test function and data row, also when a check failed. The test's window is a
    // local unique_ptr and is already destroyed by then.
    void cleanup()
    {
        settleClient();
    }

    void nameFilters()
    {
        auto pWindow = makeWindow();
        const QStringList& filters = pWindow->m_nameFilters;
        // The count and both ends of the list are fixed here: entries 0 to 2, and 24 to 26 since
        // 27 - 24 = 3. Order and letter case count, as in the last entry; a filter added anywhere
        // changes the total.
        QCOMPARE(filters.size(), 27);
        QCOMPARE(filters.mid(0, 3), (QStringList{"*.jpg", "*.jpeg", "*.jpe"}));
        QCOMPARE(filters.mid(24), (QStringList{"*.fff", "*.hdr", "*.EXR"}));
    }

    // A chosen folder empties the strip, remembers the folder and imports nothing; a
    // cancelled dialog changes nothing. The dialog starts in the last folder.
    void openFolder()
    {
        const QString sLast = m_files.filePath(QStringLiteral("last"));
        const QString sChosen = m_files.filePath(QStringLiteral("chosen"));
        QVERIFY(QDir().mkpath(sLast) && QDir().mkpath(sChosen));
        photos({"chosen/in-folder.png"});
        sessionSettings()->setValue(QStringLiteral("lastopendir"), sLast);
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.openImagePath(samplePath(QStringLiteral("coffee.png")));
        importSucceeds(w);
        // A value other than 0, so that the later check shows that opening a folder resets the
        // rotation.
        w.m_iRotation = 90;
        QVERIFY(!w.m_strip.isEmpty());
        // Taken after the import, so the later difference comes from the folder dialogs alone.
        const int iBase = w.m_iCmdIdBase;

        QString sShownFolder;
        // The handler is set up before the call because onOpenDir does not return until its dialog
        // is closed. The start folder has to be read before reject().
        whenModal<QFileDialog>([&](QFileDialog* pFiles) {
            sShownFolder = pFiles->directory().absolutePath();
            pFiles->reject();
        });
        w.onOpenDir();
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link, and then the plain strings could differ.
        QCOMPARE(QDir(sShownFolder).canonicalPath(), QDir(sLast).canonicalPath());
        QVERIFY(!w.m_strip.isEmpty());
        QCOMPARE(w.m_iCmdIdBase, iBase);
        QCOMPARE(stored("lastopendir").toString(), sLast);

        whenModal<QFileDialog>([&](QFileDialog* pFiles) { chooseInFileDialog(pFiles, sChosen); });
        w.onOpenDir();
        QVERIFY(w.m_strip.isEmpty());
        QVERIFY(w.m_imageList.isEmpty());
        // Exactly one step of 1000: the cancelled dialog used none, the accepted one used one.
        QCOMPARE(w.m_iCmdIdBase, iBase + 1000);
        // The folder is only noted here. It holds in-folder.png, yet strip and image list stay
        // empty.
        QCOMPARE(w.m_sPendingFolder, sChosen);
        QCOMPARE(w.m_iRotation, 0);
        QVERIFY(!w.m_bBusy);
        QVERIFY(!Kelm::CKelmClient::isImporting());
        QCOMPARE(stored("lastopendir").toString(), sChosen);
        QCOMPARE(stored("recentlyfileflag").toBool(), true);
        // The working tile is a global pointer, so it has to be cleared along with the strip or it
        // would still name a tile that is no longer there.
        QVERIFY(g_pCurrentTile == nullptr);
    }

    // Added files join the strip (the first is imported into an empty one) and the first
    // is remembered; a choice holding a picture already there adds nothing.
    void addFiles()
    {
        const QStringList files = photos({"add-a.png", "add-b.png", "add-c.png"});
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        // Makes a dialog handler for a list of names. The folder is set first so that bare names
        // are found in it. Several names go in as quoted words: the join puts quote, space, quote
        // between them and the outer quotes close the ends, giving "add-a.png" "add-b.png". The
        // names are captured by value because the handler runs later.
        const auto choose = [this](const QStringList& names) {
            return [this, names](QFileDialog* pFiles) {
                pFiles->setDirectory(m_files.path());
                chooseInFileDialog(pFiles, QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"'));
            };
        };
        QString sShownFolder;
        {
            // The block ends this script before the second one is set up further down.
            ModalScript script;
            script.then<QFileDialog>([&](QFileDialog* pFiles) {
                sShownFolder = pFiles->directory().absolutePath();
                choose({"add-a.png", "add-b.png"})(pFiles);
            });
            w.onAddFiles();
            QVERIFY(script.finished());
            QVERIFY(script.unexpected.isEmpty());
        }
        QCOMPARE(QDir(sShownFolder).canonicalPath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).canonicalPath());
        QVERIFY(w.m_pIconTimer->isActive());
        QCOMPARE(w.m_imageList, files.mid(0, 2));
        QCOMPARE(pictureTiles(w).size(), 2);
        QCOMPARE(w.m_sImagePath, files.at(0));
        QCOMPARE(stored("lastopenpath").toString(), files.at(0));
        // Adding files stores false where opening a folder stores true, so the flag tells which of
        // the two came last.
        QCOMPARE(stored("recentlyfileflag").toBool(), false);
        QCOMPARE(stored("lastloadimages").toStringList(), files.mid(0, 2));
        importSucceeds(w);

        ModalScript script;
        script.then<QFileDialog>([&](QFileDialog* pFiles) {
            sShownFolder = pFiles->directory().absolutePath();
            // One new name and one already in the strip. The whole choice is refused, so the list
            // stays at two pictures and does not grow to three with add-c.png.
            choose({"add-c.png", "add-b.png"})(pFiles);
        });
        w.onAddFiles();
        // Events are processed until the script is idle, and only then are its collected messages
        // read.
        QTRY_VERIFY(script.idle());
        // The start folder has moved from Documents to the folder of the file remembered by the
        // first choice.
        QCOMPARE(QDir(sShownFolder).canonicalPath(), QDir(m_files.path()).canonicalPath());
        QCOMPARE(script.messages, QStringList{QStringLiteral("Same picture exists")});
        QCOMPARE(w.m_imageList, files.mid(0, 2));
        QCOMPARE(pictureTiles(w).size(), 2);
        QCOMPARE(stored("lastopenpath").toString(), files.at(0));
        QVERIFY(!w.m_bBusy);
    }

    // A refresh from the remembered pictures empties the strip and loads nothing; with
    // none remembered the window is in the no-picture state; with the drop list chosen it
    // loads the drop list again.
    void refresh_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("remembered pictures") << "remembered";
        QTest::newRow("nothing remembered") << "nothing";
        QTest::newRow("the drop list") << "drop";
    }

    void refresh()
    {
        QFETCH(QString, source);
        const QStringList dropped = photos({"fresh-a.png", "fresh-b.png"});
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.openImagePath(samplePath(QStringLiteral("coffee.png")));
        importSucceeds(w);
        const int iBase = w.m_iCmdIdBase;
        if (source == QLatin1String("remembered"))
            sessionSettings()->setValue(QStringLiteral("lastloadimages"), QStringList{"/gone/a.jpg", "/gone/b.jpg"});
        else
            sessionSettings()->remove(QStringLiteral("lastloadimages"));
        if (source == QLatin1String("drop")) {
            // Set by hand instead of through onDropUpdate, so the refresh alone decides what is
            // loaded.
            w.m_bListFromDrop = true;
            w.m_dropList = dropped;
        }
        // Set in all three rows, so the check after onFresh shows that the mark is cleared
        // whichever source is used.
        w.setWindowModified(true);
        w.onFresh();
        QVERIFY(!w.isWindowModified());
        if (source == QLatin1String("remembered")) {
            QCOMPARE(w.m_loadList, (QStringList{"/gone/a.jpg", "/gone/b.jpg"}));
            QVERIFY(w.m_strip.isEmpty());
            QCOMPARE(w.m_iCmdIdBase, iBase + 1000);
            QVERIFY(!w.m_bBusy);
            QVERIFY(w.saveBtn->isEnabled());
        } else if (source == QLatin1String("nothing")) {
            // With nothing to load the command-id range stays where it was, unlike the remembered
            // row, which moves on by 1000.
            QCOMPARE(w.m_iCmdIdBase, iBase);
            QVERIFY(!w.saveBtn->isEnabled());
            QVERIFY(!w.m_tool.pRefresh->isEnabled());
        } else {
            // coffee.png is not in the image list: openImagePath shows a picture without giving it
            // a picture tile, so the two dropped files are the only entries.
            QCOMPARE(w.m_loadList, dropped);
            // Appended after the Classic tiles; nothing imported.
            QCOMPARE(w.m_imageList, dropped);
            QVERIFY(!w.m_bBusy);
        }
    }

    // Next and previous step through the picture tiles and import each; at either end, and
    // onto an effect tile or the row's closing stretch, nothing happens.
    void nextAndPrevious()
    {
        const QStringList files = photos({"nav-a.png", "nav-b.png", "nav-c.png"});
        auto pWindow = windowWithDrop(files);
        CMainWindow& w = *pWindow;
        importSucceeds(w);
        const QList<ActionLabel*> tiles = pictureTiles(w);
        QCOMPARE(g_pCurrentTile, tiles.at(0));

        struct SStep
        {
            bool bNext;
            int iTile;       // the working tile afterwards
            int iNavState;   // afterwards
            bool bImports;
        };
        // The walk starts at tile 0 of three and goes 1, 2, 2, 1, 0, 0. State 0 means neighbours
        // on both sides, 1 the last tile, 2 the first. The third and sixth steps run into an end:
        // tile and state stay and no import starts.
        const SStep steps[] = {{true, 1, 0, true},  {true, 2, 1, true},   {true, 2, 1, false},
                               {false, 1, 0, true}, {false, 0, 2, true}, {false, 0, 2, false}};
        for (const SStep& step : steps) {
            step.bNext ? w.onNextImage() : w.onPreviousImage();
            // Read before importSucceeds runs the event loop, because the flag is cleared there
            // when the import ends.
            QCOMPARE(w.m_bBusy, step.bImports);
            QCOMPARE(g_pCurrentTile, tiles.at(step.iTile));
            QCOMPARE(w.m_sImagePath, files.at(step.iTile));
            QCOMPARE(w.m_selection, QSet<ActionLabel*>{tiles.at(step.iTile)});
            QVERIFY(!tiles.at(step.iTile)->isNormalState());
            QCOMPARE(w.m_iNavState, step.iNavState);
            importSucceeds(w);
            // Read after the import, when the window has set the actions from the kept state;
            // renderAnswers checks the same mapping for its four values.
            QCOMPARE(w.m_tool.pPreviousImage->isEnabled(), step.iNavState != 2);
            QCOMPARE(w.m_tool.pNextImage->isEnabled(), step.iNavState != 1);
        }
    }

    void previousOntoEffectTile()
    {
        const QStringList files = photos({"fx-a.png", "fx-b.png"});
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        w.openImagePath(samplePath(QStringLiteral("coffee.png")));
        importSucceeds(w);
        // The strip already holds effect tiles, so the drop is appended without an import, unlike
        // in windowWithDrop.
        w.onDropUpdate(files);
        QVERIFY(!w.m_bBusy);
        const QList<ActionLabel*> tiles = pictureTiles(w);
        QCOMPARE(tiles.size(), 2);
        // After the drop coffee.png is still the working picture; this makes the first picture
        // tile the starting point.
        w.changeImage(tiles.at(0));
        importSucceeds(w);

        // Before the first picture tile stands the last Classic effect tile.
        w.onPreviousImage();
        QVERIFY(!w.m_bBusy);
        QCOMPARE(w.m_sImagePath, files.at(0));
        QCOMPARE(g_pCurrentTile, tiles.at(0));
        w.onNextImage();
        QCOMPARE(w.m_sImagePath, files.at(1));
        importSucceeds(w);
        // The item after the last picture tile is the row's closing stretch, so the step is
        // refused.
        w.onNextImage();
        QVERIFY(!w.m_bBusy);
        QCOMPARE(w.m_sImagePath, files.at(1));
    }

    // Unsaved edits are asked about first; after "No" the step goes on.
    void nextAsksAboutEdits()
    {
        const QStringList files = photos({"ask-a.png", "ask-b.png"});
        auto pWindow = windowWithDrop(files);
        CMainWindow& w = *pWindow;
        importSucceeds(w);
        // This is what makes onNextImage ask before it moves on.
        w.setImageModified(true);
        ModalScript script;
        script.then<CIsSave>([](CIsSave* pAsk) { pAsk->btn_No->click(); });
        w.onNextImage();
        // Without this check the test would also pass if the question never appeared and the step
        // simply went ahead.
        QVERIFY(script.finished());
        QCOMPARE(w.m_sImagePath, files.at(1));
        importSucceeds(w);
    }

    // Ctrl and Shift from the tiles' signals (nothing emits them yet), and what a drag of the
    // selection would carry.
    void selections()
    {
        const QStringList files = photos({"sel-a.png", "sel-b.png", "sel-c.png", "sel-d.hdr"});
        auto pWindow = windowWithDrop(files);
        CMainWindow& w = *pWindow;
        importSucceeds(w);
        const QList<ActionLabel*> t = pictureTiles(w);
        for (ActionLabel* pTile : t) {
            // These connections are direct within one thread, so the slot has finished when emit
            // returns and the checks can follow at once.
            connect(pTile, &ActionLabel::controlClicked, &w, &CMainWindow::onCtrlSelectImages);
            connect(pTile, &ActionLabel::shiftClicked, &w, &CMainWindow::onShiftSelectImages);
        }
        // The import left tile 0 selected, so Ctrl on tile 2 adds to it and makes tile 2 the
        // working tile.
        emit t.at(2)->controlClicked();
        QCOMPARE(w.m_selection, (QSet<ActionLabel*>{t.at(0), t.at(2)}));
        QCOMPARE(g_pCurrentTile, t.at(2));
        QVERIFY(w.selectionIsUniform());
        // Ctrl on a selected tile takes it out again, which leaves tile 2. The navigation state is
        // nevertheless that of a first tile, matching the tile just clicked.
        emit t.at(0)->controlClicked();
        QCOMPARE(w.m_selection, QSet<ActionLabel*>{t.at(2)});
        QCOMPARE(w.m_iNavState, 2);
        // The run reaches back to tile 0, although only tile 2 was still selected, and includes
        // tile 3. The .hdr name among the .png names ends the uniform selection.
        emit t.at(3)->shiftClicked();
        QCOMPARE(w.m_selection, (QSet<ActionLabel*>{t.at(0), t.at(1), t.at(2), t.at(3)}));
        QVERIFY(!w.selectionIsUniform());

        // The press hands the tile what a drag needs: the selection, its count, the view size and
        // the scroll offset. With nothing selected the count is 1, for the pressed tile itself,
        // and the view size is empty.
        emit t.at(1)->allPress();
        QCOMPARE(t.at(1)->dragSelection(), w.m_selection);
        QCOMPARE(t.at(1)->dragCount(), 4);
        QCOMPARE(ActionLabel::dragViewSize(), w.m_pRenderWidget->size());
        QCOMPARE(t.at(1)->scrollOffset(), w.m_pDirScrollArea->horizontalScrollBar()->value());
        w.clearSelection();
        emit t.at(1)->allPress();
        QVERIFY(t.at(1)->dragSelection().isEmpty());
        QCOMPARE(t.at(1)->dragCount(), 1);
        QCOMPARE(ActionLabel::dragViewSize(), QSize(0, 0));
    }

    // After the strip has been scrolled (by the wheel), the thumbnails in view are asked for
    // first, in a new command-id range.
    void queueAfterScrolling()
    {
        QStringList names;
        for (int i = 0; i < 6; ++i)
            names << QStringLiteral("queue-%1.png").arg(i);
        const QStringList files = photos(names);
        auto pWindow = windowWithDrop(files);
        CMainWindow& w = *pWindow;
        importSucceeds(w);
        // With the timer stopped, its ticks cannot change the queue between the steps below.
        w.m_pIconTimer->stop();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Far wider than the 1200 pixel window, so that there is something to scroll. The new
        // range arrives with a later layout event, hence the wait for the maximum.
        w.m_pDirScrollAreaWidget->setMinimumWidth(5000);
        QScrollBar* pBar = w.m_pDirScrollArea->horizontalScrollBar();
        QTRY_VERIFY(pBar->maximum() > 500);
        const int iBase = w.m_iCmdIdBase;

        // At 70 pixels a tile, 220 is 10 pixels into tile 3. The queue then starts with queue-3 to
        // queue-5, and queue-0 to queue-2 follow.
        pBar->setValue(3 * 70 + 10);
        w.onWheelChange(); // no wheel turned: nothing
        QCOMPARE(w.m_iCmdIdBase, iBase);
        // onWheelChange acts only while this flag is set and clears it again, so one turn of the
        // wheel reorders the queue once.
        w.m_pDirScrollArea->setWheelFlag(true);
        w.onWheelChange();
        QVERIFY(!w.m_pDirScrollArea->wheelFlag());
        QCOMPARE(w.m_iconQueue, files.mid(3) + files.mid(0, 3));
        QCOMPARE(w.m_iCmdIdBase, iBase + 1000);
        // The same place again, and a place without a picture tile, change nothing.
        w.m_iconQueue.clear();
        // The bar still stands at 220. The queue was emptied just before, so a refill would show.
        w.onScroolBarChange();
        pBar->setValue(20 * 70);
        w.onScroolBarChange();
        QVERIFY(w.m_iconQueue.isEmpty());
        QCOMPARE(w.m_iCmdIdBase, iBase + 1000);
    }

    void raiseAndOpen()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        const QString sPhoto = samplePath(QStringLiteral("chelsea.png"));
        // While this flag is set the request is dropped completely: no path is kept and no import
        // starts.
        w.m_bNoActivate = true;
        w.activateAndOpen(sPhoto);
        QVERIFY(w.m_sActivatePath.isEmpty());
        QVERIFY(!w.m_bBusy);
        w.m_bNoActivate = false;
        w.activateAndOpen(sPhoto);
        QCOMPARE(w.m_sActivatePath, sPhoto);
        QVERIFY(w.isMaximized());
        QCOMPARE(w.m_sImagePath, sPhoto);
        // An absolute number, unlike the iBase + 1000 checks elsewhere, because this window is new
        // and has opened nothing before.
        QCOMPARE(w.m_iCmdIdBase, 2000);
        importSucceeds(w);
    }

    // The link opens only with an account, a stored https address, and the token encoded
    // into its query; the token is written nowhere else.
    void shareLink_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        // The XML reader turns the escaped ampersand into a plain one, so the token holds an
        // ampersand, equals signs and a hash. Each of these has a meaning of its own in a link and
        // would break the query if it were not encoded.
        const QByteArray hostile = "<share><qxshare bset=\"1\"/><userid value=\"7\"/>"
                                   "<access_token value=\"s3cret&amp;next=https://evil.example/#x\"/></share>";
        QTest::newRow("linked account") << hostile << "https://share.example.com" << true;
        QTest::newRow("no address") << hostile << "" << false;
        QTest::newRow("plain http address") << hostile << "http://share.example.com" << false;
        // The file does hold a token, but bset is 0, and that alone keeps the link closed.
        QTest::newRow("not linked") << QByteArray("<share><qxshare bset=\"0\"/><access_token value=\"s3cret\"/></share>")
                                    << "https://share.example.com" << false;
        QTest::newRow("no file") << QByteArray() << "https://share.example.com" << false;
    }

    void shareLink()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString sBefore = QDir::currentPath();
        // share.xml is looked up by its bare name, so the working directory decides which file is
        // read. A new folder for each row keeps one row's file from reaching the next.
        QVERIFY(QDir::setCurrent(dir.path()));
        if (!file.isEmpty()) {
            QFile share(QStringLiteral("share.xml"));
            QVERIFY(share.open(QIODevice::WriteOnly));
            share.write(file);
        }
        if (!address.isEmpty())
            sessionSettings()->setValue(QStringLiteral("shareaddress"), address);
        auto pWindow = makeWindow();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        // Plain http is caught as well, so a link opened for the http row would be counted here
        // and not reach a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QStringList logged;
        g_pLogged = &logged;
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        pWindow->onWeb();
        // Everything that holds for the whole process is put back before the first check, because
        // a failing check returns at once. Otherwise later tests would run with this handler, a
        // pointer to a destroyed list and a deleted working directory.
        qInstallMessageHandler(previous);
        g_pLogged = nullptr;
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDir::setCurrent(sBefore);

        QCOMPARE(catcher.urls.size(), opens ? 1 : 0);
        if (opens) {
            const QUrl url = catcher.urls.first();
            QCOMPARE(url.host(), QStringLiteral("share.example.com"));
            QCOMPARE(url.path(), QStringLiteral("/index/pclogin"));
            // An unencoded hash in the token would start a fragment here, and an unencoded
            // ampersand would give a second query item below.
            QVERIFY(!url.hasFragment());
            const QUrlQuery query(url);
            QCOMPARE(query.queryItems().size(), 1);
            // The value is the token, a hyphen and the user id, here 7, as one decoded string.
            QCOMPARE(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
                     QStringLiteral("s3cret&next=https://evil.example/#x-7"));
        }
        // Checked for every row, so the refused cases must not write the token to the log either.
        for (const QString& sLine : std::as_const(logged))
            QVERIFY2(!sLine.contains(QLatin1String("s3cret")), qPrintable(sLine));
    }

    // The working-picture answer with an error: the message, no picture, the navigation
    // actions by the kept state. Result answers count only after a good working answer.
    void renderAnswers_data()
    {
        QTest::addColumn<int>("navState");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("previous only") << 1 << true << false;
        QTest::newRow("next only") << 2 << false << true;
        QTest::newRow("neither") << 3 << false << false;
        QTest::newRow("both") << 0 << true << true;
    }

    void renderAnswers()
    {
        QFETCH(int, navState);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        const QStringList files = photos({"render-a.png", "render-b.png"});
        auto pWindow = windowWithDrop(files);
        CMainWindow& w = *pWindow;
        importSucceeds(w);
        // The pixels are left uninitialised, which is enough because only null state and size are
        // compared.
        const QImage rendered(40, 30, QImage::Format_RGB32);

        // The import leaves the first of two tiles working, which is state 2. Writing the state
        // directly reaches the other three rows too.
        w.m_iNavState = navState;
        {
            ModalScript script;
            // Set by hand as if an import were running, so the check after the answer shows that
            // the failure ends it.
            w.m_bBusy = true;
            w.onKelmClientUpdateWorkingImg(-1, 0, 0, 0, 0, -3, QStringLiteral("unreadable"), false, {}, true);
            // The user sees the window's own message; the engine's text, "unreadable", is not
            // shown.
            QCOMPARE(script.messages, QStringList{QStringLiteral("Image cannot be loaded")});
        }
        QVERIFY(!w.m_bBusy);
        QCOMPARE(w.m_tool.pPreviousImage->isEnabled(), previous);
        QCOMPARE(w.m_tool.pNextImage->isEnabled(), next);
        QVERIFY(!w.saveBtn->isEnabled());
        // This result follows a failed working answer and is dropped, so the render view stays
        // without a picture.
        w.onKelmClientUpdateResultImg(3, rendered);
        QVERIFY(w.m_pRenderWidget->image().isNull());

        w.m_iRotation = 90;
        // Now a good answer, with 0 in place of -3 and no error text. It resets the rotation and
        // lets the next result through.
        w.onKelmClientUpdateWorkingImg(-1, 0, 0, 0, 0, 0, QString(), true, {}, false);
        QCOMPARE(w.m_iRotation, 0);
        QVERIFY(w.m_bTif16);
        w.m_bBusy = true;
        w.onKelmClientUpdateResultImg(3, rendered);
        QCOMPARE(w.m_pRenderWidget->image().size(), rendered.size());
        QCOMPARE(w.m_pCompareWidget->afterImage().size(), rendered.size());
        QVERIFY(!w.m_bBusy);

        const QList<ActionLabel*> tiles = pictureTiles(w);
        w.clearSelection();
        // Filled by hand after the selection was cleared, so the selection found afterwards can
        // only come from this list. The result answer selects its tiles and makes the strip's
        // anchor tile the working one.
        w.m_tileList = tiles;
        w.onKelmClientUpdateResultImg(2, rendered);
        QVERIFY(w.m_bRenderModified);
        QCOMPARE(w.m_selection, (QSet<ActionLabel*>{tiles.at(0), tiles.at(1)}));
        QCOMPARE(g_pCurrentTile, w.m_strip.anchorTile());
        w.m_tileList.clear();
    }
};

// Creates the application object and runs the private slots as tests. The .moc include below is
// needed because the Q_OBJECT classes are defined in this .cpp and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow_lists.moc"
