#pragma once

#include <QObject>
#include <QPointer>

// The rules around saving, as one state machine: the save question asked before an action
// that would lose unsaved edits, the action it keeps pending, the save that runs, and the
// close that may wait for a running job. It knows no widget: the main window reports what
// happened (the answer, the save's start and end, the jobs that run) and does what the
// answers say.
//
// Saving: Idle -ask-> Asking -No/Cancel-> Idle
//                     Asking -Yes-> AwaitingSave -saveStarted-> SavingForAction
//                                   AwaitingSave -saveNotStarted-> Idle (the action is dropped)
//         Idle -saveStarted-> Saving (the save button alone)
//         Saving, SavingForAction -saveFinished-> Idle; the action runs after a good save
//         that came from "Yes", once.
// Closing: Open -"No" to the close question-> Confirmed (the close goes on now); a close
// that goes on while a thumbnail job or an import runs waits for it (AfterIcons,
// AfterImport) and is carried on by that job's answer.
class SaveFlow
{
public:
    // What the save question keeps pending, with the window's numbers.
    enum EPendingAction {
        PendingClose = 0,
        PendingChangeImage = 1,
        PendingRefresh = 2,
        PendingOpenFolder = 3,
        PendingOpenFile = 4,
        PendingNextImage = 5,
        PendingPreviousImage = 6,
        PendingNothing = 7,
        PendingLoadImageList = 8,
        PendingSelectiveColourPage = 9,
        PendingSplice = 10,
        // The selective-colour page reloads the canvas (its unsaved strokes were asked about).
        PendingReloadCanvas = 11
    };
    enum EState { Idle, Asking, AwaitingSave, Saving, SavingForAction };
    enum EClose { CloseOpen, CloseConfirmed, CloseAfterIcons, CloseAfterImport };
    // What a close that has got past the question does now.
    enum ECloseStep { CloseNow, WaitForIcons, WaitForImport };
    // What the answer of a thumbnail job does to a close that waited for it.
    enum EIconsAnswered { NoCloseWaiting, CloseCancelsImport, CloseAgain };

    EState state() const { return m_state; }
    EClose closeState() const { return m_close; }

    // The question: false while one is up already (it is answered first). Any "No" given
    // to an earlier question stops counting for a close.
    bool ask(int iAction, QObject* pSender);
    void answeredYes();
    void answeredNo();
    // Closed with its close button or Escape: nothing happens.
    void cancelled();
    int pendingAction() const { return m_iAction; }
    // The pressed image tile of action 1; null once that tile is gone.
    QObject* pendingSender() const { return m_pSender; }

    // The save: started (by "Yes" or by the save button), not started after "Yes" (its
    // dialog was cancelled), finished. saveFinished gives true when the pending action is
    // to run now.
    void saveStarted();
    void saveNotStarted();
    bool saveFinished(bool bOK);
    // A new working picture: no finished save runs an action asked for the old one.
    void dropPendingAction();
    bool isSaving() const { return m_state == Saving || m_state == SavingForAction; }
    bool isAsking() const { return m_state == Asking; }
    // No finished save is to run the pending action.
    bool noPendingAction() const { return m_state != AwaitingSave && m_state != SavingForAction; }

    // The plain Save reuses its path once it has saved; a new picture asks again.
    void setSavedOnce(bool bSaved) { m_bSavedOnce = bSaved; }
    bool savedOnce() const { return m_bSavedOnce; }

    // Closing, past the question (or without one): "No" was its answer.
    bool closeConfirmed() const { return m_close == CloseConfirmed; }
    // A close going on while the given jobs run waits for the first of them.
    ECloseStep closeWhileRunning(bool bIconLoading, bool bImporting);
    EIconsAnswered iconsAnswered(bool bImporting);
    // The import answered: true when a close waited for it and goes on now.
    bool importAnswered();
    bool closeAfterIcons() const { return m_close == CloseAfterIcons; }
    bool closeAfterImport() const { return m_close == CloseAfterImport; }

private:
    EState m_state = Idle;
    EClose m_close = CloseOpen;
    int m_iAction = PendingClose;
    QPointer<QObject> m_pSender;
    bool m_bSavedOnce = false;
};
