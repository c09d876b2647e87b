/*
 * Holds the geometry of the circle and line overlays, lets the mouse change it and sends each
 * change to the shift pipeline as a vector. A show call sets up the geometry; press then picks
 * what is dragged, move keeps the change in separate deltas and sends provisional vectors, and
 * release adds the deltas to the geometry and sends the result. Painting adds the same deltas, so
 * the overlay follows the pointer before anything is committed. The strength is not kept here but
 * read from the main window when a vector is built.
 */
#include "views/CTiltShiftOverlays.h"

#include "common/IMainWindow.h"
#include "views/ShiftPipeline.h"

#include <QLinearGradient>
#include <QLineF>
#include <QPainter>

using namespace TiltShift;

namespace {

// Every tilt-shift send carries this command id.
constexpr int kShiftCmdId = 1;

} // namespace

CTiltShiftOverlays::CTiltShiftOverlays(ITiltShiftView& view, IMainWindow* pMainWindow)
    : m_view(view)
    , m_pMainWindow(pMainWindow)
    , m_axisImage(QStringLiteral(":/res/umbrix/Images/TiltShift/shiftAxes.png"))
    , m_handleImage(QStringLiteral(":/res/umbrix/Images/TiltShift/shiftAxesDrag.png"))
{
}

int CTiltShiftOverlays::strength() const
{
    return m_pMainWindow ? m_pMainWindow->tiltShiftStrength() : 0;
}

// The overlays keep their points in the frame of the preview as it is shown, turned or not; a
// point passes through here on its way into a vector.
QPoint CTiltShiftOverlays::mapped(const QPoint& p) const
{
    const QSize frame = m_view.overlayFrame();
    return mapForRotation(p, m_view.rotation(), frame.width(), frame.height());
}

QPointF CTiltShiftOverlays::toPicture(const QPointF& viewPos) const
{
    return viewPoint(viewPos).picture();
}

SViewPoint CTiltShiftOverlays::viewPoint(const QPointF& viewPos) const
{
    SViewPoint p;
    p.view = viewPos;
    p.origin = m_view.pictureOrigin();
    // move divides by this zoom, so a zoom of zero or less is replaced by 1.
    p.dZoom = m_view.zoom() > 0 ? m_view.zoom() : 1.0;
    return p;
}

void CTiltShiftOverlays::send(const ShiftParamVector& vec, bool bSkipIfBusy)
{
    shiftPipeline()->setShiftPipeline(PID_SHIFT, vec, kShiftCmdId, bSkipIfBusy);
}

// The outer radius is not part of the call: m_iOuter serves hit testing and drawing. bStore is
// false during a drag, so the kept vector holds the last committed circle until release.
void CTiltShiftOverlays::sendCircle(int iStrength, const QPoint& centre, int iInner, bool bFinal, bool bSkipIfBusy,
                                    bool bStore)
{
    const ShiftParamVector vec = circleVector(iStrength, mapped(centre), iInner, m_iStyle, bFinal);
    send(vec, bSkipIfBusy);
    if (bStore) {
        for (int i = 0; i <= 5; ++i)
            m_stored[i] = vec[i];
    }
}

void CTiltShiftOverlays::sendLine(int iStrength, bool bFinal, bool bSkipIfBusy)
{
    const ShiftParamVector vec =
        lineVector(iStrength, mapped(m_shape.p1), mapped(m_shape.p2), m_iWidth + m_iWidthDelta, m_iStyle, bFinal);
    send(vec, bSkipIfBusy);
    m_stored[0] = vec[0];
    m_stored[1] = vec[1];
    // Kind and strength share elements 0 and 1 with the circle, but the line's elements 2 to 7 go
    // to 6 to 11, because the circle keeps its centre and radii in 2 to 5.
    for (int i = 2; i <= 7; ++i)
        m_stored[i + 4] = vec[i];
}

void CTiltShiftOverlays::sendLineTiltShiftParams(bool bFinal)
{
    // sendLine reads its axis points from m_shape, so the shape has to be computed first, with the
    // pending deltas included.
    m_shape = lineGeometry(m_lineCentre + m_dragDelta, m_iAngle, m_iWidth + m_iWidthDelta);
    sendLine(strength(), bFinal, true);
}

bool CTiltShiftOverlays::beginShow(bool bOn, bool& bMode, const ShiftParamVector& off)
{
    m_view.startOverlayWait();
    m_bVisible = bOn;
    if (!bOn) {
        bMode = false;
        // Sent as not skippable: if a busy pipeline dropped it, the blur would stay in the
        // preview.
        send(off, false);
        m_stored[0] = off[0];
        m_stored[1] = off[1];
        m_view.repaintView();
        return false;
    }
    if (m_pMainWindow)
        m_pMainWindow->setImageModified(true);
    // The other mode goes without its off vector: the new one replaces its blur.
    m_bCircle = m_bLine = false;
    // bMode refers to m_bCircle or m_bLine, so it has to be set after both are cleared.
    bMode = true;
    m_dragDelta = QPoint();
    return true;
}

void CTiltShiftOverlays::showCircleTiltShift(bool bOn)
{
    if (!beginShow(bOn, m_bCircle, circleOffShiftVector()))
        return;
    const QSize frame = m_view.overlayFrame();
    // The strength also shapes the circle's set-up, so the main window must report the new one
    // before this call.
    const int iStrength = strength();
    const SCircle circle = circleSetup(frame.width(), frame.height(), iStrength);
    m_circleCentre = circle.centre;
    m_iInner = circle.iInner;
    m_iOuter = circle.iOuter;
    m_iInnerDelta = m_iOuterDelta = 0;
    sendCircle(iStrength, m_circleCentre, m_iInner, true, true, true);
    m_view.repaintView();
}

void CTiltShiftOverlays::showLineTiltShift(bool bOn)
{
    if (!beginShow(bOn, m_bLine, lineOffShiftVector()))
        return;
    const QSize frame = m_view.overlayFrame();
    m_lineCentre = QPoint(frame.width() / 2, frame.height() / 2);
    m_iWidth = lineSetupWidth(frame.width(), frame.height());
    // The outer band is kept at three times the inner width, here and in release: a width of 40
    // gives 120.
    m_iOuterWidth = 3 * m_iWidth;
    m_iWidthDelta = 0;
    sendLineTiltShiftParams(true);
    m_view.repaintView();
}

void CTiltShiftOverlays::setTiltShiftStrength(int iStrength)
{
    m_view.startOverlayWait();
    m_bVisible = true;
    if (m_pMainWindow)
        m_pMainWindow->setImageModified(true);
    if (m_bCircle)
        sendCircle(iStrength, m_circleCentre, m_iInner, true, true, true);
    else if (m_bLine)
        sendLine(iStrength, true, true);
}

void CTiltShiftOverlays::setShiftStyle(int iStyle)
{
    // The vectors read m_iStyle, so it is stored before the active mode is sent again with its
    // strength unchanged.
    m_iStyle = iStyle;
    setTiltShiftStrength(strength());
    if (m_pMainWindow)
        m_pMainWindow->setImageModified(true);
}

void CTiltShiftOverlays::clearEffectParams()
{
    for (int i = 0; i <= 11; ++i)
        m_stored[i] = 0;
}

void CTiltShiftOverlays::switchOff()
{
    // The flags tell which off vector is needed, so it is sent before forget clears them.
    if (m_bCircle)
        send(circleOffShiftVector(), false);
    else if (m_bLine)
        send(lineOffShiftVector(), false);
    forget();
}

// Geometry, angle and style keep their values; the next show call computes a new centre and new
// sizes anyway.
void CTiltShiftOverlays::forget()
{
    m_bCircle = false;
    m_bLine = false;
    clearDragFlags();
    m_dragDelta = QPoint();
    clearEffectParams();
}

void CTiltShiftOverlays::clearDragFlags()
{
    m_bCircleMove = m_bOuterRim = m_bInnerRim = false;
    m_bLineMove = m_bRotate = m_bInnerBand = m_bOuterBand = false;
}

SCursor CTiltShiftOverlays::updateEffectCursor(const QPointF& viewPos) const
{
    if (m_bCircle)
        return circleHoverCursor(toPicture(viewPos), m_circleCentre, m_iInner, m_iOuter);
    if (m_bLine)
        return lineHoverCursor(viewPoint(viewPos), m_lineCentre, m_iAngle, m_shape.h1, m_shape.h2, m_iWidth,
                               m_iOuterWidth);
    return SCursor::of(Qt::ArrowCursor);
}

SCursor CTiltShiftOverlays::press(const QPointF& viewPos)
{
    // At most one flag is set per press. If none is, the drag that follows moves nothing.
    clearDragFlags();
    m_pressPos = viewPos;
    m_dragDelta = QPoint();
    SCursor cursor;
    if (m_bCircle) {
        const QPointF p = toPicture(viewPos);
        // A press beyond the outer circle and its tolerance hits nothing and leaves the default
        // cursor.
        if (QLineF(p, m_circleCentre).length() <= m_iOuter + kRimTolerance) {
            cursor = updateEffectCursor(viewPos);
            switch (circleHit(p, m_circleCentre, m_iInner, m_iOuter)) {
            case ECircleHit::Move: m_bCircleMove = true; break;
            case ECircleHit::InnerRim: m_bInnerRim = true; break;
            case ECircleHit::OuterRim: m_bOuterRim = true; break;
            case ECircleHit::None: break;
            }
        }
    } else if (m_bLine) {
        switch (lineHit(viewPoint(viewPos), m_lineCentre, m_iAngle, m_shape.h1, m_shape.h2, m_iWidth,
                        m_iOuterWidth)) {
        case ELineHit::Move: m_bLineMove = true; break;
        case ELineHit::Rotate: m_bRotate = true; break;
        case ELineHit::InnerBand: m_bInnerBand = true; break;
        case ELineHit::OuterBand: m_bOuterBand = true; break;
        case ELineHit::None: break;
        }
    }
    return cursor;
}

SCursor CTiltShiftOverlays::move(const QPointF& viewPos, bool bButtonHeld)
{
    if (!isActive())
        return SCursor::unchanged();
    if (!bButtonHeld)
        return updateEffectCursor(viewPos);
    const double dZoom = viewPoint(viewPos).dZoom;
    // Pointer movement is turned into whole picture pixels: from (100, 100) to (150, 80) at zoom
    // 0.5 gives (100, -40). It is measured from the press and not from the last move, so rounding
    // does not add up over a drag.
    m_dragDelta = QPoint(int((viewPos.x() - m_pressPos.x()) / dZoom), int((viewPos.y() - m_pressPos.y()) / dZoom));
    SCursor cursor;
    if (m_bRotate)
        cursor = turningCursor(m_iAngle);
    if (m_bCircle)
        dragCircleTiltShift(viewPos);
    else
        dragLineTiltShift(viewPos);
    m_view.repaintView();
    return cursor;
}

void CTiltShiftOverlays::dragCircleTiltShift(const QPointF& viewPos)
{
    if (m_bCircleMove) {
        m_dragDelta = clampMoveDelta(m_circleCentre, m_dragDelta, m_view.overlayFrame());
        // The committed centre stays as it is until release; only the vector and the painting use
        // the moved one.
        sendCircle(strength(), m_circleCentre + m_dragDelta, m_iInner, false, true, false);
    } else if (m_bOuterRim || m_bInnerRim) {
        // The change in distance from the centre since the press: pressed at 100 and now at 120
        // gives 20.
        const int n = int(QLineF(toPicture(viewPos), m_circleCentre).length())
                    - int(QLineF(toPicture(m_pressPos), m_circleCentre).length());
        const SRimDelta delta = circleRimDelta(m_bInnerRim, n, m_iInner, m_iOuter);
        m_iInnerDelta = delta.iInner;
        m_iOuterDelta = delta.iOuter;
        // paint adds m_dragDelta to the centre, so without this reset the circle would wander
        // while its radius is dragged.
        m_dragDelta = QPoint();
        sendCircle(strength(), m_circleCentre, m_iInner + m_iInnerDelta, false, true, false);
    } else {
        m_dragDelta = QPoint();
    }
}

void CTiltShiftOverlays::dragLineTiltShift(const QPointF& viewPos)
{
    if (m_bLineMove) {
        m_dragDelta = clampMoveDelta(m_lineCentre, m_dragDelta, m_view.overlayFrame());
        sendLineTiltShiftParams(false);
    } else if (m_bRotate) {
        // Turning changes m_iAngle directly instead of through a delta, so release has nothing to
        // add for it.
        int iAngle = m_iAngle;
        // Right on the centre the pointer names no angle: the line keeps its own.
        if (pointerAngle(toPicture(viewPos), m_lineCentre, &iAngle))
            m_iAngle = iAngle;
        m_dragDelta = QPoint();
        sendLineTiltShiftParams(false);
    } else if (m_bInnerBand || m_bOuterBand) {
        // Both distances are taken from the axis, at the pointer and at the press, so the band
        // follows how far the pointer has moved across the line.
        const double e1 = lineDistance(toPicture(viewPos), m_lineCentre, m_iAngle);
        const double e0 = lineDistance(toPicture(m_pressPos), m_lineCentre, m_iAngle);
        m_iWidthDelta = bandDelta(m_bInnerBand, e0, e1, m_iWidth);
        m_dragDelta = QPoint();
        sendLineTiltShiftParams(false);
    } else {
        m_dragDelta = QPoint();
    }
}

void CTiltShiftOverlays::release()
{
    if (m_bLine) {
        if (m_bLineMove) {
            // m_shape is not computed again: the last drag step already built it from this same
            // centre and width.
            m_lineCentre += m_dragDelta;
        } else if (m_bOuterBand || m_bInnerBand) {
            m_iWidth += m_iWidthDelta;
            m_iOuterWidth = 3 * m_iWidth;
        }
        m_bLineMove = m_bRotate = m_bInnerBand = m_bOuterBand = false;
        // Cleared before sending, because sendLine adds the delta to the width. With a width of 40
        // and a delta of 10 the width is now 50, and a leftover delta would send 60.
        m_iWidthDelta = 0;
        m_dragDelta = QPoint();
        // Not skippable, unlike the drag steps, so the resting position reaches the pipeline even
        // if it is busy.
        sendLine(strength(), false, false);
        if (m_pMainWindow)
            m_pMainWindow->setImageModified(true);
    }
    if (m_bCircle) {
        if (m_bCircleMove) {
            m_circleCentre += m_dragDelta;
        } else if (m_bInnerRim || m_bOuterRim) {
            // Both radii take their delta, since circleRimDelta gives one for each whichever rim
            // was dragged.
            m_iOuter += m_iOuterDelta;
            m_iInner += m_iInnerDelta;
        }
        m_bCircleMove = m_bInnerRim = m_bOuterRim = false;
        m_iOuterDelta = m_iInnerDelta = 0;
        m_dragDelta = QPoint();
        // Stores the vector as well, which the drag steps left out.
        sendCircle(strength(), m_circleCentre, m_iInner, false, false, true);
        if (m_pMainWindow)
            m_pMainWindow->setImageModified(true);
    }
    m_dragDelta = QPoint();
}

void CTiltShiftOverlays::paint(QPainter& painter) const
{
    if (!m_bVisible)
        return;
    if (m_bCircle) {
        painter.setPen(QPen(QColor(255, 255, 255, 255), 2));
        painter.setBrush(Qt::NoBrush);
        // Centre and radii are drawn with their pending deltas, which are zero outside a drag.
        const QPointF c = m_circleCentre + m_dragDelta;
        painter.drawEllipse(c, m_iOuter + m_iOuterDelta, m_iOuter + m_iOuterDelta);
        painter.drawEllipse(c, m_iInner + m_iInnerDelta, m_iInner + m_iInnerDelta);
    } else if (m_bLine) {
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(-7, -25, 7, -25);
        gradient.setColorAt(0, QColor(96, 96, 96, 125));
        gradient.setColorAt(0.5, QColor(220, 220, 220, 125));
        gradient.setColorAt(1, QColor(140, 140, 140, 125));
        const QBrush brush(gradient);
        painter.setBrush(brush);
        painter.setPen(QPen(brush, 8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(m_shape.h1, m_shape.h2);
        // Only the centre needs the delta added here; the handles and band lines in m_shape were
        // computed with it. Each image is moved back by half its size so that its middle lies on
        // its point.
        const QPoint c = m_lineCentre + m_dragDelta;
        painter.drawImage(c - QPoint(m_axisImage.width() / 2, m_axisImage.height() / 2), m_axisImage);
        const QPoint half(m_handleImage.width() / 2, m_handleImage.height() / 2);
        painter.drawImage(m_shape.h1 - half, m_handleImage);
        painter.drawImage(m_shape.h2 - half, m_handleImage);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(m_shape.innerMinus);
        painter.drawLine(m_shape.innerPlus);
        painter.drawLine(m_shape.outerMinus);
        painter.drawLine(m_shape.outerPlus);
    }
}
