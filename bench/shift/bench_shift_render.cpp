// Speed of the tilt-shift render on the fast-adjust preview (a sample photo at 2000 x 900), for
// the circle and the line the view sets up, every style and every aperture, beside one
// cv::GaussianBlur of sigma 3 on the same picture, measured by turns in the same run. Target:
// at most 3 times the reference for every style at the strongest aperture, and a cost that
// does not grow with the aperture.

#include "bench/BenchSupport.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/TiltShift.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Kelm;
using bench::median;
using bench::msOf;

namespace {

// Medians of the render and of the reference, run by turns.
std::pair<double, double> byTurns(const std::function<void()>& render, const std::function<void()>& reference, int iTurns)
{
    std::vector<double> a, b;
    render();
    reference();
    for (int i = 0; i < iTurns; ++i) {
        a.push_back(msOf(render));
        b.push_back(msOf(reference));
    }
    return { median(a), median(b) };
}

} // namespace

int main()
{
    const SDecodeResult sample = decodeImageFile(QStringLiteral(FENNIC_SAMPLES_DIR "/rocket.jpg"));
    if (sample.iCode < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(sample.sMessage));
        return 1;
    }
    cv::Mat photo;
    cv::resize(sample.image, photo, cv::Size(2000, 900), 0, 0, cv::INTER_AREA);
    // The shapes the fast-adjust view sets up on a 2000 x 900 preview: the macro circle and the
    // landscape line.
    const struct {
        const char* pName;
        TiltShift::CZone zone;
    } shapes[] = { { "circle", TiltShift::CZone::circle(1000, 450, 120, 240) },
                   { "line", TiltShift::CZone::line(-1000, 450, 3000, 450, 67, 201) } };
    const int apertures[] = { 30, 50, 70, 100 };
    cv::Mat sink;
    const auto reference = [&] { cv::GaussianBlur(photo, sink, cv::Size(0, 0), 3.0); };

    std::printf("tilt-shift render at 2000 x 900 beside cv::GaussianBlur sigma 3 (medians of 15 turns, ms)\n");
    std::printf("%-7s %-10s %8s %8s %8s %8s   %s\n", "shape", "style", "F11", "F8", "F5.6", "F2.8", "F2.8 / reference");
    double dWorst = 0.0;
    std::vector<double> growth; // F2.8 over F11, per shape and style
    for (const auto& shape : shapes) {
        for (const TiltShift::SStyle& style : TiltShift::styles()) {
            double times[4] = {}, dRatio = 0.0;
            for (int i = 0; i < 4; ++i) {
                const double dStrength = apertures[i] / 10000.0;
                const auto [dRender, dReference] = byTurns([&] { sink = TiltShift::render(photo, shape.zone, dStrength, style.iId); },
                                                           reference, 15);
                times[i] = dRender;
                if (i == 3)
                    dRatio = dRender / dReference;
            }
            dWorst = std::max(dWorst, dRatio);
            growth.push_back(times[3] / times[0]);
            std::printf("%-7s %2d %-7s %8.2f %8.2f %8.2f %8.2f   %.2f\n", shape.pName, style.iId, style.pName, times[0], times[1],
                        times[2], times[3], dRatio);
        }
    }
    std::printf("worst F2.8 ratio %.2f (target <= 3); F2.8 time over F11 time, median of the rows %.2f (not growing: <= 1)\n",
                dWorst, median(growth));
    return 0;
}
