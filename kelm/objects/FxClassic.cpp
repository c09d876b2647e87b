// The Classic looks of the effect strip: tone and colour grades of the whole picture.

#include "kelm/objects/FxLooks.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Kelm {
namespace Looks {

namespace {

// Splits each channel into a wide blur and the difference from it, flattens the blur, exaggerates
// the difference, then pushes the colour out around the pixel's own grey.
cv::Mat fauxHdr(const SCtx& c)
{
    const cv::Mat base = wideBlur(c.src, 14.0 * c.u);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* b = base.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3, b += 3) {
            int v[3];
            // With b = 28 and s = 48, flat is 128 + (-14000 >> 8) = 73 and the detail adds 20 *
            // 640 >> 8 = 50, so v is 123. v may leave 0..255 here; the clamp comes with the last
            // step.
            for (int k = 0; k < 3; ++k) {
                const int flat = 128 + ((int(b[k]) - 128) * 140 >> 8);   // compressed tones
                v[k] = flat + ((int(s[k]) - int(b[k])) * 640 >> 8);     // detail times 2.5
            }
            // The weights add up to 256, so the shift gives a weighted mean. The distance of each
            // channel from it then grows by 400 / 256, about 1.56.
            const int grey = (v[0] * 29 + v[1] * 150 + v[2] * 77) >> 8;
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(clampByte(grey + ((v[k] - grey) * 400 >> 8)));
        }
    });
}

cv::Mat dawnLite(const SCtx& c)
{
    const Curve lift = curveThrough({ { 0, 38 }, { 128, 150 }, { 255, 250 } });
    const cv::Mat g = grade(c.src, all3(lift), 0.8);
    const int h = c.size.height;
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        // The weight is 150 in the top row and 0 in the bottom one. The max keeps a picture of one
        // row from dividing by zero.
        const int a = clampByte(int(150 * (1.0 - double(y) / std::max(1, h - 1)))); // peach light from the top
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            d[0] = uchar(lerp255(s[0], screen255(s[0], 170), a));
            d[1] = uchar(lerp255(s[1], screen255(s[1], 196), a));
            d[2] = uchar(lerp255(s[2], screen255(s[2], 255), a));
        }
    });
}

cv::Mat miniOven(const SCtx& c)
{
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 0 }, { 128, 90 }, { 255, 200 } }),
                                       curveThrough({ { 0, 10 }, { 128, 125 }, { 255, 235 } }),
                                       curveThrough({ { 0, 40 }, { 128, 170 }, { 255, 255 } })),
                            1.25);
    // The weight is 0 up to d = 0.25 and climbs in a straight line to 1 at d = 1, so d = 0.625
    // gives 0.5.
    const CRadial edge(c.size, [](double d) { return std::clamp((d - 0.25) / 0.75, 0.0, 1.0); }, 0.5);
    return mapPixels(g, [&](int x, int y, const uchar* s, uchar* d) {
        const int t = std::min(255, edge.at(x, y)); // burnt orange-brown edges
        // At full weight blue keeps 20/255 of its value, green 90/255 and red 200/255; this uneven
        // loss gives the burnt tint.
        d[0] = uchar(lerp255(s[0], mul255(s[0], 20), t));
        d[1] = uchar(lerp255(s[1], mul255(s[1], 90), t));
        d[2] = uchar(lerp255(s[2], mul255(s[2], 200), t));
    });
}

cv::Mat nostalgic(const SCtx& c)
{
    // An old print gone pale: lifted blacks, and the cyan-green cast of faded dyes.
    const cv::Mat g = grade(c.src, rgb(levels(55, 215), levels(50, 232), levels(35, 215)), 0.45);
    const cv::Mat n = grain(c, 76);
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        const uchar* p = n.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // One offset serves all three channels, so the grain changes brightness and not hue.
            // It runs from -12 to 12.
            const int e = (int(p[x]) - 128) / 10;
            d[0] = uchar(clampByte(s[0] + e));
            d[1] = uchar(clampByte(s[1] + e));
            d[2] = uchar(clampByte(s[2] + e));
        }
    });
}

cv::Mat pittsburgh(const SCtx& c)
{
    // Steel-blue shadows, gold highlights, hard contrast, little colour.
    const auto map = gradientOf({ { 0, 20, 12, 8 }, { 70, 90, 70, 50 }, { 150, 110, 150, 175 }, { 220, 70, 190, 240 }, { 255, 190, 240, 255 } });
    // A keep of 70 leaves 70/255, about 27%, of the picture's own colour. The contrast curve comes
    // after the mapping so that it hardens the tinted colours too.
    const cv::Mat mapped = gradientMap(c.src, map, 70);
    return grade(mapped, all3(curveThrough({ { 0, 0 }, { 64, 40 }, { 192, 215 }, { 255, 255 } })), 1.0);
}


cv::Mat redWash(const SCtx& c) { return colourWash(c, 40, 30, 235, 210); }

cv::Mat briteSpotz(const SCtx& c)
{
    const cv::Mat light = cachedLayer(14, c.size, [&] {
        // Nothing here reads the picture: the spots depend on the seed and the size. The number
        // and order of the draws belong to the look, since one more draw in the loop would move
        // the spots that follow.
        std::vector<SSpot> spots;
        cv::RNG rng(1414);
        for (int i = 0; i < 34; ++i) {
            const double v = rng.uniform(0.45, 1.0);
            const int hue = rng.uniform(0, 3);
            const cv::Scalar colours[3] = { cv::Scalar(150, 230, 255), cv::Scalar(255, 220, 200), cv::Scalar(220, 200, 255) };
            spots.push_back({ rng.uniform(0.0, 1.0), rng.uniform(0.0, 1.0), rng.uniform(0.02, 0.09), colours[hue] * v });
        }
        return spotLayer(c.size, spots, 0.006);
    });
    const Curve soften = curveThrough({ { 0, 8 }, { 255, 243 } });
    return screenLayer(c.src, light, &soften);
}

cv::Mat hotFudge(const SCtx& c)
{
    // Dark chocolate in the shadows, caramel in the middle, vanilla cream in the lights.
    const auto map = gradientOf({ { 0, 10, 18, 40 }, { 70, 30, 60, 120 }, { 150, 70, 130, 205 }, { 215, 175, 220, 245 }, { 255, 215, 240, 255 } });
    // Contrast goes first, so the gradient is looked up by the hardened luminance, and the 35/255
    // mixed back in comes from the graded picture, not from the source.
    return gradientMap(grade(c.src, all3(curveThrough({ { 0, 0 }, { 70, 40 }, { 180, 210 }, { 255, 255 } })), 1.0), map, 35);
}

cv::Mat straightInk(const SCtx& c)
{
    // Black pen lines and solid black shadows over light, flat colour.
    const cv::Mat luma = lumaPicture(c.src);
    const cv::Mat lines = inkLines(luma, c.u, 0.9, 0);
    const cv::Mat flat = wideBlur(c.src, 2.5 * c.u);
    const cv::Mat flatGrey = lumaPicture(flat);
    return mapRows(flat, [&](int y, const uchar* s, uchar* d) {
        const uchar* l = lines.ptr<uchar>(y);
        const uchar* g = luma.ptr<uchar>(y);
        const uchar* f = flatGrey.ptr<uchar>(y);
        const int iBytes = c.size.width * 3;
        std::vector<uchar> keep(static_cast<size_t>(iBytes)), grey(static_cast<size_t>(iBytes));
        // keep is the product of two masks: the inverted line, and a ramp that is 0 up to
        // luminance 28 and reaches 255 at 50, as 22 * 12 = 264 is clamped.
        for (int x = 0; x < c.size.width; ++x) {
            // Lines, and ink where the picture is darkest.
            const uchar k = uchar(mul255(255 - l[x], clampByte((int(g[x]) - 28) * 12)));
            keep[size_t(3 * x)] = keep[size_t(3 * x + 1)] = keep[size_t(3 * x + 2)] = k;
            grey[size_t(3 * x)] = grey[size_t(3 * x + 1)] = grey[size_t(3 * x + 2)] = f[x];
        }
        const uchar* pGrey = grey.data();
        const uchar* pKeep = keep.data();
        for (int i = 0; i < iBytes; ++i) {
            // Moves the channel half as far again from its grey: grey 100 and channel 140 give
            // 160.
            const int colour = clampByte(pGrey[i] + (s[i] - pGrey[i]) * 3 / 2);
            d[i] = uchar(mul255(screen255(colour, 110), pKeep[i]));
        }
    });
}

cv::Mat centigrade(const SCtx& c)
{
    // A thermal camera's palette: cold black-blue through magenta and red to hot yellow-white.
    const auto map = gradientOf({ { 0, 20, 0, 0 }, { 50, 140, 0, 30 }, { 100, 150, 0, 160 }, { 150, 20, 40, 235 },
                                  { 200, 0, 170, 255 }, { 235, 80, 240, 255 }, { 255, 230, 255, 255 } });
    return gradientMap(wideBlur(c.src, 2.0 * c.u), map, 0);
}

cv::Mat oldGlow(const SCtx& c)
{
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 20 }, { 128, 95 }, { 255, 190 } }), curveThrough({ { 0, 20 }, { 128, 120 }, { 255, 230 } }),
                                       curveThrough({ { 0, 30 }, { 128, 160 }, { 255, 255 } })),
                            0.6);
    const cv::Mat glow = glowOf(g, 20.0 * c.u, 50);
    // The vignette darkens the graded picture only; the glow is screened on at full strength
    // afterwards, corners included.
    const CRadial vig = vignette(c.size, 0.5);
    return screenLayer(g, glow, nullptr, &vig);
}

} // namespace

const std::vector<SLookInfo>& classicLooks()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The leading numbers are the ids under which table() in FxEffects.cpp holds the same
    // functions.
    static const std::vector<SLookInfo> list = {
        { 75, "Faux HDR-1", LOOK_CLASSIC, fauxHdr },
        { 74, "Dawn Lite", LOOK_CLASSIC, dawnLite },
        { 73, "Mini-Oven", LOOK_CLASSIC, miniOven },
        { 76, "Nostalgic", LOOK_CLASSIC, nostalgic },
        { 11, "Pittsburgh", LOOK_CLASSIC, pittsburgh },
        { 80, "Red Wash", LOOK_CLASSIC, redWash },
        { 14, "Brite Spotz", LOOK_CLASSIC, briteSpotz },
        { 78, "Hot Fudge Sunday", LOOK_CLASSIC, hotFudge },
        { 27, "Straight Ink", LOOK_CLASSIC, straightInk },
        { 15, "Centigrade", LOOK_CLASSIC, centigrade },
        { 79, "Old Glow", LOOK_CLASSIC, oldGlow },
    };
    return list;
}

} // namespace Looks
} // namespace Kelm
