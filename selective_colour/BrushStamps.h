#pragma once
// The brush: the pictures built from diameter, softness and opacity, the walk of a mouse
// segment into points, the choice of stamp points along it, and what one stamp does to the
// grey layer and the seed mask. Every stamp touches only its own d x d square.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>

namespace SelectiveColour {

// Smallest diameter whose stamp spacing (trunc(d / 5)) still advances along a stroke.
constexpr int kMinBrushDiameter = 5;

// d x d, transparent, a white disc of alpha o whose rim fades out unless s is 200.
QPixmap makeBrushCursor(int iDiameter, int iSoftness, int iOpacity);
// d x d ARGB32 premultiplied: alpha 255 - o in the disc's core rising to 255 at the rim and
// 255 outside the disc. The colour brush multiplies the grey layer's alpha by it.
QImage makeEraseStamp(int iDiameter, int iSoftness, int iOpacity);
// d x d ARGB32 premultiplied: white of alpha 255 - o outside the disc, an opaque light grey disc.
QImage makeDiscStamp(int iDiameter, int iOpacity);

// The points of the segment from -> to, walked along its longer axis; the far endpoint is
// left out (the next segment starts there). A zero-length segment gives the point from.
QVector<QPoint> rasteriseSegment(const QPoint& from, const QPoint& to);
// Indices of the stamp points among iCount walked points: 0, then each next trunc(prev + d / 5.0).
QVector<int> stampIndices(int iCount, int iDiameter);

// Grey layer (ARGB32) alpha *= stamp alpha / 255 inside the stamp placed at topLeft.
// Returns the changed rectangle of the layer.
QRect multiplyAlpha(QImage& layer, const QImage& stamp, const QPoint& topLeft);
// Source-over of patch (ARGB32, unpremultiplied) onto the layer (ARGB32) at topLeft.
QRect blendOver(QImage& layer, const QImage& patch, const QPoint& topLeft);
// Fills the disc of radius r around centre with the pixel value (no antialiasing).
QRect fillDisc(QImage& image, const QPoint& centre, int iRadius, QRgb value);

} // namespace SelectiveColour
