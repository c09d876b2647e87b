#include "mainwindow/SaveFlow.h"

bool SaveFlow::ask(int iAction, QObject* pSender)
{
    if (m_close == CloseConfirmed)
        m_close = CloseOpen;
    // A close that waited for a job can come back while the question is up (its answer
    // arrives in the question's own event loop).
    if (m_state == Asking)
        return false;
    m_iAction = iAction;
    m_pSender = pSender;
    m_state = Asking;
    return true;
}

void SaveFlow::answeredYes()
{
    if (m_state == Asking)
        m_state = AwaitingSave;
}

void SaveFlow::answeredNo()
{
    if (m_state != Asking)
        return;
    m_state = Idle;
    if (m_iAction == PendingClose)
        m_close = CloseConfirmed;
}

void SaveFlow::cancelled()
{
    if (m_state == Asking)
        m_state = Idle;
}

void SaveFlow::saveStarted()
{
    m_state = m_state == AwaitingSave ? SavingForAction : Saving;
}

void SaveFlow::saveNotStarted()
{
    if (m_state == AwaitingSave)
        m_state = Idle;
}

bool SaveFlow::saveFinished(bool bOK)
{
    const bool bRun = bOK && m_state == SavingForAction;
    // One question, one action: a later save from the save button runs nothing, and a
    // failed save drops the action, which would lose the edits that were not saved.
    m_state = Idle;
    return bRun;
}

void SaveFlow::dropPendingAction()
{
    if (m_state == AwaitingSave)
        m_state = Idle;
    else if (m_state == SavingForAction)
        m_state = Saving;
}

SaveFlow::ECloseStep SaveFlow::closeWhileRunning(bool bIconLoading, bool bImporting)
{
    if (bIconLoading) {
        m_close = CloseAfterIcons;
        return WaitForIcons;
    }
    if (bImporting) {
        m_close = CloseAfterImport;
        return WaitForImport;
    }
    return CloseNow;
}

SaveFlow::EIconsAnswered SaveFlow::iconsAnswered(bool bImporting)
{
    if (m_close != CloseAfterIcons)
        return NoCloseWaiting;
    if (bImporting) {
        m_close = CloseAfterImport;
        return CloseCancelsImport;
    }
    m_close = CloseOpen;
    return CloseAgain;
}

bool SaveFlow::importAnswered()
{
    if (m_close != CloseAfterImport)
        return false;
    m_close = CloseOpen;
    return true;
}
