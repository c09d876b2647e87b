/*
 * Builds the brush pictures and applies them to pixel images. A stroke is turned into points by
 * rasteriseSegment, thinned by stampIndices, and put on an image one stamp at a time by the
 * functions that return a QRect. Those functions clip to the image first, so a stamp may hang over
 * an edge, and they treat scan lines as 32-bit QRgb values, so their images must have such a
 * format. No state is kept between calls.
 */
#include "selective_colour/BrushStamps.h"

#include "selective_colour/LayerImaging.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace SelectiveColour {

namespace {

// The one-pixel outline both stamps draw their disc with.
QPen stampPen(const QColor& colour)
{
    // Width 0 makes the pen cosmetic: one pixel wide under any painter transform.
    QPen pen(colour);
    pen.setWidth(0);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

} // namespace

QPixmap makeBrushCursor(int iDiameter, int iSoftness, int iOpacity)
{
    const int d = iDiameter;
    const int r = d / 2;
    QPixmap cursor(d, d);
    cursor.fill(Qt::transparent);
    QPainter painter(&cursor);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(r, r), r, QPointF(r, r));
    gradient.setColorAt(0, QColor(255, 255, 255, iOpacity));
    // Softness 100 keeps the core solid out to half the radius.
    gradient.setColorAt(iSoftness / 200.0, QColor(255, 255, 255, iOpacity));
    // At 200 the stop above already sits at 1, and a second stop there would replace it and fade
    // the hard rim.
    if (iSoftness != 200)
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setBrush(gradient);
    painter.setPen(QColor(55, 255, 255, 0));
    painter.drawEllipse(1, 1, d - 2, d - 2);
    return cursor;
}

QImage makeEraseStamp(int iDiameter, int iSoftness, int iOpacity)
{
    const int d = iDiameter;
    const int r = d / 2;
    QImage stamp(d, d, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&stamp);
    // Source mode writes the alpha as it is. With the default source-over, a translucent core
    // painted on opaque white would stay at alpha 255 and erase nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A new QImage holds uninitialised memory, so this fill must cover it before the disc is
    // drawn.
    painter.fillRect(stamp.rect(), QColor(255, 255, 255, 255));
    const float f = float(iSoftness / 200.0);
    const QColor core(192, 192, 192, 255 - iOpacity);
    QRadialGradient gradient(QPointF(r, r), r, QPointF(r, r));
    gradient.setColorAt(0, core);
    gradient.setColorAt(f, core);
    if (f != 1.0f)
        gradient.setColorAt(1, QColor(255, 255, 255, 255));
    painter.setRenderHint(QPainter::Antialiasing);
    // A hard stamp outlines the disc in the core colour so that the rim erases as strongly as the
    // middle. A soft one ends in opaque white, whose alpha of 255 leaves the layer as it was.
    painter.setPen(stampPen(f != 1.0f ? QColor(255, 255, 255, 255) : core));
    painter.setBrush(gradient);
    painter.drawEllipse(0, 0, d, d);
    return stamp;
}

QImage makeDiscStamp(int iDiameter, int iOpacity)
{
    const int d = iDiameter;
    QImage stamp(d, d, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&stamp);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The reverse of the erase stamp: the surroundings carry the reduced alpha, down to 0 at
    // opacity 255, and the disc drawn later replaces them with alpha 255.
    painter.fillRect(stamp.rect(), QColor(255, 255, 255, 255 - iOpacity));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(stampPen(QColor(192, 192, 192, 255)));
    painter.setBrush(QColor(192, 192, 192, 255));
    painter.drawEllipse(0, 0, d, d);
    return stamp;
}

QVector<QPoint> rasteriseSegment(const QPoint& from, const QPoint& to)
{
    QVector<QPoint> points;
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const double k = double(dy) / double(dx); // +-inf when vertical, NaN when zero length
    // NaN fails this test, so a zero-length segment takes the else branch, walks nothing and gets
    // its single point at the end. An exact diagonal is walked along x.
    if (std::fabs(k) > 1.0) {
        // The walk starts at the end with the smaller y, so points come out in rising y whichever
        // way the mouse moved. From (0,0) to (2,4), k is 2 and the points are (0,0), (0,1), (1,2),
        // (1,3). For a vertical segment, dividing by infinity adds 0 and x stays put.
        const QPoint& start = (to.y() < from.y()) ? to : from;
        const int yMin = qMin(from.y(), to.y());
        const int yMax = qMax(from.y(), to.y());
        points.reserve(yMax - yMin);
        for (int y = yMin; y < yMax; ++y)
            points.append(QPoint(int(std::trunc(start.x() + (y - yMin) / k)), y));
    } else {
        const QPoint& start = (to.x() < from.x()) ? to : from;
        const int xMin = qMin(from.x(), to.x());
        const int xMax = qMax(from.x(), to.x());
        points.reserve(xMax - xMin);
        for (int x = xMin; x < xMax; ++x)
            points.append(QPoint(x, int(std::trunc(start.y() + (x - xMin) * k))));
    }
    if (points.isEmpty())
        points.append(from);
    return points;
}

QVector<int> stampIndices(int iCount, int iDiameter)
{
    QVector<int> indices;
    // Below diameter 5 the step would be under 1, i would truncate back to 0 and the loop would
    // never end. The fraction is dropped at each step: diameter 12 has step 2.4 and gives 0, 2, 4,
    // 6.
    const double step = qMax(iDiameter, kMinBrushDiameter) / 5.0;
    for (int i = 0; i < iCount; i = int(i + step))
        indices.append(i);
    return indices;
}

namespace {

// Calls f(layer pixel, stamp pixel) for every pixel of the stamp placed at topLeft that lies
// on the layer; returns that rectangle.
template <typename PixelOp>
QRect forEachStampPixel(QImage& layer, const QImage& stamp, const QPoint& topLeft, PixelOp f)
{
    // When the stamp misses the layer, the intersection is empty, its bottom lies above its top,
    // and neither loop runs.
    const QRect r = QRect(topLeft, stamp.size()).intersected(layer.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
        // Subtracting topLeft turns layer rows into stamp rows: with topLeft.y() at -3, layer row
        // 0 reads stamp row 3.
        const QRgb* in = reinterpret_cast<const QRgb*>(stamp.constScanLine(y - topLeft.y()));
        for (int x = r.left(); x <= r.right(); ++x)
            f(out[x], in[x - topLeft.x()]);
    }
    return r;
}

} // namespace

QRect multiplyAlpha(QImage& layer, const QImage& stamp, const QPoint& topLeft)
{
    return forEachStampPixel(layer, stamp, topLeft, [](QRgb& out, QRgb s) {
        const int sa = int(s >> 24);
        // The colour bytes of unpremultiplied ARGB32 do not depend on alpha, so they are kept and
        // alpha alone shrinks: 200 under a stamp alpha of 51 becomes 40.
        if (sa != 255)
            out = (out & 0x00ffffffu) | (QRgb(div255(int(out >> 24) * sa)) << 24);
    });
}

QRect blendOver(QImage& layer, const QImage& patch, const QPoint& topLeft)
{
    return forEachStampPixel(layer, patch, topLeft, [](QRgb& out, QRgb src) {
        const int pa = int(src >> 24);
        // Leaving here also keeps the divisor a below from being 0.
        if (pa == 0)
            return;
        if (pa == 255) {
            out = src;
            return;
        }
        const QRgb dst = out;
        // w is the share of the layer that still shows through. With pa 128 over an opaque pixel,
        // w is 127 and a is 255, so red 200 over red 100 gives (25600 + 12700 + 127) / 255 = 150.
        const int w = div255(int(dst >> 24) * (255 - pa));
        const int a = pa + w;
        const int half = a / 2;
        const int red = (qRed(src) * pa + qRed(dst) * w + half) / a;
        const int green = (qGreen(src) * pa + qGreen(dst) * w + half) / a;
        const int blue = (qBlue(src) * pa + qBlue(dst) * w + half) / a;
        out = qRgba(red, green, blue, a);
    });
}

QRect fillDisc(QImage& image, const QPoint& centre, int iRadius, QRgb value)
{
    const QRect box = QRect(centre.x() - iRadius, centre.y() - iRadius, 2 * iRadius + 1, 2 * iRadius + 1)
                          .intersected(image.rect());
    // Pixel centres within r + 0.5 of the centre: the disc a one-pixel outline of radius r covers.
    const int limit = (2 * iRadius + 1) * (2 * iRadius + 1);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int dy = y - centre.y();
        for (int x = box.left(); x <= box.right(); ++x) {
            const int dx = x - centre.x();
            // Both sides are scaled by 4 to keep the half pixel in integers. For radius 2 the
            // limit is 25: offset (2,1) gives 20 and is filled, (2,2) gives 32 and is not.
            if (4 * (dx * dx + dy * dy) <= limit)
                out[x] = value;
        }
    }
    // This is the clipped bounding square, so it includes corner pixels that were not written.
    return box;
}

} // namespace SelectiveColour
