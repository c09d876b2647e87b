#pragma once
// The cup of coffee.png as a selection scene: the picture scaled, the outline of cup, saucer and
// spoon traced by hand on the 600 x 400 original, and a seed painted past that outline as a
// generous brush would. Shared by the selection's tests and its benchmark.

#include <QImage>
#include <QString>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace coffee_scene {

// Outline in coffee.png (600 x 400), clockwise from the cup's rim.
inline const int kOutline[][2] = {
    {205, 41}, {217, 33}, {240, 23}, {267, 18}, {290, 17}, {317, 19}, {343, 25}, {367, 37}, {383, 53},
    {393, 66}, {400, 72}, {412, 67}, {422, 75}, {420, 92}, {417, 105}, {422, 110}, {430, 116}, {437, 122},
    {444, 129}, {450, 137}, {456, 146}, {461, 155}, {466, 163}, {470, 172}, {474, 182}, {476, 192},
    {478, 203}, {479, 215}, {479, 228}, {478, 240}, {477, 250}, {475, 260}, {471, 270}, {468, 280},
    {464, 290}, {458, 300}, {452, 310}, {444, 320}, {436, 330}, {428, 338}, {420, 344}, {410, 349},
    {400, 357}, {390, 363}, {380, 368}, {370, 373}, {360, 377}, {350, 380}, {340, 383}, {330, 385},
    {320, 387}, {310, 388}, {300, 389}, {280, 389}, {260, 388}, {250, 387}, {240, 385}, {230, 383},
    {220, 380}, {200, 374}, {190, 370}, {180, 365}, {170, 360}, {160, 354}, {150, 347}, {140, 340},
    {129, 330}, {119, 320}, {111, 310}, {104, 300}, {97, 290}, {92, 280}, {87, 270}, {83, 260},
    {80, 250}, {78, 240}, {78, 230}, {76, 220}, {77, 210}, {77, 200}, {78, 190}, {81, 180}, {83, 170},
    {86, 160}, {91, 150}, {96, 140}, {104, 130}, {110, 120}, {120, 110}, {130, 100}, {143, 90},
    {150, 87}, {165, 79}, {175, 75}, {180, 68}, {185, 62}, {192, 54}};

struct Scene
{
    cv::Mat picture;  // CV_8UC3, blue green red
    cv::Mat truth;    // CV_8UC1, 1 inside the outline
    cv::Mat seed;     // CV_8UC1, 1 where painted
};

// An 8-bit picture file as blue, green, red; empty when it cannot be read. Read pixel by pixel:
// Qt converts large pictures on its own worker threads, which the thread sanitizer cannot follow.
inline cv::Mat loadBgr(const QString& path)
{
    const QImage image(path);
    if (image.isNull())
        return cv::Mat();
    cv::Mat bgr(image.height(), image.width(), CV_8UC3);
    for (int y = 0; y < image.height(); ++y) {
        uchar* d = bgr.ptr<uchar>(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            d[3 * x] = uchar(qBlue(p));
            d[3 * x + 1] = uchar(qGreen(p));
            d[3 * x + 2] = uchar(qRed(p));
        }
    }
    return bgr;
}

inline std::vector<cv::Point> scaledOutline(double sx, double sy)
{
    std::vector<cv::Point> outline;
    for (const auto& p : kOutline)
        outline.emplace_back(int(p[0] * sx + 0.5), int(p[1] * sy + 0.5));
    return outline;
}

inline cv::Mat fillOutline(cv::Size size, const std::vector<cv::Point>& outline)
{
    cv::Mat m = cv::Mat::zeros(size, CV_8UC1);
    cv::fillPoly(m, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(1), cv::LINE_8);
    return m;
}

// The whole photo scaled by `scale` in both directions, painted `margin` pixels past the outline.
inline Scene scaled(const cv::Mat& coffee, double scale, int margin)
{
    Scene s;
    const cv::Size size(int(coffee.cols * scale + 0.5), int(coffee.rows * scale + 0.5));
    cv::resize(coffee, s.picture, size, 0, 0, cv::INTER_LINEAR);
    s.truth = fillOutline(size, scaledOutline(scale, scale));
    cv::dilate(s.truth, s.seed, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * margin + 1, 2 * margin + 1)));
    return s;
}

// The photo scaled so that its area is `megapixels`, painted past the outline by a margin that grows
// with the scale (20 px at the 1024 x 768 seed box).
inline Scene ofArea(const cv::Mat& coffee, double megapixels)
{
    const double scale = std::sqrt(megapixels * 1e6 / (double(coffee.cols) * coffee.rows));
    return scaled(coffee, scale, std::max(3, int(20.0 * scale / 2.2 + 0.5)));
}

// The largest box the canvas hands over at 4:3: the photo scaled (2.44 across, 1.95 down) so that
// the outline grown by 20 px spans exactly 1024 x 768, and cut to the box's 1024 columns
// (1024 x 781).
inline Scene seedBox1024(const cv::Mat& coffee)
{
    const int margin = 20;
    int minX = coffee.cols, maxX = 0, minY = coffee.rows, maxY = 0;
    for (const auto& p : kOutline) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    const double sx = double(1024 - 2 * margin) / (maxX - minX + 1);
    const double sy = double(768 - 2 * margin) / (maxY - minY + 1);
    cv::Mat big;
    cv::resize(coffee, big, cv::Size(int(coffee.cols * sx + 0.5), int(coffee.rows * sy + 0.5)), 0, 0, cv::INTER_LINEAR);

    const cv::Mat truthBig = fillOutline(big.size(), scaledOutline(sx, sy));
    const cv::Rect objectBox = cv::boundingRect(truthBig);
    const int rx = (1024 - objectBox.width) / 2, ry = (768 - objectBox.height) / 2;
    cv::Mat seedBig;
    cv::dilate(truthBig, seedBig, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * rx + 1, 2 * ry + 1)));
    // An odd remainder: one more pixel of brush to the right and below.
    cv::Rect seedRect = cv::boundingRect(seedBig);
    if (seedRect.width < 1024)
        seedBig(cv::Rect(1, 0, seedBig.cols - 1, seedBig.rows)) |= seedBig(cv::Rect(0, 0, seedBig.cols - 1, seedBig.rows)).clone();
    if (seedRect.height < 768)
        seedBig(cv::Rect(0, 1, seedBig.cols, seedBig.rows - 1)) |= seedBig(cv::Rect(0, 0, seedBig.cols, seedBig.rows - 1)).clone();
    seedRect = cv::boundingRect(seedBig);
    const cv::Rect view(seedRect.x, 0, 1024, big.rows);
    Scene s;
    s.picture = big(view).clone();
    s.truth = truthBig(view).clone();
    s.seed = seedBig(view).clone();
    return s;
}

// A much wider stroke on the same scene: 48 px past the outline all round, clipped by the picture.
inline cv::Mat widerSeed(const Scene& s)
{
    cv::Mat wide;
    cv::dilate(s.truth, wide, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(97, 97)));
    return wide;
}

} // namespace coffee_scene
