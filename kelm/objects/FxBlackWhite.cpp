// The B&W looks of the effect strip: grey pictures with grain, ink lines and comic screens.

#include "kelm/objects/FxLooks.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Kelm {
namespace Looks {

namespace {

cv::Mat monoWithGrain(const SCtx& c, const Curve& tone, int iGrain, unsigned uSeed)
{
    const cv::Mat n = grain(c, uSeed);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* p = n.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // Noise of 0..255 becomes a swing of about plus or minus iGrain: with iGrain 60, noise
            // 192 adds 30. It is added after the tone curve, so the curve neither flattens nor
            // sharpens the grain.
            const int v = clampByte(tone[size_t(lumaOf(s))] + (int(p[x]) - 128) * iGrain / 128);
            d[0] = d[1] = d[2] = uchar(v);
        }
    });
}

cv::Mat grainyGreyScales(const SCtx& c)
{
    // Six equal bands map to six greys from 0 to 1: 0.5 gives 3 / 5 = 0.6. At 1.0 the floor gives
    // 6 / 5, hence the cap.
    const Curve steps = curveOf([](double v) { return std::min(1.0, std::floor(v * 6.0) / 5.0); });
    return monoWithGrain(c, steps, 60, 81);
}

cv::Mat comicBook(const SCtx& c)
{
    // Printed comic: halftone dots on a 45 degree grid (darker, larger) under black ink lines.
    const cv::Mat luma = lumaPicture(c.src);
    const cv::Mat lines = inkLines(luma, c.u, 1.3, 1);
    const cv::Mat tone = wideBlur(luma, 2.0 * c.u);
    const double cell = 6.0 * c.u;
    // Distance of every pixel to the centre of its dot, in 1/64 pixel: the same for every
    // picture of this size.
    const cv::Mat distance = cachedLayer(32, c.size, [&] {
        cv::Mat out(c.size, CV_16UC1);
        const double ca = std::cos(M_PI / 4), sa = std::sin(M_PI / 4);
        cv::parallel_for_(cv::Range(0, c.size.height), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y)
                for (int x = 0; x < c.size.width; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    // Rotates the pixel by 45 degrees and measures in cells; fu and fv are then
                    // the offsets from the middle of its cell, -0.5 to 0.5.
                    const double u = (px * ca + py * sa) / cell, v = (-px * sa + py * ca) / cell;
                    const double fu = u - std::floor(u) - 0.5, fv = v - std::floor(v) - 0.5;
                    out.at<quint16>(y, x) = quint16(std::lround(std::sqrt(fu * fu + fv * fv) * cell * 64.0));
                }
        });
        return out;
    });
    // Dot radius (1/64 pixel) for each tone; the lightest tones print no dot.
    const Curve paper = curveThrough({ { 0, 0 }, { 60, 40 }, { 150, 190 }, { 215, 255 }, { 255, 255 } });
    // The square root makes the dot's area, not its radius, grow with the ink: paper 190 gives
    // 0.505 * 0.66 = 0.33 of a cell. The huge negative radius puts every pixel outside its dot, so
    // those tones print pure white; times 255 it still fits an int.
    std::array<int, 256> radius;
    for (size_t t = 0; t < 256; ++t)
        radius[t] = paper[t] == 255 ? -1000000 : int(std::lround(std::sqrt((255 - paper[t]) / 255.0) * 0.66 * cell * 64.0));
    return mapRows(c.src, [&](int y, const uchar*, uchar* d) {
        const uchar* l = lines.ptr<uchar>(y);
        const uchar* t = tone.ptr<uchar>(y);
        const quint16* dist = distance.ptr<quint16>(y);
        for (int x = 0; x < c.size.width; ++x, d += 3) {
            // On the rim the value is 128; half a pixel further out (32/64) it is 127 + 128 = 255,
            // and as far inside it falls to 0.
            const int dot = clampByte((((int(dist[x]) - radius[t[x]]) * 255) >> 6) + 128); // smoothed over one pixel
            d[0] = d[1] = d[2] = uchar(mul255(dot, 255 - l[x]));
        }
    });
}

cv::Mat bwComics(const SCtx& c)
{
    const cv::Mat luma = wideBlur(lumaPicture(c.src), 1.0 * c.u);
    const cv::Mat lines = inkLines(luma, c.u, 1.4, 2);
    const cv::Scalar mean = cv::mean(luma);
    // The threshold follows the picture's mean, so dark photos do not drown in ink: a mean of 120
    // gives 96.
    const int iThreshold = int(mean[0] * 0.8);
    return mapRows(c.src, [&](int y, const uchar*, uchar* d) {
        const uchar* l = luma.ptr<uchar>(y);
        const uchar* e = lines.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, d += 3) {
            // A steep ramp around the threshold: with 96, luminance 88 is black and 104 white, so
            // the border is soft over a few levels rather than jagged.
            const int ink = clampByte((int(l[x]) - iThreshold) * 16 + 128);
            d[0] = d[1] = d[2] = uchar(mul255(ink, 255 - e[x]));
        }
    });
}

cv::Mat grayPopper(const SCtx& c)
{
    const cv::Mat luma = lumaPicture(c.src);
    const cv::Mat base = wideBlur(luma, 10.0 * c.u);
    const Curve pop = curveThrough({ { 0, 0 }, { 60, 35 }, { 190, 225 }, { 255, 255 } });
    return mapRows(c.src, [&](int y, const uchar*, uchar* d) {
        const uchar* l = luma.ptr<uchar>(y);
        const uchar* b = base.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, d += 3) {
            // Adds twice the difference from the blurred surroundings: 140 over 120 becomes 180.
            // The clamp comes before the look-up because the sum can leave 0..255 and would index
            // outside the curve.
            const int v = pop[size_t(clampByte(l[x] + (int(l[x]) - int(b[x])) * 2))];
            d[0] = d[1] = d[2] = uchar(v);
        }
    });
}

cv::Mat ruinedWall(const SCtx& c)
{
    const cv::Mat wall = cachedLayer(82, c.size, [&] {
        const double dScale = std::min(1.0, 900.0 / std::max(c.size.width, c.size.height));
        const cv::Size small(std::max(1, int(c.size.width * dScale)), std::max(1, int(c.size.height * dScale)));
        cv::Mat plaster = fractalNoise(small, 120.0 * dScale * c.u, 5, 82);
        cv::Mat chips = fractalNoise(small, 140.0 * dScale * c.u, 4, 820);
        cv::Mat out(small, CV_8UC2);
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x) {
                // Paint starts to fall off above 200 and is gone from 222 (22 * 12 = 264,
                // clamped).
                const int chip = chips.at<uchar>(y, x);
                // Channel 0: texture; channel 1: where the paint has fallen off (bare wall).
                out.at<cv::Vec2b>(y, x) = cv::Vec2b(plaster.at<uchar>(y, x), uchar(clampByte((chip - 200) * 12)));
            }
        cv::RNG rng(8282);
        for (int i = 0; i < 12; ++i) {
            cv::Point2d p(rng.uniform(0.0, double(small.width)), rng.uniform(0.0, double(small.height)));
            double a = rng.uniform(0.0, 2 * M_PI);
            for (int k = 0; k < 40; ++k) {
                a += rng.uniform(-0.7, 0.7);
                const cv::Point2d q = p + cv::Point2d(std::cos(a), std::sin(a)) * std::max(2.0, small.width / 100.0);
                // Cracks are drawn after both channels are filled. The 0 in the second channel
                // means paint, so a crack crossing a bare patch stays a dark line instead of
                // fading into the bare grey.
                cv::line(out, p, q, cv::Scalar(10, 0), std::max(1, int(small.width / 700.0 + 0.5)), cv::LINE_AA);
                p = q;
            }
        }
        cv::Mat big;
        cv::resize(out, big, c.size, 0, 0, cv::INTER_LINEAR);
        return big;
    });
    const Curve tone = curveThrough({ { 0, 10 }, { 128, 120 }, { 255, 240 } });
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* w = wall.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3, w += 2) {
            // Painted parts show the picture with three quarters of the texture; bare ones ignore
            // the picture and stay within 126..253.
            const int painted = overlay255(tone[size_t(lumaOf(s))], clampByte(128 + (int(w[0]) - 128) * 3 / 4));
            const int bare = clampByte(190 + (int(w[0]) - 128) / 2);
            d[0] = d[1] = d[2] = uchar(lerp255(painted, bare, w[1]));
        }
    });
}

cv::Mat grainyGrey(const SCtx& c)
{
    return monoWithGrain(c, curveThrough({ { 0, 5 }, { 64, 50 }, { 192, 205 }, { 255, 250 } }), 28, 31);
}

cv::Mat bw01(const SCtx& c)
{
    const Curve tone = curveThrough({ { 0, 0 }, { 64, 58 }, { 192, 200 }, { 255, 255 } });
    return mapPixels(c.src, [&](int, int, const uchar* s, uchar* d) { d[0] = d[1] = d[2] = tone[size_t(lumaOf(s))]; });
}

} // namespace

// Built once, at the first call. The numbers 32 and 82 also serve as cachedLayer() ids above, so
// they must differ from the ids of the Art layers.
const std::vector<SLookInfo>& blackWhiteLooks()
{
    static const std::vector<SLookInfo> list = {
        { 81, "Grainy Grey Scales", LOOK_BW, grainyGreyScales },
        { 32, "Comic Book Effect", LOOK_BW, comicBook },
        { 29, "B&w Comics", LOOK_BW, bwComics },
        { 28, "Gray Popper", LOOK_BW, grayPopper },
        { 82, "Ruined Wall", LOOK_BW, ruinedWall },
        { 31, "Grainy Grey", LOOK_BW, grainyGrey },
        { 30, "B&W 01", LOOK_BW, bw01 },
    };
    return list;
}

} // namespace Looks
} // namespace Kelm
