#pragma once
// Work split into bands that OpenCV's worker threads run side by side.

#include <opencv2/core/utility.hpp>

#include <algorithm>

namespace graphcut {

// Runs body(begin, end) over [0, n) in bands of `grain` (the band of `begin` is begin / grain) and
// returns when all are done. Every band must write only its own part of the output, so the result
// is the same however the bands are spread over threads.
template <class Body>
void inBands(int n, int grain, const Body& body)
{
    if (n <= 0)
        return;
    grain = std::max(1, grain);
    const int bands = (n + grain - 1) / grain;
    if (bands == 1) {
        body(0, n);
        return;
    }
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int b = range.start; b < range.end; ++b)
            body(b * grain, std::min(n, (b + 1) * grain));
    });
}

// Rows per band so that a band holds about `pixels` pixels of a row `width` wide.
inline int rowsPerBand(int width, int pixels)
{
    return std::max(1, pixels / std::max(1, width));
}

} // namespace graphcut
