/*
 * Converts between 8-bit sRGB levels and linear light, trading the curve's powers for table
 * look-ups when whole pictures are processed. Going to linear, a level directly indexes 256
 * floats; coming back, the square root of the light indexes a finer byte table. Each table is
 * built from the two scalar curve functions on first use and stays unchanged afterwards, so
 * parallel rows can share it.
 */
#include "kelm/objects/Radiance.h"

#include <opencv2/core/utility.hpp>

#include <cmath>
#include <vector>

namespace Kelm {
namespace Radiance {

const uchar* rootLevelTable()
{
    static const std::vector<uchar> table = [] {
        // The extra entry holds root 1.0, which a clipped look-up reaches at index kRootSteps.
        // Level 1 is light of about 0.0003, whose root 0.0174 lands near entry 143; indexed by the
        // light itself it would land near entry 2.
        std::vector<uchar> t(kRootSteps + 1);
        for (int i = 0; i <= kRootSteps; ++i) {
            const double root = double(i) / kRootSteps;
            t[size_t(i)] = uchar(std::lround(255.0 * linearToSrgb(root * root)));
        }
        return t;
    }();
    return table.data();
}

double srgbToLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double v)
{
    if (v <= 0.0)
        return 0.0;
    if (v >= 1.0)
        return 1.0;
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

const std::array<float, 256>& linearOfLevel()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = float(srgbToLinear(i / 255.0));
        return t;
    }();
    return table;
}

uchar levelOfLinear(float v)
{
    // The table is fine in the darks, where the curve is steep, because it is indexed by the
    // square root of the light.
    return levelOfRootLinear(v <= 0.0f ? 0.0f : std::sqrt(v));
}

const std::array<float, 256>& rootLinearOfLevel()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = float(std::sqrt(srgbToLinear(i / 255.0)));
        return t;
    }();
    return table;
}

// Expects three interleaved 8-bit channels; rows are addressed one by one, so a view into a larger
// picture works too.
cv::Mat toLinear(const cv::Mat& bgr8)
{
    cv::Mat out(bgr8.size(), CV_32FC3);
    const std::array<float, 256>& lin = linearOfLevel();
    cv::parallel_for_(cv::Range(0, bgr8.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* s = bgr8.ptr<uchar>(y);
            float* d = out.ptr<float>(y);
            for (int i = 0; i < bgr8.cols * 3; ++i)
                d[i] = lin[s[i]];
        }
    });
    return out;
}

cv::Mat toSrgb8(const cv::Mat& linear)
{
    cv::Mat out(linear.size(), CV_8UC3);
    // Fetched once here, so the inner loop skips the static table's initialisation check for every
    // value.
    const uchar* pTable = rootLevelTable();
    cv::parallel_for_(cv::Range(0, linear.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const float* s = linear.ptr<float>(y);
            uchar* d = out.ptr<uchar>(y);
            // Negative light becomes 0 before the root, which would otherwise be NaN and give no
            // valid index; light above 1 is clipped in the look-up.
            for (int i = 0; i < linear.cols * 3; ++i)
                d[i] = levelOfRootLinear(pTable, std::sqrt(std::max(0.0f, s[i])));
        }
    });
    return out;
}

cv::Mat exposed(const cv::Mat& linear, double dStops)
{
    cv::Mat scaled;
    // One stop doubles the light: 0.25 becomes 0.5, so level 137 becomes 188. Values above 1
    // survive in the float copy until toSrgb8 clips them.
    linear.convertTo(scaled, CV_32FC3, std::pow(2.0, dStops));
    return toSrgb8(scaled);
}

} // namespace Radiance
} // namespace Kelm
