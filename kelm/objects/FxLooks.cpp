/*
 * Builds the shared steps that looks are put together from: tone curves, radial weights, and
 * whole-picture operations that return a new picture. Point operations go through SAdjustOps,
 * mapPixels or mapRows, while glows and light spots are made on a reduced canvas and enlarged,
 * since blurred light has no fine detail to lose. A light layer from glowOf or spotLayer is meant
 * to be handed to screenLayer, which needs it at the size of the picture.
 */
#include "kelm/objects/FxLooks.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Kelm {
namespace Looks {

cv::Mat grade(const cv::Mat& src, const SAdjustOps::Curve& before, double dSaturation, const SAdjustOps::Curve& after)
{
    SAdjustOps ops;
    ops.addCurve(before);
    ops.addSaturation(dSaturation);
    ops.addCurve(after);
    return ops.apply(src);
}

Curve levels(int iBlack, int iWhite) { return curveThrough({ { 0, iBlack }, { 255, iWhite } }); }
// Subtracts a sine from the identity, so 0, 0.5 and 1 stay put while darks fall and lights rise:
// with an amount of 0.5, 0.25 becomes about 0.17 and 0.75 about 0.83. Above 1 the curve would run
// backwards near its ends.
Curve sCurve(double dAmount)
{
    return curveOf([dAmount](double v) {
        const double s = v + dAmount * std::sin(2.0 * M_PI * v) / (2.0 * M_PI) * -1.0;
        return s;
    });
}

CRadial vignette(cv::Size size, double dStrength, double dStart, double dAspect)
{
    return CRadial(size, [=](double d) {
        // Smoothstep eases both ends of the falloff. With start 0.3 and strength 0.5, a distance
        // of 0.65 gives t = 0.5 and a weight of 0.75. dStart must stay below 1, or the division
        // breaks down.
        const double t = std::clamp((d - dStart) / (1.0 - dStart), 0.0, 1.0);
        return 1.0 - dStrength * t * t * (3 - 2 * t);
    }, dAspect);
}

cv::Mat grain(const SCtx& c, unsigned uSeed) { return cachedLayer(int(9000 + uSeed), c.size, [&] { return noiseField(c.size, c.u, uSeed); }); }

cv::Mat gradientMap(const cv::Mat& src, const std::array<cv::Vec3b, 256>& map, int iKeep)
{
    return mapPixels(src, [&](int, int, const uchar* s, uchar* d) {
        const cv::Vec3b& m = map[size_t(lumaOf(s))];
        for (int k = 0; k < 3; ++k)
            d[k] = uchar(lerp255(m[k], s[k], iKeep));
    });
}

cv::Mat inkLines(const cv::Mat& luma, double u, double dSigma, double dThreshold)
{
    cv::Mat a, b;
    cv::GaussianBlur(luma, a, cv::Size(0, 0), std::max(0.5, dSigma * u));
    // The different lower bounds keep this blur wider than the first one even when u is tiny; with
    // equal blurs the difference would vanish and no line would appear.
    cv::GaussianBlur(luma, b, cv::Size(0, 0), std::max(0.8, dSigma * 1.7 * u));
    cv::Mat lines(luma.size(), CV_8UC1);
    const int iThreshold = int(dThreshold);
    cv::parallel_for_(cv::Range(0, luma.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* pa = a.ptr<uchar>(y);
            const uchar* pb = b.ptr<uchar>(y);
            uchar* d = lines.ptr<uchar>(y);
            const int n = luma.cols, t = iThreshold; // locals: the loop is vectorised
            for (int x = 0; x < n; ++x) {
                const int diff = int(pb[x]) - int(pa[x]); // positive on the dark side of an edge
                // A steep ramp instead of a hard cut keeps line edges smooth: with a threshold of
                // 4, a difference of 4 gives 0, 10 gives 240 and 11 already 255.
                d[x] = uchar(clampByte((diff - t) * 40));
            }
        }
    });
    return lines;
}

cv::Mat spotLayer(cv::Size size, const std::vector<SSpot>& spots, double dSoftness)
{
    // The long side is cut to 480 at most and never enlarged. A 4800 by 3200 picture is drawn at
    // 480 by 320, where a radius of 0.1 is 32 pixels.
    const double dScale = std::min(1.0, 480.0 / std::max(size.width, size.height));
    const cv::Size small(std::max(1, int(size.width * dScale)), std::max(1, int(size.height * dScale)));
    cv::Mat layer(small, CV_8UC3, cv::Scalar::all(0));
    const double dShort = std::min(small.width, small.height);
    for (const SSpot& s : spots)
        cv::circle(layer, cv::Point(int(s.x * small.width), int(s.y * small.height)), std::max(1, int(s.r * dShort)), s.colour,
                   cv::FILLED, cv::LINE_AA);
    if (dSoftness > 0)
        cv::GaussianBlur(layer, layer, cv::Size(0, 0), std::max(0.5, dSoftness * dShort));
    cv::Mat out;
    cv::resize(layer, out, size, 0, 0, cv::INTER_LINEAR);
    return out;
}

cv::Mat screenLayer(const cv::Mat& src, const cv::Mat& light, const Curve* pCurve, const CRadial* pVignette)
{
    return mapRows(src, [&](int y, const uchar* s, uchar* d) {
        const uchar* l = light.ptr<uchar>(y);
        const int n = src.cols * 3;
        std::vector<quint16> vignetteRow(pVignette ? size_t(n) : 0);
        if (pVignette)
            pVignette->fillRow(y, vignetteRow.data());
        if (pCurve) {
            for (int i = 0; i < n; ++i)
                d[i] = (*pCurve)[s[i]];
            // From here the curve's output is the input. Working in place is fine because each
            // byte is read before it is overwritten.
            s = d;
        }
        if (pVignette) {
            const quint16* v = vignetteRow.data();
            for (int i = 0; i < n; ++i)
                d[i] = uchar(screen255((s[i] * v[i]) >> 8, l[i]));
        } else {
            for (int i = 0; i < n; ++i)
                d[i] = uchar(screen255(s[i], l[i]));
        }
    });
}

cv::Mat glowOf(const cv::Mat& src, double dSigma, int iThreshold)
{
    const Curve lift = curveThrough({ { 0, 0 }, { iThreshold, 0 }, { 255, 255 } });
    // Wraps the curve's own memory without a copy, so lift must outlive lut; cv::LUT only reads
    // it. The table acts on each channel separately, so a strong colour can glow in one channel
    // alone.
    cv::Mat lut(1, 256, CV_8UC1, const_cast<uchar*>(lift.data()));
    cv::Mat small;
    cv::LUT(pyramidDown(src, 700), lut, small);
    // The blur shrinks with the picture: at a quarter of the width, a sigma of 16 becomes 4.
    const double dScale = double(small.cols) / src.cols;
    cv::GaussianBlur(small, small, cv::Size(0, 0), std::max(0.5, dSigma * dScale));
    cv::Mat out;
    cv::resize(small, out, src.size(), 0, 0, cv::INTER_LINEAR);
    return out;
}

cv::Mat colourWash(const SCtx& c, int b, int g, int r, int iOpacity)
{
    // The picture, partly greyed, under a coat of the colour in soft light.
    const cv::Mat grey3 = lumaPicture3(c.src);
    const std::vector<uchar> colour = colourRow(c.size.width, b, g, r);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* l = grey3.ptr<uchar>(y);
        const uchar* col = colour.data();
        // Locals, not captured references, so that the loop can be vectorised.
        const int n = c.size.width * 3, iAlpha = iOpacity;
        for (int i = 0; i < n; ++i) {
            // Soft light leaves black at black, so the screen that follows is what tints the
            // shadows: with a colour value of 200 and full opacity, black rises to about 47.
            const int washed = softLight255(lerp255(s[i], l[i], 90), col[i]);
            d[i] = uchar(lerp255(s[i], screen255(mul255(washed, 235), mul255(col[i], 60)), iAlpha));
        }
    });
}

} // namespace Looks
} // namespace Kelm
