#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace Kelm {
namespace Looks {

// One look of the catalogue: its id, the name the effect strip shows, its strip category
// (1 Classic, 2 Art, 3 B&W, 4 Lomo, 5 Frames).
struct SLookInfo {
    int iId;
    const char* pName;
    int iCategory;
};

// The 48 effects in strip order (Classic, Lomo, Art, B&W) and the 23 frames (ids 1 to 23).
const std::vector<SLookInfo>& effects();
const std::vector<SLookInfo>& frames();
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
