/*
 * Paints one fixed-size tile and turns mouse input into signals. The setters for picture and
 * pressed state and the enter and leave handlers only store a value and call update(); paintEvent
 * later draws the tile afresh from the stored members. Clicks change nothing in the tile itself:
 * they are emitted, and a receiver has to call back to alter its look.
 */
#include "mainwindow/ActionLabel.h"

#include <QMouseEvent>
#include <QPainter>

ActionLabel::ActionLabel(QWidget* pParent, QObject* pOwner, const QString& sToolTip, const QString& sText)
    : QLabel(pParent)
    , m_sToolTip(sToolTip)
    , m_sText(sText)
    , m_pOwner(pOwner)
{
    setFixedSize(70, 70);
    m_normalBack = QImage(QStringLiteral(":/res/umbrix/Images/ToolBar/thumbnailbackground.png"));
    m_hoverBack = QImage(QStringLiteral(":/res/umbrix/Images/ToolBar/thumbnailbackground_hover.png"));
    m_pressBack = QImage(QStringLiteral(":/res/umbrix/Images/ToolBar/thumbnailbackground_press.png"));
    m_checkMark = QImage(QStringLiteral(":/res/umbrix/Images/ToolBar/gougou.png"));
    setToolTip(sToolTip);
}

void ActionLabel::setImage(const QImage& img, bool bLoaded)
{
    // The engine's pictures are valid only while its signal runs: keep a copy.
    m_image = img.copy();
    // A 200 x 100 picture becomes 50 x 25 and is drawn at x = (70 - 50) / 2 = 10, y = 45 / 2 - 2 =
    // 20. Smaller pictures are enlarged.
    m_thumbnail = m_image.isNull() ? QImage() : m_image.scaled(50, 50, Qt::KeepAspectRatio, Qt::FastTransformation);
    m_bLoaded = bLoaded;
    update();
}

void ActionLabel::setNormalState(bool bNormal)
{
    m_bNormal = bNormal;
    update();
}

namespace {
QSize g_dragViewSize;
}

void ActionLabel::setDragInfo(const QSet<ActionLabel*>& selection, int iCount, int iViewWidth, int iViewHeight)
{
    m_dragSelection = selection;
    m_iDragCount = iCount;
    g_dragViewSize = QSize(iViewWidth, iViewHeight);
}

QSize ActionLabel::dragViewSize()
{
    return g_dragViewSize;
}

void ActionLabel::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        emit pressClicked();
}

void ActionLabel::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // Without a call to the base class the event stays accepted, so the parent widget doesn't get
    // it.
    Q_UNUSED(pEvent);
}

void ActionLabel::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    Q_UNUSED(pEvent);
    // Qt sends a double click in place of the second press, so pressClicked() comes once before
    // this.
    emit doubleClicked();
}

void ActionLabel::mouseMoveEvent(QMouseEvent* pEvent)
{
    Q_UNUSED(pEvent);
}

void ActionLabel::enterEvent(QEnterEvent* pEvent)
{
    Q_UNUSED(pEvent);
    m_bHover = true;
    update();
}

void ActionLabel::leaveEvent(QEvent* pEvent)
{
    Q_UNUSED(pEvent);
    m_bHover = false;
    update();
}

void ActionLabel::paintEvent(QPaintEvent* pEvent)
{
    Q_UNUSED(pEvent);
    QPainter painter(this);
    if (m_bNormal)
        painter.drawImage(0, 0, m_bHover ? m_hoverBack : m_normalBack);
    else
        painter.drawImage(0, 0, m_pressBack);
    if (!m_thumbnail.isNull())
        painter.drawImage((width() - m_thumbnail.width()) / 2, (height() - m_thumbnail.height()) / 2 - 2, m_thumbnail);
    if (m_bChecked)
        painter.drawImage(width() - 45, 0, m_checkMark);
}
