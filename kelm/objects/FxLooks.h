#pragma once
// What the sources of the look catalogue share: each category's looks (one source per
// category, FxClassic, FxLomo, FxArt, FxBlackWhite; the frames in FxFrames) and the building
// blocks of the effects. Looks work on 8-bit BGR pictures and make new ones of the same size;
// sizes, blurs and textures are given in design pixels (unitOf) so that a full-size save looks
// like the preview enlarged. Random parts use fixed seeds.

#include "kelm/objects/CAdjustStage.h"
#include "kelm/objects/LookTools.h"
#include "kelm/objects/Looks.h"

#include <array>
#include <vector>

namespace Kelm {
namespace Looks {

// The picture an effect renders from.
struct SLookContext {
    const cv::Mat& src; // 8-bit BGR, continuous
    double u;           // pixels per design pixel
    cv::Size size;
};
using SCtx = SLookContext;

// Each category's effects in strip order, and the frames.
const std::vector<SLookInfo>& classicLooks();
const std::vector<SLookInfo>& lomoLooks();
const std::vector<SLookInfo>& artLooks();
const std::vector<SLookInfo>& blackWhiteLooks();
const std::vector<SLookInfo>& frameLooks();

inline SAdjustOps::Curve rgb(const Curve& b, const Curve& g, const Curve& r)
{
    SAdjustOps::Curve curve;
    curve[0] = b;
    curve[1] = g;
    curve[2] = r;
    return curve;
}
inline SAdjustOps::Curve all3(const Curve& c) { return rgb(c, c, c); }

// Curves, then saturation, then curves: one pass.
cv::Mat grade(const cv::Mat& src, const SAdjustOps::Curve& before, double dSaturation,
              const SAdjustOps::Curve& after = all3(identityCurve()));
Curve levels(int iBlack, int iWhite);
Curve sCurve(double dAmount);
// Vignette darkening: 1 in the middle falling by dStrength at the corners.
CRadial vignette(cv::Size size, double dStrength, double dStart = 0.3, double dAspect = 0.6);
// Per-pixel film grain of one design pixel, around 128.
cv::Mat grain(const SCtx& c, unsigned uSeed);
// Luminance mapped through a colour gradient, mixed with the picture by iKeep/255.
cv::Mat gradientMap(const cv::Mat& src, const std::array<cv::Vec3b, 256>& map, int iKeep);
// Edges as ink: 255 where a line is, from a difference of blurs of the luminance.
cv::Mat inkLines(const cv::Mat& luma, double u, double dSigma, double dThreshold);

// A layer of soft light spots drawn on a reduced canvas: (x, y, radius) in 0..1 of the short
// side, colour BGR and strength.
struct SSpot {
    double x, y, r;
    cv::Scalar colour;
};
cv::Mat spotLayer(cv::Size size, const std::vector<SSpot>& spots, double dSoftness);
// Screens a light layer over the picture, after an optional tone curve and vignette.
cv::Mat screenLayer(const cv::Mat& src, const cv::Mat& light, const Curve* pCurve = nullptr, const CRadial* pVignette = nullptr);
// Bright parts of a picture, blurred: the glow of a bloom.
cv::Mat glowOf(const cv::Mat& src, double dSigma, int iThreshold);
// The picture, partly greyed, under a coat of one colour in soft light.
cv::Mat colourWash(const SCtx& c, int b, int g, int r, int iOpacity);

} // namespace Looks
} // namespace Kelm
