#pragma once
// The geometry of the fast-adjust view's tilt-shift overlays as plain functions: set-ups,
// the line's axis, handles and band lines, hit tests, cursor choices, drag arithmetic and the
// shift vectors sent to the engine. Picture pixels of the shown preview throughout, y down,
// angles in whole degrees from +x toward +y. The view keeps the state; this only computes.

#include "engine_client/PipelineTypes.h"

#include <QLine>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <Qt>

namespace TiltShift {

constexpr int kHandleSpan = 150;
// Distance of the two turning handles from the line's centre.
constexpr int kHandleDistance = kHandleSpan / 2 - 8;
constexpr int kAxisHalfLength = 2000;
constexpr double kDegToRad = 0.017453292222222222;
constexpr int kRimTolerance = 5;
constexpr int kHandleRadius = 8;
// A band drag never leaves the band narrower than this (half-width in pixels).
constexpr int kMinBandWidth = 50;
constexpr double kCircleFactor = 0.8;
constexpr double kBandFactor = 0.3;
// The strength of the macro preset, which starts with a smaller sharp circle.
constexpr int kMacroStrength = 100;

// Radians from acos or asin to whole degrees, truncated.
int radToDeg(double dRad);

struct SCircle
{
    QPoint centre;
    int iInner = 0;  // r
    int iOuter = 0;  // R
};
// The circle a set-up places on a W x H preview.
SCircle circleSetup(int iW, int iH, int iStrength);

// The band half-width a line set-up starts with on a W x H preview (centre: W / 2, H / 2).
int lineSetupWidth(int iW, int iH);

struct SLine
{
    QPoint h1, h2;  // turning handles
    QPoint p1, p2;  // axis end points
    QLine innerMinus, innerPlus, outerMinus, outerPlus;
};
// Axis, handles and band lines of a line centred at c, turned by iAngle, with the given
// band half-width (the outer band lines lie at three times it).
SLine lineGeometry(const QPoint& c, int iAngle, int iHalfWidth);

// A preview point in the unrotated picture's orientation, for the preview shown turned by
// iRotation (0, 90, 180 or 270) with the overlay frame W x H.
QPoint mapForRotation(const QPoint& p, int iRotation, int iW, int iH);

// The vectors as the shift pipeline reads them.
ShiftParamVector circleVector(int iStrength, const QPoint& mappedCentre, int iInner, int iStyle, bool bFinal);
ShiftParamVector lineVector(int iStrength, const QPoint& mappedP1, const QPoint& mappedP2, int iHalfWidth,
                            int iStyle, bool bFinal);

// The angle of p around c in whole degrees (0 to 359); false, and nothing written, when p is
// less than a pixel from c, where the angle is undefined.
bool pointerAngle(const QPointF& p, const QPointF& c, int* pAngle);

enum class ECircleHit { None, Move, InnerRim, OuterRim };
// What a press at p grabs of the circle.
ECircleHit circleHit(const QPointF& p, const QPoint& centre, int iInner, int iOuter);

// Where a view point lies for the line's hit test: the press in view pixels and the view's
// picture origin and zoom (picture point = (view - origin) / zoom).
struct SViewPoint
{
    QPointF view;
    QPointF origin;
    double dZoom = 1.0;
    QPointF picture() const { return (view - origin) / dZoom; }
};
enum class ELineHit { None, Move, Rotate, InnerBand, OuterBand };
// What a press grabs of the line: a handle (within 8 pixels), a band line, or the band.
ELineHit lineHit(const SViewPoint& p, const QPoint& centre, int iAngle, const QPoint& h1, const QPoint& h2,
                 int iHalfWidth, int iOuterHalfWidth);

// Distance of a point from the axis through centre at iAngle. The hit test's form truncates
// twice (and at 0, 90, 180, 270 degrees truncates the result); the hover form keeps those four
// angles exact; the drag form truncates nothing.
int lineHitDistance(const SViewPoint& p, const QPoint& centre, int iAngle);
double lineHoverDistance(const SViewPoint& p, const QPoint& centre, int iAngle);
double lineDistance(const QPointF& p, const QPoint& centre, int iAngle);

// A cursor choice: leave the current one, a Qt shape, or turning picture 1 to 8.
struct SCursor
{
    enum EKind { Unchanged, Shape, Turning };
    EKind kind = Unchanged;
    Qt::CursorShape shape = Qt::ArrowCursor;
    int iTurning = 0;
    bool operator==(const SCursor& o) const
    {
        return kind == o.kind && (kind != Shape || shape == o.shape) && (kind != Turning || iTurning == o.iTurning);
    }
    static SCursor unchanged() { return SCursor(); }
    static SCursor of(Qt::CursorShape s) { return SCursor{Shape, s, 0}; }
    static SCursor turning(int i) { return SCursor{Turning, Qt::ArrowCursor, i}; }
};

// Sector 0 to 7 of an angle: 0 to 22 and 347 to 359 give 0, then 23-66, 67-112, 113-156,
// 157-202, 203-246, 247-292 and 293-346.
int cursorSector(int iAngle);
SCursor circleRimCursor(int iPointerAngle);
SCursor lineBandCursor(int iLineAngle);
SCursor turningCursor(int iAngle);

// Hover over the circle and over the line. Where the choice depends on the pointer's angle
// and the pointer is less than a pixel from the centre, the cursor is left as it is.
SCursor circleHoverCursor(const QPointF& p, const QPoint& centre, int iInner, int iOuter);
SCursor lineHoverCursor(const SViewPoint& p, const QPoint& centre, int iAngle, const QPoint& h1, const QPoint& h2,
                        int iHalfWidth, int iOuterHalfWidth);

// A move drag's delta, held so that the moved centre stays on the picture (edges included).
QPoint clampMoveDelta(const QPoint& centre, const QPoint& delta, const QSize& picture);

struct SRimDelta
{
    int iInner = 0;  // added to r
    int iOuter = 0;  // added to R
};
// A rim drag by n pixels outward (inward when negative): the inner rim moves r by n and R by
// 2n, the outer rim R by n and r by n / 2; r stays at least 1 and R at least r.
SRimDelta circleRimDelta(bool bInner, int n, int iInner, int iOuter);

// A band drag from distance e0 to e1 off the axis: the inner band line moves the half-width
// by the whole difference, an outer one by a third of it; never below kMinBandWidth.
int bandDelta(bool bInner, double e0, double e1, int iHalfWidth);

} // namespace TiltShift
