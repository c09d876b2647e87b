#pragma once

#include <opencv2/core.hpp>

namespace Kelm {

class CSaveMask;

// The two renders of a selective-colour save, CV_8UC3 and all of the picture's size.
struct SSaveLayers {
    cv::Mat colour;      // the colour render
    cv::Mat grey;        // the grey render; empty when it is the grey copy of greySource, which
    cv::Mat greySource;  // is then made a row at a time instead of as a whole picture
    bool bColourOnTop = false; // the colour render takes the mask, else the grey one does
};

// Lays the masked render over the plain one through the mask's alpha a (a/255 of the masked
// plus (255 - a)/255 of the plain, rounded once, as the canvas composes) and writes picture row
// y to pOut + (H - 1 - y) * iPitch: bottom up, as FreeImage keeps its bitmaps. The bytes of a
// row beyond its pixels, up to iPitch, are set to 0.
//
// pOut may be the memory of one of the layers' pictures (iPitch then its step): rows y and
// H - 1 - y are composed together, both read whole before either is written, so the result
// takes no memory of its own.
void composeBottomUp(const SSaveLayers& layers, const CSaveMask& mask, uchar* pOut, size_t iPitch);

} // namespace Kelm
