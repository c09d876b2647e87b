/*
 * Draws a 70 x 70 tile: the fitted picture in the middle and over it the frame for the chosen or
 * the unchosen state. setImage and setSelected change the state and ask for a repaint; a plain
 * left press is reported through pressClicked.
 */
#include "mainwindow/CEffectThumnail.h"

#include <QMouseEvent>
#include <QPainter>

CEffectThumnail::CEffectThumnail(QWidget* pParent, const QString& sSuffix, const QString& sClass, bool bFlag, int iTagType)
    : QLabel(pParent)
    , m_sSuffix(sSuffix)
    , m_sClass(sClass)
    , m_bFlag(bFlag)
{
    setFixedSize(70, 70);
    m_normalOverlay = QImage(QStringLiteral(":/res/umbrix/Images/BottomThumnail/default.png"));
    m_pressOverlay = QImage(QStringLiteral(":/res/umbrix/Images/BottomThumnail/press.png"));
    switch (iTagType) {
    case 1: m_tag = QImage(QStringLiteral(":/res/umbrix/Images/EffectTab/classicthumnailtag.png")); break;
    case 2: m_tag = QImage(QStringLiteral(":/res/umbrix/Images/EffectTab/hotthumnailtag.png")); break;
    case 3: m_tag = QImage(QStringLiteral(":/res/umbrix/Images/EffectTab/newthumnailtag.png")); break;
    default: break;
    }
}

void CEffectThumnail::setImage(const QImage& img)
{
    m_image = img;
    // The ratio is kept, so 500 x 250 becomes 66 x 33. A null picture leaves nothing to show, and
    // paintEvent then draws no frame either.
    m_shown = img.isNull() ? QImage() : img.scaled(66, 66, Qt::KeepAspectRatio, Qt::FastTransformation);
    update();
}

void CEffectThumnail::setSelected(bool bSelected)
{
    m_bSelected = bSelected;
    update();
}

void CEffectThumnail::mousePressEvent(QMouseEvent* pEvent)
{
    // A press with Ctrl, Shift or another modifier held emits nothing.
    if (pEvent->button() == Qt::LeftButton && pEvent->modifiers() == Qt::NoModifier)
        emit pressClicked();
}

void CEffectThumnail::enterEvent(QEnterEvent* pEvent)
{
    QLabel::enterEvent(pEvent);
    setToolTip(m_sToolTip);
}

void CEffectThumnail::paintEvent(QPaintEvent* pEvent)
{
    Q_UNUSED(pEvent);
    if (m_shown.isNull())
        return;
    QPainter painter(this);
    // A 66 x 33 picture is drawn at (2, 18).
    painter.drawImage((70 - m_shown.width()) / 2, (70 - m_shown.height()) / 2, m_shown);
    painter.drawImage(QRect(0, 0, width(), height()), m_bSelected ? m_pressOverlay : m_normalOverlay);
}
