#pragma once

// Light and its encodings: the sRGB transfer curve both ways, the luminance of linear light,
// and table-driven conversions of whole pictures between 8-bit sRGB and linear float.

#include <opencv2/core.hpp>

#include <array>

namespace Kelm {
namespace Radiance {

// The sRGB transfer curve on 0..1.
double srgbToLinear(double v);
double linearToSrgb(double v);

// Linear light of each 8-bit sRGB level.
const std::array<float, 256>& linearOfLevel();
// The 8-bit sRGB level of linear light (clipped to 0..1), from a fine table.
uchar levelOfLinear(float v);
// The same by the square root of the light (which the table is indexed by), and the square
// root of the light of each level: scaling light by g is scaling its root by the root of g,
// one square root per pixel instead of one per channel.
const std::array<float, 256>& rootLinearOfLevel();
// The table behind it, for loops: entry i is the level of root i / kRootSteps.
constexpr int kRootSteps = 8192;
const uchar* rootLevelTable();
inline uchar levelOfRootLinear(const uchar* pTable, float r)
{
    const float s = r <= 0.0f ? 0.0f : (r >= 1.0f ? 1.0f : r);
    return pTable[int(s * kRootSteps + 0.5f)];
}
inline uchar levelOfRootLinear(float r) { return levelOfRootLinear(rootLevelTable(), r); }

// Rec. 709 luminance of linear BGR.
inline float luminance(float b, float g, float r) { return 0.0722f * b + 0.7152f * g + 0.2126f * r; }

// An 8-bit BGR picture as linear float BGR (CV_32FC3), and back (clipped).
cv::Mat toLinear(const cv::Mat& bgr8);
cv::Mat toSrgb8(const cv::Mat& linear);
// What a camera records of linear light dStops stops brighter (or darker): 8-bit sRGB, clipped.
cv::Mat exposed(const cv::Mat& linear, double dStops);

} // namespace Radiance
} // namespace Kelm
