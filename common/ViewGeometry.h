#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>

// Where a picture lies in a picture view: the view's and the picture's sizes, the zoom, the
// view point on which the picture's centre is drawn (the centre point), the view position
// of the zoomed picture's top-left corner (the origin) and the offset of a pan drag still
// under way. A picture point p is drawn at pan + centre + (p - picture / 2) * zoom; view
// points map back to picture points through the origin. The views keep their own rules of
// when to place, zoom and pan; the arithmetic lives here once.
class ViewGeometry
{
public:
    // The zoom that shows the whole picture: 1.0 when it fits the view at its own size (or
    // when there is no picture or no view), otherwise fitRatio. No side effect.
    static double fitScale(const QSize& picture, const QSize& view);
    // The smaller of view width / picture width and view height / picture height.
    static double fitRatio(const QSizeF& picture, const QSizeF& view);
    double fitScale() const { return fitScale(m_picture, m_view); }

    void setViewSize(const QSize& view) { m_view = view; }
    QSize viewSize() const { return m_view; }
    void setPictureSize(const QSize& picture) { m_picture = picture; }
    QSize pictureSize() const { return m_picture; }

    double scale() const { return m_dScale; }
    QPointF centre() const { return m_centre; }
    QPoint origin() const { return m_origin; }
    QPoint panOffset() const { return m_pan; }

    // The unzoomed picture in the middle of the view: origin (view - picture) / 2 in whole
    // pixels and the centre point on the picture's centre. The zoom is not changed.
    void placeCentred();
    // A new zoom about the centre point; the origin follows it (updateOriginFromCentre).
    void setScale(double dScale);
    // origin = trunc(centre - picture * zoom / 2).
    void updateOriginFromCentre();
    // A new zoom with the picture in the middle of the view: the centre point as
    // placeCentred gives it, origin = trunc((view - picture * zoom) / 2).
    void setScaleCentred(double dScale);

    // The offset by which a pan drag moves the drawn picture while it lasts.
    void setPanOffset(const QPoint& offset) { m_pan = offset; }
    // Moves the picture for good: origin and centre point by delta.
    void moveBy(const QPoint& delta);
    // Whether the zoomed picture is wider or taller than the view.
    bool isPannable() const;

    // Picture coordinates to view coordinates, pan offset included (for painting).
    QTransform pictureToView() const;
    // Where the picture's (0, 0) is drawn.
    QPointF pictureOrigin() const;
    // A view position as a picture point: (position - origin) / zoom.
    QPointF viewToPicture(const QPointF& viewPos) const;
    // The view pixels that a picture rectangle covers, pan offset included.
    QRect viewRectOf(const QRect& pictureRect) const;

private:
    QSize m_view;
    QSize m_picture;
    double m_dScale = 1.0;
    QPointF m_centre;
    QPoint m_origin;
    QPoint m_pan;
};
