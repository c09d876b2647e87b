/*
 * Two arrow buttons are children of the scroll area itself, not of its content, so they stay put
 * while the row moves. Pressing one starts a repeating timer, and each timeout emits moveLeft or
 * moveRight; the row is not moved here, that is left to whoever receives the signal. Wheel turns
 * take another path: they go straight to the horizontal scroll bar and set a flag that stays set
 * until setWheelFlag() clears it.
 */
#include "mainwindow/CScrollArea.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

// Fills one template three times, for the plain, hover and pressed states. sName must equal the
// button's object name, or the id selector matches nothing.
static QString arrowStyle(const QString& sName, const QString& sPicture)
{
    const QString sRule = QStringLiteral("QPushButton#%1%2{border:0px;width:46px;height:46px;background-image:url(:/res/umbrix/Images/BottomThumnail/%3_%4.png);}");
    return sRule.arg(sName, QString(), sPicture, QStringLiteral("default"))
        + sRule.arg(sName, QStringLiteral(":hover"), sPicture, QStringLiteral("hover"))
        + sRule.arg(sName, QStringLiteral(":pressed"), sPicture, QStringLiteral("pressed"));
}

CScrollArea::CScrollArea(QWidget* pParent)
    : QScrollArea(pParent)
{
    m_pLeftBtn = new QPushButton(this);
    m_pLeftBtn->setObjectName(QStringLiteral("m_pLeftBtn"));
    m_pLeftBtn->setFixedSize(46, 46);
    m_pLeftBtn->move(48, 15);
    m_pLeftBtn->setStyleSheet(arrowStyle(QStringLiteral("m_pLeftBtn"), QStringLiteral("moveleft")));
    m_pRightBtn = new QPushButton(this);
    m_pRightBtn->setObjectName(QStringLiteral("m_pRightBtn"));
    m_pRightBtn->setFixedSize(46, 46);
    // 95 is the button's 46 pixels plus a gap of 49: at width 1000 it covers x 905 to 950. The
    // position is not tied to the width, so updateButtonPos() must follow each resize.
    m_pRightBtn->move(width() - 95, 15);
    m_pRightBtn->setStyleSheet(arrowStyle(QStringLiteral("m_pRightBtn"), QStringLiteral("moveright")));

    m_pLeftTimer = new QTimer(this);
    m_pLeftTimer->setInterval(100);
    m_pRightTimer = new QTimer(this);
    m_pRightTimer->setInterval(100);
    connect(m_pLeftTimer, &QTimer::timeout, this, &CScrollArea::moveLeftTimerLoop);
    connect(m_pRightTimer, &QTimer::timeout, this, &CScrollArea::moveRightTimerLoop);
    // Bound to pressed, not clicked, so that the timer runs while the button is held. The first
    // signal comes a full interval later; a shorter press emits nothing.
    connect(m_pLeftBtn, &QPushButton::pressed, this, &CScrollArea::onLeftBtnClicked);
    connect(m_pRightBtn, &QPushButton::pressed, this, &CScrollArea::onRightBtnClicked);
    connect(m_pLeftBtn, &QPushButton::released, this, &CScrollArea::onCloseMove);
    connect(m_pRightBtn, &QPushButton::released, this, &CScrollArea::onCloseMove);
}

void CScrollArea::updateButtonPos()
{
    m_pRightBtn->move(width() - 95, 15);
}

void CScrollArea::setButtonsVisible(bool bVisible)
{
    // This overrides what setLeftEnabled() and setRightEnabled() set before, so call those after
    // showing the arrows.
    m_pLeftBtn->setEnabled(bVisible);
    m_pRightBtn->setEnabled(bVisible);
    m_pLeftBtn->setVisible(bVisible);
    m_pRightBtn->setVisible(bVisible);
}

void CScrollArea::setLeftEnabled(bool bEnabled)
{
    m_pLeftBtn->setEnabled(bEnabled);
}

void CScrollArea::setRightEnabled(bool bEnabled)
{
    m_pRightBtn->setEnabled(bEnabled);
}

void CScrollArea::onLeftBtnClicked()
{
    m_pLeftTimer->start();
}

void CScrollArea::onRightBtnClicked()
{
    m_pRightTimer->start();
}

void CScrollArea::moveLeftTimerLoop()
{
    emit moveLeft();
}

void CScrollArea::moveRightTimerLoop()
{
    emit moveRight();
}

void CScrollArea::onCloseMove()
{
    m_pLeftTimer->stop();
    m_pRightTimer->stop();
}

void CScrollArea::wheelEvent(QWheelEvent* pEvent)
{
    static_cast<QObject*>(horizontalScrollBar())->event(pEvent);
    m_bWheel = true;
    // Accepted whatever the scroll bar made of it, so a turn at the row's end does not pass on to
    // the parent widget.
    pEvent->accept();
}
