#include "kelm/objects/TiltShift.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// How it works. The picture's Gaussian pyramid G0 (the picture) .. Gm is built down to a level
// m on which the full blur is a few pixels wide. There the style makes a stack of blurs whose
// radii double up to the full one. Every pixel has a blur position b from 0 (sharp) to
// m + J (the full blur): the levels 0 .. m-1 stand for the blurs a pyramid level carries,
// the J stack entries for the larger ones. Going back up, level k is its own pyramid picture
// where b <= k, the enlarged coarser result where b >= k + 1, and a mix of both between; on
// level m the stack entries on either side of b are mixed. Only the pixels whose position
// falls within one step of a level are mixed, and those form two narrow bands per row.

namespace Kelm {
namespace TiltShift {

namespace {

constexpr double kRadiusPerStrength = 2.5; // times the diagonal
constexpr double kMinRadius = 0.75;        // below this nothing shows
constexpr double kSmallestStackRadius = 1.5;
constexpr double kLargestLevelRadius = 32.0; // bounds the cost on pictures too thin for the pyramid
constexpr int kSmallestLevelSide = 8;

// Blur position of a blur amount (0..1): the radius grows in proportion to the amount, and each
// step of the position doubles it; the full radius sits at iPositions.
struct SPositions {
    int iPositions;
    double position(double dAmount) const
    {
        if (dAmount <= 0.0)
            return 0.0;
        return std::clamp(iPositions + std::log2(dAmount), 0.0, double(iPositions));
    }
    // The amount at which the position reaches dPosition.
    double amountAt(double dPosition) const { return dPosition <= 0.0 ? 0.0 : std::exp2(dPosition - iPositions); }
};

// The blur position by the distance from the zone, from a table over the rise between the
// edges (a pixel's position costs a distance and a look-up instead of a logarithm).
class CPositionMap
{
public:
    CPositionMap(const CZone& zone, const SPositions& positions)
        : m_zone(zone)
        , m_dFull(positions.iPositions)
        , m_dStep((zone.outer() - zone.inner()) / kSteps)
    {
        for (int i = 0; i <= kSteps; ++i)
            m_table[i] = positions.position(zone.amountAt(zone.inner() + i * m_dStep));
    }
    const CZone& zone() const { return m_zone; }
    double at(double x, double y) const
    {
        const double t = (m_zone.distance(x, y) - m_zone.inner()) / m_dStep;
        if (t <= 0.0)
            return 0.0;
        if (t >= kSteps)
            return m_dFull;
        const int i = int(t);
        return m_table[i] + (t - i) * (m_table[i + 1] - m_table[i]);
    }

private:
    static constexpr int kSteps = 1024;
    CZone m_zone;
    double m_dFull;
    double m_dStep;
    double m_table[kSteps + 1];
};

// Sums of rows y / 2 and (y + 1) / 2 of `coarse`: the vertical half of enlarging it twice.
void pairedRows(const cv::Mat& coarse, int y, uint16_t* pSum)
{
    const int iLast = coarse.rows - 1;
    const uchar* a = coarse.ptr(std::min(y / 2, iLast));
    const uchar* b = coarse.ptr(std::min((y + 1) / 2, iLast));
    for (int i = 0; i < 3 * coarse.cols; ++i)
        pSum[i] = uint16_t(a[i] + b[i]);
}

// Pixels [x0, x1) of a row of the picture twice the size of `coarse` (pixel i of it sits on
// coarse pixel i / 2): the mean of the one, two or four coarse pixels about each, from the
// row's pairedRows sums.
void enlargedSpan(const uint16_t* pSum, int iCoarseCols, int x0, int x1, uchar* pOut)
{
    const int iLast = iCoarseCols - 1;
    const auto one = [&](int x) {
        const uint16_t* p = pSum + 3 * std::min(x / 2, iLast);
        const uint16_t* q = pSum + 3 * std::min((x + 1) / 2, iLast);
        uchar* o = pOut + 3 * x;
        for (int c = 0; c < 3; ++c)
            o[c] = uchar((p[c] + q[c] + 2) >> 2);
    };
    int x = x0;
    if (x < x1 && (x & 1))
        one(x++);
    // Pairs: an even pixel on coarse pixel i, the odd one after it between i and i + 1.
    const int iPairEnd = std::min(x1 / 2, iLast);
    const uint16_t* p = pSum + 3 * (x / 2);
    uchar* o = pOut + 3 * x;
    for (int i = x / 2; i < iPairEnd; ++i, p += 3, o += 6) {
        for (int c = 0; c < 3; ++c) {
            o[c] = uchar((p[c] + 1) >> 1);
            o[c + 3] = uchar((p[c] + p[c + 3] + 2) >> 2);
        }
    }
    for (x = std::max(x, 2 * iPairEnd); x < x1; ++x)
        one(x);
}

// Level k of the result: the pyramid level `fine` where the position is at most k, the enlarged
// coarser result where it is at least k + 1, and their mix between. With a grade, the level's
// pixels are graded before they are used.
cv::Mat composeLevel(const cv::Mat& fine, const cv::Mat& coarse, const CPositionMap& map, const SPositions& positions, int k,
                     const CGrade* pGrade)
{
    const CZone& zone = map.zone();
    const double dSharp = zone.distanceOfAmount(positions.amountAt(k));
    const double dBlurred = zone.distanceOfAmount(positions.amountAt(k + 1));
    const int W = fine.cols;
    cv::Mat out(fine.size(), CV_8UC3);
    forRows(fine.rows, double(fine.total()), [&](const cv::Range& rows) {
        std::vector<uchar> enlarged(size_t(W) * 3);
        std::vector<uint16_t> sums(size_t(coarse.cols) * 3);
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* g = fine.ptr(y);
            uchar* o = out.ptr(y);
            int h0, h1, l0, l1;
            zone.closerThan(y, dBlurred, W, h0, h1);
            zone.closerThan(y, dSharp, W, l0, l1);
            if (l1 <= l0)
                l0 = l1 = (h0 + h1) / 2;
            l0 = std::clamp(l0, h0, h1);
            l1 = std::clamp(l1, l0, h1);
            // Fully blurred outside [h0, h1); the pyramid level itself within [l0, l1). The
            // coarser result is graded already: only this level's own pixels are graded here.
            if (h0 > 0 || h1 < W || h1 > l1 || h0 < l0)
                pairedRows(coarse, y, sums.data());
            enlargedSpan(sums.data(), coarse.cols, 0, h0, o);
            enlargedSpan(sums.data(), coarse.cols, h1, W, o);
            if (pGrade) {
                std::copy(g + 3 * h0, g + 3 * h1, o + 3 * h0);
                pGrade->applySpan(o + 3 * h0, h0, h1, y);
                g = o;
            } else {
                std::copy(g + 3 * l0, g + 3 * l1, o + 3 * l0);
            }
            const int spans[2][2] = { { h0, l0 }, { l1, h1 } };
            for (const auto& span : spans) {
                if (span[1] <= span[0])
                    continue;
                enlargedSpan(sums.data(), coarse.cols, span[0], span[1], enlarged.data());
                for (int x = span[0]; x < span[1]; ++x) {
                    const double b = map.at(x, y) - k;
                    const int w = int(std::clamp(b, 0.0, 1.0) * 256.0 + 0.5);
                    for (int c = 3 * x; c < 3 * x + 3; ++c)
                        o[c] = uchar(g[c] + (((enlarged[size_t(c)] - g[c]) * w + 128) >> 8));
                }
            }
        }
    });
    return out;
}

// Level m of the result: per pixel the two stack entries about its position (entry 0 being the
// pyramid level itself).
cv::Mat selectFromStack(const cv::Mat& level, const std::vector<cv::Mat>& stack, const CPositionMap& map, int m)
{
    const int J = int(stack.size());
    cv::Mat out(level.size(), CV_8UC3);
    forRows(level.rows, double(level.total()) * 2.0, [&](const cv::Range& rows) {
        std::vector<const uchar*> entries(static_cast<size_t>(J) + 1);
        for (int y = rows.start; y < rows.end; ++y) {
            entries[0] = level.ptr(y);
            for (int j = 0; j < J; ++j)
                entries[size_t(j) + 1] = stack[size_t(j)].ptr(y);
            uchar* o = out.ptr(y);
            for (int x = 0; x < level.cols; ++x) {
                const double s = std::clamp(map.at(x, y) - m, 0.0, double(J));
                const int j0 = std::min(int(s), J - 1);
                const int w = int((s - j0) * 256.0 + 0.5);
                const uchar* a = entries[size_t(j0)] + 3 * x;
                const uchar* b = entries[size_t(j0) + 1] + 3 * x;
                for (int c = 0; c < 3; ++c)
                    o[3 * x + c] = uchar(a[c] + (((b[c] - a[c]) * w + 128) >> 8));
            }
        }
    });
    return out;
}

} // namespace

double blurRadius(cv::Size size, double dStrength)
{
    return dStrength * kRadiusPerStrength * std::hypot(double(size.width), double(size.height));
}

cv::Mat render(const cv::Mat& bgr, const CZone& zone, double dStrength, int iStyle)
{
    if (!(dStrength > 0.0))
        return bgr;
    return renderWithRadius(bgr, zone, blurRadius(bgr.size(), dStrength), iStyle);
}

cv::Mat renderWithRadius(const cv::Mat& bgr, const CZone& zone, double dRadius, int iStyle)
{
    if (bgr.empty() || bgr.type() != CV_8UC3 || !zone.isValid() || !(dRadius >= kMinRadius) || !std::isfinite(dRadius))
        return bgr;
    const SStyle& style = styleOf(iStyle);
    const bool bShaped = style.blur == EBlur::Disc || style.blur == EBlur::Ring || style.blur == EBlur::Hexagon;
    // The stack is made on a copy of the picture reduced until the full blur is this wide:
    // shaped bokeh needs room to show its outline, the smooth blurs need less, and a weak blur
    // is small on the picture anyway (so a weak blur costs no more than a strong one).
    const double dStackRadius = bShaped ? std::clamp(dRadius / 4.0, 4.0, 8.0) : std::clamp(dRadius / 8.0, 2.0, 4.0);

    std::vector<cv::Mat> pyramid { bgr };
    int m = 0;
    for (;;) {
        const cv::Size next((pyramid.back().cols + 1) / 2, (pyramid.back().rows + 1) / 2);
        if (dRadius / std::exp2(m + 1) < dStackRadius || std::min(next.width, next.height) < kSmallestLevelSide)
            break;
        cv::Mat down;
        cv::pyrDown(pyramid.back(), down, next);
        pyramid.push_back(down);
        ++m;
    }
    const cv::Mat& level = pyramid.back();
    const double dRho = std::min(dRadius / std::exp2(m), kLargestLevelRadius); // on level m
    const int J = std::max(1, int(std::ceil(std::log2(dRho / kSmallestStackRadius))));
    const SPositions positions { m + J };

    // The stack's own size, between level m and the next: its full blur dStackRadius wide.
    const double dShrink = std::min(1.0, dStackRadius / dRho);
    const cv::Size stackSize(std::max(1, int(std::lround(level.cols * dShrink))), std::max(1, int(std::lround(level.rows * dShrink))));
    const double dStackScale = double(stackSize.width) / level.cols;
    std::vector<double> radii;
    for (int j = 1; j <= J; ++j)
        radii.push_back(dRho * dStackScale / std::exp2(J - j));
    const CZone levelZone = zone.reduced(std::exp2(m));
    SStackGeometry geometry;
    const cv::Point2d focus = levelZone.focusNear(0.5 * (level.cols - 1), 0.5 * (level.rows - 1));
    geometry.focus = cv::Point2d((focus.x + 0.5) * dStackScale - 0.5, (focus.y + 0.5) * dStackScale - 0.5);
    geometry.direction = zone.direction();
    geometry.dReach = 0.5 * std::hypot(double(stackSize.width), double(stackSize.height));
    // Bloom reads a finer level, whose small highlights are not yet averaged into the dark.
    const cv::Mat& source = style.dBloom > 0.0 && m > 0 ? pyramid[size_t(m - 1)] : level;
    std::vector<cv::Mat> stack = blurStack(style, source, stackSize, radii, geometry);
    if (stackSize != level.size()) {
        // Enlarged to the level with pixel centres aligned: the level was reduced the same way.
        forRows(int(stack.size()), double(level.total() * stack.size()), [&](const cv::Range& entries) {
            for (int j = entries.start; j < entries.end; ++j)
                cv::resize(stack[size_t(j)], stack[size_t(j)], level.size(), 0, 0, cv::INTER_LINEAR);
        });
    }

    // A grade is applied level by level to the pixels each level contributes, so that the
    // full-size picture is graded only where it is sharp or nearly so.
    const auto gradeFor = [&](cv::Size size) { return CGrade(style.grade, size); };
    const bool bGrade = !style.grade.isNeutral();
    cv::Mat result;
    result = selectFromStack(level, stack, CPositionMap(levelZone, positions), m);
    gradeFor(level.size()).applyInPlace(result);
    for (int k = m - 1; k >= 0; --k) {
        const CGrade grade = gradeFor(pyramid[size_t(k)].size());
        result = composeLevel(pyramid[size_t(k)], result, CPositionMap(zone.reduced(std::exp2(k)), positions), positions, k,
                              bGrade ? &grade : nullptr);
    }
    return result;
}

} // namespace TiltShift
} // namespace Kelm
