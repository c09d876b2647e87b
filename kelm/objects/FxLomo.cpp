// The Lomo looks of the effect strip: toy-camera colours, vignettes and light leaks.

#include "kelm/objects/FxLooks.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Kelm {
namespace Looks {

namespace {

// Grades first, then darkens with a vignette that sets in at 0.2 instead of the default 0.3. The
// weights are fixed point with 256 as one, so the shift by 8 divides them out: a value of 200
// under a weight of 128 gives 100.
cv::Mat lomoBase(const SCtx& c, const SAdjustOps::Curve& curves, double dSaturation, double dVignette)
{
    const cv::Mat g = grade(c.src, curves, dSaturation);
    const CRadial vig = vignette(c.size, dVignette, 0.2);
    return mapPixels(g, [&](int x, int y, const uchar* s, uchar* d) {
        const int v = vig.at(x, y);
        d[0] = uchar(s[0] * v >> 8);
        d[1] = uchar(s[1] * v >> 8);
        d[2] = uchar(s[2] * v >> 8);
    });
}

cv::Mat coolBlue(const SCtx& c)
{
    // rgb() takes its curves blue first, then green and red. Black gets 40 of blue against 0 of
    // red, and white drops to 225 in red, which makes the cold cast.
    return lomoBase(c, rgb(curveThrough({ { 0, 40 }, { 128, 165 }, { 255, 255 } }), curveThrough({ { 0, 10 }, { 128, 135 }, { 255, 245 } }),
                           curveThrough({ { 0, 0 }, { 128, 105 }, { 255, 225 } })),
                    0.9, 0.5);
}

cv::Mat angelsKiss(const SCtx& c)
{
    // Dreamy: lifted, soft and glowing, fading into a pink haze at the edges.
    const cv::Mat soft = grade(c.src, rgb(levels(40, 245), levels(30, 240), levels(60, 255)), 0.75);
    const cv::Mat glow = wideBlur(soft, 10.0 * c.u);
    // The weight stops at 0.75, so at least a quarter of the picture shows through the pink.
    const CRadial haze(c.size, [](double d) { return std::clamp(d * 0.9, 0.0, 1.0) * 0.75; }, 0.8);
    const std::vector<uchar> pink = colourRow(c.size.width, 235, 215, 255);
    return mapRows(soft, [&](int y, const uchar* s, uchar* d) {
        const uchar* g = glow.ptr<uchar>(y);
        std::vector<quint16> h(static_cast<size_t>(c.size.width) * 3);
        haze.fillRow(y, h.data());
        const uchar* p = pink.data();
        const quint16* a = h.data();
        const int n = c.size.width * 3; // a local bound lets the loop be vectorised
        // Two thirds of the glow is screened on before the haze: a value of 100 with a glow of 150
        // becomes about 161, then moves towards pink.
        for (int i = 0; i < n; ++i)
            d[i] = uchar(lerp255(screen255(s[i], mul255(g[i], 170)), p[i], a[i]));
    });
}

cv::Mat sepiaGlow(const SCtx& c)
{
    const auto sepia = gradientOf({ { 0, 10, 20, 35 }, { 128, 85, 125, 165 }, { 255, 215, 240, 255 } });
    // Keeping 0 of the source leaves only the gradient's colours. A mid grey becomes 85, 125, 165,
    // so at the glow threshold of 120 its blue adds no light while its red does, and the bloom is
    // warm.
    const cv::Mat toned = gradientMap(c.src, sepia, 0);
    const cv::Mat glow = glowOf(toned, 16.0 * c.u, 120);
    const CRadial vig = vignette(c.size, 0.55);
    return screenLayer(toned, glow, nullptr, &vig);
}

cv::Mat sunset(const SCtx& c)
{
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 20 }, { 128, 100 }, { 255, 210 } }), curveThrough({ { 0, 0 }, { 128, 115 }, { 255, 235 } }),
                                       curveThrough({ { 0, 25 }, { 128, 160 }, { 255, 255 } })),
                            1.15);
    // Dividing by the last row's index makes t end at exactly 1; the lower bound avoids dividing
    // by zero on a picture one row high.
    const int h = std::max(1, c.size.height - 1);
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        const double t = double(y) / h; // orange sky above, violet below
        const int col[3] = { int(40 + 120 * t), int(140 - 90 * t), int(255 - 60 * t) };
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3)
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(lerp255(s[k], softLight255(s[k], col[k]), 200));
    });
}

cv::Mat maldives(const SCtx& c)
{
    // The last curve must follow the saturation: it lifts colours that are already boosted by
    // 1.45.
    return grade(c.src, rgb(curveThrough({ { 0, 40 }, { 128, 175 }, { 255, 255 } }), curveThrough({ { 0, 30 }, { 128, 160 }, { 255, 255 } }),
                            curveThrough({ { 0, 0 }, { 128, 120 }, { 255, 245 } })),
                 1.45, all3(curveThrough({ { 0, 10 }, { 128, 140 }, { 255, 255 } })));
}

cv::Mat virginia(const SCtx& c)
{
    // Soft pastel: teal in the shadows, blush pink in the lights.
    const auto map = gradientOf({ { 0, 90, 70, 20 }, { 110, 150, 155, 110 }, { 190, 200, 195, 245 }, { 255, 240, 238, 255 } });
    // The tone curve runs first, so greys enter the map between 40 and 245 and miss the gradient's
    // end stops. About 43 percent (110/255) of the graded colour is kept.
    return gradientMap(grade(c.src, all3(curveThrough({ { 0, 40 }, { 128, 145 }, { 255, 245 } })), 0.8), map, 110);
}

cv::Mat purple(const SCtx& c)
{
    return lomoBase(c, rgb(curveThrough({ { 0, 45 }, { 128, 170 }, { 255, 255 } }), curveThrough({ { 0, 0 }, { 128, 100 }, { 255, 225 } }),
                           curveThrough({ { 0, 30 }, { 128, 150 }, { 255, 250 } })),
                    1.0, 0.3);
}

cv::Mat warm(const SCtx& c)
{
    return grade(c.src, rgb(curveThrough({ { 0, 0 }, { 128, 105 }, { 255, 220 } }), curveThrough({ { 0, 5 }, { 128, 130 }, { 255, 245 } }),
                            curveThrough({ { 0, 15 }, { 128, 155 }, { 255, 255 } })),
                 1.1);
}

cv::Mat lomo(const SCtx& c)
{
    // Blue is flattened to 35..215, so shadows turn blue and lights yellow. The strength of 0.85
    // leaves 15 percent at the far edge, where 200 drops to about 30.
    return lomoBase(c, rgb(curveThrough({ { 0, 35 }, { 255, 215 } }), curveThrough({ { 0, 0 }, { 70, 45 }, { 185, 215 }, { 255, 255 } }),
                           curveThrough({ { 0, 0 }, { 64, 35 }, { 192, 225 }, { 255, 255 } })),
                    1.4, 0.85);
}

cv::Mat walden(const SCtx& c)
{
    // Bright and washed out, yellow lights over bluish lifted blacks.
    return grade(c.src, rgb(curveThrough({ { 0, 80 }, { 128, 130 }, { 255, 190 } }), curveThrough({ { 0, 55 }, { 128, 175 }, { 255, 250 } }),
                            curveThrough({ { 0, 50 }, { 128, 180 }, { 255, 255 } })),
                 0.8);
}

cv::Mat sutro(const SCtx& c)
{
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 25 }, { 128, 105 }, { 255, 205 } }), curveThrough({ { 0, 10 }, { 128, 90 }, { 255, 200 } }),
                                       curveThrough({ { 0, 20 }, { 128, 115 }, { 255, 230 } })),
                            0.55);
    const CRadial burn(c.size, [](double d) { return std::clamp((d - 0.15) / 0.7, 0.0, 1.0); }, 0.4);
    return mapPixels(g, [&](int x, int y, const uchar* s, uchar* d) {
        // Capped because 255 is the full weight for lerp255 and mul255. Red uses the squared
        // weight and a lighter burn, so it darkens later and the falloff looks warm: at t = 128 a
        // value of 200 becomes about 111 in blue and green but about 162 in red.
        const int t = std::min(255, burn.at(x, y));
        const int tt = mul255(t, t);
        d[0] = uchar(lerp255(s[0], mul255(s[0], 30), t));
        d[1] = uchar(lerp255(s[1], mul255(s[1], 30), t));
        d[2] = uchar(lerp255(s[2], mul255(s[2], 60), tt));
    });
}

cv::Mat sparta(const SCtx& c)
{
    // Gritty bronze: hard contrast, crushed blacks, little colour, sharpened detail.
    const cv::Mat base = wideBlur(c.src, 8.0 * c.u);
    const auto bronze = gradientOf({ { 0, 0, 0, 0 }, { 60, 15, 30, 50 }, { 150, 70, 120, 160 }, { 230, 170, 215, 240 }, { 255, 220, 245, 255 } });
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* b = base.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3, b += 3) {
            int v[3];
            // Adds about 1.56 times the difference from the blur: 140 over a blurred 130 becomes
            // 155.
            for (int k = 0; k < 3; ++k)
                v[k] = clampByte(s[k] + ((int(s[k]) - int(b[k])) * 400 >> 8)); // grit
            const int grey = (v[0] * 29 + v[1] * 150 + v[2] * 77) >> 8;
            // Contrast about 128 by 1.4: greys up to 36 end at 0 and those from 219 at 255. The
            // clamp also keeps the index within the 256 entries of bronze.
            const int hard = clampByte(128 + (grey - 128) * 360 / 256);
            const cv::Vec3b& t = bronze[size_t(hard)];
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(lerp255(t[k], clampByte(hard + (v[k] - grey)), 60));
        }
    });
}

} // namespace

const std::vector<SLookInfo>& lomoLooks()
{
    // Built once, on the first call, so the returned reference stays valid. The order of the
    // entries is the order in the strip; the leading numbers are not sorted and must stay
    // distinct.
    static const std::vector<SLookInfo> list = {
        { 18, "Cool Blue", LOOK_LOMO, coolBlue },
        { 1, "Angel's Kiss", LOOK_LOMO, angelsKiss },
        { 4, "Sepia Glow", LOOK_LOMO, sepiaGlow },
        { 6, "Sunset", LOOK_LOMO, sunset },
        { 19, "Maldives", LOOK_LOMO, maldives },
        { 9, "Virginia", LOOK_LOMO, virginia },
        { 17, "Purple", LOOK_LOMO, purple },
        { 23, "Warm", LOOK_LOMO, warm },
        { 12, "Lomo", LOOK_LOMO, lomo },
        { 2, "Walden", LOOK_LOMO, walden },
        { 22, "Sutro Fx", LOOK_LOMO, sutro },
        { 3, "Sparta", LOOK_LOMO, sparta },
    };
    return list;
}

} // namespace Looks
} // namespace Kelm
