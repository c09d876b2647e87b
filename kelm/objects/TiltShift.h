#pragma once

#include "kelm/objects/TiltShiftStyles.h"
#include "kelm/objects/TiltShiftZone.h"

#include <opencv2/core.hpp>

namespace Kelm {
namespace TiltShift {

// The strongest blur's radius in pixels of a picture of this size: in proportion to the
// picture's diagonal, so that a preview and the full-size file look alike. Strength 0.01 (the
// widest aperture the panel offers) gives about 2.5 % of the diagonal.
double blurRadius(cv::Size size, double dStrength);

// The tilt-shift of an 8-bit BGR picture: unchanged within the zone's inner edge, blurred in
// the style beyond it, the blur's radius growing in proportion to the zone's smooth rise and
// full from the outer edge on. Styles with a colour grade grade the whole picture. Returns the
// input itself when nothing would change: an invalid zone (see CZone), a strength of 0 or
// below, or a blur below a pixel. The cost does not grow with the strength: the blur is made
// on a level of the picture's pyramid that keeps its radius small.
cv::Mat render(const cv::Mat& bgr, const CZone& zone, double dStrength, int iStyle);
// The same with the full blur's radius given in pixels of this picture.
cv::Mat renderWithRadius(const cv::Mat& bgr, const CZone& zone, double dRadius, int iStyle);

} // namespace TiltShift
} // namespace Kelm
