/*
 * Draws the line icons of the controls from simple strokes, fills and paths. A glyph function sets
 * up a local Grid, which maps a 24 x 24 design square onto the caller's box, and then draws in
 * those units with the caller's colour. When the Grid goes out of scope the painter returns to its
 * earlier state, so a glyph leaves no transform, pen or brush behind. Mirrored glyphs flip the
 * painter about the middle of the box before the Grid is made. Shapes needed by several glyphs,
 * such as arrow heads, the picture frame and the floppy disk, are built by the helpers at the top.
 */
#include "tools/artwork/Glyphs.h"

#include "tools/artwork/Art.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtMath>

namespace Art {
namespace Glyphs {

namespace {

// Maps the 24 x 24 design grid onto the box for the lifetime of the object and sets a
// round-capped pen in the glyph's colour.
class Grid
{
public:
    // Must be a named local that lives until the last stroke: a temporary would restore the
    // painter at once, and the following coordinates would be taken as the caller's.
    Grid(QPainter& p, const QRectF& box, const QColor& c, qreal width = 1.8) : m_p(p), m_c(c)
    {
        p.save();
        p.translate(box.topLeft());
        // Pen widths are scaled along with the shapes. In a 14 px box the factor is 0.583, so a
        // width of 2.4 comes out as 1.4 px. A box that is not square stretches the glyph.
        p.scale(box.width() / 24.0, box.height() / 24.0);
        pen(width);
        p.setBrush(Qt::NoBrush);
    }
    // Also undoes any translate, rotate or pen change the glyph made without a save of its own,
    // which is why several glyphs rotate and never turn back.
    ~Grid() { m_p.restore(); }
    // A copy would restore the same saved state a second time, so copying is ruled out.
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    void pen(qreal width, Qt::PenStyle style = Qt::SolidLine)
    {
        // Replaces the whole pen, so a width or dash style set earlier does not carry over. Qt
        // measures dashes in pen widths, so a thinner dashed pen also has shorter dashes.
        QPen pen(m_c, width, style, Qt::RoundCap, Qt::RoundJoin);
        m_p.setPen(pen);
    }
    void noPen() { m_p.setPen(Qt::NoPen); }
    // The given alpha is an upper limit, not a factor: 70 stays 70 for an opaque colour, but a
    // colour whose own alpha is 40 keeps 40.
    void fill(int alpha = 255) { m_p.setBrush(withAlpha(m_c, qMin(alpha, m_c.alpha()))); }
    void noFill() { m_p.setBrush(Qt::NoBrush); }
    void dot(qreal x, qreal y, qreal r)
    {
        // The save lets a dot be placed between strokes without disturbing the pen and brush in
        // use.
        m_p.save();
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(m_c);
        m_p.drawEllipse(QPointF(x, y), r, r);
        m_p.restore();
    }
    QPainter& p() { return m_p; }
    const QColor& c() const { return m_c; }

private:
    // Only a reference, so the painter must outlive the Grid.
    QPainter& m_p;
    QColor m_c;
};

// Two short strokes behind the tip, along the reverse of dir.
void arrowHead(QPainter& p, const QPointF& tip, QPointF dir, qreal size)
{
    const qreal len = std::hypot(dir.x(), dir.y());
    // A zero direction has no angle and would divide by zero below, so no head is drawn.
    if (len <= 0)
        return;
    dir /= len;
    const qreal a = qDegreesToRadians(32.0);
    for (qreal s : {1.0, -1.0}) {
        // The reversed direction turned by 32 degrees to either side. For a tip moving right with
        // size 4, the strokes end about 3.4 units behind the tip and 2.1 above or below it.
        const QPointF back(-dir.x() * std::cos(a) + s * dir.y() * std::sin(a),
                           -dir.y() * std::cos(a) - s * dir.x() * std::sin(a));
        p.drawLine(tip, tip + back * size);
    }
}

// A point of a circle at a screen angle in degrees (0 right, 90 up, as QPainterPath::arcTo).
QPointF onCircle(const QPointF& c, qreal r, qreal deg)
{
    const qreal a = qDegreesToRadians(deg);
    // Screen y grows downwards, so the sine is subtracted. For centre (12, 12) and radius 10, an
    // angle of 90 gives (12, 2), the top.
    return {c.x() + r * std::cos(a), c.y() - r * std::sin(a)};
}

// The direction of travel along a circle at deg when sweeping clockwise (negative sweep).
QPointF clockwiseTangent(qreal deg)
{
    const qreal a = qDegreesToRadians(deg);
    // At the top of the circle, 90 degrees, this gives (1, 0), a move to the right; at the
    // right-hand side, 0 degrees, it gives (0, 1), a move downwards. The result has length 1.
    return {std::sin(a), std::cos(a)};
}

// Turns a line into a closed outline that can be united with other shapes, which a plain stroke
// cannot. The round ends reach half the width beyond a and b.
QPainterPath capsule(const QPointF& a, const QPointF& b, qreal width)
{
    QPainterPath line(a);
    line.lineTo(b);
    QPainterPathStroker st;
    st.setWidth(width);
    st.setCapStyle(Qt::RoundCap);
    return st.createStroke(line);
}

QPainterPath star4(qreal cx, qreal cy, qreal r)
{
    // The control points lie close to the centre, at 0.16 of the radius along both axes, which
    // pulls the sides inwards and leaves four sharp tips.
    const qreal k = r * 0.16;
    QPainterPath s(QPointF(cx, cy - r));
    s.quadTo(QPointF(cx + k, cy - k), QPointF(cx + r, cy));
    s.quadTo(QPointF(cx + k, cy + k), QPointF(cx, cy + r));
    s.quadTo(QPointF(cx - k, cy + k), QPointF(cx - r, cy));
    s.quadTo(QPointF(cx - k, cy - k), QPointF(cx, cy - r));
    s.closeSubpath();
    return s;
}

// An L-shaped mark of the given arm length in each corner of r.
void cornerMarks(QPainter& p, const QRectF& r, qreal len)
{
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (const QPointF& k : corners) {
        // The arms must point into the rectangle, so their sign depends on which side of the
        // centre the corner is. With a left edge at 3.5, a right edge at 20.5 and length 5.5, they
        // end at x 9 and x 15.
        const qreal dx = k.x() < r.center().x() ? len : -len;
        const qreal dy = k.y() < r.center().y() ? len : -len;
        QPolygonF mark;
        mark << QPointF(k.x(), k.y() + dy) << k << QPointF(k.x() + dx, k.y());
        p.drawPolyline(mark);
    }
}

void imageRect(Grid& g, const QRectF& r)
{
    QPainter& p = g.p();
    p.drawRoundedRect(r, 2, 2);
    // The contents are laid out for an 18 x 15 frame and scaled to r. At 15 x 12.5 both factors
    // are 0.833; the corner radius and the pen width stay as they are.
    const qreal sx = r.width() / 18.0;
    const qreal sy = r.height() / 15.0;
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * sx, r.top() + y * sy); };
    // Both radii use the horizontal factor so that the sun stays round when the frame has other
    // proportions.
    p.drawEllipse(at(5.5, 5), 1.7 * sx, 1.7 * sx);
    QPolygonF hills;
    hills << at(0.8, 13.5) << at(6.5, 8) << at(10, 11) << at(13, 8.5) << at(17.2, 12.5);
    p.drawPolyline(hills);
}

void floppy(Grid& g, const QRectF& r)
{
    QPainter& p = g.p();
    // One factor taken from the width serves both directions, so r must be square. It is 1 for the
    // save glyph and 0.875 for the smaller disk of saveAs.
    const qreal s = r.width() / 16.0;
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    QPainterPath body(at(1, 0));
    body.lineTo(at(12.5, 0));
    body.lineTo(at(16, 3.5));
    body.lineTo(at(16, 15));
    body.quadTo(at(16, 16), at(15, 16));
    body.lineTo(at(1, 16));
    body.quadTo(at(0, 16), at(0, 15));
    body.lineTo(at(0, 1));
    // The last curve ends at the starting point, so the outline is complete without closing the
    // path.
    body.quadTo(at(0, 0), at(1, 0));
    p.drawPath(body);
    p.drawRect(QRectF(at(4, 0), at(11, 4.8)));
    p.drawRoundedRect(QRectF(at(3, 9), at(13, 16)), 1, 1);
}

}  // namespace

void hand(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    // Fingers, palm and thumb are united into a single shape first; drawn one by one, their
    // outlines would cross inside the hand.
    QPainterPath h;
    h.addRoundedRect(QRectF(6.3, 4.6, 3.6, 10), 1.8, 1.8);
    h = h.united(roundPath(QRectF(9.9, 2.8, 3.6, 11), 1.8));
    h = h.united(roundPath(QRectF(13.5, 3.8, 3.6, 10), 1.8));
    h = h.united(roundPath(QRectF(17.1, 6.4, 3.3, 8), 1.65));
    h = h.united(roundPath(QRectF(6.3, 10.5, 14.1, 10.8), 4.6));
    h = h.united(capsule(QPointF(8.6, 17.2), QPointF(3.6, 11.8), 3.6));
    p.drawPath(h.simplified());
    // The union removed the borders between the fingers, so short lines put them back where
    // neighbouring fingers touch, at x 9.9, 13.5 and 17.1. They begin below the rounded
    // fingertips.
    p.drawLine(QPointF(9.9, 7.0), QPointF(9.9, 11.5));
    p.drawLine(QPointF(13.5, 6.4), QPointF(13.5, 11.5));
    p.drawLine(QPointF(17.1, 8.6), QPointF(17.1, 11.5));
}

void brush(QPainter& p, const QRectF& box, const QColor& c, bool bColourTip)
{
    Grid g(p, box, c, 1.6);
    p.translate(12, 12);
    // Turns the upright brush about the middle of the grid, which swings the bristles to the lower
    // left. The Grid undoes the rotation.
    p.rotate(40);
    p.translate(-12, -12);
    // Handle, ferrule and bristles of an upright brush, leaned to the right.
    p.drawRoundedRect(QRectF(10.6, 0.2, 2.8, 9.4), 1.4, 1.4);
    p.drawRoundedRect(QRectF(9.6, 9.6, 4.8, 3.4), 0.8, 0.8);
    QPainterPath tip(QPointF(9.6, 13.0));
    tip.cubicTo(QPointF(9.0, 16.5), QPointF(10.2, 20.0), QPointF(12.0, 23.2));
    tip.cubicTo(QPointF(13.8, 20.0), QPointF(15.0, 16.5), QPointF(14.4, 13.0));
    tip.closeSubpath();
    // The gradient uses fixed colours and runs down the bristles, since it is rotated with them;
    // only the outline follows c. Without it the brush set by the Grid is empty and the tip stays
    // hollow.
    if (bColourTip) {
        QLinearGradient grad(QPointF(12, 13), QPointF(12, 23));
        grad.setColorAt(0.0, QColor(64, 176, 255));
        grad.setColorAt(0.5, QColor(255, 196, 58));
        grad.setColorAt(1.0, QColor(255, 86, 72));
        p.setBrush(grad);
    }
    p.drawPath(tip);
}

void eraser(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    // The rotation has its own save because the line under the eraser, drawn at the end, must be
    // level again.
    p.save();
    // (13, 10.5) is the centre of the block, so it turns in place.
    p.translate(13, 10.5);
    p.rotate(45);
    p.translate(-13, -10.5);
    const QRectF block(9.0, 2.0, 8.0, 17.0);
    p.drawRoundedRect(block, 1.8, 1.8);
    // The grey end that paints the grey back.
    QPainterPath end;
    end.addRoundedRect(QRectF(9.0, 13.0, 8.0, 6.0), 1.8, 1.8);
    p.save();
    p.setPen(Qt::NoPen);
    // Multiplying by the colour's own alpha keeps the tint in proportion: an opaque colour gives
    // 120, a half-transparent one about 60. Other glyphs tint their areas in the same way.
    p.setBrush(withAlpha(c, c.alpha() * 120 / 255));
    p.drawPath(end);
    p.restore();
    p.drawLine(QPointF(9.0, 13.0), QPointF(17.0, 13.0));
    p.restore();
    p.drawLine(QPointF(4.0, 21.2), QPointF(20.5, 21.2));
}

void wand(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 2.2);
    p.drawLine(QPointF(3.8, 20.2), QPointF(13.4, 10.6));
    // A thicker pen for the last stretch makes the wand's tip stand out. After it the pen is
    // switched off so that the stars are solid shapes without an outline.
    g.pen(3.0);
    p.drawLine(QPointF(13.4, 10.6), QPointF(15.6, 8.4));
    g.noPen();
    g.fill();
    p.drawPath(star4(18.6, 5.0, 3.8));
    p.drawPath(star4(20.2, 13.2, 2.3));
    p.drawPath(star4(11.2, 3.6, 2.1));
}

void undo(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 2.0);
    QPainterPath a(QPointF(20, 19));
    a.cubicTo(QPointF(20, 12.5), QPointF(16, 9.5), QPointF(10, 9.5));
    a.lineTo(QPointF(4.5, 9.5));
    p.drawPath(a);
    // The two head strokes leave the end of the shaft at 45 degrees, 4.5 units back and 4.5 up or
    // down.
    p.drawLine(QPointF(4.5, 9.5), QPointF(9.0, 5.0));
    p.drawLine(QPointF(4.5, 9.5), QPointF(9.0, 14.0));
}

void redo(QPainter& p, const QRectF& box, const QColor& c)
{
    p.save();
    // Mirrors about the centre of the box, so undo can be called with the same box and lands in
    // the same place. The outer save is needed because the Grid inside undo only returns the
    // painter to this mirrored state.
    p.translate(box.center());
    p.scale(-1, 1);
    p.translate(-box.center());
    undo(p, box, c);
    p.restore();
}

void sliders(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    const qreal ys[3] = {6.0, 12.0, 18.0};
    const qreal ks[3] = {15.5, 8.0, 13.0};
    // The knobs sit at different places so that the three lines read as separate settings; each is
    // drawn after its line and lies on top of it.
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(3, ys[i]), QPointF(21, ys[i]));
        g.dot(ks[i], ys[i], 2.6);
    }
}

void aperture(QPainter& p, const QRectF& box, const QColor& c, qreal opening)
{
    Grid g(p, box, c, 1.5);
    const QPointF ctr(12, 12);
    const qreal R = 10.0;
    p.drawEllipse(ctr, R, R);
    // An opening of 0 gives a hexagon radius of 1.8, 0.5 gives 4.5 and 1 gives 7.2. The radius
    // must stay above 0 and below the ring's 10, or the blade edges worked out below make no
    // sense.
    const qreal ro = 1.8 + 5.4 * opening;
    QPointF v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = onCircle(ctr, ro, 90 + 60.0 * i);
    QPolygonF hex;
    for (const QPointF& pt : v)
        hex << pt;
    // A polyline does not close itself, so the first corner is added again at the end.
    hex << v[0];
    // The blades are shaded so that the size of the opening reads at a glance.
    QPainterPath blades;
    blades.addEllipse(ctr, R, R);
    QPainterPath hole;
    hole.addPolygon(hex);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(c, c.alpha() * 75 / 255));
    // Fills only the ring between the circle and the opening, so a wider opening leaves less
    // shade.
    p.drawPath(blades.subtracted(hole));
    p.restore();
    p.drawPolyline(hex);
    // Each side of the opening runs on as the edge of a blade until it meets the ring.
    for (int i = 0; i < 6; ++i) {
        const QPointF a = v[i];
        const QPointF b = v[(i + 1) % 6];
        QPointF d = b - a;
        // A unit direction makes t below a plain distance along the blade edge.
        d /= std::hypot(d.x(), d.y());
        const QPointF o = b - ctr;
        const qreal bq = o.x() * d.x() + o.y() * d.y();
        const qreal cq = o.x() * o.x() + o.y() * o.y() - R * R;
        // Solves |o + t d| = R for the point where the edge meets the ring. The corner lies inside
        // the circle, so cq is negative and this root is the positive one. At opening 0.5, bq is
        // 2.25 and cq is -79.75, which gives t of about 6.96.
        const qreal t = -bq + std::sqrt(bq * bq - cq);
        p.drawLine(b, b + d * t);
    }
}

void bokeh(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    // Only the largest disc gets this faint fill; the brush is cleared again before the two
    // smaller rings.
    g.fill(70);
    p.drawEllipse(QPointF(9.0, 13.5), 6.0, 6.0);
    g.noFill();
    p.drawEllipse(QPointF(16.5, 8.0), 4.2, 4.2);
    p.drawEllipse(QPointF(17.5, 17.5), 3.0, 3.0);
}

void sparkle(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawPath(star4(10.5, 13.0, 8.5));
    g.noPen();
    g.fill();
    p.drawPath(star4(19.0, 5.0, 3.2));
    p.drawPath(star4(19.5, 17.5, 2.2));
}

void filmFrame(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 1.6, 1.6);
    p.drawLine(QPointF(3, 8.2), QPointF(21, 8.2));
    p.drawLine(QPointF(3, 15.8), QPointF(21, 15.8));
    // The holes are spaced 4.1 apart from x 5.8 to 18.1. Heights 6.35 and 17.65 are the middles of
    // the upper and lower strips.
    for (int i = 0; i < 4; ++i) {
        g.dot(5.8 + i * 4.1, 6.35, 0.95);
        g.dot(5.8 + i * 4.1, 17.65, 0.95);
    }
}

void vignette(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    const QRectF r(3, 4.5, 18, 15);
    QPainterPath corners;
    corners.addRoundedRect(r, 1.6, 1.6);
    QPainterPath hole;
    hole.addEllipse(QRectF(4.6, 6.0, 14.8, 12.0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(c, c.alpha() * 130 / 255));
    // Shades the rectangle outside the ellipse. The outline comes afterwards so that the
    // translucent shade does not tint it.
    p.drawPath(corners.subtracted(hole));
    p.restore();
    p.drawRoundedRect(r, 1.6, 1.6);
    g.dot(12, 12, 1.6);
}

void halfCircle(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    p.drawEllipse(QPointF(12, 12), 8.8, 8.8);
    QPainterPath half(QPointF(12, 3.2));
    // Starts at the top, where the path already stands, and sweeps clockwise through the right to
    // the bottom; closing adds the straight diameter. The right half is filled.
    half.arcTo(QRectF(3.2, 3.2, 17.6, 17.6), 90, -180);
    half.closeSubpath();
    g.noPen();
    g.fill();
    p.drawPath(half);
}

void palette(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    QPainterPath blob;
    blob.addEllipse(QRectF(3, 3.5, 18, 17));
    QPainterPath bite;
    bite.addEllipse(QRectF(13.0, 13.2, 5.2, 5.2));
    // The small circle lies wholly inside the blob, so subtracting it leaves a thumb hole and not
    // a notch in the edge.
    p.drawPath(blob.subtracted(bite));
    g.dot(8.0, 9.0, 1.6);
    g.dot(12.2, 7.0, 1.6);
    g.dot(16.3, 9.2, 1.6);
    g.dot(7.4, 13.8, 1.6);
}

void pictureFrame(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 1.5, 1.5);
    p.drawRect(QRectF(6.6, 6.6, 10.8, 10.8));
    QPolygonF hills;
    hills << QPointF(7.2, 16.3) << QPointF(10.0, 12.6) << QPointF(12.0, 14.4) << QPointF(13.9, 12.2)
          << QPointF(16.8, 16.3);
    g.pen(1.3);
    p.drawPolyline(hills);
}

void original(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.9);
    const QPointF ctr(12, 12.5);
    const qreal r = 7.6;
    QPainterPath arc(onCircle(ctr, r, 120));
    // Sweeps 280 degrees counter-clockwise from 120 to 400, which is the same place as 40. The
    // arrow head goes there, and the gap of 80 degrees stays at the top.
    arc.arcTo(QRectF(ctr.x() - r, ctr.y() - r, 2 * r, 2 * r), 120, 280);
    p.drawPath(arc);
    // Counter-clockwise sweep: the tip travels opposite to the clockwise tangent.
    const QPointF tip = onCircle(ctr, r, 40);
    arrowHead(p, tip, -clockwiseTangent(40), 4.2);
    g.dot(12, 12.5, 1.8);
}

void folder(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    QPainterPath f(QPointF(3, 7));
    f.quadTo(QPointF(3, 5.5), QPointF(4.5, 5.5));
    f.lineTo(QPointF(9.5, 5.5));
    f.lineTo(QPointF(11.5, 7.5));
    f.lineTo(QPointF(19.5, 7.5));
    f.quadTo(QPointF(21, 7.5), QPointF(21, 9));
    f.lineTo(QPointF(21, 17.5));
    f.quadTo(QPointF(21, 19), QPointF(19.5, 19));
    f.lineTo(QPointF(4.5, 19));
    f.quadTo(QPointF(3, 19), QPointF(3, 17.5));
    f.closeSubpath();
    p.drawPath(f);
    p.drawLine(QPointF(3, 10.5), QPointF(21, 10.5));
}

void folderOpen(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    // The back is left open on purpose of shape: it stops at y 10.5, just above the front flap's
    // upper edge at 10.8, and the flap completes the outline.
    QPainterPath back(QPointF(3, 18.5));
    back.lineTo(QPointF(3, 6.2));
    back.quadTo(QPointF(3, 5), QPointF(4.2, 5));
    back.lineTo(QPointF(9.2, 5));
    back.lineTo(QPointF(11.2, 7));
    back.lineTo(QPointF(18.3, 7));
    back.quadTo(QPointF(19.5, 7), QPointF(19.5, 8.2));
    back.lineTo(QPointF(19.5, 10.5));
    p.drawPath(back);
    QPainterPath front(QPointF(3, 19));
    front.lineTo(QPointF(6.6, 10.8));
    front.lineTo(QPointF(22, 10.8));
    front.lineTo(QPointF(18.4, 19));
    front.closeSubpath();
    p.drawPath(front);
}

void imageFile(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    imageRect(g, QRectF(3, 4.5, 18, 15));
}

void addImage(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    // The frame keeps its proportions but shrinks towards the lower left, leaving the upper right
    // corner free for the plus sign.
    imageRect(g, QRectF(2.5, 8, 15, 12.5));
    g.pen(2.0);
    p.drawLine(QPointF(19.5, 2.5), QPointF(19.5, 9.5));
    p.drawLine(QPointF(16, 6), QPointF(23, 6));
}

void netImage(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    imageRect(g, QRectF(2.5, 8, 15, 12.5));
    g.pen(1.4);
    const QPointF ctr(18.5, 6.0);
    p.drawEllipse(ctr, 4.6, 4.6);
    // A narrow ellipse of the same height stands for a meridian of the globe, and the line below
    // for its equator. The globe overlaps the picture's corner, and as both are unfilled the lines
    // show through.
    p.drawEllipse(ctr, 2.0, 4.6);
    p.drawLine(QPointF(13.9, 6.0), QPointF(23.1, 6.0));
}

void exportTray(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.8);
    QPainterPath tray(QPointF(4, 13.5));
    tray.lineTo(QPointF(4, 19));
    tray.quadTo(QPointF(4, 20.5), QPointF(5.5, 20.5));
    tray.lineTo(QPointF(18.5, 20.5));
    tray.quadTo(QPointF(20, 20.5), QPointF(20, 19));
    tray.lineTo(QPointF(20, 13.5));
    p.drawPath(tray);
    p.drawLine(QPointF(12, 15.5), QPointF(12, 3.5));
    p.drawLine(QPointF(7.5, 8), QPointF(12, 3.5));
    p.drawLine(QPointF(16.5, 8), QPointF(12, 3.5));
}

void share(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    const QPointF n[3] = {QPointF(17.5, 5.5), QPointF(6.5, 12), QPointF(17.5, 18.5)};
    const qreal r = 2.7;
    for (const QPointF& pt : n)
        p.drawEllipse(pt, r, r);
    // Entry 1 is the hub and the other two are joined to it. The links stop 3.5 units from both
    // centres, 0.8 outside the circles, so no line runs through a circle.
    for (int i : {0, 2}) {
        QPointF d = n[i] - n[1];
        d /= std::hypot(d.x(), d.y());
        p.drawLine(n[1] + d * (r + 0.8), n[i] - d * (r + 0.8));
    }
}

void gear(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    const QPointF ctr(12, 12);
    QPolygonF teeth;
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        const qreal base = 360.0 / n * i;
        // Four points per tooth: root, two tip corners, root. Teeth are 45 degrees apart and each
        // takes 26 at its root, leaving 19 degrees of gap. The rising angles keep the outline from
        // crossing itself.
        teeth << onCircle(ctr, 7.0, base - 13) << onCircle(ctr, 9.8, base - 8) << onCircle(ctr, 9.8, base + 8)
              << onCircle(ctr, 7.0, base + 13);
    }
    teeth << teeth.first();
    p.drawPolyline(teeth);
    p.drawEllipse(ctr, 3.2, 3.2);
}

void refresh(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.8);
    const QPointF ctr(12, 12);
    const qreal r = 7.8;
    const QRectF rr(ctr.x() - r, ctr.y() - r, 2 * r, 2 * r);
    for (qreal start : {160.0, 340.0}) {
        QPainterPath a(onCircle(ctr, r, start));
        // Each arc sweeps 130 degrees clockwise, from 160 to 30 and from 340 to 210, which leaves
        // two gaps of 50 degrees for the arrow heads.
        a.arcTo(rr, start, -130);
        p.drawPath(a);
        const qreal end = start - 130;
        arrowHead(p, onCircle(ctr, r, end), clockwiseTangent(end), 4.0);
    }
}

void save(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    floppy(g, QRectF(4, 4, 16, 16));
}

void saveAs(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.5);
    floppy(g, QRectF(2.5, 2.5, 14, 14));
    // A pencil over the corner: a new name for the file.
    g.pen(1.6);
    p.save();
    // The pencil is drawn upright around its own origin and then turned, so its point at (0, 7)
    // ends up at the lower left, near (12.6, 22.5) on the grid.
    p.translate(17.5, 17.5);
    p.rotate(45);
    p.drawRoundedRect(QRectF(-1.8, -7.5, 3.6, 11.5), 0.6, 0.6);
    QPolygonF tip;
    tip << QPointF(-1.8, 4.0) << QPointF(0, 7.0) << QPointF(1.8, 4.0);
    p.drawPolyline(tip);
    p.restore();
}

void info(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.7);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    g.dot(12, 7.8, 1.3);
    g.pen(2.0);
    p.drawLine(QPointF(12, 11), QPointF(12, 17));
}

void chevron(QPainter& p, const QRectF& box, const QColor& c, qreal angle, qreal width)
{
    Grid g(p, box, c, width);
    p.translate(12, 12);
    // The shape points right at angle 0. Angles turn it clockwise: 90 points down, 180 left and
    // 270 up.
    p.rotate(angle);
    QPolygonF v;
    v << QPointF(-2.8, -6.0) << QPointF(3.2, 0) << QPointF(-2.8, 6.0);
    p.drawPolyline(v);
}

void magnifier(QPainter& p, const QRectF& box, const QColor& c, bool bPlus)
{
    Grid g(p, box, c, 1.8);
    p.drawEllipse(QPointF(10, 10), 6.6, 6.6);
    g.pen(2.6);
    p.drawLine(QPointF(15.0, 15.0), QPointF(20.6, 20.6));
    g.pen(1.8);
    // The bar alone is the minus sign; the plus only adds the upright stroke. The pen is set back
    // before this because the handle used a thicker one.
    p.drawLine(QPointF(7, 10), QPointF(13, 10));
    if (bPlus)
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
}

void stripToggle(QPainter& p, const QRectF& box, const QColor& c, bool bHide)
{
    Grid g(p, box, c, 1.6);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.drawLine(QPointF(3, 14), QPointF(21, 14));
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(c, c.alpha() * 190 / 255));
        // Three tiles start at x 5.4, 10.3 and 15.2. The last ends at 18.6, so both sides keep 2.4
        // units to the frame.
        p.drawRoundedRect(QRectF(5.4 + i * 4.9, 15.9, 3.4, 3.2), 0.6, 0.6);
        p.restore();
    }
    QPolygonF v;
    // The middle point decides the direction: lower than the ends, the arrow points down to hide
    // the strip; higher, it points up to show it.
    if (bHide)
        v << QPointF(8.5, 7) << QPointF(12, 10.4) << QPointF(15.5, 7);
    else
        v << QPointF(8.5, 10.4) << QPointF(12, 7) << QPointF(15.5, 10.4);
    g.pen(1.8);
    p.drawPolyline(v);
}

void cloudUpload(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    QPainterPath cl;
    cl.addEllipse(QPointF(8.0, 13.5), 4.3, 4.3);
    // The lambda builds a one-ellipse path in place. Uniting the puffs keeps only the outer
    // contour, and the rectangle added last fills the base between them.
    cl = cl.united([] {
        QPainterPath e;
        e.addEllipse(QPointF(13.2, 10.5), 5.6, 5.6);
        return e;
    }());
    cl = cl.united([] {
        QPainterPath e;
        e.addEllipse(QPointF(18.0, 14.2), 3.7, 3.7);
        return e;
    }());
    cl = cl.united(roundPath(QRectF(8.0, 12.5, 10.0, 5.4), 0.5));
    p.drawPath(cl.simplified());
    p.drawLine(QPointF(12.5, 21.5), QPointF(12.5, 12.0));
    p.drawLine(QPointF(9.6, 14.8), QPointF(12.5, 12.0));
    p.drawLine(QPointF(15.4, 14.8), QPointF(12.5, 12.0));
}

void people(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawEllipse(QPointF(9, 8), 3.2, 3.2);
    QPainterPath s(QPointF(3, 19.5));
    s.quadTo(QPointF(3, 13.3), QPointF(9, 13.3));
    s.quadTo(QPointF(15, 13.3), QPointF(15, 19.5));
    p.drawPath(s);
    p.drawEllipse(QPointF(16.8, 8.8), 2.6, 2.6);
    // Only the right half of the second person's shoulders is drawn, so that figure seems to stand
    // behind the first.
    QPainterPath s2(QPointF(16.2, 13.6));
    s2.quadTo(QPointF(21.2, 13.6), QPointF(21.2, 18.5));
    p.drawPath(s2);
}

void clearAll(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
    QPolygonF handle;
    handle << QPointF(9.5, 6.5) << QPointF(9.5, 4) << QPointF(14.5, 4) << QPointF(14.5, 6.5);
    p.drawPolyline(handle);
    QPolygonF body;
    // The body is open at the top, where the lid line already runs.
    body << QPointF(6, 6.5) << QPointF(7.2, 20.5) << QPointF(16.8, 20.5) << QPointF(18, 6.5);
    p.drawPolyline(body);
    p.drawLine(QPointF(10.2, 10), QPointF(10.4, 17));
    p.drawLine(QPointF(13.8, 10), QPointF(13.6, 17));
}

void fullScreen(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.8);
    cornerMarks(p, QRectF(3.5, 3.5, 17, 17), 5.5);
}

void compare(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    const QRectF r(3, 5, 18, 14);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(c, c.alpha() * 110 / 255));
    // The tint covers only the left half, from x 3.8 to 11, just short of the divider at 12. The
    // 0.8 inset is half the frame's pen width, so tint and outline do not overlap.
    p.drawRect(QRectF(r.left() + 0.8, r.top() + 0.8, 11 - r.left() - 0.8, r.height() - 1.6));
    p.restore();
    p.drawRoundedRect(r, 1.6, 1.6);
    g.pen(1.8);
    p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
}

void fit(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
    g.pen(1.7);
    cornerMarks(p, QRectF(6.5, 7.5, 11, 9), 3);
}

void oneToOne(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2, 2);
    g.pen(2.0);
    // The digits are strokes and not text, so the glyph does not depend on a font; the two dots
    // form the colon.
    p.drawLine(QPointF(7.2, 8.4), QPointF(7.2, 15.8));
    p.drawLine(QPointF(5.6, 9.6), QPointF(7.2, 8.4));
    p.drawLine(QPointF(16.8, 8.4), QPointF(16.8, 15.8));
    p.drawLine(QPointF(15.2, 9.6), QPointF(16.8, 8.4));
    g.dot(12, 10.0, 1.15);
    g.dot(12, 14.4, 1.15);
}

void rotate(QPainter& p, const QRectF& box, const QColor& c, bool bClockwise)
{
    p.save();
    // The glyph is designed for a clockwise turn. The other direction is its mirror image,
    // including the tilt of the small picture.
    if (!bClockwise) {
        p.translate(box.center());
        p.scale(-1, 1);
        p.translate(-box.center());
    }
    {
        // The inner block ends the Grid before the outer restore, so the saved states are taken
        // off in the reverse order of saving.
        Grid g(p, box, c, 1.8);
        // A wide arc over a tilted picture, ending in an arrow pointing down the turn.
        const QPointF ctr(12, 13);
        const qreal r = 9.0;
        QPainterPath a(onCircle(ctr, r, 162));
        // Runs clockwise over the top from 162 to 10 degrees, where the arrow head continues the
        // movement downwards.
        a.arcTo(QRectF(ctr.x() - r, ctr.y() - r, 2 * r, 2 * r), 162, -152);
        p.drawPath(a);
        arrowHead(p, onCircle(ctr, r, 10), clockwiseTangent(10), 4.4);
        g.pen(1.5);
        p.save();
        p.translate(12, 15.5);
        p.rotate(18);
        p.setBrush(withAlpha(c, c.alpha() * 80 / 255));
        p.drawRoundedRect(QRectF(-4.2, -4.2, 8.4, 8.4), 1.2, 1.2);
        p.restore();
    }
    p.restore();
}

void portrait(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.5);
    g.pen(1.4, Qt::DashLine);
    p.drawEllipse(QPointF(12, 12), 10.2, 10.2);
    g.pen(1.7);
    p.drawEllipse(QPointF(12, 9.5), 3.2, 3.2);
    QPainterPath s(QPointF(6.2, 19.2));
    s.quadTo(QPointF(6.2, 14.2), QPointF(12, 14.2));
    s.quadTo(QPointF(17.8, 14.2), QPointF(17.8, 19.2));
    p.drawPath(s);
}

void architecture(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.4);
    g.pen(1.3, Qt::DashLine);
    p.drawLine(QPointF(5.5, 2), QPointF(5.5, 22));
    p.drawLine(QPointF(18.5, 2), QPointF(18.5, 22));
    g.pen(1.6);
    // The building stands upright between the two dashed guides, which are both 6.5 units from the
    // middle.
    p.drawRect(QRectF(8.5, 5.0, 7.0, 15.5));
    p.drawLine(QPointF(10.5, 5.0), QPointF(10.5, 3.2));
    p.drawLine(QPointF(10.5, 3.2), QPointF(13.5, 3.2));
    p.drawLine(QPointF(13.5, 3.2), QPointF(13.5, 5.0));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            g.dot(10.6 + col * 2.8, 8.0 + row * 3.4, 0.75);
    p.drawLine(QPointF(7.5, 20.5), QPointF(16.5, 20.5));
}

void landscape(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.4);
    g.pen(1.3, Qt::DashLine);
    p.drawLine(QPointF(2, 8.5), QPointF(22, 8.5));
    p.drawLine(QPointF(2, 19.5), QPointF(22, 19.5));
    g.pen(1.7);
    QPolygonF hills;
    // The ridge lies wholly between the dashed lines at 8.5 and 19.5, while the sun is placed
    // above the band.
    hills << QPointF(3, 17.5) << QPointF(8, 11.5) << QPointF(11.5, 15) << QPointF(15, 10.8)
          << QPointF(21, 17.5);
    p.drawPolyline(hills);
    p.drawEllipse(QPointF(18.5, 4.5), 1.7, 1.7);
}

void macro(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.5);
    const QPointF ctr(12, 9.5);
    for (int i = 0; i < 5; ++i) {
        // Saving for each petal makes the rotation start from zero; without it the angles and the
        // move to the centre would add up.
        p.save();
        p.translate(ctr);
        p.rotate(72.0 * i);
        p.drawEllipse(QRectF(-1.9, -6.6, 3.8, 5.0));
        p.restore();
    }
    g.dot(ctr.x(), ctr.y(), 1.5);
    p.drawLine(QPointF(12, 14.5), QPointF(12, 21.5));
    QPainterPath leaf(QPointF(12, 19));
    leaf.quadTo(QPointF(13.5, 15.5), QPointF(17, 15.8));
    leaf.quadTo(QPointF(16, 19), QPointF(12, 19));
    p.drawPath(leaf);
}

void tiltShift(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.5);
    const QRectF r(3, 4, 18, 16);
    // Blurred above and below, sharp in the band between.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(c, c.alpha() * 80 / 255));
    // The two tinted bands end exactly on the dashed lines at 9.2 and 14.8, which leaves the
    // middle clear for the hills.
    p.drawRect(QRectF(3.8, 4.8, 16.4, 4.4));
    p.drawRect(QRectF(3.8, 14.8, 16.4, 4.4));
    p.restore();
    p.drawRoundedRect(r, 2, 2);
    g.pen(1.3, Qt::DashLine);
    p.drawLine(QPointF(3, 9.2), QPointF(21, 9.2));
    p.drawLine(QPointF(3, 14.8), QPointF(21, 14.8));
    g.pen(1.5);
    QPolygonF hills;
    hills << QPointF(5.5, 13.8) << QPointF(9, 10.8) << QPointF(11.5, 12.6) << QPointF(14.5, 10.4)
          << QPointF(18.5, 13.8);
    p.drawPolyline(hills);
}

void check(QPainter& p, const QRectF& box, const QColor& c, qreal width)
{
    Grid g(p, box, c, width);
    QPolygonF v;
    v << QPointF(5, 12.5) << QPointF(10, 17.5) << QPointF(19, 7);
    p.drawPolyline(v);
}

void cross(QPainter& p, const QRectF& box, const QColor& c, qreal width)
{
    Grid g(p, box, c, width);
    p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
    p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
}

void attention(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 2.4);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.restore();
    // The disc is filled with c, so the mark needs a colour of its own. For the same reason the
    // point is drawn by hand, as the Grid's dot would use c and disappear.
    const QColor ink(24, 25, 28);
    p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 6.6), QPointF(12, 13.4));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(12, 17.3), 1.55, 1.55);
}

void eyedropper(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    // The tip sits at (3, 3) of the grid, where a picker cursor has its hot spot.
    p.save();
    p.translate(3, 3);
    // Everything below the origin swings to the lower right, so the far end at 21.2 comes to about
    // (18, 18) while the tip stays on the hot spot.
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-1.6, 3.0, 3.2, 12.0), 1.2, 1.2);
    p.drawLine(QPointF(0, 0), QPointF(0, 3.0));
    p.drawLine(QPointF(-3.6, 15.0), QPointF(3.6, 15.0));
    g.fill();
    p.drawRoundedRect(QRectF(-2.6, 15.2, 5.2, 6.0), 2.4, 2.4);
    p.restore();
}

void drop(QPainter& p, const QRectF& box, const QColor& c, bool bColour)
{
    Grid g(p, box, c, 1.6);
    QPainterPath d(QPointF(12, 3));
    // The first control point equals the start, which gives the drop a sharp tip; the last curve
    // mirrors this.
    d.cubicTo(QPointF(12, 3), QPointF(5.5, 10.5), QPointF(5.5, 14.5));
    // From the left side through the bottom to the right side, since positive angles sweep
    // counter-clockwise.
    d.arcTo(QRectF(5.5, 8.0, 13.0, 13.0), 180, 180);
    d.cubicTo(QPointF(18.5, 10.5), QPointF(12, 3), QPointF(12, 3));
    d.closeSubpath();
    if (bColour) {
        QLinearGradient grad(QPointF(6, 6), QPointF(18, 20));
        grad.setColorAt(0.0, QColor(64, 176, 255));
        grad.setColorAt(0.5, QColor(255, 196, 58));
        grad.setColorAt(1.0, QColor(255, 86, 72));
        p.setBrush(grad);
    } else {
        // The plain drop has a fixed grey fill and takes only its opacity from c: 140 for an
        // opaque colour.
        p.setBrush(withAlpha(QColor(150, 150, 150), c.alpha() * 140 / 255));
    }
    p.drawPath(d);
}

void sun(QPainter& p, const QRectF& box, const QColor& c, bool bBright)
{
    Grid g(p, box, c, 1.6);
    const QPointF ctr(12, 12);
    if (bBright) {
        g.fill();
        p.drawEllipse(ctr, 4.2, 4.2);
    } else {
        p.drawEllipse(ctr, 3.6, 3.6);
    }
    // The bright sun has longer rays, 3.2 units against 1.8, and a solid disc in place of a ring.
    const qreal r0 = bBright ? 6.6 : 6.0;
    const qreal r1 = bBright ? 9.8 : 7.8;
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(45.0 * i);
        p.drawLine(ctr + QPointF(std::cos(a), std::sin(a)) * r0, ctr + QPointF(std::cos(a), std::sin(a)) * r1);
    }
}

void contrast(QPainter& p, const QRectF& box, const QColor& c, bool bHigh)
{
    Grid g(p, box, c, 1.6);
    QPainterPath half(QPointF(12, 3.5));
    // The positive sweep goes through the left side, so here the left half is filled, unlike in
    // halfCircle.
    half.arcTo(QRectF(3.5, 3.5, 17, 17), 90, 180);
    half.closeSubpath();
    p.save();
    p.setPen(Qt::NoPen);
    // Low contrast weakens the filled half to 90 of 255 and the ring to 150, both in proportion to
    // the colour's own alpha.
    p.setBrush(withAlpha(c, bHigh ? c.alpha() : c.alpha() * 90 / 255));
    p.drawPath(half);
    p.restore();
    if (!bHigh)
        p.setPen(QPen(withAlpha(c, c.alpha() * 150 / 255), 1.6));
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
}

void redChannel(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawEllipse(QPointF(12, 12), 8.6, 8.6);
    p.save();
    p.setPen(Qt::NoPen);
    // The colour passed in also tells whether the control looks switched off. The palette's
    // iconOff has a value of 105 and gets the muted tone, while icon at 232 and iconDim at 168
    // keep the red.
    p.setBrush(c.alpha() < 255 || c.value() < 120 ? withAlpha(QColor(140, 90, 88), c.alpha())
                                                  : QColor(232, 78, 66));
    p.drawEllipse(QPointF(12, 12), 5.4, 5.4);
    p.restore();
}

void fullColour(QPainter& p, const QRectF& box, const QColor& c)
{
    Grid g(p, box, c, 1.6);
    p.drawEllipse(QPointF(12, 12), 8.6, 8.6);
    // The wheel starts at the top and runs counter-clockwise. Its first and last stops have the
    // same colour, so no seam shows there.
    QConicalGradient wheel(QPointF(12, 12), 90);
    // Dark colours, such as those of a switched-off control, give a flat grey disc, since both
    // stops are equal. Only the brightness is tested here, not the alpha as in redChannel.
    if (c.value() < 120) {
        wheel.setColorAt(0.0, QColor(110, 110, 112));
        wheel.setColorAt(1.0, QColor(110, 110, 112));
    } else {
        wheel.setColorAt(0.0, QColor(255, 86, 72));
        wheel.setColorAt(0.33, QColor(255, 210, 60));
        wheel.setColorAt(0.55, QColor(80, 210, 120));
        wheel.setColorAt(0.78, QColor(64, 150, 255));
        wheel.setColorAt(1.0, QColor(255, 86, 72));
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(wheel);
    p.drawEllipse(QPointF(12, 12), 5.4, 5.4);
    p.restore();
}

}  // namespace Glyphs
}  // namespace Art
