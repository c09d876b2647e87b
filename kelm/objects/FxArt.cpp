// The Art looks of the effect strip: light spots and glows, washes, and pictures printed on walls, paper and other surfaces.

#include "kelm/objects/FxLooks.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Kelm {
namespace Looks {

namespace {

cv::Mat yellowWash(const SCtx& c) { return colourWash(c, 20, 215, 245, 200); }

cv::Mat glowstick(const SCtx& c)
{
    // Neon tubes along the edges, in the picture's own hues pushed to full colour, glowing
    // over a darkened picture. Edges are found on a copy at half the design scale (or the
    // picture itself when it is smaller), their strength taken per design pixel.
    double dScale = 1.0;
    // With a long side of 2000 and c.u of 2, the copy is asked to be 500 long; dScale is then 0.25
    // and uSmall, one design pixel measured on the copy, 0.5. The blurs and the gain below use
    // uSmall, so the tubes look alike on large and small pictures.
    const int iLong = std::max(c.size.width, c.size.height);
    const cv::Mat small = reduced(c.src, std::max(1, int(std::ceil(iLong / c.u / 2.0))), &dScale);
    const double uSmall = c.u * dScale;
    cv::Mat luma = lumaPicture(small);
    cv::GaussianBlur(luma, luma, cv::Size(0, 0), std::max(0.4, 1.2 * uSmall));
    cv::Mat gx, gy;
    cv::Sobel(luma, gx, CV_16S, 1, 0);
    cv::Sobel(luma, gy, CV_16S, 0, 1);
    cv::Mat mag(luma.size(), CV_8UC1);
    // The same edge spread over more pixels has a smaller slope, so the slope is multiplied by
    // uSmall, in steps of 1/256. At uSmall 0.5 the gain is 128 and the shift by 8 halves the sum.
    const int iGain = int(std::lround(256 * uSmall));
    cv::parallel_for_(cv::Range(0, mag.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const short* a = gx.ptr<short>(y);
            const short* b = gy.ptr<short>(y);
            uchar* m = mag.ptr<uchar>(y);
            for (int x = 0; x < mag.cols; ++x)
                m[x] = uchar(clampByte(((std::abs(a[x]) + std::abs(b[x])) * iGain) >> 8));
        }
    });
    cv::Mat edges, halo;
    cv::resize(mag, edges, c.size, 0, 0, cv::INTER_LINEAR);
    cv::resize(wideBlur(mag, 6.0 * uSmall), halo, c.size, 0, 0, cv::INTER_LINEAR);
    // The neon colour varies slowly: made on a copy of a quarter of the design size.
    const cv::Mat tiny = reduced(small, std::max(1, int(iLong / c.u / 4.0)));
    // Stretches each pixel's channels so the smallest becomes 40 and the largest 255: 100, 150,
    // 200 gives 40, 167, 255. A grey pixel has no hue and would divide by zero, so it becomes a
    // fixed green of 80, 255, 80.
    const cv::Mat neonTiny = mapPixels(tiny, [](int, int, const uchar* s, uchar* d) {
        const int mx = std::max({ s[0], s[1], s[2] }), mn = std::min({ s[0], s[1], s[2] });
        for (int k = 0; k < 3; ++k)
            d[k] = uchar(mx == mn ? (k == 1 ? 255 : 80) : clampByte((s[k] - mn) * 255 / (mx - mn) + 40));
    });
    cv::Mat neon;
    cv::resize(neonTiny, neon, c.size, 0, 0, cv::INTER_LINEAR);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* e = edges.ptr<uchar>(y);
        const uchar* h = halo.ptr<uchar>(y);
        const uchar* n = neon.ptr<uchar>(y);
        const int iBytes = c.size.width * 3;
        // The one-channel masks are tripled so the last loop can run straight over bytes with one
        // index. The tube starts at an edge strength of 14 (14 * 3 - 40 = 2) and is full from 99;
        // the glow is full from 64.
        std::vector<uchar> line(static_cast<size_t>(iBytes)), glow(static_cast<size_t>(iBytes));
        for (int x = 0; x < c.size.width; ++x) {
            line[size_t(3 * x)] = line[size_t(3 * x + 1)] = line[size_t(3 * x + 2)] = uchar(clampByte(e[x] * 3 - 40));
            glow[size_t(3 * x)] = glow[size_t(3 * x + 1)] = glow[size_t(3 * x + 2)] = uchar(clampByte(h[x] * 4));
        }
        const uchar* pLine = line.data();
        const uchar* pGlow = glow.data();
        // Adds the dimmed picture, the glow at three quarters and the tube, whose colour the
        // screen lifts towards white. The sum can pass 255, so it is clamped at the end.
        for (int i = 0; i < iBytes; ++i)
            d[i] = uchar(clampByte(mul255(s[i], 30) + mul255(n[i], pGlow[i]) * 3 / 4 + mul255(screen255(n[i], 120), pLine[i])));
    });
}

cv::Mat sunlightSpots(const SCtx& c)
{
    // Light falling through leaves: soft warm patches of sun, and shade between them.
    const cv::Mat dapple = cachedLayer(71, c.size, [&] { return wideBlur(fractalNoise(c.size, 110.0 * c.u, 3, 71), 14.0 * c.u); });
    // The points hold sun at 0 up to noise 125 and shade at 0 from there on. Moving one 125 alone
    // would leave a neutral band or an overlap.
    const Curve sun = curveThrough({ { 0, 0 }, { 125, 0 }, { 205, 210 }, { 255, 240 } });
    const Curve shade = curveThrough({ { 0, 170 }, { 80, 120 }, { 125, 0 }, { 255, 0 } });
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* p = dapple.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // The scaling keeps the picture visible: at the curves' highest points lit is 240 * 2
            // / 3 = 160 and dark 170 / 2 = 85, both out of 255.
            const int lit = sun[p[x]] * 2 / 3, dark = shade[p[x]] / 2;
            const int warmth[3] = { 60, 190, 255 };
            for (int k = 0; k < 3; ++k) {
                const int v = lerp255(s[k], screen255(s[k], warmth[k]), lit);
                d[k] = uchar(lerp255(v, mul255(v, 140), dark));
            }
        }
    });
}

cv::Mat heart(const SCtx& c)
{
    // Clear inside a heart, soft pink and misty outside.
    const cv::Mat mask = cachedLayer(67, c.size, [&] {
        // The mask's edge is blurred anyway, so drawing it at 400 pixels or less and enlarging it
        // saves many calls of the power function at little cost.
        const int iLong = 400;
        const double dScale = std::min(1.0, double(iLong) / std::max(c.size.width, c.size.height));
        cv::Mat small(std::max(1, int(c.size.height * dScale)), std::max(1, int(c.size.width * dScale)), CV_8UC1);
        const double sx = small.cols, sy = small.rows, r = std::min(sx, sy) * 0.52;
        for (int y = 0; y < small.rows; ++y)
            for (int x = 0; x < small.cols; ++x) {
                // Moves the origin to the middle, slightly above half height, and turns y upwards;
                // without the minus sign the heart would stand on its head.
                const double px = (x + 0.5 - sx / 2) / r * 1.25, py = -(y + 0.5 - sy * 0.47) / r * 1.25;
                // The heart curve (x^2 + y^2 - 1)^3 - x^2 * y^3 is at most 0 inside. The centre
                // gives -1, so its mask is 0 and the picture stays clear; far out the cube wins
                // and the mask is 255.
                const double f = std::pow(px * px + py * py - 1.0, 3.0) - px * px * py * py * py;
                small.at<uchar>(y, x) = uchar(f <= 0 ? 0 : 255);
            }
        cv::GaussianBlur(small, small, cv::Size(0, 0), std::max(0.5, 0.02 * std::min(sx, sy)));
        cv::Mat out;
        cv::resize(small, out, c.size, 0, 0, cv::INTER_LINEAR);
        return out;
    });
    const cv::Mat mist = wideBlur(c.src, 6.0 * c.u);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* m = mask.ptr<uchar>(y);
        const uchar* b = mist.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3, b += 3) {
            const int pink[3] = { 200, 150, 255 };
            for (int k = 0; k < 3; ++k) {
                // The blurred picture is dimmed, then screened with three quarters of the pink, so
                // even black turns to 150, 112, 191 outside the heart.
                const int outside = screen255(mul255(b[k], 200), pink[k] * 3 / 4);
                d[k] = uchar(lerp255(s[k], outside, m[x]));
            }
        }
    });
}

cv::Mat dynamicLight(const SCtx& c)
{
    const cv::Mat rays = cachedLayer(64, c.size, [&] {
        const double dScale = std::min(1.0, 500.0 / std::max(c.size.width, c.size.height));
        cv::Mat small(std::max(1, int(c.size.height * dScale)), std::max(1, int(c.size.width * dScale)), CV_8UC3);
        // The rays spread from a point above the top edge. So y - oy stays positive, the angle
        // stays between 0 and pi, and the seam of atan2 never falls into the picture.
        const double ox = small.cols * 0.85, oy = -small.rows * 0.15, diag = std::hypot(small.cols, small.rows);
        for (int y = 0; y < small.rows; ++y)
            for (int x = 0; x < small.cols; ++x) {
                const double a = std::atan2(y - oy, x - ox), dist = std::hypot(x - ox, y - oy) / diag;
                // The angle is cut into lanes, 23 to a radian. Each lane border has one random
                // brightness and w blends smoothly between two borders; n1 of one lane is n0 of
                // the next, so lanes meet without a step.
                const double t = a * 23.0;
                const int i0 = int(std::floor(t));
                const double f = t - i0, w = f * f * (3 - 2 * f);
                const double n0 = (hash3(unsigned(i0 + 1000), 7u, 64u) >> 24) / 255.0, n1 = (hash3(unsigned(i0 + 1001), 7u, 64u) >> 24) / 255.0;
                // The power thins the light to a few strong rays: 0.5 falls to about 0.18 while 1
                // stays 1. The second factor is full up to 0.23 of the diagonal from the source
                // and reaches 0 at one diagonal.
                const double ray = std::pow(n0 + (n1 - n0) * w, 2.5) * std::clamp(1.3 - dist * 1.3, 0.0, 1.0);
                small.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(clampByte(int(ray * 170))), uchar(clampByte(int(ray * 230))), uchar(clampByte(int(ray * 255))));
            }
        cv::GaussianBlur(small, small, cv::Size(0, 0), std::max(0.5, small.cols / 300.0));
        cv::Mat out;
        cv::resize(small, out, c.size, 0, 0, cv::INTER_LINEAR);
        return out;
    });
    const Curve punch = curveThrough({ { 0, 0 }, { 64, 45 }, { 192, 210 }, { 255, 255 } });
    return screenLayer(c.src, rays, &punch);
}

cv::Mat sunlightRing(const SCtx& c)
{
    const cv::Mat flare = cachedLayer(69, c.size, [&] {
        const double dScale = std::min(1.0, 600.0 / std::max(c.size.width, c.size.height));
        const cv::Size small(std::max(1, int(c.size.width * dScale)), std::max(1, int(c.size.height * dScale)));
        cv::Mat layer(small, CV_8UC3, cv::Scalar::all(0));
        const double sh = std::min(small.width, small.height);
        const cv::Point2d sun(small.width * 0.22, small.height * 0.2), centre(small.width * 0.5, small.height * 0.5);
        // The wide disc is blurred into a halo first; the small bright core is drawn after the
        // blur, so it keeps its edge.
        cv::circle(layer, sun, std::max(1, int(sh * 0.16)), cv::Scalar(140, 210, 255), cv::FILLED, cv::LINE_AA);
        cv::GaussianBlur(layer, layer, cv::Size(0, 0), std::max(0.5, sh * 0.08));
        cv::circle(layer, sun, std::max(1, int(sh * 0.05)), cv::Scalar(235, 250, 255), cv::FILLED, cv::LINE_AA);
        // The ring around the sun and the ghosts along the line through the centre.
        cv::Mat rings(small, CV_8UC3, cv::Scalar::all(0));
        // The rings need a layer of their own because their blur is much smaller than the halo's:
        // 0.006 against 0.08 of the short side.
        cv::circle(rings, sun, std::max(1, int(sh * 0.3)), cv::Scalar(60, 140, 200), std::max(1, int(sh * 0.025)), cv::LINE_AA);
        cv::circle(rings, sun, std::max(1, int(sh * 0.33)), cv::Scalar(160, 90, 60), std::max(1, int(sh * 0.015)), cv::LINE_AA);
        const double ghosts[][3] = { { 0.55, 0.05, 0 }, { 0.8, 0.09, 1 }, { 1.25, 0.04, 2 }, { 1.5, 0.13, 0 } };
        const cv::Scalar tints[3] = { cv::Scalar(90, 160, 90), cv::Scalar(150, 80, 160), cv::Scalar(60, 120, 170) };
        // g[0] is the place on the line from the sun (0) through the centre (1) and beyond, g[1]
        // the radius as a share of the short side, g[2] the tint. For 1.5 the ghost sits at 0.22 +
        // 0.28 * 1.5 = 0.64 of the width.
        for (const auto& g : ghosts) {
            const cv::Point2d p = sun + (centre - sun) * g[0];
            cv::circle(rings, p, std::max(1, int(sh * g[1])), tints[int(g[2])], cv::FILLED, cv::LINE_AA);
        }
        cv::GaussianBlur(rings, rings, cv::Size(0, 0), std::max(0.5, sh * 0.006));
        // cv::add() stops at 255, so rings crossing the bright sun cannot wrap round to dark.
        cv::add(layer, rings, layer);
        cv::Mat out;
        cv::resize(layer, out, c.size, 0, 0, cv::INTER_LINEAR);
        return out;
    });
    return screenLayer(c.src, flare);
}

cv::Mat warmYellow(const SCtx& c)
{
    return grade(c.src, rgb(curveThrough({ { 0, 0 }, { 128, 85 }, { 255, 190 } }), curveThrough({ { 0, 10 }, { 128, 145 }, { 255, 250 } }),
                            curveThrough({ { 0, 20 }, { 128, 160 }, { 255, 255 } })),
                 1.15);
}

// Scratches, dust and stains of an old print, as a darkening layer (0 none, 255 black).
cv::Mat agedMarks(const SCtx& c, unsigned uSeed, int iScratches)
{
    // The layer's key holds the seed and the size but not iScratches, so one seed must go with one
    // scratch count. Adding 20000 keeps these ids apart from the look numbers used for other
    // layers.
    return cachedLayer(int(20000 + uSeed), c.size, [&] {
        // A 3600 x 2400 picture gives a 900 x 600 layer and dScale 0.25. The noise scale is
        // multiplied by dScale too, so the stains come out at their intended size after enlarging.
        const double dScale = std::min(1.0, 900.0 / std::max(c.size.width, c.size.height));
        const cv::Size small(std::max(1, int(c.size.width * dScale)), std::max(1, int(c.size.height * dScale)));
        cv::Mat marks = fractalNoise(small, 220.0 * dScale * c.u, 4, uSeed);
        const Curve stain = curveThrough({ { 0, 120 }, { 90, 40 }, { 140, 0 }, { 255, 0 } });
        cv::Mat lut(1, 256, CV_8UC1, const_cast<uchar*>(stain.data()));
        // The curve runs before any scratch is drawn: it turns noise into darkness, with 140 and
        // above becoming 0, and would wipe out the stronger scratches.
        cv::LUT(marks, lut, marks);
        // The fixed seed repeats the same marks whenever the layer is built. The draws form one
        // sequence, so an extra call to rng moves the marks after it.
        cv::RNG rng(uSeed);
        for (int i = 0; i < iScratches; ++i) {
            const int x = rng.uniform(0, small.width);
            const int len = rng.uniform(small.height / 4, small.height);
            const int y = rng.uniform(-small.height / 4, small.height);
            const int dx = rng.uniform(-small.width / 40, small.width / 40);
            cv::line(marks, cv::Point(x, y), cv::Point(x + dx, y + len), cv::Scalar(rng.uniform(90, 200)), 1, cv::LINE_AA);
        }
        for (int i = 0; i < iScratches * 6; ++i)
            cv::circle(marks, cv::Point(rng.uniform(0, small.width), rng.uniform(0, small.height)), rng.uniform(1, 3),
                       cv::Scalar(rng.uniform(120, 230)), cv::FILLED, cv::LINE_AA);
        cv::Mat out;
        cv::resize(marks, out, c.size, 0, 0, cv::INTER_LINEAR);
        return out;
    });
}

cv::Mat ancient(const SCtx& c)
{
    // An old brown print: faded tones, stains, scratches and dust, dark corners.
    const auto tone = gradientOf({ { 0, 15, 25, 40 }, { 128, 80, 115, 150 }, { 255, 190, 225, 240 } });
    const cv::Mat marks = agedMarks(c, 21, 18);
    const CRadial vig = vignette(c.size, 0.55, 0.2);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* m = marks.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // Luminance is squeezed to 30..230 before the look-up, so the print reaches neither
            // end of the gradient: black takes entry 30, white entry 230.
            const cv::Vec3b& t = tone[size_t(clampByte(lumaOf(s) * 200 / 255 + 30))];
            // A full mark leaves 255 - 170 = 85, a third of the tone, so scratches stay dark brown
            // rather than black. The vignette is capped at 255, the neutral factor of mul255().
            const int keep = mul255(255 - m[x] * 2 / 3, std::min(255, vig.at(x, y)));
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(mul255(t[k], keep));
        }
    });
}

// A picture printed on a surface: the surface's texture (0..255, 128 neutral) applied in
// overlay mode, over a grade of the picture.
cv::Mat onSurface(const cv::Mat& graded, const cv::Mat& texture, const cv::Vec3b& tint, int iStrength)
{
    return mapRows(graded, [&](int y, const uchar* s, uchar* d) {
        const uchar* t = texture.ptr<uchar>(y);
        for (int x = 0; x < graded.cols; ++x, s += 3, d += 3) {
            // iStrength is a percentage of the distance from neutral: a texture value of 28 at 60
            // percent becomes 128 - 60 = 68.
            const int tex = 128 + (int(t[x]) - 128) * iStrength / 100;
            // The tint darkens a channel, and the added term gives back about a quarter of the
            // loss: 255 with tint 200 gives 200 + 13 = 213. The sum cannot pass 255 for a tint of
            // 0..255.
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(overlay255(mul255(s[k], tint[k]) + (255 - tint[k]) * s[k] / 1024, clampByte(tex)));
        }
    });
}

cv::Mat concreteWall(const SCtx& c)
{
    const cv::Mat texture = cachedLayer(55, c.size, [&] {
        const cv::Mat coarse = fractalNoise(c.size, 90.0 * c.u, 5, 55);
        const cv::Mat fine = noiseField(c.size, 1.2 * c.u, 555);
        cv::Mat out(c.size, CV_8UC1);
        for (int y = 0; y < c.size.height; ++y)
            for (int x = 0; x < c.size.width; ++x) {
                // Fine noise adds a third of its swing, but its highest peaks flip into holes: 240
                // adds 37, while 250 adds 40 - 70 = -30.
                const int f = fine.at<uchar>(y, x);
                const int pit = f > 246 ? -70 : 0; // air holes of the concrete
                out.at<uchar>(y, x) = uchar(clampByte(coarse.at<uchar>(y, x) + (f - 128) / 3 + pit));
            }
        return out;
    });
    return onSurface(grade(c.src, all3(identityCurve()), 0.45), texture, cv::Vec3b(235, 240, 240), 60);
}

cv::Mat ricePaper(const SCtx& c)
{
    const cv::Mat fibres = cachedLayer(56, c.size, [&] {
        // Fibres: noise stretched along a few directions.
        const double dScale = std::min(1.0, 900.0 / std::max(c.size.width, c.size.height));
        const cv::Size small(std::max(1, int(c.size.width * dScale)), std::max(1, int(c.size.height * dScale)));
        cv::Mat acc(small, CV_32FC1, cv::Scalar(0));
        cv::RNG rng(56);
        for (int i = 0; i < 900; ++i) {
            const cv::Point2f p(float(rng.uniform(0.0, double(small.width))), float(rng.uniform(0.0, double(small.height))));
            const double a = rng.uniform(0.0, M_PI), len = rng.uniform(8.0, 40.0) * small.width / 900.0 * c.u / dScale / 2.0;
            cv::line(acc, p, p + cv::Point2f(float(std::cos(a) * len), float(std::sin(a) * len)), cv::Scalar(rng.uniform(0.3, 1.0)), 1, cv::LINE_AA);
        }
        cv::Mat blotch = fractalNoise(small, 120.0 * dScale * c.u, 3, 560);
        cv::Mat out(small, CV_8UC1);
        // The base of 150 lies above the neutral 128 of onSurface(), so bare paper brightens the
        // picture and fibres, up to 60 more, brighten it further; the blotches move this by 32 at
        // most.
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x)
                out.at<uchar>(y, x) = uchar(clampByte(int(150 + acc.at<float>(y, x) * 60 + (blotch.at<uchar>(y, x) - 128) / 4)));
        cv::Mat big;
        cv::resize(out, big, c.size, 0, 0, cv::INTER_LINEAR);
        return big;
    });
    const cv::Mat soft = grade(c.src, all3(curveThrough({ { 0, 70 }, { 128, 175 }, { 255, 250 } })), 0.6);
    return onSurface(soft, fibres, cv::Vec3b(225, 245, 255), 100);
}

cv::Mat oldWall(const SCtx& c)
{
    const cv::Mat wall = cachedLayer(57, c.size, [&] {
        const double dScale = std::min(1.0, 900.0 / std::max(c.size.width, c.size.height));
        const cv::Size small(std::max(1, int(c.size.width * dScale)), std::max(1, int(c.size.height * dScale)));
        cv::Mat plaster = fractalNoise(small, 200.0 * dScale * c.u, 5, 57);
        cv::RNG rng(5757);
        for (int i = 0; i < 9; ++i) {
            // Cracks: wandering lines.
            cv::Point2d p(rng.uniform(0.0, double(small.width)), rng.uniform(0.0, double(small.height)));
            // a is the heading in radians; small turns make the crack wander instead of jumping
            // back and forth. p stays in double precision, so the rounding done when drawing does
            // not add up over the steps.
            double a = rng.uniform(0.0, 2 * M_PI);
            const double step = std::max(2.0, small.width / 120.0);
            for (int k = 0; k < 50; ++k) {
                a += rng.uniform(-0.6, 0.6);
                const cv::Point2d q = p + cv::Point2d(std::cos(a), std::sin(a)) * step;
                cv::line(plaster, p, q, cv::Scalar(25), std::max(1, int(small.width / 900.0 + 0.5)), cv::LINE_AA);
                p = q;
            }
        }
        cv::Mat out;
        cv::resize(plaster, out, c.size, 0, 0, cv::INTER_LINEAR);
        return out;
    });
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 30 }, { 255, 215 } }), curveThrough({ { 0, 30 }, { 255, 235 } }), curveThrough({ { 0, 35 }, { 255, 245 } })), 0.6);
    return onSurface(g, wall, cv::Vec3b(200, 230, 245), 70);
}

cv::Mat seventies(const SCtx& c)
{
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 40 }, { 128, 95 }, { 255, 175 } }), curveThrough({ { 0, 25 }, { 128, 125 }, { 255, 225 } }),
                                       curveThrough({ { 0, 45 }, { 128, 165 }, { 255, 250 } })),
                            0.85);
    const CRadial vig = vignette(c.size, 0.3, 0.35, 0.9);
    return mapPixels(g, [&](int x, int y, const uchar* s, uchar* d) {
        const int v = vig.at(x, y);
        d[0] = uchar(s[0] * v >> 8);
        d[1] = uchar(s[1] * v >> 8);
        // Red gains a sixth of the drop in v: at v 128 a red of 200 becomes 100 + 21 = 121, so the
        // corners turn red-brown, not black. With v in 0..256 the sum stays within a byte.
        d[2] = uchar((s[2] * v >> 8) + (256 - v) / 6);
    });
}

cv::Mat rusty(const SCtx& c)
{
    // Patches of rust eating into a rust-tinted picture.
    const cv::Mat rust = cachedLayer(50, c.size, [&] { return fractalNoise(c.size, 45.0 * c.u, 6, 50); });
    const cv::Mat g = grade(c.src, all3(sCurve(0.2)), 0.7);
    const Curve cover = curveThrough({ { 0, 0 }, { 140, 0 }, { 185, 230 }, { 255, 255 } });
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        const uchar* r = rust.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            const int n = r[x], a = cover[size_t(n)];
            const int shade = 70 + n / 2; // rust from dark brown to orange
            const int rc[3] = { mul255(shade, 35), mul255(shade, 105), mul255(shade, 255) };
            for (int k = 0; k < 3; ++k) {
                const int tinted = mul255(s[k], k == 2 ? 255 : (k == 1 ? 205 : 160));
                // The rust is scaled by 150..255 according to the picture, so details still show
                // where the cover is complete.
                d[k] = uchar(lerp255(tinted, mul255(rc[k], 150 + s[k] * 105 / 255), a));
            }
        }
    });
}

cv::Mat smoke(const SCtx& c)
{
    // Drifting grey smoke over a dimmed, faded picture.
    const cv::Mat wisps = cachedLayer(48, c.size, [&] {
        cv::Mat n = fractalNoise(c.size, 260.0 * c.u, 6, 48);
        const Curve shape = curveThrough({ { 0, 0 }, { 95, 0 }, { 160, 150 }, { 230, 235 }, { 255, 245 } });
        cv::Mat lut(1, 256, CV_8UC1, const_cast<uchar*>(shape.data()));
        cv::Mat out;
        cv::LUT(n, lut, out);
        return out;
    });
    const cv::Mat g = grade(c.src, all3(curveThrough({ { 0, 0 }, { 128, 95 }, { 255, 205 } })), 0.45);
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        const uchar* w = wisps.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // At the curve's top this is 245 * 3 / 4 = 183 of 255, so over a quarter of the
            // picture shows through the thickest smoke.
            const int a = w[x] * 3 / 4;
            d[0] = uchar(lerp255(s[0], 205, a));
            d[1] = uchar(lerp255(s[1], 200, a));
            d[2] = uchar(lerp255(s[2], 196, a));
        }
    });
}

cv::Mat maskMelon(const SCtx& c)
{
    // Orange flesh in the lights, green rind in the shadows, and the netting of the skin.
    const auto map = gradientOf({ { 0, 20, 45, 25 }, { 80, 50, 120, 70 }, { 150, 70, 150, 235 }, { 210, 120, 190, 255 }, { 255, 200, 240, 255 } });
    const cv::Mat net = cachedLayer(51, c.size, [&] { return fractalNoise(c.size, 45.0 * c.u, 3, 51); });
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* n = net.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            const cv::Vec3b& m = map[size_t(lumaOf(s))];
            const int ridge = clampByte(255 - std::abs(int(n[x]) - 128) * 12); // thin lines where the noise crosses 128
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(lerp255(lerp255(m[k], s[k], 50), k == 0 ? 150 : (k == 1 ? 215 : 225), ridge / 2));
        }
    });
}

cv::Mat scratchyPencil(const SCtx& c)
{
    // Coloured pencil on white paper: outlines, and diagonal strokes in the picture's colours
    // that crowd where it is dark (cross-hatched where it is darkest).
    const cv::Mat luma = lumaPicture(c.src);
    const cv::Mat soft = wideBlur(luma, 5.0 * c.u);
    const cv::Mat tone = wideBlur(c.src, 1.5 * c.u);
    const cv::Mat hatch = cachedLayer(33, c.size, [&] {
        // Two random thresholds per pixel, one for each stroke direction. A whole lane segment
        // shares one hash, so it appears or vanishes as one stroke.
        cv::Mat out(c.size, CV_8UC2);
        const double w = 2.6 * c.u, len = 40.0 * c.u;
        cv::parallel_for_(cv::Range(0, c.size.height), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y)
                for (int x = 0; x < c.size.width; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    // Lane and segment numbers in design pixels, so every size gets the same strokes.
                    const unsigned a = unsigned(std::floor((px + py) / w)), sa = unsigned(int(std::floor((px - py) / len)) + (1 << 20));
                    const unsigned b = unsigned(int(std::floor((px - py) / w)) + (1 << 20)), sb = unsigned(std::floor((px + py) / len));
                    out.at<cv::Vec2b>(y, x) = cv::Vec2b(uchar(hash3(a, sa, 33) >> 24), uchar(hash3(b, sb, 34) >> 24));
                }
        });
        return out;
    });
    return mapRows(tone, [&](int y, const uchar* s, uchar* d) {
        const uchar* l = luma.ptr<uchar>(y);
        const uchar* b = soft.ptr<uchar>(y);
        const uchar* h = hatch.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3, h += 2) {
            // Colour dodge of the luminance by its blurred negative: the outlines.
            const int sketch = std::min(255, int(l[x]) * 255 / std::max(1, int(b[x])));
            // sketch is 255 where a pixel is as light as its surroundings, and no line appears.
            // With l 90 and b 100 it is 229, which this step deepens to 255 - 26 * 4 = 151.
            const int line = clampByte(255 - (255 - sketch) * 4);
            const int dark = 255 - lumaOf(s);
            // A stroke shows where the darkness exceeds the segment's threshold and is full at 85
            // above it, so darker areas fill more segments. The crossing direction starts 110
            // later: darkness 200 is tested there as 90.
            const int stroke = std::max(clampByte((dark - h[0]) * 3), clampByte((dark - 110 - h[1]) * 3));
            const int grey = lumaOf(s);
            for (int k = 0; k < 3; ++k) {
                const int pencil = clampByte(grey + (s[k] - grey) * 2 - 30);
                d[k] = uchar(mul255(lerp255(250, pencil, stroke), line));
            }
        }
    });
}

cv::Mat vintage(const SCtx& c)
{
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 45 }, { 128, 110 }, { 255, 195 } }), curveThrough({ { 0, 30 }, { 128, 130 }, { 255, 225 } }),
                                       curveThrough({ { 0, 50 }, { 128, 150 }, { 255, 240 } })),
                            0.65);
    const cv::Mat n = grain(c, 38);
    const CRadial vig = vignette(c.size, 0.5, 0.25);
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        const uchar* p = n.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // The grain swings from -16 to 15 and is added after the vignette, so the dark corners
            // keep it in full.
            const int v = vig.at(x, y), e = (int(p[x]) - 128) / 8;
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(clampByte((s[k] * v >> 8) + e));
        }
    });
}

cv::Mat kraftPaper(const SCtx& c)
{
    const cv::Mat paper = cachedLayer(63, c.size, [&] {
        const cv::Mat coarse = fractalNoise(c.size, 60.0 * c.u, 4, 63);
        const cv::Mat fine = noiseField(c.size, 1.5 * c.u, 630);
        cv::Mat out;
        cv::addWeighted(coarse, 0.6, fine, 0.4, 0, out);
        return out;
    });
    const Curve ink = curveThrough({ { 0, 25 }, { 110, 120 }, { 200, 255 }, { 255, 255 } });
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* p = paper.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            const int t = (int(p[x]) - 128) / 5;
            const int base[3] = { clampByte(95 + t), clampByte(140 + t), clampByte(185 + t) }; // brown kraft
            // Ink works as a multiplier: from luminance 200 up it is 255 and the paper stays bare,
            // while black keeps 25/255 of it.
            const int dark = ink[size_t(lumaOf(s))];
            // Starts above 215, so a band of bare paper lies between dark and white ink. White
            // reaches (255 - 215) * 4 = 160 of 255, so paper still shows through.
            const int hi = clampByte((lumaOf(s) - 215) * 4); // white ink in the brightest parts
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(lerp255(mul255(base[k], dark), 240, hi));
        }
    });
}

} // namespace

// The list is built at the first call and then shared by reference. Several functions above pass
// their look's number to cachedLayer() as well (50 in rusty(), 48 in smoke()), so a new look with
// a layer needs a number no other layer uses.
const std::vector<SLookInfo>& artLooks()
{
    static const std::vector<SLookInfo> list = {
        { 25, "Yellow Wash", LOOK_ART, yellowWash },
        { 66, "Glowstick", LOOK_ART, glowstick },
        { 71, "Sunlight Spots", LOOK_ART, sunlightSpots },
        { 67, "Heart", LOOK_ART, heart },
        { 64, "Dynamic Light", LOOK_ART, dynamicLight },
        { 69, "Sunlight Ring", LOOK_ART, sunlightRing },
        { 24, "Warm Yellow", LOOK_ART, warmYellow },
        { 21, "Ancient", LOOK_ART, ancient },
        { 55, "Concrete Wall", LOOK_ART, concreteWall },
        { 56, "Rice Paper", LOOK_ART, ricePaper },
        { 57, "Old Wall", LOOK_ART, oldWall },
        { 39, "70's", LOOK_ART, seventies },
        { 50, "Rusty", LOOK_ART, rusty },
        { 48, "Smoke", LOOK_ART, smoke },
        { 51, "Mask Melon", LOOK_ART, maskMelon },
        { 33, "Colored Scratchy Pencil", LOOK_ART, scratchyPencil },
        { 38, "Vintage", LOOK_ART, vintage },
        { 63, "Kraft Paper", LOOK_ART, kraftPaper },
    };
    return list;
}

} // namespace Looks
} // namespace Kelm
