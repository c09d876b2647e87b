/*
 * Does the arithmetic that places, zooms and pans a picture in a view. The centre point and the
 * origin describe the same placement, so each change of zoom or position updates both or derives
 * the origin from the centre. Painting starts from the centre plus the pan offset, while mapping a
 * view point back uses the whole-pixel origin without the offset.
 */
#include "common/ViewGeometry.h"

#include <algorithm>

double ViewGeometry::fitScale(const QSize& picture, const QSize& view)
{
    if (picture.isEmpty() || view.isEmpty())
        return 1.0;
    if (picture.width() <= view.width() && picture.height() <= view.height())
        return 1.0;
    return fitRatio(QSizeF(picture), QSizeF(view));
}

double ViewGeometry::fitRatio(const QSizeF& picture, const QSizeF& view)
{
    // A 4000 x 3000 picture in an 800 x 800 view gives min(0.267, 0.2) = 0.2. Both picture sides
    // must be non-zero; fitScale sees to that before it calls.
    return std::min(view.height() / picture.height(), view.width() / picture.width());
}

void ViewGeometry::placeCentred()
{
    const int iLeft = (m_view.width() - m_picture.width()) / 2;
    const int iTop = (m_view.height() - m_picture.height()) / 2;
    m_origin = QPoint(iLeft, iTop);
    m_centre = QPointF(m_picture.width() / 2 + iLeft, m_picture.height() / 2 + iTop);
}

void ViewGeometry::setScale(double dScale)
{
    m_dScale = dScale;
    updateOriginFromCentre();
}

void ViewGeometry::updateOriginFromCentre()
{
    // The conversion to int cuts towards zero, so a picture larger than the view with its corner
    // at -10.5 gets the origin -10.
    m_origin = QPoint(int(m_centre.x() - m_picture.width() * m_dScale * 0.5),
                      int(m_centre.y() - m_picture.height() * m_dScale * 0.5));
}

void ViewGeometry::setScaleCentred(double dScale)
{
    m_dScale = dScale;
    const int iW = m_picture.width();
    const int iH = m_picture.height();
    m_centre = QPointF((m_view.width() - iW) / 2 + iW / 2, (m_view.height() - iH) / 2 + iH / 2);
    m_origin = QPoint(int((m_view.width() - iW * m_dScale) * 0.5), int((m_view.height() - iH * m_dScale) * 0.5));
}

void ViewGeometry::moveBy(const QPoint& delta)
{
    m_origin += delta;
    // The centre moves along with the origin, otherwise the next setScale would derive the origin
    // from the old centre and undo the move. The pan offset is left alone, so the caller has to
    // clear it when the drag ends.
    m_centre += QPointF(delta);
}

bool ViewGeometry::isPannable() const
{
    return m_picture.width() * m_dScale > m_view.width() || m_picture.height() * m_dScale > m_view.height();
}

QTransform ViewGeometry::pictureToView() const
{
    QTransform t;
    // QTransform applies the last call to a point first: the picture's middle goes to (0, 0), is
    // scaled there, and is then moved to the centre point.
    t.translate(m_pan.x() + m_centre.x(), m_pan.y() + m_centre.y());
    t.scale(m_dScale, m_dScale);
    t.translate(-m_picture.width() * 0.5, -m_picture.height() * 0.5);
    return t;
}

QPointF ViewGeometry::pictureOrigin() const
{
    const QPointF half(m_picture.width() * 0.5, m_picture.height() * 0.5);
    return QPointF(m_pan) + m_centre - half * m_dScale;
}

QPointF ViewGeometry::viewToPicture(const QPointF& viewPos) const
{
    return QPointF((viewPos.x() - m_origin.x()) / m_dScale, (viewPos.y() - m_origin.y()) / m_dScale);
}

QRect ViewGeometry::viewRectOf(const QRect& pictureRect) const
{
    const QPointF o = pictureOrigin();
    const QRectF r(o + QPointF(pictureRect.topLeft()) * m_dScale, QSizeF(pictureRect.size()) * m_dScale);
    // Rounds outwards, so view pixels that are only partly covered are included.
    return r.toAlignedRect();
}
