#pragma once
// The look catalogue: every FX effect and frame of the effect strip, listed once with its id,
// name, strip category and render functions. The engine's stages render from it; the window's
// strip takes its names and order from it.

#include <opencv2/core.hpp>

#include <vector>

namespace Kelm {
namespace Looks {

// The strip categories of the looks.
enum ELookCategory { LOOK_CLASSIC = 1, LOOK_ART = 2, LOOK_BW = 3, LOOK_LOMO = 4, LOOK_FRAMES = 5 };

struct SLookContext; // the picture an effect renders from
struct SFrameCanvas; // the layer a frame draws

// One look of the catalogue.
struct SLookInfo {
    int iId;
    const char* pName;  // the name the effect strip shows
    int iCategory;      // ELookCategory
    // An effect: the new picture. Null for frames.
    cv::Mat (*pEffect)(const SLookContext&) = nullptr;
    // A frame: draws its layer at a size; and what it does to the picture before the layer
    // goes over it (null: nothing). Null for effects.
    void (*pDrawFrame)(SFrameCanvas&) = nullptr;
    cv::Mat (*pUnderFrame)(const cv::Mat&) = nullptr;
};

// The 48 effects in strip order (Classic, Lomo, Art, B&W) and the 23 frames (ids 1 to 23).
const std::vector<SLookInfo>& effects();
const std::vector<SLookInfo>& frames();
// The look of an id; null when the catalogue has none.
const SLookInfo* findEffect(int iId);
const SLookInfo* findFrame(int iId);
bool hasEffect(int iId);
bool hasFrame(int iId);

// The look applied to an 8-bit BGR picture: a new picture of the same size. The result
// depends only on the picture, its size and the id (fixed seeds), and the look's geometry
// scales with the picture, so a large picture looks like a small one enlarged. An id
// outside the catalogue gives the input itself.
cv::Mat applyEffect(int iId, const cv::Mat& bgr);
cv::Mat applyFrame(int iId, const cv::Mat& bgr);

// What a frame lays over the picture at one size: its colours and their opacity (CV_8UC1,
// 255 opaque). Where the opacity is 255 the framed picture is the frame's colour whatever the
// picture. Made once per id and size and kept for the next pictures of that size.
struct SFrameLayer {
    cv::Mat colour;  // CV_8UC3
    cv::Mat opacity; // CV_8UC1
};
SFrameLayer frameLayer(int iId, cv::Size size);

} // namespace Looks
} // namespace Kelm
