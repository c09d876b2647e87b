#pragma once
// Pixel work on the canvas's layers: grey and red conversions, alpha hand-over and the
// composite of the grey layer over the colour layer. All of it is integer arithmetic on
// 32-bit pixels (bytes blue, green, red, alpha), restricted to a rectangle where it can be,
// so that a brush stroke costs only the pixels it touches.

#include <QImage>
#include <QRect>

#include "kelm/PixelBasics.h"

#include <opencv2/core.hpp>

namespace SelectiveColour {

// True when every pixel has equal red, green and blue.
bool isAllGrey(const QImage& image);

// A copy of an all-grey picture; otherwise ARGB32 with (g, g, g, 255) per pixel,
// g = trunc(0.299 R + 0.587 G + 0.114 B), the grey of the full-size save.
QImage toGreyImage(const QImage& image);

// A copy of an all-grey picture; otherwise ARGB32 with (R, 0, 0, 255) per pixel.
QImage toRedImage(const QImage& image);

// The picture in ARGB32 with its alpha replaced by the alpha of alphaSource (same size).
// Returns false, leaving target unchanged, when the sizes differ.
bool takeAlpha(QImage& target, const QImage& alphaSource);

// Writes the composite of top (ARGB32) over bottom (ARGB32 or RGB32) into display
// (ARGB32_Premultiplied) inside rect: display = top premultiplied + bottom premultiplied
// weighted by (255 - top alpha), rounded once, so that over an opaque bottom the colours are
// the full-size save's blend. All three have one size; rect is clipped to it.
void composeOver(QImage& display, const QImage& top, const QImage& bottom, const QRect& rect);

// An 8-bit BGR picture of the image's colours (alpha dropped).
cv::Mat bgrMat(const QImage& image);

// An 8-bit one-channel picture of the first byte (blue) of every pixel of the seed mask.
cv::Mat seedMaskMat(const QImage& seedMask);

// The picture turned counter-clockwise by iDegrees (a multiple of 90, any sign), in its own
// format; the same pixels Qt's exact quarter turns give.
QImage turnedImage(const QImage& image, int iDegrees);

using Kelm::div255;

} // namespace SelectiveColour
