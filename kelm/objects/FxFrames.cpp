#include "Looks.h"

namespace Kelm {
namespace Looks {

SFrameLayer frameLayer(int iId, cv::Size size)
{
    SFrameLayer layer;
    layer.colour = cv::Mat(size, CV_8UC3, cv::Scalar::all(255));
    layer.opacity = cv::Mat(size, CV_8UC1, cv::Scalar(0));
    return layer;
}

cv::Mat applyFrame(int iId, const cv::Mat& bgr)
{
    if (!hasFrame(iId) || bgr.empty())
        return bgr;
    return bgr.clone();
}

} // namespace Looks
} // namespace Kelm
