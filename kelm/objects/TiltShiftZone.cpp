/*
 * Models the sharp area of a tilt-shift as a circle or a band about a line, and turns distance
 * from it into a blur amount. The factories store the shape and decide its validity once; the
 * queries do not check it again, so callers test isValid first. A line is held as a unit normal
 * and an offset, which makes signed distance one dot product. amountAt and distanceOfAmount are
 * inverses between the two edges, and closerThan gives the same distance test for a whole pixel
 * row.
 */
#include "kelm/objects/TiltShiftZone.h"

#include <algorithm>
#include <cmath>

namespace Kelm {
namespace TiltShift {

namespace {

bool finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double d) { return std::isfinite(d); });
}

// Clips a run of real x positions to the whole pixels [0, iWidth) whose centres lie in it.
void toPixels(double dFrom, double dTo, int iWidth, int& x0, int& x1)
{
    // Written as a negated comparison so that a NaN end also gives an empty run.
    if (!(dTo > dFrom)) {
        x0 = x1 = 0;
        return;
    }
    // A run from 2.3 to 5.7 gives 3 and 6, that is pixels 3, 4 and 5.
    const double dFirst = std::ceil(dFrom), dEnd = std::floor(dTo) + 1.0;
    // Clamped while still a double, because converting an out-of-range double to int is undefined.
    x0 = int(std::clamp(dFirst, 0.0, double(iWidth)));
    x1 = int(std::clamp(dEnd, 0.0, double(iWidth)));
    if (x1 < x0)
        x1 = x0;
}

} // namespace

CZone CZone::circle(double dCenterX, double dCenterY, double dInner, double dOuter)
{
    CZone zone;
    zone.m_dCenterX = dCenterX;
    zone.m_dCenterY = dCenterY;
    zone.m_dInner = dInner;
    zone.m_dOuter = dOuter;
    zone.m_bValid = finite({ dCenterX, dCenterY, dInner, dOuter }) && dInner > 0.0 && dOuter > dInner;
    return zone;
}

CZone CZone::line(double dX1, double dY1, double dX2, double dY2, double dInner, double dOuter)
{
    CZone zone;
    zone.m_bLine = true;
    zone.m_dInner = dInner;
    zone.m_dOuter = dOuter;
    const double dx = dX2 - dX1, dy = dY2 - dY1;
    const double dLength = std::hypot(dx, dy);
    zone.m_bValid = finite({ dX1, dY1, dX2, dY2, dInner, dOuter }) && dLength > 0.0 && dInner > 0.0 && dOuter > dInner;
    if (zone.m_bValid) {
        // The line's direction turned by a quarter and scaled to length 1. Points (0, 5) and (10,
        // 5) give normal (0, 1) and offset -5, so (3, 9) lies 4 away.
        zone.m_dNormalX = -dy / dLength;
        zone.m_dNormalY = dx / dLength;
        zone.m_dOffset = -(zone.m_dNormalX * dX1 + zone.m_dNormalY * dY1);
    }
    return zone;
}

// Lengths and positions shrink, while the unit normal and the validity carry over unchanged.
// dFactor must not be 0.
CZone CZone::reduced(double dFactor) const
{
    CZone zone = *this;
    zone.m_dCenterX /= dFactor;
    zone.m_dCenterY /= dFactor;
    zone.m_dOffset /= dFactor;
    zone.m_dInner /= dFactor;
    zone.m_dOuter /= dFactor;
    return zone;
}

double CZone::amountAt(double dDistance) const
{
    if (dDistance <= m_dInner)
        return 0.0;
    if (dDistance >= m_dOuter)
        return 1.0;
    // With edges at 10 and 30, distance 15 gives t = 0.25 and an amount of 0.15625.
    return smoothRise((dDistance - m_dInner) / (m_dOuter - m_dInner));
}

double CZone::distanceOfAmount(double dAmount) const
{
    if (dAmount <= 0.0)
        return m_dInner;
    if (dAmount >= 1.0)
        return m_dOuter;
    // The rise is monotone: halve the interval until it is far below a pixel.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        (smoothRise(mid) < dAmount ? lo : hi) = mid;
    }
    return m_dInner + 0.5 * (lo + hi) * (m_dOuter - m_dInner);
}

void CZone::closerThan(double y, double dDistance, int iWidth, int& x0, int& x1) const
{
    x0 = x1 = 0;
    if (!(dDistance > 0.0))
        return;
    if (!m_bLine) {
        const double dy = y - m_dCenterY;
        // Half the chord by Pythagoras: distance 5 on a row 3 below the centre leaves 4 to each
        // side, so a centre at x = 20 yields pixels 17 to 23.
        const double dSquare = dDistance * dDistance - dy * dy;
        if (dSquare <= 0.0)
            return;
        const double dHalf = std::sqrt(dSquare);
        // Strictly closer: the run's ends themselves are excluded.
        toPixels(std::nextafter(m_dCenterX - dHalf, HUGE_VAL), std::nextafter(m_dCenterX + dHalf, -HUGE_VAL), iWidth, x0, x1);
        return;
    }
    // |nx x + c| < d with c = ny y + offset.
    const double c = m_dNormalY * y + m_dOffset;
    // The line runs along the rows, so x has no influence and the row is wholly in or out;
    // dividing by the normal would blow up.
    if (std::abs(m_dNormalX) < 1e-12) {
        if (std::abs(c) < dDistance)
            x1 = iWidth;
        return;
    }
    double a = (-dDistance - c) / m_dNormalX, b = (dDistance - c) / m_dNormalX;
    // A negative normal component reverses the two ends.
    if (a > b)
        std::swap(a, b);
    toPixels(std::nextafter(a, HUGE_VAL), std::nextafter(b, -HUGE_VAL), iWidth, x0, x1);
}

cv::Point2d CZone::focusNear(double x, double y) const
{
    if (!m_bLine)
        return cv::Point2d(m_dCenterX, m_dCenterY);
    const double dSigned = m_dNormalX * x + m_dNormalY * y + m_dOffset;
    return cv::Point2d(x - dSigned * m_dNormalX, y - dSigned * m_dNormalY);
}

} // namespace TiltShift
} // namespace Kelm
