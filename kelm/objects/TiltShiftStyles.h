#pragma once

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <cstdint>
#include <vector>

namespace Kelm {
namespace TiltShift {

// The blur a style lays outside the sharp zone.
enum class EBlur {
    Gaussian, // smooth lens blur
    Disc,     // round bokeh discs
    Ring,     // mirror-lens rings: bright rim, dim centre
    Hexagon,  // six-bladed aperture shapes
    Glow,     // lens blur that glows brighter
    Motion,   // straight streaks (along the line, or across the picture for a circle)
    Zoom,     // streaks out from the focus point
    Spin      // arcs about the focus point
};

// A colour grade over the whole picture (the miniature and period looks). All neutral: none.
struct SGrade {
    double dSaturation = 1.0; // 1 unchanged, 0 grey
    double dContrast = 0.0;   // 0..1: share of an S-curve
    bool bMono = false;       // black and white first
    double dWarmth = 0.0;     // + warmer (red up, blue down), - cooler
    double dFade = 0.0;       // 0..1: blacks lifted and whites lowered, as on old prints
    double dVignette = 0.0;   // 0..1: darkening towards the corners
    bool isNeutral() const
    {
        return dSaturation == 1.0 && dContrast == 0.0 && !bMono && dWarmth == 0.0 && dFade == 0.0 && dVignette == 0.0;
    }
};

struct SStyle {
    int iId;            // 1 to 12, as the panel's style buttons
    const char* pName;  // the word on the style button
    const char* pLook;  // what a photographer sees, one line
    EBlur blur;
    // Highlight expansion before the blur (0 none, towards 1 stronger): bright points spread
    // into bright shapes as they do through a real lens, instead of fading into grey.
    double dBloom;
    SGrade grade;
};

// Runs f(cv::Range of rows) over iRows rows whose work is about that of dPixels plain pixel
// steps: on the calling thread when it is small, where handing out the work costs more than it
// saves, else on all cores in stripes of about 16 K steps.
template <typename F>
void forRows(int iRows, double dPixels, F f)
{
    if (dPixels < 32768.0)
        f(cv::Range(0, iRows));
    else
        cv::parallel_for_(cv::Range(0, iRows), f, dPixels / 16384.0);
}

constexpr int kStyleCount = 12;
const std::vector<SStyle>& styles();
// The style of an id; ids outside 1 to 12 get style 1 (plain lens blur).
const SStyle& styleOf(int iId);

// Where the radial and directional styles take their bearings, in pixels of the level the
// stack is made on.
struct SStackGeometry {
    cv::Point2d focus;     // zoom and spin turn about it
    cv::Point2d direction; // motion runs along it (unit vector)
    double dReach = 1.0;   // half the picture's diagonal: the distance the radial styles are sized at
};

// The blurs of a style at growing radii (pixels of the level, ascending) on a small level of
// the picture: one 8-bit BGR picture of levelSize per radius. `source` (8-bit BGR) is the
// level itself or a finer one; a finer source is reduced after its values are made to spread
// like light, so that small highlights keep their energy for the styles with bloom.
std::vector<cv::Mat> blurStack(const SStyle& style, const cv::Mat& source, cv::Size levelSize,
                               const std::vector<double>& radii, const SStackGeometry& geometry);

// The style's colour grade for a picture of one size (the vignette follows its shape). Safe
// from several threads at once.
class CGrade
{
public:
    CGrade(const SGrade& grade, cv::Size size);
    bool isNeutral() const { return m_bNeutral; }
    // In place on pixels [x0, x1) of row y, pSpan pointing at pixel x0 (pixels of our own).
    void applySpan(uchar* pSpan, int x0, int x1, int y) const;
    // In place on a whole 8-bit BGR picture of our own, of the grade's size.
    void applyInPlace(cv::Mat& bgr) const;

private:
    bool m_bNeutral;
    bool m_bMatrix = false;
    int m_matrix[9] = {};          // colour matrix, of 4096
    uchar m_lut[3][256] = {};
    std::vector<uint16_t> m_vignetteX; // across, of 4096
    std::vector<uint16_t> m_vignetteY; // down, of 4096
};

} // namespace TiltShift
} // namespace Kelm
