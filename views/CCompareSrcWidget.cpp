/*
 * Draws two pictures side by side for comparison, each shrunk to its half of the view and set
 * against the middle. A resize recomputes the halves, and each paint derives the target rectangles
 * from them and then places the captions by those targets. Null pictures and a view too narrow to
 * divide lead to null targets, which hide the captions.
 */
#include "views/CCompareSrcWidget.h"

#include <QPainter>

#include <algorithm>

namespace {

// Shrinks but never enlarges, keeping the proportions: an 800 x 600 picture in a 380 x 500 half
// becomes 380 x 285. A null picture comes back null.
QImage fitInto(const QImage& img, const QRect& rect)
{
    if (rect.isEmpty())
        return QImage();
    if (img.width() > rect.width() || img.height() > rect.height())
        return img.scaled(rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

} // namespace

CCompareSrcWidget::CCompareSrcWidget(QWidget* pParent)
    : QWidget(pParent)
{
    // No window flags: inside the main window's layout the view is a child, and under Qt 6
    // a window flag would keep it a separate top-level window.
    setupUi(this);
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

// A 1000 x 600 view gives halves 480 wide, the left starting at x 21 and the right at x 501. At a
// width of 41 or less both halves are empty, and fitInto then returns no picture.
void CCompareSrcWidget::halvesOf(const QSize& view, QRect* pLeft, QRect* pRight)
{
    // Narrower than the margins: nothing to draw into rather than halves of negative width.
    const int iHalf = std::max(0, int((view.width() - 40) * 0.5));
    const int iHeight = iHalf > 0 ? view.height() : 0;
    *pLeft = QRect(21, 0, iHalf, iHeight);
    *pRight = QRect(iHalf + 21, 0, iHalf, iHeight);
}

// Right-aligned with a 3 pixel gap and centred in height. In the left half of a 1000 x 600 view, a
// 480 x 300 picture lands at x 21 + 480 - 480 - 3 = 18 and y 150.
QRect CCompareSrcWidget::beforeTargetIn(const QRect& left, const QSize& picture)
{
    return QRect(left.x() + left.width() - picture.width() - 3,
                 left.y() + int((left.height() - picture.height()) * 0.5), picture.width(), picture.height());
}

// Mirrors beforeTargetIn: the picture starts 3 pixels into the right half, which leaves 6 pixels
// between the two pictures.
QRect CCompareSrcWidget::afterTargetIn(const QRect& right, const QSize& picture)
{
    return QRect(right.x() + 3, right.y() + int((right.height() - picture.height()) * 0.5), picture.width(),
                 picture.height());
}

void CCompareSrcWidget::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    m_viewSize = size();
    halvesOf(m_viewSize, &m_leftRect, &m_rightRect);
    repaint();
}

void CCompareSrcWidget::paintEvent(QPaintEvent* pEvent)
{
    if (!isVisible()) {
        QWidget::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect view(QPoint(0, 0), m_viewSize);
    painter.setClipRect(view);
    painter.fillRect(view, QColor(52, 52, 52));
    const QImage before = fitInto(m_before, m_leftRect);
    const QImage after = fitInto(m_after, m_rightRect);
    // Kept in members because placeCaptions reads them at the end of the same paint; a missing
    // picture resets its target to null.
    m_beforeTarget = before.isNull() ? QRect() : beforeTargetIn(m_leftRect, before.size());
    m_afterTarget = after.isNull() ? QRect() : afterTargetIn(m_rightRect, after.size());
    if (!before.isNull())
        painter.drawImage(m_beforeTarget, before);
    if (!after.isNull())
        painter.drawImage(m_afterTarget, after);
    placeCaptions();
}

void CCompareSrcWidget::placeCaptions()
{
    lblpreInfo->setVisible(!m_beforeTarget.isNull());
    lblAfterInfo->setVisible(!m_afterTarget.isNull());
    // The caption hangs from the picture's bottom right corner: a 480 x 300 target at (18, 150)
    // puts it at (421, 422).
    if (!m_beforeTarget.isNull())
        lblpreInfo->move(m_beforeTarget.x() + m_beforeTarget.width() - 77,
                         m_beforeTarget.y() + m_beforeTarget.height() - 28);
    if (!m_afterTarget.isNull())
        lblAfterInfo->move(-3, m_afterTarget.y() + m_afterTarget.height() - 28);
}

void CCompareSrcWidget::enterEvent(QEnterEvent* pEvent)
{
    QWidget::enterEvent(pEvent);
    setCursor(Qt::OpenHandCursor);
}
