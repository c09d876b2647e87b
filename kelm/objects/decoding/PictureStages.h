#pragma once

// The stages after a format's decoder: tone mapping of float pictures, colour-profile
// conversion, fitting and orientation. Each polls the job's cancel state between bands of rows.

#include <QByteArray>

#include <opencv2/core.hpp>

namespace Kelm {

class CDecodeJob;

// Drago's adaptive logarithmic mapping (bias 0.85, exposure 0) with a Rec. 709 gamma of 2.2,
// of linear RGB floats (CV_32FC1 grey, CV_32FC3, CV_32FC4 with alpha ignored) or RGBE
// (CV_8UC4), into 8-bit blue-green-red. Negative and not-a-number values count as 0.
bool toneMap(const cv::Mat& hdr, cv::Mat& bgr, CDecodeJob& job);

// Converts an 8-bit BGR picture in place from the embedded profile to sRGB with the given
// intent. False when the profile is unusable for these pixels (the picture is unchanged).
bool convertToSrgb(cv::Mat& bgr, const QByteArray& profile, bool bGrey, int iIntent, CDecodeJob& job);

// The picture reduced to the size (area interpolation).
bool fit(cv::Mat& bgr, cv::Size size, CDecodeJob& job);

// EXIF orientation 1 to 8 applied: the stored picture turned upright.
bool orient(cv::Mat& bgr, int iOrientation, CDecodeJob& job);

} // namespace Kelm
