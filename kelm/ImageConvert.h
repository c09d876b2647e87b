#pragma once

#include <QImage>

#include <opencv2/core.hpp>

namespace Kelm {

// An 8-bit three-channel BGR picture of a Qt image's colours (alpha dropped). Null gives empty.
cv::Mat matFromQImage(const QImage& image);

// A Format_RGB32 Qt image of an 8-bit BGR, BGRA or grey picture (float pictures are
// clipped to 0..1 first). Empty gives a null image. The result owns its pixels.
QImage qimageFromMat(const cv::Mat& mat);

} // namespace Kelm
