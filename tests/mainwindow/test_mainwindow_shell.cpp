// The main window's construction, settings, busy state and console on the offscreen platform.
#include "tests/mainwindow/MainWindowTestSupport.h"

#include "engine_client/CCommandThread.h"
#include "mainwindow/CMainWindow.h"
#include "mainwindow/CScrollArea.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CAdjustmentWidget.h"
#include "views/CBasicWidget.h"
#include "views/CCompareSrcWidget.h"
#include "views/CRenderViewWidget.h"

#include <QAction>
#include <QSlider>

#include <unistd.h>

using namespace MainWindowTest;

// Drives a real CMainWindow and checks its internal members directly, so the tests pin down state
// as well as visible behaviour. Qt Test runs initTestCase once to prepare the environment, then
// init before each test function and each data row to clear the stored settings. The tests then
// build their own window through makeWindow, and some write settings first so the constructor
// reads them. The settings store is the state that windows share: a second window in the same test
// shows what the first one saved.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Has to outlive the windows that use the environment built on it. QTemporaryDir removes the
    // directory when the test object is destroyed.
    QTemporaryDir m_home;

    static std::unique_ptr<CMainWindow> makeWindow()
    {
        // Dereferences g_kelmClient, so the client must exist before the first call. The caller
        // owns the window, and the end of the caller's scope destroys it, which several tests use
        // to order teardown before their next step.
        return std::make_unique<CMainWindow>(g_kelmClient->getKelmBase(), QString(), nullptr);
    }

    static void writePipe(int fd, const QByteArray& bytes)
    {
        // A short write counts as a failure too. QCOMPARE returns only from this helper, so the
        // calling test is marked failed but continues to its next line.
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so no window is built on a missing
        // directory.
        QVERIFY(m_home.isValid());
        initEnvironment(m_home);
    }

    void init()
    {
        // Without this, values written by one row would reach the next, and rows that expect
        // defaults would depend on run order.
        clearSettings();
    }

    void freshUser()
    {
        auto pWindow = makeWindow();
        CMainWindow& w = *pWindow;
        QCOMPARE(w.m_iColorSpace, 0);
        QCOMPARE(w.m_iIntent, 0);
        // Quality is the one of these three settings whose default is not 0. The same 1 returns
        // below whenever a stored quality is rejected.
        QCOMPARE(w.m_iQuality, 1);
        QVERIFY(!w.isMaximized());
        QCOMPARE(w.pos(), QPoint(0, 0));
        // The stored default of 800 x 600 is below the window's minimum size.
        QCOMPARE(w.size(), QSize(1024, 700));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tessaly v1.0.0[*]"));
        QCOMPARE(w.getEffectCategory(), 1);

        // The no-picture state: the canvas is the view, the panel and saving are off.
        QVERIFY(!w.m_pColorBlotraViewWidget->isHidden());
        QVERIFY(w.m_pBasicViewWidget->isHidden());
        QVERIFY(w.m_pRenderWidget->isHidden());
        QVERIFY(w.m_pCompareWidget->isHidden());
        QVERIFY(!w.m_pCompareWidget->isWindow());
        QCOMPARE(w.m_pRenderWidget->size(), QSize(1, 1));
        QVERIFY(w.m_pDirScrollArea->isHidden());
        QVERIFY(w.bottomWidget->isHidden());
        QVERIFY(w.switchEffectWidget->isHidden());
        QVERIFY(!w.m_pAdjustmentWidget->isEnabled());
        QCOMPARE(w.m_pAdjustmentWidget->width(), 269);
        QCOMPARE(w.m_pAdjustmentWidget->currentIndex(), 1);
        QVERIFY(w.openfileBtn->isEnabled());
        QVERIFY(!w.saveBtn->isEnabled());
        QVERIFY(w.shareBtn->isHidden());
        QVERIFY(!w.m_pZoomSlider->isEnabled());
        // The slider counts in percent: 100 stands for a zoom factor of 1.0, as the 0.5 to 50 step
        // in callbacksFromTheViews shows.
        QCOMPARE(w.m_pZoomSlider->value(), 100);
        QCOMPARE(w.m_pZoomSlider->pageStep(), 19);
        for (QAction* pAction : {w.m_tool.pCompare, w.m_tool.pFit, w.m_tool.pOneToOne, w.m_tool.pRotateClockwise,
                                 w.m_tool.pRotateCounterClockwise, w.m_tool.pShowHideThumbnails})
            QVERIFY2(!pAction->isEnabled(), qPrintable(pAction->text()));
        // Only the icon timer runs from construction, every 100 ms. The command timer does not
        // exist yet and the console thread is stopped, so consoleExitAndShutdown has to start the
        // thread and call cmdTimerLoop itself.
        QVERIFY(w.m_pIconTimer->isActive());
        QCOMPARE(w.m_pIconTimer->interval(), 100);
        QVERIFY(!w.m_pEffectTimer->isActive());
        QVERIFY(!w.m_pWheelTimer->isActive());
        QVERIFY(!w.m_pCmdTimer);
        QVERIFY(!w.m_commandThread.isRunning());
        QCOMPARE(w.m_iCmdIdBase, 1000);
        QCOMPARE(w.m_pStripLayout->count(), 0);
        QVERIFY(!w.m_pShutdownDlg->isVisible());
        QCOMPARE(w.m_pShutdownDlg->informationLabel->text(), QStringLiteral("Shutting down, please wait ..."));
    }

    // What a returning user's settings bring back, and what a damaged file cannot break.
    void returningUser_data()
    {
        // A row stores just the keys it names. The settings were cleared before it, so the other
        // expected values are the defaults 0, 0, 1, not maximised and 1024 x 700.
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("colorSpace");
        QTest::addColumn<int>("intent");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRect>("geometry");   // null: not looked at
        const QRect defaultRect(0, 0, 1024, 700);
        // The key is spelled "colorspce" both here and where saveSettings writes it. Another
        // spelling would go unread and the row would see the default.
        QTest::newRow("colour settings") << QVariantMap{{"colorspce", 2}, {"intent", 3}, {"quality", 0}} << 2 << 3 << 0
                                         << false << defaultRect;
        QTest::newRow("window placed") << QVariantMap{{"mainWindowGeometry", QRect(100, 50, 1200, 800)},
                                                      {"mainWindowMaximized", false}}
                                       << 0 << 0 << 1 << false << QRect(100, 50, 1200, 800);
        // The position is dropped but the size is kept: 1100 x 720 comes back at 0, 0 instead of
        // 9000, 7000.
        QTest::newRow("off every screen") << QVariantMap{{"mainWindowGeometry", QRect(9000, 7000, 1100, 720)}} << 0 << 0
                                          << 1 << false << QRect(0, 0, 1100, 720);
        // The null rectangle skips the geometry check, because a maximised window takes its size
        // from the screen and not from the stored 1200 x 800.
        QTest::newRow("maximised") << QVariantMap{{"mainWindowGeometry", QRect(100, 50, 1200, 800)},
                                                  {"mainWindowMaximized", true}}
                                   << 0 << 0 << 1 << true << QRect();
        // Each bad number falls back to its own default and is not clamped to the nearest limit: 7
        // becomes 0, -1 becomes 0, and 3 becomes 1 where clamping would give 2.
        QTest::newRow("out of range numbers") << QVariantMap{{"colorspce", 7}, {"intent", -1}, {"quality", 3}} << 0 << 0
                                              << 1 << false << defaultRect;
        // Text that holds a number is still accepted, so the intent "1" gives 1, while "sRGB" and
        // "high" fall back to 0 and 1.
        QTest::newRow("text for numbers") << QVariantMap{{"colorspce", "sRGB"}, {"intent", "1"}, {"quality", "high"}}
                                          << 0 << 1 << 1 << false << defaultRect;
        // QVariant::toBool turns a non-empty string such as "perhaps" into true, so the expected
        // false requires a stricter reading than the plain conversion.
        QTest::newRow("wrong types") << QVariantMap{{"mainWindowGeometry", "0 0 900 900"},
                                                    {"mainWindowMaximized", "perhaps"},
                                                    {"layout", QStringList{"a", "b"}},
                                                    {"colorspce", QRect(1, 1, 1, 1)}}
                                     << 0 << 0 << 1 << false << defaultRect;
        // Unlike the off-screen row, nothing of this rectangle survives: neither its width of
        // 50000000 nor its position is adjusted, and the whole default rectangle is used.
        QTest::newRow("absurd geometry") << QVariantMap{{"mainWindowGeometry", QRect(-900000, 0, 50000000, 10)}} << 0
                                         << 0 << 1 << false << defaultRect;
        // The length of 9 is given because the data starts with a zero byte. Without it the
        // constructor would stop there and store an empty array.
        QTest::newRow("broken layout") << QVariantMap{{"layout", QByteArray("\x00\x01garbage", 9)}} << 0 << 0 << 1
                                       << false << defaultRect;
    }

    void returningUser()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(int, colorSpace);
        QFETCH(int, intent);
        QFETCH(int, quality);
        QFETCH(bool, maximized);
        QFETCH(QRect, geometry);
        {
            // The inner scope lets go of the settings object before the window is built, so the
            // stored values are in place when the constructor reads them.
            auto settings = sessionSettings();
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                settings->setValue(it.key(), it.value());
        }
        auto pWindow = makeWindow();
        QCOMPARE(pWindow->m_iColorSpace, colorSpace);
        QCOMPARE(pWindow->m_iIntent, intent);
        QCOMPARE(pWindow->m_iQuality, quality);
        // The state is a set of flags, so the maximised bit is masked out and converted to bool to
        // match the type QCOMPARE expects.
        QCOMPARE(bool(pWindow->windowState() & Qt::WindowMaximized), maximized);
        if (!geometry.isNull())
            QCOMPARE(QRect(pWindow->pos(), pWindow->size()), geometry);
    }

    // A settings file that is not an INI file at all, or one with broken typed values.
    void corruptSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray binary(4096, '\0');
        // A repeatable pattern instead of random bytes, so a failure can be reproduced. It starts
        // 13, 252, 235, and because 7919 is odd each run of 256 bytes holds every byte value once,
        // zeros and line breaks included.
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919 + 13) % 256);
        QTest::newRow("binary") << binary;
        // The values carry type markers but are cut short or malformed, such as a rectangle
        // without its closing bracket. The doubled backslashes put single ones in the file.
        QTest::newRow("broken variants") << QByteArray(
            "[colorsession]\nmainWindowGeometry=@Rect(12 abc\nlayout=@ByteArray(\\x\nmainWindowMaximized=@Variant(\\0\\0\\0\\x7f)\n"
            "colorspce=@Invalid()\nlastopenpath=@Variant(\\0\\0\\0\\n\\0\\0)\n");
        QTest::newRow("unterminated group") << QByteArray("[colorsession\ncolorspce=1\n\xff\xfe\n=\n");
    }

    void corruptSettingsFile()
    {
        QFETCH(QByteArray, content);
        // Writes the raw bytes past the settings object, which would otherwise escape them into
        // valid entries. Closing the file flushes it before the window reads it.
        QFile file(g_settingsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        auto pWindow = makeWindow();
        // Garbage fixes no exact result, so only the permitted ranges are checked: 0 to 2, 0 to 3
        // and 0 to 2, and at least the minimum window size.
        QVERIFY(pWindow->m_iColorSpace >= 0 && pWindow->m_iColorSpace <= 2);
        QVERIFY(pWindow->m_iIntent >= 0 && pWindow->m_iIntent <= 3);
        QVERIFY(pWindow->m_iQuality >= 0 && pWindow->m_iQuality <= 2);
        QVERIFY(pWindow->width() >= 1024 && pWindow->height() >= 700);
        pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));
    }

    void writeSettingsRoundTrip()
    {
        {
            // Plants a recognisable old value, so the later check can tell a layout written by
            // writeSettings from one that was merely left in place.
            auto settings = sessionSettings();
            settings->setValue(QStringLiteral("layout"), QByteArray("left over"));
        }
        {
            auto pWindow = makeWindow();
            pWindow->move(40, 30);
            pWindow->resize(1100, 760);
            pWindow->writeSettings();
        }
        // Read only after the window's scope has ended, so this covers what remains once
        // writeSettings and the destructor have both run.
        auto settings = sessionSettings();
        QCOMPARE(settings->value(QStringLiteral("mainWindowGeometry")).toRect().size(), QSize(1100, 760));
        QCOMPARE(settings->value(QStringLiteral("mainWindowMaximized")).toBool(), false);
        const QByteArray layout = settings->value(QStringLiteral("layout")).toByteArray();
        QVERIFY(layout != QByteArray("left over"));
        QVERIFY(!layout.isEmpty());
        auto pAgain = makeWindow();
        QCOMPARE(pAgain->size(), QSize(1100, 760));
    }

    void saveSettingsStoresTheChoices()
    {
        auto pWindow = makeWindow();
        // The first three values differ from the defaults 0, 0, 1, so a choice that was not stored
        // would show. The fourth argument is stored inverted: true here gives "showstartup" false.
        pWindow->saveSettings(1, 2, 0, true, 1);
        QCOMPARE(pWindow->m_iColorSpace, 1);
        QCOMPARE(pWindow->m_iPrecision, 1);
        auto settings = sessionSettings();
        QCOMPARE(settings->value(QStringLiteral("colorspce")).toInt(), 1);
        QCOMPARE(settings->value(QStringLiteral("intent")).toInt(), 2);
        QCOMPARE(settings->value(QStringLiteral("quality")).toInt(), 0);
        QCOMPARE(settings->value(QStringLiteral("showstartup")).toBool(), false);
        QCOMPARE(settings->value(QStringLiteral("precision")).toInt(), 1);
        auto pAgain = makeWindow();
        QCOMPARE(pAgain->m_iIntent, 2);
        QCOMPARE(pAgain->m_iQuality, 0);
    }

    void busyFreezesTheWindow()
    {
        auto pWindow = makeWindow();
        pWindow->resize(1200, 800);
        // Freezing works by setting the minimum and maximum size to the current size, here 1200 x
        // 800, so the user cannot resize the window meanwhile.
        pWindow->disableControls(0);
        QCOMPARE(pWindow->minimumSize(), QSize(1200, 800));
        QCOMPARE(pWindow->maximumSize(), QSize(1200, 800));
        QVERIFY(!pWindow->openfileBtn->isEnabled());
        QVERIFY(!pWindow->saveBtn->isEnabled());
        QVERIFY(!pWindow->m_pAdjustmentWidget->isEnabled());
        QVERIFY(!pWindow->m_pDirScrollArea->isEnabled());
        QVERIFY(!pWindow->m_tool.pCompare->isEnabled());
        // The argument decides whether compare stays usable: 0 switched it off above, 1 turns it
        // on even though the window is already frozen.
        pWindow->disableControls(1);
        QVERIFY(pWindow->m_tool.pCompare->isEnabled());
        pWindow->enableControls(0);
        // Both limits must be restored, or the window would stay locked at 1200 x 800.
        // QWIDGETSIZE_MAX is Qt's value for no upper limit.
        QCOMPARE(pWindow->minimumSize(), QSize(1024, 700));
        QCOMPARE(pWindow->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(pWindow->openfileBtn->isEnabled());
        QVERIFY(pWindow->m_pZoomSlider->isEnabled());
        QVERIFY(pWindow->m_pAdjustmentWidget->isEnabled());
        // Undo does not come back with the other controls, since nothing in this test has called
        // setUndoEnabled(true).
        QVERIFY(!pWindow->m_tool.pUndo->isEnabled());
        QVERIFY(pWindow->m_tool.pShowHideThumbnails->isEnabled());
    }

    void navigationStates_data()
    {
        QTest::addColumn<int>("navState");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("0") << 0 << true << true;
        QTest::newRow("1") << 1 << true << false;
        QTest::newRow("2") << 2 << false << true;
        QTest::newRow("3") << 3 << false << false;
        // A plain mask of bits 1 and 2 would switch both buttons off for 7. The state is taken as
        // a whole number, and this one leaves both on.
        QTest::newRow("7") << 7 << true << true;
    }

    void navigationStates()
    {
        QFETCH(int, navState);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        auto pWindow = makeWindow();
        pWindow->enableControls(navState);
        QCOMPARE(pWindow->m_tool.pPreviousImage->isEnabled(), previous);
        QCOMPARE(pWindow->m_tool.pNextImage->isEnabled(), next);
    }

    void callbacksFromTheViews()
    {
        auto pWindow = makeWindow();
        pWindow->setImageModified(true);
        QVERIFY(pWindow->m_bImageModified);
        QVERIFY(pWindow->isWindowModified());
        pWindow->setImageModified(false);
        QVERIFY(!pWindow->isWindowModified());

        pWindow->setUndoEnabled(true);
        QVERIFY(pWindow->m_tool.pUndo->isEnabled());
        QVERIFY(pWindow->m_bUndoEnabled);

        // The zoom display follows without zooming the view back.
        QSignalSpy zoomed(pWindow->m_pZoomSlider, &QSlider::valueChanged);
        // The factor is multiplied by 100 and capped: 0.5 gives 50, while 3.0 would give 300 and
        // stops at 200. The slider still emits valueChanged once per call, so the spy counts two.
        pWindow->setZoomSliderValue(0.5);
        QCOMPARE(pWindow->m_pZoomSlider->value(), 50);
        pWindow->setZoomSliderValue(3.0);
        QCOMPARE(pWindow->m_pZoomSlider->value(), 200);
        QCOMPARE(zoomed.count(), 2);

        pWindow->showBottomWidget(true);
        QVERIFY(!pWindow->m_pDirScrollArea->isHidden());
        QVERIFY(!pWindow->switchEffectWidget->isHidden());
        pWindow->showBottomWidget(false);
        QVERIFY(pWindow->m_pDirScrollArea->isHidden());
        QVERIFY(pWindow->switchEffectWidget->isHidden());

        // Non-zero ids make the reset visible. Showing the basic view keeps the effect id, and
        // leaving it sets both the effect and the frame id to 0.
        pWindow->m_iEffectId = 75;
        pWindow->m_iFrameId = 4;
        pWindow->showBasicView(true);
        QVERIFY(!pWindow->m_pBasicViewWidget->isHidden());
        QVERIFY(pWindow->m_pColorBlotraViewWidget->isHidden());
        QCOMPARE(pWindow->m_iEffectId, 75);
        pWindow->showBasicView(false);
        QVERIFY(pWindow->m_pBasicViewWidget->isHidden());
        QVERIFY(!pWindow->m_pColorBlotraViewWidget->isHidden());
        QCOMPARE(pWindow->m_iEffectId, 0);
        QCOMPARE(pWindow->m_iFrameId, 0);
    }

    // The panel's keyboard page switch shows the matching view.
    void pageSwitchShowsTheMatchingView()
    {
        auto pWindow = makeWindow();
        // The panel starts on page 1, so this is a real change. Selecting the page that is already
        // current would emit no change signal.
        pWindow->m_pAdjustmentWidget->setCurrentIndex(0);
        QVERIFY(!pWindow->m_pBasicViewWidget->isHidden());
        QVERIFY(pWindow->m_pColorBlotraViewWidget->isHidden());
        pWindow->m_pAdjustmentWidget->setCurrentIndex(1);
        QVERIFY(pWindow->m_pBasicViewWidget->isHidden());
        QVERIFY(!pWindow->m_pColorBlotraViewWidget->isHidden());
    }

    void imageClassBySuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("imageClass");
        QTest::newRow("jpg") << "/p/a.jpg" << "JPG" << "LDR";
        QTest::newRow("JPG") << "/p/a.JPG" << "JPG" << "LDR";
        QTest::newRow("JpEg") << "/p/a.JpEg" << "JPEG" << "LDR";
        QTest::newRow("jpe") << "/p/a.jpe" << "JPE" << "LDR";
        QTest::newRow("tiff") << "/p/a.tiff" << "TIFF" << "LDR";
        QTest::newRow("gif") << "/p/a.gif" << "GIF" << "LDR";
        QTest::newRow("nef") << "/p/a.nef" << "NEF" << "RAW";
        QTest::newRow("CR2") << "/p/a.CR2" << "CR2" << "RAW";
        QTest::newRow("fff") << "/p/a.fff" << "FFF" << "RAW";
        QTest::newRow("hdr") << "/p/a.hdr" << "HDR" << "HDR";
        QTest::newRow("exr") << "/p/a.exr" << "EXR" << "HDR";
        // HDR is also the fallback class: a suffix that is not recognised, or no suffix at all,
        // ends up there.
        QTest::newRow("unknown") << "/p/a.txt" << "TXT" << "HDR";
        QTest::newRow("none") << "/p/a" << "" << "HDR";
        // The suffix comes from the file name alone, so the dot in the folder name must not turn
        // this into a JPG.
        QTest::newRow("dot in folder") << "/p.jpg/a" << "" << "HDR";
    }

    void imageClassBySuffix()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        QFETCH(QString, imageClass);
        auto pWindow = makeWindow();
        pWindow->setImageTypeFromSuffix(path);
        QCOMPARE(pWindow->imageSuffix(), suffix);
        QCOMPARE(pWindow->imageClass(), imageClass);
    }

    void commandIdBaseCycles()
    {
        auto pWindow = makeWindow();
        QList<int> bases;
        // Eleven steps are enough to pass the wrap: the ninth reaches 10000, the tenth returns to
        // 1000 and the eleventh shows that the cycle goes on.
        for (int i = 0; i < 11; ++i) {
            pWindow->advanceCmdIdBase();
            bases << pWindow->m_iCmdIdBase;
        }
        QCOMPARE(bases, (QList<int>{2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 1000, 2000}));
    }

    void answerWindows_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("thumbnail");
        QTest::addColumn<bool>("effectIcon");
        // The accepted range starts at the base itself, but its width is not a fixed 1000: base
        // 1000 refuses 2000, while base 5000 below still accepts 9999.
        QTest::newRow("first") << 1000 << 1000 << true << true;
        QTest::newRow("last of range") << 1000 << 1999 << true << true;
        QTest::newRow("next range") << 1000 << 2000 << false << false;
        QTest::newRow("below") << 1000 << 999 << false << false;
        QTest::newRow("none") << 1000 << -1 << false << false;
        QTest::newRow("effect icon cap") << 5000 << 9999 << true << true;
        // The two checks part here: 10000 is still a current thumbnail id, but effect icon ids
        // stop at 9999.
        QTest::newRow("past effect icon cap") << 6000 << 10000 << true << false;
        // An answer numbered under base 10000 can arrive after the base has returned to 1000. It
        // must be refused, or an old picture's result would be taken as current.
        QTest::newRow("stale after wrap") << 1000 << 10003 << false << false;
    }

    void answerWindows()
    {
        QFETCH(int, base);
        QFETCH(int, id);
        QFETCH(bool, thumbnail);
        QFETCH(bool, effectIcon);
        auto pWindow = makeWindow();
        pWindow->m_iCmdIdBase = base;
        QCOMPARE(pWindow->isCurrentThumbnailId(id), thumbnail);
        QCOMPARE(pWindow->isCurrentEffectIconId(id), effectIcon);
    }

    void closingWhileBusyIsRefused()
    {
        auto pWindow = makeWindow();
        pWindow->show();
        pWindow->m_bBusy = true;
        QString sShown;
        // Set up before close() is called, because the message is shown during that call and the
        // test could not answer it afterwards.
        acceptNextMessage(&sShown);
        QVERIFY(!pWindow->close());
        QCOMPARE(sShown, QStringLiteral("Image is being processed, please wait ..."));
        QVERIFY(pWindow->isVisible());
        pWindow->m_bBusy = false;
        QVERIFY(pWindow->close());
        // The settings were empty when the test began, so the key can only have come from this
        // window.
        QVERIFY(sessionSettings()->contains(QStringLiteral("mainWindowGeometry")));
    }

    // "exit" typed twice ends the program once; a window whose reader waits for input can
    // be destroyed (a running thread destroyed would abort the program).
    void consoleExitAndShutdown()
    {
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        // Keeps a copy of the real standard input, so it can be put back once the window is gone
        // and later code does not read from the closed pipe.
        const int iSavedStdin = ::dup(STDIN_FILENO);
        QVERIFY(::dup2(fds[0], STDIN_FILENO) >= 0);
        {
            auto pWindow = makeWindow();
            // Started only after the pipe has replaced standard input, so the reader takes its
            // lines from the test.
            pWindow->m_commandThread.start();
            writePipe(fds[1], "help\nexit\nexit\n");
            // Lines arrive on another thread, so the test waits until all three are queued.
            // Otherwise the counts below would depend on timing.
            QTRY_COMPARE(pWindow->m_commandThread.pendingCount(), 3);
            // Each call takes one command: "help" leaves two, the first "exit" leaves one and sets
            // the flag. The third call then takes nothing, which is why one command is still
            // pending.
            pWindow->cmdTimerLoop();
            QVERIFY(!pWindow->m_bExitRequested);
            pWindow->cmdTimerLoop();
            QVERIFY(pWindow->m_bExitRequested);
            pWindow->cmdTimerLoop();
            QCOMPARE(pWindow->m_commandThread.pendingCount(), 1);
            // The write end of the pipe is still open, so the reader sees no end of input and
            // keeps waiting. The window's destruction just below has to stop it in that state.
            QVERIFY(pWindow->m_commandThread.isRunning());
        }
        ::dup2(iSavedStdin, STDIN_FILENO);
        ::close(iSavedStdin);
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

// Supplies a main function that creates the QApplication the widgets need. The moc file is
// included after it because a Q_OBJECT class defined in a source file needs its generated code in
// the same unit.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow_shell.moc"
