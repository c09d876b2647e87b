// The window's action table on its own: every row as the window's actions are listed
// (order, text, shortcut, icon, state at creation, slot), the slots the window has, and
// what each control state (no picture, busy, ready) does with each action and control.
#include "mainwindow/ActionTable.h"
#include "mainwindow/CMainWindow.h"
#include "mainwindow/ControlStates.h"

#include <QAction>
#include <QMetaMethod>
#include <QSet>
#include <QSlider>
#include <QtTest>

namespace {

// Checks the window's actions against hand-written lists without opening a main window. One test
// creates both action sets and walks the table's rows beside the expected ones, comparing them by
// position. Another looks up the rows' slot signatures in the window's meta-object. The state
// tests put the same actions and some plain widgets under ControlStates, apply a state and read
// back what it changed. The actions have to be created before they are compared, named or handed
// to the states.
struct SExpected
{
    // Also goes into the failure message, after the row's index.
    const char* pText;
    QKeySequence shortcut;
    // An empty string stands for a row whose icon pointer is null.
    const char* pIcon;
    // checkRows expects an enabled action for "" and for exactly "checkable"; the marks
    // "checkable" and "invisible" are searched for inside the text. So "off, checkable" means
    // disabled, checkable and visible, while "invisible" alone means disabled as well.
    const char* pState; // "", "off", "off, checkable", "off, invisible", "invisible"
    // The signature with its argument list, or an empty string for a row that names no slot.
    const char* pSlot;
};

// An empty sequence, which is what an action without a shortcut reports.
const QKeySequence kNone;
// Explicit combinations like this can be built during static initialisation. Standard keys such as
// QKeySequence::Open are looked up through the platform theme, so the lists build them inside
// functions that run once the application exists.
const QKeySequence kCtrlShiftO(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
const QKeySequence kCtrlM(Qt::CTRL | Qt::Key_M);

// The order must be that of ActionTable::menuRows(), because checkRows pairs the two lists by
// index: an entry in the wrong place fails even if its content is right. The size counts too,
// since rowsAsListed adds it to the tool list's.
QList<SExpected> expectedMenu()
{
    return {
        {"About Gravelin", kNone, "", "", "onAboutZentari()"},
        {"Open a File", QKeySequence(QKeySequence::Open), "", "", "onOpenFile()"},
        {"Open a Folder", kCtrlShiftO, "", "", "onOpenDir()"},
        {"Refresh", QKeySequence(QKeySequence::Refresh), "", "off", "onFresh()"},
        {"Save", QKeySequence(QKeySequence::Save), "", "off", "onsaveFile()"},
        {"Export", QKeySequence(QKeySequence::SaveAs), "", "off", "onsaveFileAs()"},
        {"Rotate (Clockwise)", kNone, "", "off", "onRotateClockwise()"},
        {"Rotate (Counter-Clockwise)", kNone, "", "off", "onRotateCounterClockwise()"},
        {"Switch between original and processed images", kNone, "", "off", "onSwitch()"},
        {"Undo", QKeySequence(QKeySequence::Undo), "", "off", "onUndo()"},
        {"Redo", QKeySequence(QKeySequence::Redo), "", "off", "onRedo()"},
        {"Previous Image", kNone, "", "off", "onPreviousImage()"},
        {"Next Image", kNone, "", "off", "onNextImage()"},
        {"Zoom", kNone, "", "", "onShowZoom()"},
        {"Minimize", kCtrlM, "", "", "onShowMinimize()"},
        {"Preferences...", kNone, "", "", "showSettings()"},
        {"Visit Quorvex's Homepage", kNone, "", "", "onHomePage()"},
        {"Fit to Window Size", kNone, "", "off", "onZoomFit()"},
        {"Original Size", kNone, "", "off", "onZoomOriginal()"},
    };
}

// Paired by index with ActionTable::toolRows(). Texts must stay unique within this list, because
// byName uses them as keys; the untitled first entry becomes "T:". Entries with an empty slot,
// such as "Add Net Image", are skipped by slotsExist.
QList<SExpected> expectedTool()
{
    return {
        {"", kNone, "ToolBar/setting.png", "", "showSettings()"},
        {"Open a File", QKeySequence(QKeySequence::Open), "ToolBar/openOneImage.png", "", "onOpenFile()"},
        {"Open a Folder", kCtrlShiftO, "ToolBar/opendir.png", "", "onOpenDir()"},
        {"Add Files", kNone, "ToolBar/addImage.png", "", "onAddFiles()"},
        {"Add Net Image", kNone, "ToolBar/opennetimage.png", "", ""},
        {"Refresh", QKeySequence(QKeySequence::Refresh), "ToolBar/fresh.png", "off", "onFresh()"},
        {"Save", QKeySequence(QKeySequence::Save), "ToolBar/filesave.png", "off", "onsaveFile()"},
        {"Save As", QKeySequence(QKeySequence::SaveAs), "ToolBar/filesaveas.png", "off", "onsaveFileAs()"},
        {"Rotate (Clockwise)", kNone, "Statusbar/rotateclockwise.png", "off", "onRotateClockwise()"},
        {"Rotate (Counter-Clockwise)", kNone, "Statusbar/rotatecounterclockwise.png", "off",
         "onRotateCounterClockwise()"},
        {"Compare", kNone, "Statusbar/compareSrc.png", "off, checkable", "onComparewithSrc(bool)"},
        {"Undo", QKeySequence(QKeySequence::Undo), "ToolBar/undo.png", "off", "onUndo()"},
        {"Redo", QKeySequence(QKeySequence::Redo), "ToolBar/redo.png", "off", "onRedo()"},
        {"Settings", kNone, "ToolBar/about.png", "off", "showSettings()"},
        {"User Manual", kNone, "ToolBar/about.png", "", "onOpenUserManual()"},
        {"Previous image", kNone, "ToolBar/status_previous.png", "off", "onPreviousImage()"},
        {"Next image", kNone, "ToolBar/status_next.png", "off", "onNextImage()"},
        {"Fit to Window Size", kNone, "Statusbar/fit.png", "off", "onZoomFit()"},
        {"1:1", kNone, "Statusbar/org.png", "off", "onZoomOriginal()"},
        {"Zoom in", kNone, "ToolBar/maxsize.png", "", "onMaxSize()"},
        {"Zoom out", kNone, "ToolBar/minsize.png", "", "onMinSize()"},
        {"MaxSize", kCtrlM, "ToolBar/maxsize.png", "", "onMaxSize()"},
        {"Show or Hide thumbnails", kNone, "ToolBar/HideIcon.png", "", "onHideBottomWidget()"},
        {"Flickr", kNone, "ToolBar/flickr_disabled.png", "off", ""},
        {"Facebook", kNone, "ToolBar/facebook_disabled.png", "off", ""},
        {"Reset All", kNone, "", "", "onResetAll()"},
        {"Clear HDR All", kNone, "ToolBar/clearAll.png", "off, invisible", ""},
        {"Show FullScreen", kNone, "ToolBar/fullScreenBrowser.png", "invisible", ""},
        {"Compare SrcImage", kNone, "ToolBar/compareSrc.png", "off", ""},
    };
}

// Works for both sets because a row holds a pointer to a member of Actions, which is applied to
// the given set to reach the action. A failed check returns from this function, not from the test
// that called it, so the other set is still compared.
template <typename Actions>
void checkRows(const QList<ActionTable::SRow<Actions>>& rows, const Actions& actions,
               const QList<SExpected>& expected)
{
    // Has to come first: it returns on a mismatch, which keeps expected.at(i) in range below.
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        const ActionTable::SRow<Actions>& row = rows.at(i);
        const SExpected& e = expected.at(i);
        const QAction* pAction = actions.*row.pAction;
        // Names the row in messages, for example "10 Compare" for the tool row at index 10.
        const QByteArray where = QByteArray::number(i) + ' ' + e.pText;
        // Stops here on an action that create did not fill in, before the pointer is used.
        QVERIFY2(pAction, where.constData());
        QCOMPARE(pAction->text(), QString::fromLatin1(e.pText));
        QCOMPARE(pAction->shortcut(), e.shortcut);
        // A null pointer is turned into an empty string, since the expected list has no nulls.
        QCOMPARE(QString::fromLatin1(row.pIcon ? row.pIcon : ""), QString::fromLatin1(e.pIcon));
        // The action must have an icon exactly when its row gives a path; here it is the null
        // pointer that means none.
        QCOMPARE(pAction->icon().isNull(), !row.pIcon);
        const QString sState = QString::fromLatin1(e.pState);
        // Qt reports an invisible action as disabled whatever it was given.
        QVERIFY2(pAction->isEnabled() == (sState.isEmpty() || sState == QLatin1String("checkable")),
                 where.constData());
        // For "off, checkable" this expects true, and the visibility check below expects a visible
        // action.
        QVERIFY2(pAction->isCheckable() == sState.contains(QLatin1String("checkable")), where.constData());
        QVERIFY2(pAction->isVisible() == !sState.contains(QLatin1String("invisible")), where.constData());
        // Compared as plain text, so the argument list has to be spelled as in the table.
        QCOMPARE(QString::fromLatin1(row.pSlot ? row.pSlot : ""), QString::fromLatin1(e.pSlot));
    }
}

// Every action of both sets, by "M:" or "T:" and its text ("T:" alone for the untitled one).
QMap<QString, QAction*> byName(const SMenuActions& menu, const SToolActions& tool)
{
    // The prefix keeps equal texts of the two sets apart: "Undo" becomes "M:Undo" and "T:Undo".
    // Within one set a repeated text would replace the earlier action and drop it from the state
    // checks. The map does not own the actions.
    QMap<QString, QAction*> map;
    for (const auto& row : ActionTable::menuRows())
        map.insert(QStringLiteral("M:") + (menu.*row.pAction)->text(), menu.*row.pAction);
    for (const auto& row : ActionTable::toolRows())
        map.insert(QStringLiteral("T:") + (tool.*row.pAction)->text(), tool.*row.pAction);
    return map;
}

// As sets, the lists are compared by membership; order and repeats do not matter.
QSet<QString> names(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

// A state's controls: plain widgets in place of the window's, and the actions of the table.
struct SStateFixture
{
    // Owns the actions. It is declared first and so destroyed last, after the states that point to
    // the actions.
    QObject parent;
    SMenuActions menu;
    SToolActions tool;
    QWidget window;
    // These have no parent widget, so isEnabled() tells what was set on the widget itself and not
    // what it inherits from a disabled window.
    QWidget openButton, saveButton, statusBar, panel, strip;
    QSlider slider;
    ControlStates states;
    QMap<QString, QAction*> actions;

    // The actions are created first, because setControls receives the two sets and byName reads
    // the text of each action.
    SStateFixture()
    {
        ActionTable::create(menu, &parent);
        ActionTable::create(tool, &parent);
        // The list is positional, and several entries are plain QWidget pointers: swapping
        // openButton and saveButton would still compile.
        states.setControls({&window, &openButton, &saveButton, &slider, &statusBar, &panel, &strip, &menu, &tool});
        // Both limits differ from the window's 640 x 480, so otherControls can tell a frozen size
        // from a restored one.
        states.setWindowSizeLimits(QSize(300, 200), QSize(2000, 1500));
        window.resize(640, 480);
        actions = byName(menu, tool);
    }

    // Gives the actions a uniform start, so that a difference afterwards comes from the state
    // applied. The plain widgets are not touched.
    void setAll(bool bEnabled)
    {
        for (QAction* pAction : std::as_const(actions))
            pAction->setEnabled(bEnabled);
    }

    // The two actions made invisible are left out: Qt reports an invisible action as
    // disabled, and the states change only their visibility.
    QSet<QString> withEnabled(bool bEnabled) const
    {
        // Gives the keys of the actions whose enabled flag equals bEnabled. The two exceptions are
        // recognised by pointer, so a changed text does not bring them back in.
        QSet<QString> set;
        for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
            if (it.value() == tool.pShowFullScreen || it.value() == tool.pClearHdrAll)
                continue;
            if (it.value()->isEnabled() == bEnabled)
                set.insert(it.key());
        }
        return set;
    }
};

} // namespace

// Qt Test runs the private slots as tests and calls controlStates once for each row that
// controlStates_data adds.
class TestActionTable : public QObject
{
    Q_OBJECT

private slots:
    void rowsAsListed()
    {
        QObject parent;
        SMenuActions menu;
        SToolActions tool;
        ActionTable::create(menu, &parent);
        ActionTable::create(tool, &parent);
        checkRows(ActionTable::menuRows(), menu, expectedMenu());
        checkRows(ActionTable::toolRows(), tool, expectedTool());
        // With 19 menu and 29 tool entries this expects 48 children. It catches an action that was
        // created without a row, or one that was not given the parent.
        QCOMPARE(parent.findChildren<QAction*>().size(), expectedMenu().size() + expectedTool().size());
    }

    // Every slot of the table is one of the window's that triggered(bool) can call.
    void slotsExist()
    {
        // The static meta-object is enough for the look-up, so no window has to be built.
        const QMetaObject& window = CMainWindow::staticMetaObject;
        const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
        QStringList slotNames;
        for (const auto& row : ActionTable::menuRows())
            slotNames << QString::fromLatin1(row.pSlot ? row.pSlot : "");
        for (const auto& row : ActionTable::toolRows())
            slotNames << QString::fromLatin1(row.pSlot ? row.pSlot : "");
        for (const QString& sSlot : std::as_const(slotNames)) {
            if (sSlot.isEmpty())
                continue;
            // The signature is normalised because the look-up compares text. The index also counts
            // inherited methods, which is what method(i) expects.
            const int i = window.indexOfSlot(QMetaObject::normalizedSignature(qPrintable(sSlot)).constData());
            QVERIFY2(i >= 0, qPrintable(sSlot));
            // A slot may take fewer arguments than the signal: onUndo() and onComparewithSrc(bool)
            // both fit triggered(bool).
            QVERIFY2(QMetaObject::checkConnectArgs(triggered, window.method(i)), qPrintable(sSlot));
        }
        // A receiver without the slots is refused (and says so on the warning channel).
        QObject parent;
        // The menu set is used because its rows all name a slot; some tool rows do not, and the
        // message below needs one.
        SMenuActions menu;
        ActionTable::create(menu, &parent);
        for (const auto& row : ActionTable::menuRows()) {
            // An announced message that does not arrive fails the test, so connectSlots has to
            // warn for every menu row and not stop at the first missing slot. For "Undo" the text
            // is: QObject has no slot onUndo() for "Undo".
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("QObject has no slot %1 for \"%2\"")
                                                .arg(QLatin1String(row.pSlot), QLatin1String(row.pText))));
        }
        QVERIFY(!ActionTable::connectSlots(menu, &parent));
    }

    // Which actions each state switches off (from everything on) and on (from everything
    // off); actions a state does not name keep what they had.
    void controlStates_data()
    {
        // A small script that controlStates reads: the first word picks the call, and "undo" and a
        // final "1" set its arguments.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("switchedOff");
        QTest::addColumn<QStringList>("switchedOn");
        // The menu's Refresh, Save, Undo and Redo are absent, so busy must leave them as they
        // were, although their toolbar twins go off.
        const QStringList busyOff{"M:Open a File", "M:Export", "M:Rotate (Clockwise)", "M:Rotate (Counter-Clockwise)",
                                  "M:Fit to Window Size", "M:Original Size", "T:Open a File", "T:Open a Folder",
                                  "T:Refresh", "T:Save", "T:Save As", "T:Add Files", "T:Rotate (Clockwise)",
                                  "T:Rotate (Counter-Clockwise)", "T:Undo", "T:Redo", "T:Previous image",
                                  "T:Next image", "T:Settings", "T:Fit to Window Size", "T:1:1", "T:Zoom in",
                                  "T:Zoom out", "T:Compare SrcImage"};
        QTest::newRow("busy") << "busy" << (busyOff + QStringList{"T:Compare"}) << QStringList();
        // With 1 as argument Compare is switched on even from off, not merely spared.
        QTest::newRow("busy, compare mode") << "busy 1" << busyOff << QStringList{"T:Compare"};
        // What both ready rows share. Undo, Redo and the two navigation actions depend on the
        // arguments, so the rows add them.
        const QStringList readyOn{"T:", "T:Add Files", "T:Add Net Image", "T:Save", "T:Save As", "T:Open a File",
                                  "T:Open a Folder", "T:Refresh", "T:Rotate (Clockwise)",
                                  "T:Rotate (Counter-Clockwise)", "T:Settings", "T:Fit to Window Size", "T:1:1",
                                  "T:Zoom in", "T:Zoom out", "T:Compare SrcImage", "T:Flickr", "T:Facebook",
                                  "M:Export", "M:Open a File", "M:Open a Folder", "M:Rotate (Clockwise)",
                                  "M:Rotate (Counter-Clockwise)", "M:Fit to Window Size", "M:Original Size",
                                  "T:Compare", "T:Show or Hide thumbnails"};
        QTest::newRow("ready, no undo") << "ready" << QStringList{"T:Undo", "T:Redo"}
                                        << (readyOn + QStringList{"T:Previous image", "T:Next image"});
        // Runs ready(NavPreviousOnly, true, false): Undo and Previous come on, Next and Redo go
        // off.
        QTest::newRow("ready, undo, last picture")
            << "ready undo 1" << QStringList{"T:Redo", "T:Next image"}
            << (readyOn + QStringList{"T:Undo", "T:Previous image"});
        // Add Files and the navigation actions are in neither list, so this state must not touch
        // them.
        QTest::newRow("no picture") << "no picture"
                                    << QStringList{"T:Refresh", "T:Compare", "T:Save", "T:Save As",
                                                   "T:Rotate (Clockwise)", "T:Rotate (Counter-Clockwise)", "T:Undo",
                                                   "T:Redo", "T:Fit to Window Size", "T:1:1", "T:Zoom in",
                                                   "T:Zoom out", "T:Compare SrcImage", "M:Export"}
                                    << QStringList{"T:Add Net Image", "T:Open a File", "T:Open a Folder"};
    }

    void controlStates()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, switchedOff);
        QFETCH(QStringList, switchedOn);
        SStateFixture f;
        // "busy 1" becomes busy(1), and "ready undo 1" becomes ready(NavPreviousOnly, true,
        // false). Text that starts with neither word falls through to noPicture, so a misspelt
        // state would run that one.
        auto apply = [&] {
            if (state.startsWith(QLatin1String("busy")))
                f.states.busy(state.endsWith(QLatin1String("1")) ? 1 : 0);
            else if (state.startsWith(QLatin1String("ready")))
                f.states.ready(state.endsWith(QLatin1String("1")) ? PictureStrip::NavPreviousOnly
                                                                   : PictureStrip::NavBoth,
                               state.contains(QLatin1String("undo")), false);
            else
                f.states.noPicture();
        };
        // From everything on, what is disabled afterwards is what the state switched off; the
        // second pass finds what it switches on. An action in neither list must stay on in the
        // first pass and off in the second, which proves that the state leaves it alone.
        f.setAll(true);
        apply();
        QCOMPARE(f.withEnabled(false), names(switchedOff));
        f.setAll(false);
        apply();
        QCOMPARE(f.withEnabled(true), names(switchedOn));
    }

    // The other controls: busy freezes the window's size and turns off what starts work;
    // ready gives both back; without a picture there is nothing to save or zoom.
    void otherControls()
    {
        SStateFixture f;
        f.states.busy(0);
        // Equal minimum and maximum sizes pin the window at the 640 x 480 it had when busy was
        // called.
        QCOMPARE(f.window.minimumSize(), QSize(640, 480));
        QCOMPARE(f.window.maximumSize(), QSize(640, 480));
        // The cast gives the braced list one element type; without it the slider's pointer differs
        // from the others and the type cannot be deduced.
        for (QWidget* pWidget : {&f.openButton, &f.saveButton, static_cast<QWidget*>(&f.slider), &f.panel, &f.strip})
            QVERIFY(!pWidget->isEnabled());
        QVERIFY(!f.tool.pShowFullScreen->isVisible());
        QVERIFY(!f.tool.pClearHdrAll->isVisible());
        // Switched off by hand, because a widget starts enabled and the check after ready would
        // otherwise pass without ready doing anything.
        f.statusBar.setEnabled(false);
        f.states.ready(PictureStrip::NavBoth, false, false);
        // These are the limits given to setWindowSizeLimits, not the ones a plain widget starts
        // with.
        QCOMPARE(f.window.minimumSize(), QSize(300, 200));
        QCOMPARE(f.window.maximumSize(), QSize(2000, 1500));
        for (QWidget* pWidget : {&f.openButton, &f.saveButton, static_cast<QWidget*>(&f.slider), &f.panel, &f.strip,
                                 &f.statusBar})
            QVERIFY(pWidget->isEnabled());
        QVERIFY(f.tool.pShowFullScreen->isVisible());
        QVERIFY(!f.tool.pClearHdrAll->isVisible());
        // Follows ready, which has just enabled all three controls, so the slider and the save
        // button can only be off through this call.
        f.states.noPicture();
        QVERIFY(!f.slider.isEnabled());
        QVERIFY(!f.saveButton.isEnabled());
        QVERIFY(f.openButton.isEnabled());
    }
};

// Creates a QApplication, which the fixture's widgets need.
QTEST_MAIN(TestActionTable)
#include "test_action_table.moc"
