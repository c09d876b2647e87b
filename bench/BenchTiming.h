#pragma once

// Timing by turns for the benchmarks: the work and a reference measured one after the other,
// so that both see the same load on a noisy machine, and their medians compared.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace Bench {

inline double msOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct STiming {
    double dFirst;  // the first run
    double dMedian; // the median of the runs after it
    double dBlur;   // the median of the reference blurs run between them
    double ratio() const { return dMedian / dBlur; }
};

// The reference: one cv::GaussianBlur, sigma 3, of the picture.
inline void referenceBlur(const cv::Mat& picture)
{
    cv::Mat blurred;
    cv::GaussianBlur(picture, blurred, cv::Size(0, 0), 3.0);
}

// Runs f, then iRuns times the reference blur and f by turns.
inline STiming measure(int iRuns, const cv::Mat& picture, const std::function<void()>& f)
{
    const double dFirst = msOf(f);
    std::vector<double> works, blurs;
    for (int i = 0; i < iRuns; ++i) {
        blurs.push_back(msOf([&] { referenceBlur(picture); }));
        works.push_back(msOf(f));
    }
    return { dFirst, median(works), median(blurs) };
}

} // namespace Bench
