#pragma once

#include <opencv2/core.hpp>

#include <cmath>

namespace Kelm {
namespace TiltShift {

// Where the tilt-shift is sharp and how the blur rises around it, in pixels of one picture:
// a circle (sharp within the inner radius) or a band about the infinite line through two
// points (sharp within the inner half-width). The blur amount rises smoothly from 0 at the
// inner edge to 1 at the outer edge and stays 1 beyond.
class CZone
{
public:
    CZone() = default;
    static CZone circle(double dCenterX, double dCenterY, double dInner, double dOuter);
    static CZone line(double dX1, double dY1, double dX2, double dY2, double dInner, double dOuter);

    // False for the shapes that blur nothing: radii or widths 0 or negative, an outer edge not
    // beyond the inner one, a line whose two points coincide, values that are not numbers.
    bool isValid() const { return m_bValid; }
    bool isLine() const { return m_bLine; }
    double inner() const { return m_dInner; }
    double outer() const { return m_dOuter; }

    // The same zone on a picture reduced by dFactor (a pyramid level whose pixel i sits on the
    // full picture's pixel i * dFactor).
    CZone reduced(double dFactor) const;

    // Distance from the circle's centre or from the line.
    double distance(double x, double y) const
    {
        if (m_bLine)
            return std::abs(m_dNormalX * x + m_dNormalY * y + m_dOffset);
        const double dx = x - m_dCenterX, dy = y - m_dCenterY;
        return std::sqrt(dx * dx + dy * dy);
    }
    // The blur amount at a distance: 0 within the inner edge, 1 from the outer edge on.
    double amountAt(double dDistance) const;
    double amount(double x, double y) const { return amountAt(distance(x, y)); }
    // The distance at which the amount reaches dAmount (0..1).
    double distanceOfAmount(double dAmount) const;

    // The pixels [x0, x1) of row y (of a picture iWidth wide) that lie closer than dDistance;
    // x0 == x1 when none does. Both shapes are convex, so they form one run.
    void closerThan(double y, double dDistance, int iWidth, int& x0, int& x1) const;

    // The point the radial styles (zoom, spin) turn about: the circle's centre, or the point of
    // the line nearest to (x, y).
    cv::Point2d focusNear(double x, double y) const;
    // The line's direction (unit vector; (1, 0) for a circle).
    cv::Point2d direction() const { return m_bLine ? cv::Point2d(-m_dNormalY, m_dNormalX) : cv::Point2d(1.0, 0.0); }

private:
    bool m_bValid = false;
    bool m_bLine = false;
    double m_dCenterX = 0.0, m_dCenterY = 0.0; // circle
    double m_dNormalX = 0.0, m_dNormalY = 1.0, m_dOffset = 0.0; // line: n . p + offset = signed distance
    double m_dInner = 0.0, m_dOuter = 0.0;
};

// The smooth rise used between the edges: 3t^2 - 2t^3 on 0..1.
inline double smoothRise(double t)
{
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace TiltShift
} // namespace Kelm
