#pragma once

// The benchmarks' picture: a sample photo enlarged to cover the size asked for, its middle cut out.

#include "kelm/objects/ImageDecoder.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>

namespace Bench {

// Empty (with the reason printed) when the sample cannot be read.
inline cv::Mat samplePicture(const QString& sFile, int iWidth, int iHeight)
{
    const Kelm::SDecodeResult decoded = Kelm::decodeImageFile(sFile);
    if (decoded.iCode < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(decoded.sMessage));
        return cv::Mat();
    }
    cv::Mat big;
    const double dScale = std::max(double(iWidth) / decoded.image.cols, double(iHeight) / decoded.image.rows);
    cv::resize(decoded.image, big, cv::Size(int(decoded.image.cols * dScale + 0.5), int(decoded.image.rows * dScale + 0.5)), 0, 0,
               cv::INTER_CUBIC);
    return big(cv::Rect((big.cols - iWidth) / 2, (big.rows - iHeight) / 2, iWidth, iHeight)).clone();
}

} // namespace Bench
