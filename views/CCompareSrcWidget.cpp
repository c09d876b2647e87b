#include "views/CCompareSrcWidget.h"

#include <QPainter>

CCompareSrcWidget::CCompareSrcWidget(QWidget* pParent)
    : QWidget(pParent, Qt::Window | Qt::FramelessWindowHint)
{
}

void CCompareSrcWidget::setCompareImages(const QImage& before, const QImage& after)
{
    m_before = before;
    m_after = after;
    repaint();
}

void CCompareSrcWidget::onUpdateCompareImage()
{
    repaint();
}

void CCompareSrcWidget::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    m_viewSize = size();
    const int iHalf = int((width() - 40) * 0.5);
    m_leftRect = QRect(21, 0, iHalf, height());
    m_rightRect = QRect(iHalf + 21, 0, iHalf, height());
    repaint();
}

static QImage fitInto(const QImage& img, const QRect& rect)
{
    if (img.width() > rect.width() || img.height() > rect.height())
        return img.scaled(rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

void CCompareSrcWidget::paintEvent(QPaintEvent* pEvent)
{
    if (!isVisible()) {
        QWidget::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRect(QPoint(0, 0), m_viewSize));
    painter.fillRect(QRect(QPoint(0, 0), m_viewSize), QColor(52, 52, 52));
    const QImage before = fitInto(m_before, m_leftRect);
    const QImage after = fitInto(m_after, m_rightRect);
    painter.drawImage(m_leftRect.x() + m_leftRect.width() - before.width() - 3,
                      m_leftRect.y() + int((m_leftRect.height() - before.height()) * 0.5), before);
    painter.drawImage(m_rightRect.x() + 3, m_rightRect.y() + int((m_rightRect.height() - after.height()) * 0.5), after);
}

void CCompareSrcWidget::enterEvent(QEnterEvent* pEvent)
{
    QWidget::enterEvent(pEvent);
    setCursor(Qt::OpenHandCursor);
}
