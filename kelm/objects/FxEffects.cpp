// The 48 FX looks of the effect strip. Each works on an 8-bit BGR picture and makes a new one
// of the same size; sizes, blurs and textures are given in design pixels (unitOf) so that a
// full-size save looks like the preview enlarged. Random parts use fixed seeds.

#include "kelm/objects/Looks.h"

#include "kelm/objects/CAdjustStage.h"
#include "kelm/objects/LookTools.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <map>

namespace Kelm {
namespace Looks {

namespace {

// What a look is given for one run. src is a reference, so the picture must outlive the context;
// applyEffect keeps both on its stack for the length of the call and has already checked that the
// picture is 8-bit with three channels.
struct SCtx {
    const cv::Mat& src;
    double u;     // pixels per design pixel
    cv::Size size;
};

// The arguments go in blue, green, red order in spite of the name, which matches the byte order of
// the pixels. Swapping the first and last argument turns a warm look cold.
SAdjustOps::Curve rgb(const Curve& b, const Curve& g, const Curve& r)
{
    SAdjustOps::Curve curve;
    curve[0] = b;
    curve[1] = g;
    curve[2] = r;
    return curve;
}

// One curve on all channels keeps neutral greys neutral, which is why the plain contrast steps use
// it.
SAdjustOps::Curve all3(const Curve& c) { return rgb(c, c, c); }

// Curves, then saturation, then curves: one pass.
cv::Mat grade(const cv::Mat& src, const SAdjustOps::Curve& before, double dSaturation,
              const SAdjustOps::Curve& after = all3(identityCurve()))
{
    // The order counts: the first curves set the colour cast, the saturation then weakens or
    // strengthens that cast together with the picture's own colour, and the last curves work on
    // the result. Callers that need no final curves get the identity.
    SAdjustOps ops;
    ops.addCurve(before);
    ops.addSaturation(dSaturation);
    ops.addCurve(after);
    return ops.apply(src);
}

// Both arguments are output values: input 0 becomes iBlack and input 255 becomes iWhite.
// levels(55, 215) therefore squeezes the range, lifting black and dimming white, rather than
// clipping the input.
Curve levels(int iBlack, int iWhite) { return curveThrough({ { 0, iBlack }, { 255, iWhite } }); }
Curve sCurve(double dAmount)
{
    // Subtracting a sine wave leaves 0, 0.5 and 1 in place, darkens the lower half and brightens
    // the upper. With dAmount 0.2, v = 0.25 becomes about 0.218 and v = 0.75 about 0.782. The
    // slope in the middle is 1 + dAmount; above an amount of 1 the curve would fall near both
    // ends.
    return curveOf([dAmount](double v) {
        const double s = v + dAmount * std::sin(2.0 * M_PI * v) / (2.0 * M_PI) * -1.0;
        return s;
    });
}

// Vignette darkening: 1 in the middle falling by dStrength at the corners.
CRadial vignette(cv::Size size, double dStrength, double dStart = 0.3, double dAspect = 0.6)
{
    // Smoothstep makes the falloff start and end without a visible ring. With the default start of
    // 0.3, d = 0.65 gives t = 0.5, so a strength of 0.5 leaves a factor of 0.75. dStart must stay
    // below 1 because of the division.
    return CRadial(size, [=](double d) {
        const double t = std::clamp((d - dStart) / (1.0 - dStart), 0.0, 1.0);
        return 1.0 - dStrength * t * t * (3 - 2 * t);
    }, dAspect);
}

// Per-pixel film grain of one design pixel, around 128.
cv::Mat grain(const SCtx& c, unsigned uSeed) { return cachedLayer(int(9000 + uSeed), c.size, [&] { return noiseField(c.size, c.u, uSeed); }); }

// Luminance mapped through a colour gradient, mixed with the picture by iKeep/255.
cv::Mat gradientMap(const cv::Mat& src, const std::array<cv::Vec3b, 256>& map, int iKeep)
{
    // iKeep runs from 0, the pure gradient, to 255, the untouched picture. The map is indexed by
    // luminance, so two colours of equal luminance get the same tint and differ only through the
    // share that is kept.
    return mapPixels(src, [&](int, int, const uchar* s, uchar* d) {
        const cv::Vec3b& m = map[size_t(lumaOf(s))];
        for (int k = 0; k < 3; ++k)
            d[k] = uchar(lerp255(m[k], s[k], iKeep));
    });
}

// Edges as ink: 255 where a line is, from a difference of blurs of the luminance.
cv::Mat inkLines(const cv::Mat& luma, double u, double dSigma, double dThreshold)
{
    // On a flat area both blurs agree, so the difference is 0 and no line appears. Next to an edge
    // the wider blur takes in more of the bright side, and the dark side falls below it.
    cv::Mat a, b;
    // An empty kernel size lets OpenCV derive the kernel from sigma.
    cv::GaussianBlur(luma, a, cv::Size(0, 0), std::max(0.5, dSigma * u));
    // The two floors differ on purpose: with one common floor both blurs would be equal at small
    // scales and the lines would vanish.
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
                // The gain of 40 makes lines nearly solid: 3 levels above the threshold give 120
                // and 7 or more give 255. Negative results, from the bright side of an edge, clamp
                // to 0.
                d[x] = uchar(clampByte((diff - t) * 40));
            }
        }
    });
    return lines;
}

// A layer of soft light spots drawn on a reduced canvas: (x, y, radius) in 0..1 of the short
// side, colour BGR and strength.
struct SSpot {
    // x is a fraction of the width and y of the height, while r is a fraction of the short side so
    // that spots stay round. colour carries the strength already multiplied in.
    double x, y, r;
    cv::Scalar colour;
};
cv::Mat spotLayer(cv::Size size, const std::vector<SSpot>& spots, double dSoftness)
{
    // Soft light needs no fine detail, so the long side is held to 480 pixels and small pictures
    // are not enlarged. A 4800 x 3200 picture is drawn at 480 x 320, and the 1-pixel minimum keeps
    // very narrow ones from reaching an empty size.
    const double dScale = std::min(1.0, 480.0 / std::max(size.width, size.height));
    const cv::Size small(std::max(1, int(size.width * dScale)), std::max(1, int(size.height * dScale)));
    cv::Mat layer(small, CV_8UC3, cv::Scalar::all(0));
    const double dShort = std::min(small.width, small.height);
    // The circles are opaque: where two overlap, the later one replaces the earlier one instead of
    // adding to it. A radius that rounds down to 0 is drawn as 1.
    for (const SSpot& s : spots)
        cv::circle(layer, cv::Point(int(s.x * small.width), int(s.y * small.height)), std::max(1, int(s.r * dShort)), s.colour,
                   cv::FILLED, cv::LINE_AA);
    // Sigma follows the short side of the reduced canvas: a softness of 0.006 on 320 pixels is
    // about 1.9. A softness of 0 leaves the discs with only their antialiased rim.
    if (dSoftness > 0)
        cv::GaussianBlur(layer, layer, cv::Size(0, 0), std::max(0.5, dSoftness * dShort));
    cv::Mat out;
    cv::resize(layer, out, size, 0, 0, cv::INTER_LINEAR);
    return out;
}

// Screens a light layer over the picture (after a pass of the picture through fn).
// Screens a light layer over the picture, after an optional tone curve and vignette.
cv::Mat screenLayer(const cv::Mat& src, const cv::Mat& light, const Curve* pCurve = nullptr, const CRadial* pVignette = nullptr)
{
    // light must be an 8-bit, three-channel picture of the same size as src, since both are walked
    // with one byte index. The order within a row is tone curve, vignette, then light.
    return mapRows(src, [&](int y, const uchar* s, uchar* d) {
        const uchar* l = light.ptr<uchar>(y);
        const int n = src.cols * 3;
        // Holds one weight per byte, three for each pixel, so the loop below needs no division by
        // 3. Without a vignette the buffer is empty and is not read.
        std::vector<quint16> vignetteRow(pVignette ? size_t(n) : 0);
        if (pVignette)
            pVignette->fillRow(y, vignetteRow.data());
        if (pCurve) {
            for (int i = 0; i < n; ++i)
                d[i] = (*pCurve)[s[i]];
            // The curved row now lies in the destination, so the loops below read from there.
            // Writing over it is harmless because each byte is read before its own place is
            // written.
            s = d;
        }
        if (pVignette) {
            const quint16* v = vignetteRow.data();
            // A weight of 256 leaves the byte as it is. The vignette is applied to the picture
            // before the screen, so the light itself is not dimmed at the corners.
            for (int i = 0; i < n; ++i)
                d[i] = uchar(screen255((s[i] * v[i]) >> 8, l[i]));
        } else {
            for (int i = 0; i < n; ++i)
                d[i] = uchar(screen255(s[i], l[i]));
        }
    });
}

// Bright parts of a picture, blurred: the glow of a bloom.
cv::Mat glowOf(const cv::Mat& src, double dSigma, int iThreshold)
{
    // Works on each channel by itself: values up to iThreshold become 0 and the rest is stretched
    // to reach 255. A strongly red pixel thus glows red even if its blue and green drop out. The
    // threshold has to lie between 0 and 255 for the stops to stay in order.
    const Curve lift = curveThrough({ { 0, 0 }, { iThreshold, 0 }, { 255, 255 } });
    // This matrix header points into lift without copying it, so lift must live until the lookup
    // is done. The cast is needed because the constructor takes a mutable pointer; cv::LUT only
    // reads the table.
    cv::Mat lut(1, 256, CV_8UC1, const_cast<uchar*>(lift.data()));
    cv::Mat small;
    cv::LUT(pyramidDown(src, 700), lut, small);
    // Taken from the size that really came back, so the blur matches the reduction: 600 columns
    // out of 3000 give 0.2, and a sigma of 40 full-size pixels becomes 8.
    const double dScale = double(small.cols) / src.cols;
    cv::GaussianBlur(small, small, cv::Size(0, 0), std::max(0.5, dSigma * dScale));
    cv::Mat out;
    cv::resize(small, out, src.size(), 0, 0, cv::INTER_LINEAR);
    return out;
}

// ---- Classic ----

cv::Mat fauxHdr(const SCtx& c)
{
    // The blur stands for the local lighting. Compressing it while enlarging what differs from it
    // evens out the exposure and brings up texture; 14 design pixels is the scale that separates
    // the two.
    const cv::Mat base = wideBlur(c.src, 14.0 * c.u);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* b = base.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3, b += 3) {
            int v[3];
            for (int k = 0; k < 3; ++k) {
                // The shift binds more loosely than the product but is inside the parentheses, so
                // it applies before 128 is added. The factor 140 / 256 pulls the blur to a little
                // over half its distance from middle grey.
                const int flat = 128 + ((int(b[k]) - 128) * 140 >> 8);   // compressed tones
                v[k] = flat + ((int(s[k]) - int(b[k])) * 640 >> 8);     // detail times 2.5
            }
            const int grey = (v[0] * 29 + v[1] * 150 + v[2] * 77) >> 8;
            // Saturation comes last, on unclamped values, so strong detail still has its colour
            // differences when the result is cut to a byte.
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
        // Computed once per row because the light depends on height alone. In a picture of 101
        // rows, row 50 has weight 75.
        const int a = clampByte(int(150 * (1.0 - double(y) / std::max(1, h - 1)))); // peach light from the top
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            d[0] = uchar(lerp255(s[0], screen255(s[0], 170), a));
            d[1] = uchar(lerp255(s[1], screen255(s[1], 196), a));
            // Screening with 255 gives full red, so red is pulled towards 255 while blue and green
            // are lifted less; that is where the peach tone comes from.
            d[2] = uchar(lerp255(s[2], screen255(s[2], 255), a));
        }
    });
}

cv::Mat miniOven(const SCtx& c)
{
    // Middle grey 128 leaves the curves as blue 90, green 125 and red 170, so the picture is
    // already warm before the edges are burnt. The saturation of 1.25 then strengthens that cast.
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 0 }, { 128, 90 }, { 255, 200 } }),
                                       curveThrough({ { 0, 10 }, { 128, 125 }, { 255, 235 } }),
                                       curveThrough({ { 0, 40 }, { 128, 170 }, { 255, 255 } })),
                            1.25);
    const CRadial edge(c.size, [](double d) { return std::clamp((d - 0.25) / 0.75, 0.0, 1.0); }, 0.5);
    return mapPixels(g, [&](int x, int y, const uchar* s, uchar* d) {
        // The cap matters at full weight: elsewhere 256 stands for 1.0 on this scale, while the
        // blend takes weights up to 255.
        const int t = std::min(255, edge.at(x, y)); // burnt orange-brown edges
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
            // Truncating division makes noise within 9 levels of 128 add nothing, so only the
            // stronger grain shows.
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
    // The darkest tones land near the first stop, blue 20, green 12, red 8, and the lights near
    // blue 190, green 240, red 255, with a share of the original colour on top.
    const cv::Mat mapped = gradientMap(c.src, map, 70);
    return grade(mapped, all3(curveThrough({ { 0, 0 }, { 64, 40 }, { 192, 215 }, { 255, 255 } })), 1.0);
}

cv::Mat colourWash(const SCtx& c, int b, int g, int r, int iOpacity)
{
    // The picture, partly greyed, under a coat of the colour in soft light.
    const cv::Mat grey3 = lumaPicture3(c.src);
    // One ready-made row of the colour repeated per pixel, so that picture, grey copy and colour
    // can share one byte index.
    const std::vector<uchar> colour = colourRow(c.size.width, b, g, r);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* l = grey3.ptr<uchar>(y);
        const uchar* col = colour.data();
        // Locals, not captured references, so that the loop can be vectorised.
        const int n = c.size.width * 3, iAlpha = iOpacity;
        for (int i = 0; i < n; ++i) {
            // The channel first moves 90/255, about 35%, of the way to its grey, so that strong
            // original colours do not fight the wash.
            const int washed = softLight255(lerp255(s[i], l[i], 90), col[i]);
            // Screening with a weak copy of the colour tints even black, which soft light leaves
            // black. For redWash the red channel of a black pixel becomes about 55, and about 45
            // after the opacity of 210.
            d[i] = uchar(lerp255(s[i], screen255(mul255(washed, 235), mul255(col[i], 60)), iAlpha));
        }
    });
}

cv::Mat redWash(const SCtx& c) { return colourWash(c, 40, 30, 235, 210); }

cv::Mat briteSpotz(const SCtx& c)
{
    const cv::Mat light = cachedLayer(14, c.size, [&] {
        // Runs inside cachedLayer, so it may depend on the size and on constants, but not on the
        // picture: the same layer has to suit each picture of that size.
        std::vector<SSpot> spots;
        cv::RNG rng(1414);
        for (int i = 0; i < 34; ++i) {
            const double v = rng.uniform(0.45, 1.0);
            // The upper bound of an integer draw is exclusive, so hue is 0, 1 or 2 and fits the
            // three colours below.
            const int hue = rng.uniform(0, 3);
            const cv::Scalar colours[3] = { cv::Scalar(150, 230, 255), cv::Scalar(255, 220, 200), cv::Scalar(220, 200, 255) };
            spots.push_back({ rng.uniform(0.0, 1.0), rng.uniform(0.0, 1.0), rng.uniform(0.02, 0.09), colours[hue] * v });
        }
        return spotLayer(c.size, spots, 0.006);
    });
    // Lifts black to 8 and lowers white to 243 before the light goes on, which leaves a little
    // headroom for the spots in bright areas.
    const Curve soften = curveThrough({ { 0, 8 }, { 255, 243 } });
    return screenLayer(c.src, light, &soften);
}

cv::Mat hotFudge(const SCtx& c)
{
    // Dark chocolate in the shadows, caramel in the middle, vanilla cream in the lights.
    const auto map = gradientOf({ { 0, 10, 18, 40 }, { 70, 30, 60, 120 }, { 150, 70, 130, 205 }, { 215, 175, 220, 245 }, { 255, 215, 240, 255 } });
    // The curve takes 70 down to 40 and 180 up to 210, which spreads the middle tones over more of
    // the gradient before the luminance is looked up.
    return gradientMap(grade(c.src, all3(curveThrough({ { 0, 0 }, { 70, 40 }, { 180, 210 }, { 255, 255 } })), 1.0), map, 35);
}

cv::Mat straightInk(const SCtx& c)
{
    // Black pen lines and solid black shadows over light, flat colour.
    const cv::Mat luma = lumaPicture(c.src);
    // Lines and the shadow mask use the sharp luminance, while the colour comes from a blurred
    // copy. Using the blurred copy for both would make the pen lines soft.
    const cv::Mat lines = inkLines(luma, c.u, 0.9, 0);
    const cv::Mat flat = wideBlur(c.src, 2.5 * c.u);
    const cv::Mat flatGrey = lumaPicture(flat);
    return mapRows(flat, [&](int y, const uchar* s, uchar* d) {
        const uchar* l = lines.ptr<uchar>(y);
        const uchar* g = luma.ptr<uchar>(y);
        const uchar* f = flatGrey.ptr<uchar>(y);
        const int iBytes = c.size.width * 3;
        // Each row has its own buffers. They repeat a per-pixel value three times so that the last
        // loop can run over plain bytes without working out channels.
        std::vector<uchar> keep(static_cast<size_t>(iBytes)), grey(static_cast<size_t>(iBytes));
        for (int x = 0; x < c.size.width; ++x) {
            // Lines, and ink where the picture is darkest.
            const uchar k = uchar(mul255(255 - l[x], clampByte((int(g[x]) - 28) * 12)));
            keep[size_t(3 * x)] = keep[size_t(3 * x + 1)] = keep[size_t(3 * x + 2)] = k;
            grey[size_t(3 * x)] = grey[size_t(3 * x + 1)] = grey[size_t(3 * x + 2)] = f[x];
        }
        const uchar* pGrey = grey.data();
        const uchar* pKeep = keep.data();
        for (int i = 0; i < iBytes; ++i) {
            // The colour is spread by half around the blurred grey, then screened with 110, which
            // lifts black to 110. Dark tones therefore come out light unless keep multiplies them
            // back down to ink.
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
    // A keep of 0 drops the original colour completely. The blur beforehand removes fine texture,
    // which would otherwise scatter over several bands of the palette.
    return gradientMap(wideBlur(c.src, 2.0 * c.u), map, 0);
}

cv::Mat oldGlow(const SCtx& c)
{
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 20 }, { 128, 95 }, { 255, 190 } }), curveThrough({ { 0, 20 }, { 128, 120 }, { 255, 230 } }),
                                       curveThrough({ { 0, 30 }, { 128, 160 }, { 255, 255 } })),
                            0.6);
    // The glow is taken from the graded picture, so it has the same warm cast. The threshold of 50
    // is low and lets all but the deep shadows contribute.
    const cv::Mat glow = glowOf(g, 20.0 * c.u, 50);
    const CRadial vig = vignette(c.size, 0.5);
    return screenLayer(g, glow, nullptr, &vig);
}

// ---- Lomo ----

cv::Mat lomoBase(const SCtx& c, const SAdjustOps::Curve& curves, double dSaturation, double dVignette)
{
    // The shared recipe: colour curves and saturation first, then a vignette that starts at d =
    // 0.2. Because the darkening multiplies all channels alike, the corners keep the hue the
    // curves gave them.
    const cv::Mat g = grade(c.src, curves, dSaturation);
    const CRadial vig = vignette(c.size, dVignette, 0.2);
    return mapPixels(g, [&](int x, int y, const uchar* s, uchar* d) {
        // The weight is in 1/256, so 256 changes nothing and 128 halves the byte.
        const int v = vig.at(x, y);
        d[0] = uchar(s[0] * v >> 8);
        d[1] = uchar(s[1] * v >> 8);
        d[2] = uchar(s[2] * v >> 8);
    });
}

cv::Mat coolBlue(const SCtx& c)
{
    // Grey 128 leaves the curves as blue 165, green 135 and red 105. The blue of the shadows comes
    // from lifting black to 40 in blue but to 0 in red.
    return lomoBase(c, rgb(curveThrough({ { 0, 40 }, { 128, 165 }, { 255, 255 } }), curveThrough({ { 0, 10 }, { 128, 135 }, { 255, 245 } }),
                           curveThrough({ { 0, 0 }, { 128, 105 }, { 255, 225 } })),
                    0.9, 0.5);
}

cv::Mat angelsKiss(const SCtx& c)
{
    // Dreamy: lifted, soft and glowing, fading into a pink haze at the edges.
    const cv::Mat soft = grade(c.src, rgb(levels(40, 245), levels(30, 240), levels(60, 255)), 0.75);
    const cv::Mat glow = wideBlur(soft, 10.0 * c.u);
    // The haze grows with the distance and is capped at 0.75, so some picture remains even at the
    // far edge; d = 1 gives 0.675. The cap also keeps the weight under 255, so no extra limit is
    // needed in the blend.
    const CRadial haze(c.size, [](double d) { return std::clamp(d * 0.9, 0.0, 1.0) * 0.75; }, 0.8);
    const std::vector<uchar> pink = colourRow(c.size.width, 235, 215, 255);
    return mapRows(soft, [&](int y, const uchar* s, uchar* d) {
        const uchar* g = glow.ptr<uchar>(y);
        // Three equal weights per pixel, filled once per row, to match the byte index of the loop.
        std::vector<quint16> h(static_cast<size_t>(c.size.width) * 3);
        haze.fillRow(y, h.data());
        const uchar* p = pink.data();
        const quint16* a = h.data();
        // The glow is cut to 170/255, two thirds, before it is screened on. The pink is blended
        // last so that it covers picture and glow together.
        const int n = c.size.width * 3; // a local bound lets the loop be vectorised
        for (int i = 0; i < n; ++i)
            d[i] = uchar(lerp255(screen255(s[i], mul255(g[i], 170)), p[i], a[i]));
    });
}

cv::Mat sepiaGlow(const SCtx& c)
{
    const auto sepia = gradientOf({ { 0, 10, 20, 35 }, { 128, 85, 125, 165 }, { 255, 215, 240, 255 } });
    // Toning comes before the glow, so the bloom is made from sepia tones. The threshold of 120 is
    // well above that of oldGlow and limits it to the lights.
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
    // The index of the last row, so that t reaches exactly 1 there; at least 1 so that a single
    // row does not divide by zero.
    const int h = std::max(1, c.size.height - 1);
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        const double t = double(y) / h; // orange sky above, violet below
        // The colour runs from blue 40, green 140, red 255 at the top to blue 160, green 50, red
        // 195 at the bottom; halfway it is 100, 95, 225. Soft light tints with it and keeps the
        // picture's light and dark.
        const int col[3] = { int(40 + 120 * t), int(140 - 90 * t), int(255 - 60 * t) };
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3)
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(lerp255(s[k], softLight255(s[k], col[k]), 200));
    });
}

cv::Mat maldives(const SCtx& c)
{
    // Two sets of curves with a saturation of 1.45 between them: the first lifts blue and green
    // over red, the saturation deepens that turquoise, and the common last curve brightens the
    // whole result.
    return grade(c.src, rgb(curveThrough({ { 0, 40 }, { 128, 175 }, { 255, 255 } }), curveThrough({ { 0, 30 }, { 128, 160 }, { 255, 255 } }),
                            curveThrough({ { 0, 0 }, { 128, 120 }, { 255, 245 } })),
                 1.45, all3(curveThrough({ { 0, 10 }, { 128, 140 }, { 255, 255 } })));
}

cv::Mat virginia(const SCtx& c)
{
    // Soft pastel: teal in the shadows, blush pink in the lights.
    const auto map = gradientOf({ { 0, 90, 70, 20 }, { 110, 150, 155, 110 }, { 190, 200, 195, 245 }, { 255, 240, 238, 255 } });
    // The curve flattens the contrast to 40..245 before the lookup. With 110/255 kept, about 43%
    // of the graded colour remains, far more than in the other gradient looks that keep any.
    return gradientMap(grade(c.src, all3(curveThrough({ { 0, 40 }, { 128, 145 }, { 255, 245 } })), 0.8), map, 110);
}

cv::Mat purple(const SCtx& c)
{
    // Green is held down to 100 at middle grey while blue rises to 170 and red to 150, which gives
    // the violet. The vignette is a light 0.3.
    return lomoBase(c, rgb(curveThrough({ { 0, 45 }, { 128, 170 }, { 255, 255 } }), curveThrough({ { 0, 0 }, { 128, 100 }, { 255, 225 } }),
                           curveThrough({ { 0, 30 }, { 128, 150 }, { 255, 250 } })),
                    1.0, 0.3);
}

cv::Mat warm(const SCtx& c)
{
    // Middle grey splits into blue 105, green 130 and red 155, an even step of 25 to either side,
    // so the brightness hardly changes while the colour warms.
    return grade(c.src, rgb(curveThrough({ { 0, 0 }, { 128, 105 }, { 255, 220 } }), curveThrough({ { 0, 5 }, { 128, 130 }, { 255, 245 } }),
                            curveThrough({ { 0, 15 }, { 128, 155 }, { 255, 255 } })),
                 1.1);
}

cv::Mat lomo(const SCtx& c)
{
    // Blue is squeezed to 35..215, which makes shadows bluish and lights yellowish, while green
    // and red get an S shape for contrast. The vignette of 0.85 leaves about 15% of the brightness
    // at its full reach.
    return lomoBase(c, rgb(curveThrough({ { 0, 35 }, { 255, 215 } }), curveThrough({ { 0, 0 }, { 70, 45 }, { 185, 215 }, { 255, 255 } }),
                           curveThrough({ { 0, 0 }, { 64, 35 }, { 192, 225 }, { 255, 255 } })),
                    1.4, 0.85);
}

// Before the saturation step, black becomes blue 80, green 55, red 50 and white becomes blue 190,
// green 250, red 255; those two ends make the bluish shadows and the yellow lights.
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
    // The burn starts at d = 0.15 and is complete at d = 0.85, so it is already at half weight at
    // d = 0.5.
    const CRadial burn(c.size, [](double d) { return std::clamp((d - 0.15) / 0.7, 0.0, 1.0); }, 0.4);
    return mapPixels(g, [&](int x, int y, const uchar* s, uchar* d) {
        const int t = std::min(255, burn.at(x, y));
        // Squaring the weight delays red: when t is 128, tt is about 64. Blue and green fall
        // first, so a reddish zone lies between the clear middle and the dark rim.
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
    // Each pixel is sharpened against the blur, reduced to a grey, given hard contrast and looked
    // up in the bronze gradient; a little of its own colour is then laid back on top.
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* b = base.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3, b += 3) {
            int v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = clampByte(s[k] + ((int(s[k]) - int(b[k])) * 400 >> 8)); // grit
            const int grey = (v[0] * 29 + v[1] * 150 + v[2] * 77) >> 8;
            // Contrast of 360 / 256, about 1.4, around 128. A grey of 36 or less ends at 0 and one
            // of 219 or more at 255. The clamp is also needed because the result indexes the
            // 256-entry gradient.
            const int hard = clampByte(128 + (grey - 128) * 360 / 256);
            const cv::Vec3b& t = bronze[size_t(hard)];
            // Adding the channel's distance from its grey to the hardened value rebuilds the
            // original hue at the new brightness. Only 60/255, about 24%, of it is mixed into the
            // bronze.
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(lerp255(t[k], clampByte(hard + (v[k] - grey)), 60));
        }
    });
}

// ---- Art ----

cv::Mat yellowWash(const SCtx& c) { return colourWash(c, 20, 215, 245, 200); }

cv::Mat glowstick(const SCtx& c)
{
    // Neon tubes along the edges, in the picture's own hues pushed to full colour, glowing
    // over a darkened picture. Edges are found on a copy at half the design scale (or the
    // picture itself when it is smaller), their strength taken per design pixel.
    double dScale = 1.0;
    const int iLong = std::max(c.size.width, c.size.height);
    // With a long side of 4000 and u = 4 the design size is 1000, so the edges are looked for on
    // 500 pixels. dScale comes back as the reduction used, 0.125 here, and uSmall is then 0.5.
    const cv::Mat small = reduced(c.src, std::max(1, int(std::ceil(iLong / c.u / 2.0))), &dScale);
    const double uSmall = c.u * dScale;
    cv::Mat luma = lumaPicture(small);
    // Smoothing first keeps noise from turning into neon; the floor of 0.4 keeps sigma above zero
    // at small scales.
    cv::GaussianBlur(luma, luma, cv::Size(0, 0), std::max(0.4, 1.2 * uSmall));
    cv::Mat gx, gy;
    // Signed 16-bit output is needed because slopes go both ways and exceed a byte: a 3 x 3 Sobel
    // on 8-bit data reaches 1020 either way.
    cv::Sobel(luma, gx, CV_16S, 1, 0);
    cv::Sobel(luma, gy, CV_16S, 0, 1);
    cv::Mat mag(luma.size(), CV_8UC1);
    // The same edge has a gentler slope per pixel when there are more pixels to a design pixel.
    // Multiplying by uSmall, in 1/256, evens this out: uSmall = 0.5 gives a gain of 128, which
    // halves the slope.
    const int iGain = int(std::lround(256 * uSmall));
    // Each task writes only the rows of its own range and reads shared data that no longer
    // changes, so no locking is needed.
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
    // The halo is the same edge strength blurred over 6 design pixels. It is made at the reduced
    // size, where a wide blur costs far less, and enlarged afterwards.
    cv::resize(wideBlur(mag, 6.0 * uSmall), halo, c.size, 0, 0, cv::INTER_LINEAR);
    // The neon colour varies slowly: made on a copy of a quarter of the design size.
    const cv::Mat tiny = reduced(small, std::max(1, int(iLong / c.u / 4.0)));
    const cv::Mat neonTiny = mapPixels(tiny, [](int, int, const uchar* s, uchar* d) {
        // The spread between the largest and smallest channel is stretched to the full range, then
        // raised by 40: blue 50, green 100, red 200 becomes 40, 125, 255. A pure grey has no hue
        // and would divide by zero, so it gets a green, 80, 255, 80.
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
        std::vector<uchar> line(static_cast<size_t>(iBytes)), glow(static_cast<size_t>(iBytes));
        for (int x = 0; x < c.size.width; ++x) {
            // Edge strengths up to 13 give no line and from 99 on the line is solid, so weak
            // texture stays dark.
            line[size_t(3 * x)] = line[size_t(3 * x + 1)] = line[size_t(3 * x + 2)] = uchar(clampByte(e[x] * 3 - 40));
            // The blur has spread the edges thin; the factor of 4 brings them back, with full glow
            // from 64 on.
            glow[size_t(3 * x)] = glow[size_t(3 * x + 1)] = glow[size_t(3 * x + 2)] = uchar(clampByte(h[x] * 4));
        }
        const uchar* pLine = line.data();
        const uchar* pGlow = glow.data();
        // Three parts are added: the picture at 30/255, the neon colour through the halo at three
        // quarters, and a paler neon through the line. The sum can pass 255, hence the outer
        // clamp.
        for (int i = 0; i < iBytes; ++i)
            d[i] = uchar(clampByte(mul255(s[i], 30) + mul255(n[i], pGlow[i]) * 3 / 4 + mul255(screen255(n[i], 120), pLine[i])));
    });
}

cv::Mat sunlightSpots(const SCtx& c)
{
    // Light falling through leaves: soft warm patches of sun, and shade between them.
    const cv::Mat dapple = cachedLayer(71, c.size, [&] { return wideBlur(fractalNoise(c.size, 110.0 * c.u, 3, 71), 14.0 * c.u); });
    // Noise above 125 is sun and noise below it is shade. The stops of both curves are 0 at 125,
    // so light fades into shadow without a hard border.
    const Curve sun = curveThrough({ { 0, 0 }, { 125, 0 }, { 205, 210 }, { 255, 240 } });
    const Curve shade = curveThrough({ { 0, 170 }, { 80, 120 }, { 125, 0 }, { 255, 0 } });
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* p = dapple.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // The scaling limits the effect: lit reaches at most 160 and dark at most 85. Noise of
            // 205 gives lit 140, and noise of 80 gives dark 60.
            const int lit = sun[p[x]] * 2 / 3, dark = shade[p[x]] / 2;
            const int warmth[3] = { 60, 190, 255 };
            for (int k = 0; k < 3; ++k) {
                // The warm screen is strongest in red and weakest in blue. Shade then pulls the
                // value towards 140/255 of itself, so shaded parts keep their detail.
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
        const int iLong = 400;
        // The shape is computed on at most 400 pixels on the long side, as the formula runs per
        // pixel and the edge is blurred anyway.
        const double dScale = std::min(1.0, double(iLong) / std::max(c.size.width, c.size.height));
        cv::Mat small(std::max(1, int(c.size.height * dScale)), std::max(1, int(c.size.width * dScale)), CV_8UC1);
        // Scaled by the short side in both directions, so the heart keeps its proportions in wide
        // and tall pictures.
        const double sx = small.cols, sy = small.rows, r = std::min(sx, sy) * 0.52;
        for (int y = 0; y < small.rows; ++y)
            for (int x = 0; x < small.cols; ++x) {
                // Puts the origin in the middle of the width and slightly above the middle of the
                // height, and turns y upwards, since rows count downwards. The 0.5 takes the
                // centre of the pixel.
                const double px = (x + 0.5 - sx / 2) / r * 1.25, py = -(y + 0.5 - sy * 0.47) / r * 1.25;
                // The classic heart curve: negative or zero inside, positive outside. The origin
                // gives -1 and is inside; px = 0, py = 1.25 gives about 0.18 and is outside.
                const double f = std::pow(px * px + py * py - 1.0, 3.0) - px * px * py * py * py;
                small.at<uchar>(y, x) = uchar(f <= 0 ? 0 : 255);
            }
        // Turns the hard 0 or 255 mask into a gradual one, with a width of 2% of the short side so
        // that it looks alike at each size.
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
                // The outside is dimmed to 200/255 and then screened with three quarters of the
                // pink, blue 150, green 112, red 191. A mask of 0 keeps the sharp picture and 255
                // shows this mist.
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
        // The light sits outside the picture, at 85% of the width and 15% of the height above the
        // top edge, so the rays enter from the upper right and their meeting point is not seen.
        const double ox = small.cols * 0.85, oy = -small.rows * 0.15, diag = std::hypot(small.cols, small.rows);
        for (int y = 0; y < small.rows; ++y)
            for (int x = 0; x < small.cols; ++x) {
                // Polar coordinates around the light: the angle chooses the ray, and the distance,
                // as a fraction of the diagonal, controls the fade.
                const double a = std::atan2(y - oy, x - ox), dist = std::hypot(x - ox, y - oy) / diag;
                // Cuts the angle into lanes of 1/23 radian, about 2.5 degrees each.
                const double t = a * 23.0;
                const int i0 = int(std::floor(t));
                // f is the position inside the lane, and w eases it so that the brightness has no
                // kinks where lanes meet.
                const double f = t - i0, w = f * f * (3 - 2 * f);
                // Random brightness at the two borders of the lane, from the top 8 bits of the
                // hash. The second value of a lane is the first of the next, which makes the rays
                // continuous.
                const double n0 = (hash3(unsigned(i0 + 1000), 7u, 64u) >> 24) / 255.0, n1 = (hash3(unsigned(i0 + 1001), 7u, 64u) >> 24) / 255.0;
                // The power of 2.5 leaves a few bright rays among dim ones: 0.5 drops to about
                // 0.18. The fade is full up to a distance of about 0.23 and reaches 0 at 1.
                const double ray = std::pow(n0 + (n1 - n0) * w, 2.5) * std::clamp(1.3 - dist * 1.3, 0.0, 1.0);
                small.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(clampByte(int(ray * 170))), uchar(clampByte(int(ray * 230))), uchar(clampByte(int(ray * 255))));
            }
        cv::GaussianBlur(small, small, cv::Size(0, 0), std::max(0.5, small.cols / 300.0));
        cv::Mat out;
        cv::resize(small, out, c.size, 0, 0, cv::INTER_LINEAR);
        return out;
    });
    // The picture gets extra contrast before the rays are screened on, because screening lightens
    // the shadows and would leave it flat.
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
        // Both points are placed in fractions of the canvas; the line from the sun through the
        // centre carries the ghosts further down.
        const cv::Point2d sun(small.width * 0.22, small.height * 0.2), centre(small.width * 0.5, small.height * 0.5);
        cv::circle(layer, sun, std::max(1, int(sh * 0.16)), cv::Scalar(140, 210, 255), cv::FILLED, cv::LINE_AA);
        // The wide blur makes the halo of the sun. The small bright core is drawn after it and so
        // keeps its shape.
        cv::GaussianBlur(layer, layer, cv::Size(0, 0), std::max(0.5, sh * 0.08));
        cv::circle(layer, sun, std::max(1, int(sh * 0.05)), cv::Scalar(235, 250, 255), cv::FILLED, cv::LINE_AA);
        // The ring around the sun and the ghosts along the line through the centre.
        cv::Mat rings(small, CV_8UC3, cv::Scalar::all(0));
        cv::circle(rings, sun, std::max(1, int(sh * 0.3)), cv::Scalar(60, 140, 200), std::max(1, int(sh * 0.025)), cv::LINE_AA);
        cv::circle(rings, sun, std::max(1, int(sh * 0.33)), cv::Scalar(160, 90, 60), std::max(1, int(sh * 0.015)), cv::LINE_AA);
        // Each row holds the place along the line, the radius as a fraction of the short side, and
        // the index of the tint.
        const double ghosts[][3] = { { 0.55, 0.05, 0 }, { 0.8, 0.09, 1 }, { 1.25, 0.04, 2 }, { 1.5, 0.13, 0 } };
        const cv::Scalar tints[3] = { cv::Scalar(90, 160, 90), cv::Scalar(150, 80, 160), cv::Scalar(60, 120, 170) };
        for (const auto& g : ghosts) {
            // A place of 0 would be the sun and 1 the centre; 1.5 lands at 64% of the width and
            // 65% of the height, on the far side of the centre.
            const cv::Point2d p = sun + (centre - sun) * g[0];
            cv::circle(rings, p, std::max(1, int(sh * g[1])), tints[int(g[2])], cv::FILLED, cv::LINE_AA);
        }
        cv::GaussianBlur(rings, rings, cv::Size(0, 0), std::max(0.5, sh * 0.006));
        // cv::add saturates at 255 for bytes, so ring and halo can overlap without wrapping round
        // to dark.
        cv::add(layer, rings, layer);
        cv::Mat out;
        cv::resize(layer, out, c.size, 0, 0, cv::INTER_LINEAR);
        return out;
    });
    return screenLayer(c.src, flare);
}

cv::Mat warmYellow(const SCtx& c)
{
    // Blue falls to 85 at middle grey while green and red rise to 145 and 160; taking blue away
    // against the other two is what gives the yellow.
    return grade(c.src, rgb(curveThrough({ { 0, 0 }, { 128, 85 }, { 255, 190 } }), curveThrough({ { 0, 10 }, { 128, 145 }, { 255, 250 } }),
                            curveThrough({ { 0, 20 }, { 128, 160 }, { 255, 255 } })),
                 1.15);
}

// Scratches, dust and stains of an old print, as a darkening layer (0 none, 255 black).
cv::Mat agedMarks(const SCtx& c, unsigned uSeed, int iScratches)
{
    // The offset of 20000 keeps these layers apart from the grain, which starts at 9000, and from
    // layers stored under a look's number. The key holds the seed but not iScratches, so one seed
    // must go with one count.
    return cachedLayer(int(20000 + uSeed), c.size, [&] {
        const double dScale = std::min(1.0, 900.0 / std::max(c.size.width, c.size.height));
        const cv::Size small(std::max(1, int(c.size.width * dScale)), std::max(1, int(c.size.height * dScale)));
        cv::Mat marks = fractalNoise(small, 220.0 * dScale * c.u, 4, uSeed);
        // Only the dark parts of the noise become stains: up to 120 at noise 0, 40 at 90, and none
        // from 140 on.
        const Curve stain = curveThrough({ { 0, 120 }, { 90, 40 }, { 140, 0 }, { 255, 0 } });
        cv::Mat lut(1, 256, CV_8UC1, const_cast<uchar*>(stain.data()));
        // The stains are mapped before any scratch is drawn, because the curve would also change
        // the values of the scratches and dust.
        cv::LUT(marks, lut, marks);
        cv::RNG rng(uSeed);
        for (int i = 0; i < iScratches; ++i) {
            // A scratch may start up to a quarter of the height above the picture and leans
            // sideways by at most about 1/40 of the width; parts outside the canvas are clipped by
            // the drawing call.
            const int x = rng.uniform(0, small.width);
            const int len = rng.uniform(small.height / 4, small.height);
            const int y = rng.uniform(-small.height / 4, small.height);
            const int dx = rng.uniform(-small.width / 40, small.width / 40);
            cv::line(marks, cv::Point(x, y), cv::Point(x + dx, y + len), cv::Scalar(rng.uniform(90, 200)), 1, cv::LINE_AA);
        }
        // Six specks for each scratch, so 18 scratches come with 108. The radius is 1 or 2, as the
        // upper bound is exclusive.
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
            // Luminance is squeezed into 30..230 before the lookup, so neither end of the gradient
            // is reached and the print looks faded.
            const cv::Vec3b& t = tone[size_t(clampByte(lumaOf(s) * 200 / 255 + 30))];
            // Marks count for two thirds: a mark of 255 still leaves 85 of 255. Multiplying by the
            // vignette makes stains and dark corners deepen each other.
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
            // iStrength is a percentage of the texture's distance from the neutral 128: with 60, a
            // texture value of 228 counts as 188.
            const int tex = 128 + (int(t[x]) - 128) * iStrength / 100;
            // The tint works like the colour of the paper, but the second term returns about a
            // quarter of what it takes away. A value of 200 under a tint of 200 drops to about 157
            // and comes back to about 167.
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
        // Coarse noise gives the stains of the wall and a third of the fine noise its roughness.
        // Where the fine noise is above 246 a further 70 is taken off, which gives scattered dark
        // dots.
        for (int y = 0; y < c.size.height; ++y)
            for (int x = 0; x < c.size.width; ++x) {
                const int f = fine.at<uchar>(y, x);
                const int pit = f > 246 ? -70 : 0; // air holes of the concrete
                out.at<uchar>(y, x) = uchar(clampByte(coarse.at<uchar>(y, x) + (f - 128) / 3 + pit));
            }
        return out;
    });
    // The identity curve leaves the tones alone, so this grade only lowers the saturation to 0.45.
    // The texture is used at 60%.
    return onSurface(grade(c.src, all3(identityCurve()), 0.45), texture, cv::Vec3b(235, 240, 240), 60);
}

cv::Mat ricePaper(const SCtx& c)
{
    const cv::Mat fibres = cachedLayer(56, c.size, [&] {
        // Fibres: noise stretched along a few directions.
        const double dScale = std::min(1.0, 900.0 / std::max(c.size.width, c.size.height));
        const cv::Size small(std::max(1, int(c.size.width * dScale)), std::max(1, int(c.size.height * dScale)));
        // Floating point, so that fibre strengths of 0.3 to 1 can be drawn as they are and scaled
        // later.
        cv::Mat acc(small, CV_32FC1, cv::Scalar(0));
        cv::RNG rng(56);
        for (int i = 0; i < 900; ++i) {
            const cv::Point2f p(float(rng.uniform(0.0, double(small.width))), float(rng.uniform(0.0, double(small.height))));
            // Half a turn covers each direction a fibre can have, since a line looks the same from
            // either end.
            const double a = rng.uniform(0.0, M_PI), len = rng.uniform(8.0, 40.0) * small.width / 900.0 * c.u / dScale / 2.0;
            cv::line(acc, p, p + cv::Point2f(float(std::cos(a) * len), float(std::sin(a) * len)), cv::Scalar(rng.uniform(0.3, 1.0)), 1, cv::LINE_AA);
        }
        cv::Mat blotch = fractalNoise(small, 120.0 * dScale * c.u, 3, 560);
        cv::Mat out(small, CV_8UC1);
        // The paper starts at 150, above the neutral 128, so overlay lightens the picture on
        // average. A fibre adds up to 60 and the blotches shift the value by at most 32 down or 31
        // up.
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x)
                out.at<uchar>(y, x) = uchar(clampByte(int(150 + acc.at<float>(y, x) * 60 + (blotch.at<uchar>(y, x) - 128) / 4)));
        cv::Mat big;
        cv::resize(out, big, c.size, 0, 0, cv::INTER_LINEAR);
        return big;
    });
    // Black is lifted to 70 and the middle to 175, as ink soaked into thin paper has no deep
    // black; the full texture strength then shows in the shadows too.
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
            // A crack starts in a random direction and turns by at most 0.6 radian at each of its
            // 50 steps, which makes it wander without sharp corners.
            double a = rng.uniform(0.0, 2 * M_PI);
            // The step follows the width of the canvas: at 900 pixels it is 7.5, so a crack is at
            // most 375 pixels long. The floor of 2 keeps steps from collapsing in small pictures.
            const double step = std::max(2.0, small.width / 120.0);
            for (int k = 0; k < 50; ++k) {
                a += rng.uniform(-0.6, 0.6);
                const cv::Point2d q = p + cv::Point2d(std::cos(a), std::sin(a)) * step;
                // The value 25 is far below the neutral 128, so the overlay darkens the picture
                // along the crack.
                cv::line(plaster, p, q, cv::Scalar(25), std::max(1, int(small.width / 900.0 + 0.5)), cv::LINE_AA);
                p = q;
            }
        }
        cv::Mat out;
        cv::resize(plaster, out, c.size, 0, 0, cv::INTER_LINEAR);
        return out;
    });
    // Each channel is squeezed, blue the most with a white of 215, which gives the yellowed look
    // before the plaster texture is laid over.
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 30 }, { 255, 215 } }), curveThrough({ { 0, 30 }, { 255, 235 } }), curveThrough({ { 0, 35 }, { 255, 245 } })), 0.6);
    return onSurface(g, wall, cv::Vec3b(200, 230, 245), 70);
}

cv::Mat seventies(const SCtx& c)
{
    const cv::Mat g = grade(c.src, rgb(curveThrough({ { 0, 40 }, { 128, 95 }, { 255, 175 } }), curveThrough({ { 0, 25 }, { 128, 125 }, { 255, 225 } }),
                                       curveThrough({ { 0, 45 }, { 128, 165 }, { 255, 250 } })),
                            0.85);
    // A mild vignette that starts later than the default, at d = 0.35, and uses an aspect of 0.9
    // instead of 0.6.
    const CRadial vig = vignette(c.size, 0.3, 0.35, 0.9);
    return mapPixels(g, [&](int x, int y, const uchar* s, uchar* d) {
        const int v = vig.at(x, y);
        d[0] = uchar(s[0] * v >> 8);
        d[1] = uchar(s[1] * v >> 8);
        // Red gets back a sixth of what the weight lacks, so the edges turn reddish as they
        // darken: a weight of 179 adds 12. The sum stays within a byte, because the multiplication
        // takes away more than this returns at the top of the range.
        d[2] = uchar((s[2] * v >> 8) + (256 - v) / 6);
    });
}

cv::Mat rusty(const SCtx& c)
{
    // Patches of rust eating into a rust-tinted picture.
    const cv::Mat rust = cachedLayer(50, c.size, [&] { return fractalNoise(c.size, 45.0 * c.u, 6, 50); });
    // A gentle S curve for contrast, with the colour cut to 0.7 so that the rust stands out.
    const cv::Mat g = grade(c.src, all3(sCurve(0.2)), 0.7);
    // No rust up to noise 140, then a steep rise to 230 at 185: this gives clear patches with
    // narrow borders instead of an even film.
    const Curve cover = curveThrough({ { 0, 0 }, { 140, 0 }, { 185, 230 }, { 255, 255 } });
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        const uchar* r = rust.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            const int n = r[x], a = cover[size_t(n)];
            // Runs from 70 to 197 with the same noise that sets the cover, so a patch is brightest
            // where it is thickest. Noise of 185 gives a shade of 162.
            const int shade = 70 + n / 2; // rust from dark brown to orange
            const int rc[3] = { mul255(shade, 35), mul255(shade, 105), mul255(shade, 255) };
            for (int k = 0; k < 3; ++k) {
                const int tinted = mul255(s[k], k == 2 ? 255 : (k == 1 ? 205 : 160));
                // The rust is dimmed by the picture's own brightness, between 150/255 and full, so
                // its light and dark remain readable through the patches.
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
        // Noise below 95 stays clear, so there are gaps between the wisps, and 230 already gives
        // 235, so thick parts are nearly even.
        const Curve shape = curveThrough({ { 0, 0 }, { 95, 0 }, { 160, 150 }, { 230, 235 }, { 255, 245 } });
        cv::Mat lut(1, 256, CV_8UC1, const_cast<uchar*>(shape.data()));
        cv::Mat out;
        cv::LUT(n, lut, out);
        return out;
    });
    // Darkens the middle from 128 to 95 and white to 205, so that pale smoke has something to
    // stand out against.
    const cv::Mat g = grade(c.src, all3(curveThrough({ { 0, 0 }, { 128, 95 }, { 255, 205 } })), 0.45);
    return mapRows(g, [&](int y, const uchar* s, uchar* d) {
        const uchar* w = wisps.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // The smoke covers at most 183/255, about 72%, so the picture is not hidden even in
            // the thickest part. Its grey is slightly bluish.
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
            // A value of exactly 128 gives 255, one 10 levels away gives 135, and from 22 levels
            // on there is no line.
            const int ridge = clampByte(255 - std::abs(int(n[x]) - 128) * 12); // thin lines where the noise crosses 128
            // The gradient, with 50/255 of the picture mixed in, gets the pale net on top. Halving
            // the ridge keeps the net at about half opacity at most.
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
    // Two blurs for two jobs: the wide one of the luminance serves the outlines, and the narrow
    // one of the picture gives each stroke an even colour.
    const cv::Mat soft = wideBlur(luma, 5.0 * c.u);
    const cv::Mat tone = wideBlur(c.src, 1.5 * c.u);
    const cv::Mat hatch = cachedLayer(33, c.size, [&] {
        // One channel for each stroke direction. A pixel stores the random darkness at which the
        // stroke through it starts to show.
        cv::Mat out(c.size, CV_8UC2);
        // A stroke is 2.6 design pixels wide and 40 long, so pixels in the same lane and segment
        // share one random value.
        const double w = 2.6 * c.u, len = 40.0 * c.u;
        cv::parallel_for_(cv::Range(0, c.size.height), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y)
                for (int x = 0; x < c.size.width; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    // Lane and segment numbers in design pixels, so every size gets the same strokes.
                    const unsigned a = unsigned(std::floor((px + py) / w)), sa = unsigned(int(std::floor((px - py) / len)) + (1 << 20));
                    // x minus y is negative below the diagonal; the offset of 1 << 20 brings the
                    // lane number above zero before it becomes unsigned.
                    const unsigned b = unsigned(int(std::floor((px - py) / w)) + (1 << 20)), sb = unsigned(std::floor((px + py) / len));
                    // The different last arguments, 33 and 34, keep the two directions from
                    // repeating the same pattern.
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
            // In flat areas sharp and blurred luminance agree and the line is 255, which is bare
            // paper. With 90 against 100, sketch is 229 and line falls to 151.
            const int line = clampByte(255 - (255 - sketch) * 4);
            const int dark = 255 - lumaOf(s);
            // A stroke appears where the picture is darker than its random value, so the share of
            // visible strokes grows with the darkness. At dark = 200 the first direction shows
            // below 200 and the crossing one below 90; up to 110 the crossing one is absent.
            const int stroke = std::max(clampByte((dark - h[0]) * 3), clampByte((dark - 110 - h[1]) * 3));
            const int grey = lumaOf(s);
            for (int k = 0; k < 3; ++k) {
                // Colours are doubled around their grey and darkened by 30, since the paper
                // showing between the strokes thins them out again.
                const int pencil = clampByte(grey + (s[k] - grey) * 2 - 30);
                // Without a stroke the paper is 250. Multiplying by the line last draws the
                // outline over strokes and paper alike.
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
            // The grain, from -16 to 15, is added after the vignette, so it stays as strong in the
            // dark corners as in the middle.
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
        // The weights add up to 1, so mixing the two noises keeps the average level and the paper
        // colour does not drift.
        cv::addWeighted(coarse, 0.6, fine, 0.4, 0, out);
        return out;
    });
    // From luminance 200 on the ink is 255, which leaves the paper bare; black still lets 25/255
    // of the paper through.
    const Curve ink = curveThrough({ { 0, 25 }, { 110, 120 }, { 200, 255 }, { 255, 255 } });
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* p = paper.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            // Shifts the paper by at most 25 levels, equally in all channels, so the texture does
            // not change its hue.
            const int t = (int(p[x]) - 128) / 5;
            const int base[3] = { clampByte(95 + t), clampByte(140 + t), clampByte(185 + t) }; // brown kraft
            const int dark = ink[size_t(lumaOf(s))];
            // Starts above 215 and reaches 160 at pure white, so the paper still shows through the
            // white ink.
            const int hi = clampByte((lumaOf(s) - 215) * 4); // white ink in the brightest parts
            for (int k = 0; k < 3; ++k)
                d[k] = uchar(lerp255(mul255(base[k], dark), 240, hi));
        }
    });
}

// ---- B&W ----

cv::Mat monoWithGrain(const SCtx& c, const Curve& tone, int iGrain, unsigned uSeed)
{
    // iGrain is the largest swing in levels: 28 allows -28 to about 27. The grain is added after
    // the tone curve, so the curve neither stretches nor flattens it.
    const cv::Mat n = grain(c, uSeed);
    return mapRows(c.src, [&](int y, const uchar* s, uchar* d) {
        const uchar* p = n.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, s += 3, d += 3) {
            const int v = clampByte(tone[size_t(lumaOf(s))] + (int(p[x]) - 128) * iGrain / 128);
            d[0] = d[1] = d[2] = uchar(v);
        }
    });
}

cv::Mat grainyGreyScales(const SCtx& c)
{
    // Six flat steps from 0 to 1: v = 0.5 gives 3 / 5. At v = 1 the quotient would be 6 / 5, which
    // the min brings back to 1.
    const Curve steps = curveOf([](double v) { return std::min(1.0, std::floor(v * 6.0) / 5.0); });
    // The strong grain of 60 is larger than the distance of 51 between two steps, so it breaks up
    // their borders.
    return monoWithGrain(c, steps, 60, 81);
}

cv::Mat comicBook(const SCtx& c)
{
    // Printed comic: halftone dots on a 45 degree grid (darker, larger) under black ink lines.
    const cv::Mat luma = lumaPicture(c.src);
    const cv::Mat lines = inkLines(luma, c.u, 1.3, 1);
    // Blurring the tone keeps its value steady across a dot; fine detail would otherwise fray the
    // rim.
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
                    // Rotates the pixel by 45 degrees and divides by the cell size, so that whole
                    // numbers mark the borders of the cells.
                    const double u = (px * ca + py * sa) / cell, v = (-px * sa + py * ca) / cell;
                    // The offset from the centre of the cell, from -0.5 to 0.5 in either
                    // direction.
                    const double fu = u - std::floor(u) - 0.5, fv = v - std::floor(v) - 0.5;
                    // The farthest point of a cell is about 0.71 cells from its centre, so the
                    // stored value is at most about 45 times the cell size. It fits 16 bits for
                    // cells up to roughly 1400 pixels.
                    out.at<quint16>(y, x) = quint16(std::lround(std::sqrt(fu * fu + fv * fv) * cell * 64.0));
                }
        });
        return out;
    });
    // Dot radius (1/64 pixel) for each tone; the lightest tones print no dot.
    const Curve paper = curveThrough({ { 0, 0 }, { 60, 40 }, { 150, 190 }, { 215, 255 }, { 255, 255 } });
    std::array<int, 256> radius;
    // The root makes the area of a dot, not its radius, follow the darkness. Tone 150 maps to 190
    // and gives a radius of about a third of a cell; black gives 0.66, just short of the corners.
    // The large negative value puts each pixel far outside the dot, and its product with 255 still
    // fits an int.
    for (size_t t = 0; t < 256; ++t)
        radius[t] = paper[t] == 255 ? -1000000 : int(std::lround(std::sqrt((255 - paper[t]) / 255.0) * 0.66 * cell * 64.0));
    return mapRows(c.src, [&](int y, const uchar*, uchar* d) {
        const uchar* l = lines.ptr<uchar>(y);
        const uchar* t = tone.ptr<uchar>(y);
        const quint16* dist = distance.ptr<quint16>(y);
        for (int x = 0; x < c.size.width; ++x, d += 3) {
            // On the rim the result is 128; half a pixel inside, -32 units, gives 0 and half a
            // pixel outside gives 255.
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
    // The limit follows the picture: with a mean of 100 it is 80, so dark and bright pictures both
    // keep some white and some black.
    const int iThreshold = int(mean[0] * 0.8);
    return mapRows(c.src, [&](int y, const uchar*, uchar* d) {
        const uchar* l = luma.ptr<uchar>(y);
        const uchar* e = lines.ptr<uchar>(y);
        for (int x = 0; x < c.size.width; ++x, d += 3) {
            // A steep ramp instead of a hard cut, to smooth the border: with a limit of 80,
            // luminance 72 is black, 80 is 128 and 88 is white.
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
            // Adds twice the difference from the surroundings: 120 over a blur of 110 becomes 140.
            // The clamp must come before the lookup because pop has 256 entries.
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
        // Texture and chips share one two-channel picture, so they are enlarged together and
        // cannot slip against each other.
        cv::Mat out(small, CV_8UC2);
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x) {
                // The paint is whole up to a noise of 200 and gone from 222 on, so the chips have
                // short, fairly sharp borders.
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
                // The colour sets both channels: 10 makes the crack dark, and 0 marks it as
                // painted, so it also runs visibly across bare patches.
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
            const int painted = overlay255(tone[size_t(lumaOf(s))], clampByte(128 + (int(w[0]) - 128) * 3 / 4));
            // The bare wall ignores the picture: a light grey of 190 that moves with half the
            // texture, between 126 and 253.
            const int bare = clampByte(190 + (int(w[0]) - 128) / 2);
            // The second channel is the blend weight, 0 for paint and 255 for bare wall; values
            // between them make the rim of a chip.
            d[0] = d[1] = d[2] = uchar(lerp255(painted, bare, w[1]));
        }
    });
}

cv::Mat grainyGrey(const SCtx& c)
{
    // A moderate S curve that keeps black at 5 and white at 250, with a grain less than half as
    // strong as in grainyGreyScales.
    return monoWithGrain(c, curveThrough({ { 0, 5 }, { 64, 50 }, { 192, 205 }, { 255, 250 } }), 28, 31);
}

cv::Mat bw01(const SCtx& c)
{
    // Changes the middle tones by only a few levels, 64 to 58 and 192 to 200, for a plain black
    // and white with slightly more contrast.
    const Curve tone = curveThrough({ { 0, 0 }, { 64, 58 }, { 192, 200 }, { 255, 255 } });
    return mapPixels(c.src, [&](int, int, const uchar* s, uchar* d) { d[0] = d[1] = d[2] = tone[size_t(lumaOf(s))]; });
}

using Look = cv::Mat (*)(const SCtx&);

// Maps the id of a look to its function. It is built on the first call and not changed afterwards.
// Where a look stores a layer of its own, the key equals its id here, so a new look should not
// reuse a number that is already a key.
const std::map<int, Look>& table()
{
    static const std::map<int, Look> looks = {
        { 75, fauxHdr }, { 74, dawnLite }, { 73, miniOven }, { 76, nostalgic }, { 11, pittsburgh }, { 80, redWash },
        { 14, briteSpotz }, { 78, hotFudge }, { 27, straightInk }, { 15, centigrade }, { 79, oldGlow },
        { 18, coolBlue }, { 1, angelsKiss }, { 4, sepiaGlow }, { 6, sunset }, { 19, maldives }, { 9, virginia },
        { 17, purple }, { 23, warm }, { 12, lomo }, { 2, walden }, { 22, sutro }, { 3, sparta },
        { 25, yellowWash }, { 66, glowstick }, { 71, sunlightSpots }, { 67, heart }, { 64, dynamicLight },
        { 69, sunlightRing }, { 24, warmYellow }, { 21, ancient }, { 55, concreteWall }, { 56, ricePaper },
        { 57, oldWall }, { 39, seventies }, { 50, rusty }, { 48, smoke }, { 51, maskMelon }, { 33, scratchyPencil },
        { 38, vintage }, { 63, kraftPaper },
        { 81, grainyGreyScales }, { 32, comicBook }, { 29, bwComics }, { 28, grayPopper }, { 82, ruinedWall },
        { 31, grainyGrey }, { 30, bw01 },
    };
    return looks;
}

} // namespace

// The entry point for all looks. An unknown id, an empty picture or one that is not 8-bit with
// three channels comes back unchanged; that result shares its pixels with the input, as copies of
// a cv::Mat do, so writing into it changes both.
cv::Mat applyEffect(int iId, const cv::Mat& bgr)
{
    const auto it = table().find(iId);
    if (it == table().end() || bgr.empty() || bgr.type() != CV_8UC3)
        return bgr;
    // A view into a larger picture has gaps between its rows; it is copied so that the looks get
    // one continuous block. Otherwise only the header is copied and the pixels are shared.
    const cv::Mat src = bgr.isContinuous() ? bgr : bgr.clone();
    // The context refers to src, which therefore has to be a local that lives until the look
    // returns. The unit is derived from the size alone, which is what lets the cached layers use
    // it.
    const SCtx ctx { src, unitOf(src.size()), src.size() };
    return it->second(ctx);
}

} // namespace Looks
} // namespace Kelm
