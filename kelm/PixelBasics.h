#pragma once
// The pixel basics that the engine's stages, the saves and the canvas share, so that each of
// them gives the same bytes: the grey level, the quarter turn and the alpha blend. Pure
// functions on 8-bit pictures; a Qt image is handed over as a cv::Mat header on its pixels.

#include <opencv2/core.hpp>

namespace Kelm {

// x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255.
inline int div255(int x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// iTop weighted by iTopWeight / 255 plus iBottom weighted by iBottomWeight / 255, rounded once;
// iTopWeight + iBottomWeight <= 255 keeps it within a byte.
inline int blendByte(int iTop, int iTopWeight, int iBottom, int iBottomWeight)
{
    return div255(iTop * iTopWeight + iBottom * iBottomWeight);
}

// For iPixels pixels of three bytes: each byte i of pixel x becomes
// blendByte(pTop[i], a, pBottom[i], 255 - a) with a = pAlpha[x]. The save lays its renders
// together with it. Any of the inputs may be pOut.
void blendPixels(const uchar* pTop, const uchar* pBottom, const uchar* pAlpha, uchar* pOut, int iPixels);

// The grey copy of an 8-bit BGR (CV_8UC3) or BGRA (CV_8UC4) picture into dst, which gets src's
// size and type (a dst of that size and type, a header on other memory included, is written in
// place): every colour byte becomes trunc(0.299 R + 0.587 G + 0.114 B) computed in double
// precision, a fourth byte 255.
void greyPixels(const cv::Mat& src, cv::Mat& dst);

// One row of greyPixels: iPixels pixels of iChannels (3 or 4) bytes each from pIn to pOut,
// which may be pIn (the row is then made grey in place).
void greyRow(const uchar* pIn, uchar* pOut, int iPixels, int iChannels);

// The counter-clockwise quarter turns, 0 to 3, of an angle in degrees (a multiple of 90 of any
// sign; the remainder of another angle is dropped).
int quarterTurns(int iDegrees);

// src turned counter-clockwise by iQuarters (0 to 3) quarter turns into dst, which gets the
// turned size and src's type (a dst of that size and type is written in place; it must not
// share src's memory). Pixels are only moved, never changed.
void turnCounterClockwise(const cv::Mat& src, cv::Mat& dst, int iQuarters);

} // namespace Kelm
