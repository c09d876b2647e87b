#include "Looks.h"

namespace Kelm {
namespace Looks {

cv::Mat applyEffect(int iId, const cv::Mat& bgr)
{
    if (!hasEffect(iId) || bgr.empty())
        return bgr;
    return bgr.clone();
}

} // namespace Looks
} // namespace Kelm
