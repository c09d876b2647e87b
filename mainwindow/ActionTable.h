#pragma once

#include <QKeySequence>
#include <QList>

class QAction;
class QObject;

// The window's actions: the menu set, which no widget carries, and the tool set, five of
// which the status tool bar carries.
struct SMenuActions
{
    QAction* pAbout = nullptr;
    QAction* pOpenFile = nullptr;
    QAction* pOpenDir = nullptr;
    QAction* pRefresh = nullptr;
    QAction* pSave = nullptr;
    QAction* pExport = nullptr;
    QAction* pRotateClockwise = nullptr;
    QAction* pRotateCounterClockwise = nullptr;
    QAction* pSwitch = nullptr;
    QAction* pUndo = nullptr;
    QAction* pRedo = nullptr;
    QAction* pPreviousImage = nullptr;
    QAction* pNextImage = nullptr;
    QAction* pZoom = nullptr;
    QAction* pMinimize = nullptr;
    QAction* pPreferences = nullptr;
    QAction* pHomePage = nullptr;
    QAction* pFit = nullptr;
    QAction* pOriginalSize = nullptr;
};

struct SToolActions
{
    QAction* pSetting = nullptr;
    QAction* pOpenFile = nullptr;
    QAction* pOpenDir = nullptr;
    QAction* pAddFiles = nullptr;
    QAction* pAddNetImage = nullptr;
    QAction* pRefresh = nullptr;
    QAction* pSave = nullptr;
    QAction* pSaveAs = nullptr;
    QAction* pRotateClockwise = nullptr;
    QAction* pRotateCounterClockwise = nullptr;
    QAction* pCompare = nullptr;
    QAction* pUndo = nullptr;
    QAction* pRedo = nullptr;
    QAction* pSettings = nullptr;
    QAction* pUserManual = nullptr;
    QAction* pPreviousImage = nullptr;
    QAction* pNextImage = nullptr;
    QAction* pFit = nullptr;
    QAction* pOneToOne = nullptr;
    QAction* pZoomIn = nullptr;
    QAction* pZoomOut = nullptr;
    QAction* pMaxSize = nullptr;
    QAction* pShowHideThumbnails = nullptr;
    QAction* pFlickr = nullptr;
    QAction* pFacebook = nullptr;
    QAction* pResetAll = nullptr;
    QAction* pClearHdrAll = nullptr;
    QAction* pShowFullScreen = nullptr;
    QAction* pCompareSrcImage = nullptr;
};

// One row per action, in the order the window creates them: text, shortcut, icon, state
// at creation, slot, and what each control state (no picture, busy, ready) does with it.
namespace ActionTable {

// The state an action is created in.
enum ECreated : unsigned { CreatedOn = 0, CreatedOff = 1, Checkable = 2, Invisible = 4 };

// What a control state does with an action.
enum EEffect : unsigned char {
    Keep,        // left as it is
    Enable,
    Disable,
    Show,        // made visible
    Hide,        // made invisible
    CompareMode, // enabled only in the busy state's compare mode (mode 1)
    UndoMirror,  // enabled as the window's Undo mirror says
    RedoMirror,
    NavPrevious, // enabled unless the navigation state leaves Previous image off (2, 3)
    NavNext      // enabled unless the navigation state leaves Next image off (1, 3)
};

struct SShortcut
{
    QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
    QKeyCombination keys = QKeyCombination();
    QKeySequence sequence() const;
};

template <typename Actions>
struct SRow
{
    QAction* Actions::*pAction;
    const char* pText;  // source text in the window's translation context; null: no text
    SShortcut shortcut;
    const char* pIcon;  // below ":/res/umbrix/Images/"; null: no icon
    unsigned created;   // ECreated flags
    const char* pSlot;  // the window's slot for triggered(bool); null: none
    EEffect noPicture;
    EEffect busy;
    EEffect ready;
};

const QList<SRow<SMenuActions>>& menuRows();
const QList<SRow<SToolActions>>& toolRows();

// Creates the actions of a set as children of pParent, with texts translated in the
// window's context.
void create(SMenuActions& actions, QObject* pParent);
void create(SToolActions& actions, QObject* pParent);
// Connects each action's triggered(bool) to its slot on pReceiver; false when a slot of
// the table is missing there.
bool connectSlots(const SMenuActions& actions, QObject* pReceiver);
bool connectSlots(const SToolActions& actions, QObject* pReceiver);

} // namespace ActionTable
