/*
 * Computes the tilt-shift overlays from the values passed in and keeps no state between calls.
 * Set-up functions give starting sizes, lineGeometry turns a line's centre, angle and width into
 * points to draw, and the vector functions pack the same values for the engine. Hit tests and
 * hover cursors sort a pointer by its distance from the centre or axis, using the same tolerances.
 * The drag functions return deltas already held to their limits, to be added to the current
 * values.
 */
#include "views/TiltShiftGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace TiltShift {

namespace {

bool isLevel(int iAngle)
{
    return iAngle == 0 || iAngle == 180;
}

bool isUpright(int iAngle)
{
    return iAngle == 90 || iAngle == 270;
}

double distance(const QPointF& a, const QPointF& b)
{
    return QLineF(a, b).length();
}

} // namespace

int radToDeg(double dRad)
{
    // The divisor is slightly below two pi, so whole angles land just above their number: a right
    // angle gives 90.0000015 and truncates to 90, not 89.
    return int(dRad * 360.0 / 6.2831852);
}

SCircle circleSetup(int iW, int iH, int iStrength)
{
    SCircle circle;
    circle.centre = QPoint(iW / 2, iH / 2);
    // Half the shorter side, in whole pixels. On 800 x 600, s is 300, so the radii are 120 and
    // 240; the macro strength changes just the inner one, to 80.
    const int s = iH < iW ? iH / 2 : iW / 2;
    circle.iInner = int((s / 2) * kCircleFactor);
    circle.iOuter = int(s * kCircleFactor);
    if (iStrength == kMacroStrength)
        circle.iInner = int((s / 3) * kCircleFactor);
    return circle;
}

int lineSetupWidth(int iW, int iH)
{
    // On 800 x 600 this gives 150 and a half-width of 45. kMinBandWidth is not applied here, only
    // in bandDelta, so a set-up can start below it.
    const int t = (std::min(iW, iH) / 2) / 2;
    return int(t * kBandFactor);
}

SLine lineGeometry(const QPoint& c, int iAngle, int iHalfWidth)
{
    SLine line;
    const double a = iAngle * kDegToRad;
    line.h1 = QPoint(int(c.x() - kHandleDistance * std::cos(a)), int(c.y() - kHandleDistance * std::sin(a)));
    // Mirrored from h1 rather than computed by its own sine and cosine, so truncation cannot move
    // the centre off the midpoint. p2 follows p1 in the same way.
    line.h2 = QPoint(2 * c.x() - line.h1.x(), 2 * c.y() - line.h1.y());
    line.p1 = QPoint(int(c.x() - kAxisHalfLength * std::cos(a)), int(c.y() - kAxisHalfLength * std::sin(a)));
    line.p2 = QPoint(2 * c.x() - line.p1.x(), 2 * c.y() - line.p1.y());
    const double b = (iAngle - 90) * kDegToRad;
    // The offset across the line, cut to whole pixels. At 30 degrees and half-width 50 it is (25,
    // -43), so the outer lines use (75, -129). On a level line it points up the screen, which puts
    // the plus lines above the axis.
    const QPoint gk(int(std::cos(b) * iHalfWidth), int(std::sin(b) * iHalfWidth));
    line.innerMinus = QLine(line.p1 - gk, line.p2 - gk);
    line.innerPlus = QLine(line.p1 + gk, line.p2 + gk);
    line.outerMinus = QLine(line.p1 - 3 * gk, line.p2 - 3 * gk);
    line.outerPlus = QLine(line.p1 + 3 * gk, line.p2 + 3 * gk);
    return line;
}

QPoint mapForRotation(const QPoint& p, int iRotation, int iW, int iH)
{
    // For 90 and 270 the result lies in a frame iH wide and iW high: on 600 x 800, (10, 20) at 90
    // becomes (780, 10). Other values than the three listed return p unchanged.
    switch (iRotation) {
    case 90: return QPoint(iH - p.y(), p.x());
    case 180: return QPoint(iW - p.x(), iH - p.y());
    case 270: return QPoint(p.y(), iW - p.x());
    default: return p;
    }
}

ShiftParamVector circleVector(int iStrength, const QPoint& mappedCentre, int iInner, int iStyle, bool bFinal)
{
    // The engine's outer radius is twice the inner one, whatever the drawn outer circle.
    return ShiftParamVector{0, iStrength, mappedCentre.x(), mappedCentre.y(), iInner, 2 * iInner, iStyle,
                            bFinal ? 1 : 0};
}

ShiftParamVector lineVector(int iStrength, const QPoint& mappedP1, const QPoint& mappedP2, int iHalfWidth,
                            int iStyle, bool bFinal)
{
    // Positions carry the meaning: the leading 1 stands for a line where circleVector has 0, and
    // the final flag comes last. The tilt travels as two axis points, not as an angle, and the
    // outer width matches the factor 3 in lineGeometry.
    return ShiftParamVector{1, iStrength, mappedP1.x(), mappedP1.y(), mappedP2.x(), mappedP2.y(),
                            iHalfWidth, 3 * iHalfWidth, iStyle, bFinal ? 1 : 0};
}

bool pointerAngle(const QPointF& p, const QPointF& c, int* pAngle)
{
    const double d = distance(p, c);
    if (d < 1.0)
        return false;
    // Rounding can push the ratio just past 1, where acos and asin give NaN, hence the clamp. acos
    // tells left from right and asin tells up from down, so both are needed: up and to the left at
    // 45 degrees, a is 135 and b is -45, giving 225; up and to the right, b is -45 again and gives
    // 315.
    const int a = radToDeg(std::acos(std::clamp((p.x() - c.x()) / d, -1.0, 1.0)));
    const int b = radToDeg(std::asin(std::clamp((p.y() - c.y()) / d, -1.0, 1.0)));
    *pAngle = a > 90 ? 180 - b : (b + 360) % 360;
    return true;
}

ECircleHit circleHit(const QPointF& p, const QPoint& centre, int iInner, int iOuter)
{
    const double d = distance(p, centre);
    if (d > iOuter + kRimTolerance)
        return ECircleHit::None;
    // The remaining tests go outward on the truncated distance. With radii 120 and 240, up to 115
    // moves, 116 to 124 is the inner rim, 125 to 235 moves and 236 to 244 is the outer rim. Where
    // small circles make the rims overlap, the inner one wins.
    const int i = int(d);
    if (i <= iInner - kRimTolerance)
        return ECircleHit::Move;
    if (i < iInner + kRimTolerance)
        return ECircleHit::InnerRim;
    if (i <= iOuter - kRimTolerance)
        return ECircleHit::Move;
    if (i < iOuter + kRimTolerance)
        return ECircleHit::OuterRim;
    return ECircleHit::None;
}

int lineHitDistance(const SViewPoint& p, const QPoint& centre, int iAngle)
{
    const QPointF q = p.picture();
    // The tangent grows without bound near 90 and 270 degrees, so upright lines use the plain
    // horizontal distance; level ones need just the vertical one.
    if (isLevel(iAngle))
        return int(std::abs(q.y() - centre.y()));
    if (isUpright(iAngle))
        return int(std::abs(q.x() - centre.x()));
    const double a = iAngle * kDegToRad;
    const double t = std::tan(a);
    // u + v is the vertical gap between point and axis, and the cosine turns it into the
    // perpendicular distance. Both parts are truncated before they are added, so the view's origin
    // can shift the result slightly.
    const int u = int((p.view.x() / p.dZoom) * t);
    const int v = int((p.origin.y() / p.dZoom + centre.y()) - t * (p.origin.x() / p.dZoom + centre.x())
                      - p.view.y() / p.dZoom);
    return std::abs(int(std::cos(a) * (u + v)));
}

double lineHoverDistance(const SViewPoint& p, const QPoint& centre, int iAngle)
{
    const QPointF q = p.picture();
    if (isLevel(iAngle))
        return std::abs(q.y() - centre.y());
    if (isUpright(iAngle))
        return std::abs(q.x() - centre.x());
    return lineHitDistance(p, centre, iAngle);
}

double lineDistance(const QPointF& p, const QPoint& centre, int iAngle)
{
    if (isLevel(iAngle))
        return std::abs(p.y() - centre.y());
    if (isUpright(iAngle))
        return std::abs(p.x() - centre.x());
    const double a = iAngle * kDegToRad;
    // The same gap as in lineHitDistance, taken directly in picture pixels: for (500, 300), centre
    // (400, 300) and 45 degrees it gives about 70.7, where the hit test gives 70.
    return std::abs(std::cos(a) * ((p.x() - centre.x()) * std::tan(a) - (p.y() - centre.y())));
}

ELineHit lineHit(const SViewPoint& p, const QPoint& centre, int iAngle, const QPoint& h1, const QPoint& h2,
                 int iHalfWidth, int iOuterHalfWidth)
{
    const QPointF q = p.picture();
    // Handles come first because they sit on the axis, where the distance test below would report
    // Move.
    if (int(distance(q, h1)) <= kHandleRadius || int(distance(q, h2)) <= kHandleRadius)
        return ELineHit::Rotate;
    const int e = lineHitDistance(p, centre, iAngle);
    // With half-widths 50 and 150, 45 to 55 is the inner band, 145 to 155 the outer one, and
    // anything else below 145 moves.
    if (e >= iHalfWidth - kRimTolerance && e <= iHalfWidth + kRimTolerance)
        return ELineHit::InnerBand;
    if (e < iOuterHalfWidth - kRimTolerance)
        return ELineHit::Move;
    if (e <= iOuterHalfWidth + kRimTolerance)
        return ELineHit::OuterBand;
    return ELineHit::None;
}

int cursorSector(int iAngle)
{
    // The second remainder brings negative angles into 0 to 359: -10 becomes 350, which is sector
    // 0.
    const int a = ((iAngle % 360) + 360) % 360;
    if (a <= 22 || a >= 347)
        return 0;
    if (a <= 66)
        return 1;
    if (a <= 112)
        return 2;
    if (a <= 156)
        return 3;
    if (a <= 202)
        return 4;
    if (a <= 246)
        return 5;
    if (a <= 292)
        return 6;
    return 7;
}

SCursor circleRimCursor(int iPointerAngle)
{
    static const Qt::CursorShape shapes[4] = {Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor};
    // Opposite sectors share a two-headed cursor, so 200 degrees (sector 4) gets the same shape as
    // 0.
    return SCursor::of(shapes[cursorSector(iPointerAngle) % 4]);
}

SCursor lineBandCursor(int iLineAngle)
{
    // Across the line: a level line is resized up and down.
    static const Qt::CursorShape shapes[4] = {Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                              Qt::SizeFDiagCursor};
    return SCursor::of(shapes[cursorSector(iLineAngle) % 4]);
}

SCursor turningCursor(int iAngle)
{
    return SCursor::turning(cursorSector(iAngle) + 1);
}

SCursor circleHoverCursor(const QPointF& p, const QPoint& centre, int iInner, int iOuter)
{
    const double d = distance(p, centre);
    if (d > iOuter + kRimTolerance)
        return SCursor::unchanged();
    if (d <= iInner - kRimTolerance || (d >= iInner + kRimTolerance && d <= iOuter - kRimTolerance))
        return SCursor::of(Qt::OpenHandCursor);
    // Just the inside half of each rim zone sets a resize cursor: with radius 120, above 115 up to
    // 120. From there to 125 the cursor stays as it was.
    if ((d > iInner - kRimTolerance && d <= iInner) || (d > iOuter - kRimTolerance && d <= iOuter)) {
        int iAngle = 0;
        if (!pointerAngle(p, centre, &iAngle))
            return SCursor::unchanged();
        return circleRimCursor(iAngle);
    }
    return SCursor::unchanged();
}

SCursor lineHoverCursor(const SViewPoint& p, const QPoint& centre, int iAngle, const QPoint& h1, const QPoint& h2,
                        int iHalfWidth, int iOuterHalfWidth)
{
    const QPointF q = p.picture();
    if (distance(q, h1) <= kHandleRadius || distance(q, h2) <= kHandleRadius) {
        int iPointer = 0;
        if (!pointerAngle(q, centre, &iPointer))
            return SCursor::unchanged();
        // The handle cursor follows the pointer's angle round the centre, while the band cursor
        // below follows the line's own angle.
        return turningCursor(iPointer);
    }
    const double e = lineHoverDistance(p, centre, iAngle);
    if ((e >= iHalfWidth - kRimTolerance && e <= iHalfWidth + kRimTolerance)
        || (e >= iOuterHalfWidth - kRimTolerance && e <= iOuterHalfWidth + kRimTolerance))
        return lineBandCursor(iAngle);
    if (e < iOuterHalfWidth - kRimTolerance)
        return SCursor::of(Qt::OpenHandCursor);
    return SCursor::of(Qt::ArrowCursor);
}

QPoint clampMoveDelta(const QPoint& centre, const QPoint& delta, const QSize& picture)
{
    // The bound is kept at 0 or more because std::clamp needs ordered limits and an invalid QSize
    // has width -1. Centre 790 moved by 50 on width 800 gives a delta of 10.
    const int x = std::clamp(centre.x() + delta.x(), 0, std::max(0, picture.width()));
    const int y = std::clamp(centre.y() + delta.y(), 0, std::max(0, picture.height()));
    return QPoint(x - centre.x(), y - centre.y());
}

SRimDelta circleRimDelta(bool bInner, int n, int iInner, int iOuter)
{
    SRimDelta delta;
    if (bInner) {
        // Limited before doubling, so the outer radius follows the shrink that really happens:
        // radii 120 and 240 dragged by -200 give -119 and -238, leaving 1 and 2.
        delta.iInner = std::max(n, 1 - iInner);
        delta.iOuter = 2 * delta.iInner;
    } else {
        delta.iOuter = n;
        delta.iInner = std::max(n / 2, 1 - iInner);
    }
    // The outer circle never passes inside the inner one.
    delta.iOuter = std::max(delta.iOuter, iInner + delta.iInner - iOuter);
    return delta;
}

int bandDelta(bool bInner, double e0, double e1, int iHalfWidth)
{
    // Outer lines lie at three times the half-width, so a 30 pixel drag adds 10 and the line still
    // moves 30 with the pointer.
    int iDelta = bInner ? int(e1 - e0) : int((e1 - e0) / 3);
    if (iHalfWidth + iDelta < kMinBandWidth)
        iDelta = kMinBandWidth - iHalfWidth;
    return iDelta;
}

} // namespace TiltShift
