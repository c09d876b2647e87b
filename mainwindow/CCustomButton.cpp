/*
 * Swaps two pairs of style sheets as the pointer comes and goes, then hands the event to
 * QPushButton so that its own hover handling still runs.
 */
#include "mainwindow/CCustomButton.h"

#include <QEnterEvent>

CCustomButton::CCustomButton(QWidget* pParent)
    : QPushButton(pParent)
{
}

void CCustomButton::applyStyles(QWidget* pWidget, const QString& widgetStyle, const QString& buttonStyle)
{
    // The QPointer reads null once the buddy is deleted.
    if (pWidget)
        pWidget->setStyleSheet(widgetStyle);
    setStyleSheet(buttonStyle);
}

void CCustomButton::enterEvent(QEnterEvent* pEvent)
{
    if (isEnabled())
        applyStyles(m_pBuddy, m_sBuddyHoverStyle, m_sHoverStyle);
    QPushButton::enterEvent(pEvent);
}

void CCustomButton::leaveEvent(QEvent* pEvent)
{
    if (isEnabled() && m_bRestoreOnLeave)
        applyStyles(m_pBuddy, m_sBuddyNormalStyle, m_sNormalStyle);
    QPushButton::leaveEvent(pEvent);
}
