/*
 * Builds and wires the window's two action sets from constant tables, so that an action's text,
 * shortcut, icon, starting state and slot stand in one row. create() walks a table, makes a
 * QAction per row and stores it through the row's member pointer in the caller's struct.
 * connectSlots() walks the same table again and finds each slot by name in the receiver's
 * meta-object, so it has to run after create() on the same struct. The last three columns of a row
 * are only data here: neither pass reads them.
 */
#include "mainwindow/ActionTable.h"

#include "mainwindow/MainWindowLog.h"

#include <QAction>
#include <QCoreApplication>
#include <QMetaMethod>

namespace ActionTable {

namespace {

// Both tables use these two combinations. Qt::CTRL stands for the Command key on macOS.
constexpr QKeyCombination kCtrlShiftO = Qt::CTRL | Qt::SHIFT | Qt::Key_O;
constexpr QKeyCombination kCtrlM = Qt::CTRL | Qt::Key_M;

// Shortcuts: a standard key sequence of the platform, or a key combination.
SShortcut none() { return SShortcut(); }
// The combination stays at its default, which sequence() would read as "no keys".
SShortcut standard(QKeySequence::StandardKey key) { return SShortcut{key, QKeyCombination()}; }
// UnknownKey makes sequence() pass over the standard key and use the combination.
SShortcut keys(QKeyCombination combination) { return SShortcut{QKeySequence::UnknownKey, combination}; }

// Actions ties the table to its struct: a row's member pointer can't name a field of the other
// set, as that wouldn't compile. A field without a row keeps its null pointer, so a new action
// needs both. A second call would make new actions and overwrite the pointers, while the old
// actions live on as children of pParent.
template <typename Actions>
void createRows(const QList<SRow<Actions>>& rows, Actions& actions, QObject* pParent)
{
    for (const SRow<Actions>& row : rows) {
        // The context must match the one in QT_TRANSLATE_NOOP, or the lookup finds nothing and
        // translate() gives back the source text. A null pText, as in the pSetting row, gives an
        // empty text.
        const QString sText = row.pText ? QCoreApplication::translate("CMainWindow", row.pText) : QString();
        auto* pAction = new QAction(sText, pParent);
        const QKeySequence shortcut = row.shortcut.sequence();
        // Empty for none(), and also when the platform has no binding for the standard key.
        if (!shortcut.isEmpty())
            pAction->setShortcut(shortcut);
        // QLatin1String takes the bytes as Latin-1, so icon names in the table should stay plain
        // ASCII.
        if (row.pIcon)
            pAction->setIcon(QIcon(QStringLiteral(":/res/umbrix/Images/") + QLatin1String(row.pIcon)));
        // CreatedOn is 0 and can't be tested as a bit, so enabled means that CreatedOff is
        // missing. For pCompare, CreatedOff | Checkable is 3: 3 & 1 disables it, 3 & 2 makes it
        // checkable and 3 & 4 is 0, so it stays visible. pShowFullScreen has only Invisible and is
        // thus enabled but hidden.
        pAction->setEnabled(!(row.created & CreatedOff));
        if (row.created & Checkable)
            pAction->setCheckable(true);
        if (row.created & Invisible)
            pAction->setVisible(false);
        // The struct only borrows the pointer; the action belongs to pParent and is deleted with
        // it.
        actions.*row.pAction = pAction;
    }
}

// Goes on after a failure, so that one run logs every row that can't be connected. pReceiver must
// not be null. Each call adds connections, so a second one with the same receiver would run every
// slot twice per trigger.
template <typename Actions>
bool connectRows(const QList<SRow<Actions>>& rows, const Actions& actions, QObject* pReceiver)
{
    // The signal carries the checked state as a bool. Slots with an empty parameter list simply
    // don't receive it, while onComparewithSrc(bool) does.
    const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
    const QMetaObject* pMeta = pReceiver->metaObject();
    bool bAll = true;
    for (const SRow<Actions>& row : rows) {
        // Rows without a slot, such as pFlickr, are left unconnected and don't count as failures.
        if (!row.pSlot)
            continue;
        // The lookup compares signature text, so the name is normalized first. It finds only
        // methods that the receiver's class or a base declares as slots, and gives -1 otherwise.
        // The compiler can't check these names: renaming a slot in the window means changing its
        // rows too.
        const int iSlot = pMeta->indexOfSlot(QMetaObject::normalizedSignature(row.pSlot).constData());
        if (iSlot < 0 || !QObject::connect(actions.*row.pAction, triggered, pReceiver, pMeta->method(iSlot))) {
            qCWarning(lcMainWindow, "%s has no slot %s for \"%s\"", pMeta->className(), row.pSlot, row.pText);
            bAll = false;
        }
    }
    return bAll;
}

} // namespace

// The standard key wins when both members are set. A default SShortcut passes both tests and ends
// as an empty sequence.
QKeySequence SShortcut::sequence() const
{
    // A standard key may have several bindings on a platform; this constructor takes the first
    // one.
    if (standard != QKeySequence::UnknownKey)
        return QKeySequence(standard);
    // A default QKeyCombination holds Qt::Key_unknown, which here means that no combination was
    // given.
    if (!(keys == QKeyCombination()))
        return QKeySequence(keys);
    return QKeySequence();
}

// The texts are looked up in the window's translation context (written out in full so that
// lupdate finds them).

const QList<SRow<SMenuActions>>& menuRows()
{
    using A = SMenuActions;
    // action, text, shortcut, icon, created, slot; no picture, busy, ready
    static const QList<SRow<A>> rows{
        {&A::pAbout, QT_TRANSLATE_NOOP("CMainWindow", "About Gravelin"), none(), nullptr, CreatedOn, "onAboutZentari()", Keep, Keep, Keep},
        {&A::pOpenFile, QT_TRANSLATE_NOOP("CMainWindow", "Open a File"), standard(QKeySequence::Open), nullptr, CreatedOn, "onOpenFile()", Keep,
         Disable, Enable},
        {&A::pOpenDir, QT_TRANSLATE_NOOP("CMainWindow", "Open a Folder"), keys(kCtrlShiftO), nullptr, CreatedOn, "onOpenDir()", Keep, Keep, Enable},
        {&A::pRefresh, QT_TRANSLATE_NOOP("CMainWindow", "Refresh"), standard(QKeySequence::Refresh), nullptr, CreatedOff, "onFresh()", Keep, Keep,
         Keep},
        {&A::pSave, QT_TRANSLATE_NOOP("CMainWindow", "Save"), standard(QKeySequence::Save), nullptr, CreatedOff, "onsaveFile()", Keep, Keep, Keep},
        {&A::pExport, QT_TRANSLATE_NOOP("CMainWindow", "Export"), standard(QKeySequence::SaveAs), nullptr, CreatedOff, "onsaveFileAs()", Disable,
         Disable, Enable},
        {&A::pRotateClockwise, QT_TRANSLATE_NOOP("CMainWindow", "Rotate (Clockwise)"), none(), nullptr, CreatedOff, "onRotateClockwise()", Keep,
         Disable, Enable},
        {&A::pRotateCounterClockwise, QT_TRANSLATE_NOOP("CMainWindow", "Rotate (Counter-Clockwise)"), none(), nullptr, CreatedOff,
         "onRotateCounterClockwise()", Keep, Disable, Enable},
        {&A::pSwitch, QT_TRANSLATE_NOOP("CMainWindow", "Switch between original and processed images"), none(), nullptr, CreatedOff, "onSwitch()",
         Keep, Keep, Keep},
        {&A::pUndo, QT_TRANSLATE_NOOP("CMainWindow", "Undo"), standard(QKeySequence::Undo), nullptr, CreatedOff, "onUndo()", Keep, Keep, Keep},
        {&A::pRedo, QT_TRANSLATE_NOOP("CMainWindow", "Redo"), standard(QKeySequence::Redo), nullptr, CreatedOff, "onRedo()", Keep, Keep, Keep},
        {&A::pPreviousImage, QT_TRANSLATE_NOOP("CMainWindow", "Previous Image"), none(), nullptr, CreatedOff, "onPreviousImage()", Keep, Keep, Keep},
        {&A::pNextImage, QT_TRANSLATE_NOOP("CMainWindow", "Next Image"), none(), nullptr, CreatedOff, "onNextImage()", Keep, Keep, Keep},
        {&A::pZoom, QT_TRANSLATE_NOOP("CMainWindow", "Zoom"), none(), nullptr, CreatedOn, "onShowZoom()", Keep, Keep, Keep},
        {&A::pMinimize, QT_TRANSLATE_NOOP("CMainWindow", "Minimize"), keys(kCtrlM), nullptr, CreatedOn, "onShowMinimize()", Keep, Keep, Keep},
        {&A::pPreferences, QT_TRANSLATE_NOOP("CMainWindow", "Preferences..."), none(), nullptr, CreatedOn, "showSettings()", Keep, Keep, Keep},
        {&A::pHomePage, QT_TRANSLATE_NOOP("CMainWindow", "Visit Quorvex's Homepage"), none(), nullptr, CreatedOn, "onHomePage()", Keep, Keep, Keep},
        {&A::pFit, QT_TRANSLATE_NOOP("CMainWindow", "Fit to Window Size"), none(), nullptr, CreatedOff, "onZoomFit()", Keep, Disable, Enable},
        {&A::pOriginalSize, QT_TRANSLATE_NOOP("CMainWindow", "Original Size"), none(), nullptr, CreatedOff, "onZoomOriginal()", Keep, Disable,
         Enable},
    };
    // The list is static, built on the first call and kept until the program ends, so callers may
    // hold the reference.
    return rows;
}

// Many rows name the same slot as their counterpart in the menu set, so either action leads to the
// same code in the window. The two rows can still differ in their effects: the menu's pUndo is
// Keep in all three states, while this one is disabled without a picture and when busy, and
// follows the Undo mirror when ready.
const QList<SRow<SToolActions>>& toolRows()
{
    using A = SToolActions;
    // action, text, shortcut, icon, created, slot; no picture, busy, ready
    static const QList<SRow<A>> rows{
        {&A::pSetting, nullptr, none(), "ToolBar/setting.png", CreatedOn, "showSettings()", Keep, Keep, Enable},
        {&A::pOpenFile, QT_TRANSLATE_NOOP("CMainWindow", "Open a File"), standard(QKeySequence::Open), "ToolBar/openOneImage.png", CreatedOn,
         "onOpenFile()", Enable, Disable, Enable},
        {&A::pOpenDir, QT_TRANSLATE_NOOP("CMainWindow", "Open a Folder"), keys(kCtrlShiftO), "ToolBar/opendir.png", CreatedOn, "onOpenDir()", Enable,
         Disable, Enable},
        {&A::pAddFiles, QT_TRANSLATE_NOOP("CMainWindow", "Add Files"), none(), "ToolBar/addImage.png", CreatedOn, "onAddFiles()", Keep, Disable,
         Enable},
        {&A::pAddNetImage, QT_TRANSLATE_NOOP("CMainWindow", "Add Net Image"), none(), "ToolBar/opennetimage.png", CreatedOn, nullptr, Enable, Keep,
         Enable},
        {&A::pRefresh, QT_TRANSLATE_NOOP("CMainWindow", "Refresh"), standard(QKeySequence::Refresh), "ToolBar/fresh.png", CreatedOff, "onFresh()",
         Disable, Disable, Enable},
        {&A::pSave, QT_TRANSLATE_NOOP("CMainWindow", "Save"), standard(QKeySequence::Save), "ToolBar/filesave.png", CreatedOff, "onsaveFile()",
         Disable, Disable, Enable},
        {&A::pSaveAs, QT_TRANSLATE_NOOP("CMainWindow", "Save As"), standard(QKeySequence::SaveAs), "ToolBar/filesaveas.png", CreatedOff,
         "onsaveFileAs()", Disable, Disable, Enable},
        {&A::pRotateClockwise, QT_TRANSLATE_NOOP("CMainWindow", "Rotate (Clockwise)"), none(), "Statusbar/rotateclockwise.png", CreatedOff,
         "onRotateClockwise()", Disable, Disable, Enable},
        {&A::pRotateCounterClockwise, QT_TRANSLATE_NOOP("CMainWindow", "Rotate (Counter-Clockwise)"), none(), "Statusbar/rotatecounterclockwise.png",
         CreatedOff, "onRotateCounterClockwise()", Disable, Disable, Enable},
        {&A::pCompare, QT_TRANSLATE_NOOP("CMainWindow", "Compare"), none(), "Statusbar/compareSrc.png", CreatedOff | Checkable,
         "onComparewithSrc(bool)", Disable, CompareMode, Enable},
        {&A::pUndo, QT_TRANSLATE_NOOP("CMainWindow", "Undo"), standard(QKeySequence::Undo), "ToolBar/undo.png", CreatedOff, "onUndo()", Disable,
         Disable, UndoMirror},
        {&A::pRedo, QT_TRANSLATE_NOOP("CMainWindow", "Redo"), standard(QKeySequence::Redo), "ToolBar/redo.png", CreatedOff, "onRedo()", Disable,
         Disable, RedoMirror},
        {&A::pSettings, QT_TRANSLATE_NOOP("CMainWindow", "Settings"), none(), "ToolBar/about.png", CreatedOff, "showSettings()", Keep, Disable,
         Enable},
        {&A::pUserManual, QT_TRANSLATE_NOOP("CMainWindow", "User Manual"), none(), "ToolBar/about.png", CreatedOn, "onOpenUserManual()", Keep, Keep,
         Keep},
        {&A::pPreviousImage, QT_TRANSLATE_NOOP("CMainWindow", "Previous image"), none(), "ToolBar/status_previous.png", CreatedOff,
         "onPreviousImage()", Keep, Disable, NavPrevious},
        {&A::pNextImage, QT_TRANSLATE_NOOP("CMainWindow", "Next image"), none(), "ToolBar/status_next.png", CreatedOff, "onNextImage()", Keep,
         Disable, NavNext},
        {&A::pFit, QT_TRANSLATE_NOOP("CMainWindow", "Fit to Window Size"), none(), "Statusbar/fit.png", CreatedOff, "onZoomFit()", Disable, Disable,
         Enable},
        {&A::pOneToOne, QT_TRANSLATE_NOOP("CMainWindow", "1:1"), none(), "Statusbar/org.png", CreatedOff, "onZoomOriginal()", Disable, Disable,
         Enable},
        // "Zoom in" raises the zoom (with the magnifier's plus), "Zoom out" lowers it.
        {&A::pZoomIn, QT_TRANSLATE_NOOP("CMainWindow", "Zoom in"), none(), "ToolBar/maxsize.png", CreatedOn, "onMaxSize()", Disable, Disable, Enable},
        {&A::pZoomOut, QT_TRANSLATE_NOOP("CMainWindow", "Zoom out"), none(), "ToolBar/minsize.png", CreatedOn, "onMinSize()", Disable, Disable,
         Enable},
        {&A::pMaxSize, QT_TRANSLATE_NOOP("CMainWindow", "MaxSize"), keys(kCtrlM), "ToolBar/maxsize.png", CreatedOn, "onMaxSize()", Keep, Keep, Keep},
        {&A::pShowHideThumbnails, QT_TRANSLATE_NOOP("CMainWindow", "Show or Hide thumbnails"), none(), "ToolBar/HideIcon.png", CreatedOn,
         "onHideBottomWidget()", Keep, Keep, Enable},
        {&A::pFlickr, QT_TRANSLATE_NOOP("CMainWindow", "Flickr"), none(), "ToolBar/flickr_disabled.png", CreatedOff, nullptr, Keep, Keep, Enable},
        {&A::pFacebook, QT_TRANSLATE_NOOP("CMainWindow", "Facebook"), none(), "ToolBar/facebook_disabled.png", CreatedOff, nullptr, Keep, Keep,
         Enable},
        {&A::pResetAll, QT_TRANSLATE_NOOP("CMainWindow", "Reset All"), none(), nullptr, CreatedOn, "onResetAll()", Keep, Keep, Keep},
        {&A::pClearHdrAll, QT_TRANSLATE_NOOP("CMainWindow", "Clear HDR All"), none(), "ToolBar/clearAll.png", CreatedOff | Invisible, nullptr, Keep,
         Keep, Keep},
        {&A::pShowFullScreen, QT_TRANSLATE_NOOP("CMainWindow", "Show FullScreen"), none(), "ToolBar/fullScreenBrowser.png", Invisible, nullptr,
         Keep, Hide, Show},
        {&A::pCompareSrcImage, QT_TRANSLATE_NOOP("CMainWindow", "Compare SrcImage"), none(), "ToolBar/compareSrc.png", CreatedOff, nullptr, Disable,
         Disable, Enable},
    };
    // As in menuRows(), one shared list for the whole process; the order of its rows is the order
    // of creation.
    return rows;
}


// The struct's type picks the overload and with it the table, so a struct can't be filled from the
// wrong rows.
void create(SMenuActions& actions, QObject* pParent)
{
    createRows(menuRows(), actions, pParent);
}

void create(SToolActions& actions, QObject* pParent)
{
    createRows(toolRows(), actions, pParent);
}

// Works on the pointers that create() stored. A null action can't be connected and makes the
// result false.
bool connectSlots(const SMenuActions& actions, QObject* pReceiver)
{
    return connectRows(menuRows(), actions, pReceiver);
}

// False doesn't undo anything: the rows that did match stay connected.
bool connectSlots(const SToolActions& actions, QObject* pReceiver)
{
    return connectRows(toolRows(), actions, pReceiver);
}

} // namespace ActionTable
