/*
 * Builds the tables and layers that looks are made from: 256-entry curves and gradients, reduced
 * and blurred copies, seeded noise, radial falloff and opacity blends. The expensive low-frequency
 * work is done on a small copy or grid and then enlarged, with one halving helper behind the
 * reductions and the wide blur. State outlives a call only in the layer cache, a static list under
 * a mutex.
 */
#include "kelm/objects/LookTools.h"

#include <opencv2/imgproc.hpp>

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <list>
#include <tuple>

namespace Kelm {
namespace Looks {

Curve curveThrough(const std::vector<std::pair<int, int>>& points)
{
    // Monotone cubic Hermite interpolation (Fritsch and Carlson): no overshoot between points.
    std::vector<double> xs, ys;
    for (const auto& p : points) {
        xs.push_back(p.first);
        ys.push_back(p.second);
    }
    const size_t n = xs.size();
    std::vector<double> slope(n, 0.0), delta(n > 1 ? n - 1 : 0, 0.0);
    // The floor of 1e-9 keeps two points with the same x from dividing by zero.
    for (size_t i = 0; i + 1 < n; ++i)
        delta[i] = (ys[i + 1] - ys[i]) / std::max(1e-9, xs[i + 1] - xs[i]);
    // The end points take the slope of their only segment. An inner point takes the mean of its
    // two segments, or zero where they turn or go flat, so a peak stays at its control point.
    for (size_t i = 0; i < n; ++i) {
        if (i == 0)
            slope[i] = n > 1 ? delta[0] : 0.0;
        else if (i + 1 == n)
            slope[i] = delta[i - 1];
        else
            slope[i] = delta[i - 1] * delta[i] <= 0 ? 0.0 : (delta[i - 1] + delta[i]) / 2.0;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        if (delta[i] == 0.0) {
            slope[i] = slope[i + 1] = 0.0;
            continue;
        }
        const double a = slope[i] / delta[i], b = slope[i + 1] / delta[i];
        const double s = a * a + b * b;
        // Keeps the pair of slopes, relative to the segment's own, within a circle of radius 3,
        // which is enough for monotony. For (0,0), (10,90), (20,100) the segments rise by 9 and 1
        // and the slopes start as 9, 5, 1; in the second segment s is 26, t is 0.588, and its
        // slopes drop to 2.94 and 0.59.
        if (s > 9.0) {
            const double t = 3.0 / std::sqrt(s);
            slope[i] = t * a * delta[i];
            slope[i + 1] = t * b * delta[i];
        }
    }
    Curve curve;
    for (int v = 0; v < 256; ++v) {
        double y;
        // Without points the curve is the identity; a single point gives its y for the whole
        // range.
        if (n == 0) {
            y = v;
        } else if (v <= xs.front()) {
            y = ys.front();
        } else if (v >= xs.back()) {
            y = ys.back();
        } else {
            size_t i = 0;
            while (i + 2 < n && v > xs[i + 1])
                ++i;
            const double h = xs[i + 1] - xs[i], t = (v - xs[i]) / h;
            const double t2 = t * t, t3 = t2 * t;
            y = (2 * t3 - 3 * t2 + 1) * ys[i] + (t3 - 2 * t2 + t) * h * slope[i] + (-2 * t3 + 3 * t2) * ys[i + 1]
                + (t3 - t2) * h * slope[i + 1];
        }
        curve[size_t(v)] = uchar(clampByte(int(std::lround(y))));
    }
    return curve;
}

// Results of f outside 0..1 are clamped after scaling, so f may overshoot.
Curve curveOf(const std::function<double(double)>& f)
{
    Curve curve;
    for (int v = 0; v < 256; ++v)
        curve[size_t(v)] = uchar(clampByte(int(std::lround(255.0 * f(v / 255.0)))));
    return curve;
}

Curve identityCurve()
{
    Curve curve;
    for (int v = 0; v < 256; ++v)
        curve[size_t(v)] = uchar(v);
    return curve;
}

// Needs at least one stop, stops in rising order of position, and channel values within 0..255,
// since the bytes are cast without a clamp.
std::array<cv::Vec3b, 256> gradientOf(std::initializer_list<SStop> stops)
{
    std::vector<SStop> list(stops);
    std::array<cv::Vec3b, 256> table;
    for (int v = 0; v < 256; ++v) {
        size_t i = 0;
        while (i + 1 < list.size() && v > list[i + 1].iAt)
            ++i;
        const SStop& a = list[i];
        const SStop& b = list[std::min(i + 1, list.size() - 1)];
        // With stops at 0 and 200, entry 50 gets t = 0.25. Before the first stop t clamps to 0;
        // past the last one a and b are the same stop, so its colour holds. Two stops at one
        // position make a hard edge.
        const double t = b.iAt == a.iAt ? 0.0 : std::clamp(double(v - a.iAt) / (b.iAt - a.iAt), 0.0, 1.0);
        table[size_t(v)] = cv::Vec3b(uchar(std::lround(a.b + (b.b - a.b) * t)), uchar(std::lround(a.g + (b.g - a.g) * t)),
                                     uchar(std::lround(a.r + (b.r - a.r) * t)));
    }
    return table;
}

cv::Mat lumaPicture(const cv::Mat& bgr)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

namespace {
// Halves the picture with a Gaussian pyramid step iLevels times: much faster than one large
// area reduction, and a proper low pass.
cv::Mat halved(const cv::Mat& src, int iLevels)
{
    // With no level to take, the result shares its pixels with src instead of copying them.
    cv::Mat out = src;
    for (int i = 0; i < iLevels && out.cols > 1 && out.rows > 1; ++i) {
        cv::Mat next;
        cv::pyrDown(out, next);
        out = next;
    }
    return out;
}
} // namespace

cv::Mat lumaPicture3(const cv::Mat& bgr)
{
    cv::Mat grey3;
    cv::cvtColor(lumaPicture(bgr), grey3, cv::COLOR_GRAY2BGR);
    return grey3;
}

std::vector<uchar> colourRow(int iWidth, int b, int g, int r)
{
    std::vector<uchar> row(size_t(std::max(0, iWidth)) * 3);
    for (size_t i = 0; i < row.size(); i += 3) {
        row[i] = uchar(b);
        row[i + 1] = uchar(g);
        row[i + 2] = uchar(r);
    }
    return row;
}

// Counts the halvings by shifting the long side: 4000 pixels with iLong 900 go through 2000 and
// 1000 to 500, so three levels. The limit is twelve.
cv::Mat pyramidDown(const cv::Mat& src, int iLong)
{
    int iLevels = 0;
    while (iLevels < 12 && (std::max(src.cols, src.rows) >> iLevels) > std::max(1, iLong))
        ++iLevels;
    return halved(src, iLevels);
}

cv::Mat reduced(const cv::Mat& src, int iLong, double* pScale)
{
    const int iSrcLong = std::max(src.cols, src.rows);
    // A picture that is already small enough, or an iLong of zero or less, returns src itself with
    // shared pixels.
    if (iSrcLong <= iLong || iLong <= 0) {
        if (pScale)
            *pScale = 1.0;
        return src;
    }
    int iLevels = 0;
    // Halves only while the next level would still be at least iLong, leaving the area resize a
    // small remainder. For 4000 x 3000 and iLong 900 two levels give 1000 x 750, which is then
    // resized to 900 x 675.
    while ((iSrcLong >> (iLevels + 1)) >= iLong)
        ++iLevels;
    const cv::Mat half = halved(src, iLevels);
    const double dScale = double(iLong) / iSrcLong;
    const cv::Size size(std::max(1, int(std::lround(src.cols * dScale))), std::max(1, int(std::lround(src.rows * dScale))));
    cv::Mat out;
    if (half.size() == size)
        out = half;
    else
        cv::resize(half, out, size, 0, 0, cv::INTER_AREA);
    // Reports the ratio of the widths after rounding, which can differ slightly from dScale.
    if (pScale)
        *pScale = double(out.cols) / src.cols;
    return out;
}

cv::Mat wideBlur(const cv::Mat& src, double dSigma)
{
    cv::Mat out;
    if (dSigma <= 0.0)
        return src.clone();
    // Pyramid levels while the blur stays wider than a pixel and a half of the reduced copy.
    int iLevels = 0;
    // A sigma of 20 passes at 10, 5, 2.5 and 1.25 and stops at 0.625, so it takes four levels. The
    // size tests keep both sides of the reduced copy above one pixel.
    while (iLevels < 5 && dSigma / double(2 << iLevels) >= 1.2 && (src.cols >> (iLevels + 1)) > 1 && (src.rows >> (iLevels + 1)) > 1)
        ++iLevels;
    if (iLevels == 0) {
        cv::GaussianBlur(src, out, cv::Size(0, 0), dSigma, dSigma, cv::BORDER_REFLECT);
        return out;
    }
    cv::Mat small = halved(src, iLevels);
    // Measured from the real widths, because a pyramid step rounds odd sizes up and the ratio is
    // then not an exact power of two.
    const double dStep = double(src.cols) / small.cols;
    // The pyramid has blurred by about a third of a reduced pixel (as a variance) already.
    const double dSmallSigma = std::sqrt(std::max(0.25, (dSigma / dStep) * (dSigma / dStep) - 1.0 / 3.0));
    // Blurring in place leaves src untouched, since at least one level was taken and small has its
    // own pixels. For sigma 20 at a step of 16 the remaining sigma is sqrt(1.5625 - 0.333), about
    // 1.11.
    cv::GaussianBlur(small, small, cv::Size(0, 0), dSmallSigma, dSmallSigma, cv::BORDER_REFLECT);
    cv::resize(small, out, src.size(), 0, 0, cv::INTER_LINEAR);
    return out;
}

cv::Mat noiseField(cv::Size size, double dCellPx, unsigned uSeed)
{
    cv::Mat out(size, CV_8UC1);
    if (dCellPx < 1.5) {
        // Each value depends only on its coordinates and the seed, so the split of rows between
        // threads does not change the result.
        cv::parallel_for_(cv::Range(0, size.height), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                uchar* d = out.ptr<uchar>(y);
                for (int x = 0; x < size.width; ++x)
                    d[x] = uchar(hash3(unsigned(x), unsigned(y), uSeed) >> 24);
            }
        });
        return out;
    }
    // One value per cell plus a closing one, and at least two each way: 900 pixels with cells of
    // 10 give 91 columns. The values hash grid coordinates, so a cell size that grows with the
    // picture keeps much the same pattern.
    const cv::Size grid(std::max(2, int(std::ceil(size.width / dCellPx)) + 1), std::max(2, int(std::ceil(size.height / dCellPx)) + 1));
    cv::Mat small(grid, CV_8UC1);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            small.at<uchar>(y, x) = uchar(hash3(unsigned(x), unsigned(y), uSeed) >> 24);
    cv::resize(small, out, size, 0, 0, cv::INTER_CUBIC);
    return out;
}

// Needs at least one octave, because the first one is what fills the accumulator.
cv::Mat fractalNoise(cv::Size size, double dCellPx, int iOctaves, unsigned uSeed)
{
    // Octaves are added on ever finer grids, so the work stays near one pass of the finest grid.
    dCellPx = std::max(1.0, dCellPx); // no finer than a pixel, whatever the picture's shape
    auto gridOf = [&](double dCell) {
        return cv::Size(std::max(2, int(std::ceil(size.width / dCell)) + 1), std::max(2, int(std::ceil(size.height / dCell)) + 1));
    };
    double dCell = dCellPx;
    cv::Mat acc(gridOf(dCell), CV_32FC1);
    float fAmp = 1.0f;
    for (int o = 0; o < iOctaves; ++o) {
        const cv::Size grid = gridOf(dCell);
        if (acc.size() != grid) {
            cv::Mat next;
            cv::resize(acc, next, grid, 0, 0, cv::INTER_CUBIC);
            acc = next;
        }
        for (int y = 0; y < grid.height; ++y) {
            float* p = acc.ptr<float>(y);
            for (int x = 0; x < grid.width; ++x) {
                const float v = float(hash3(unsigned(x), unsigned(y), uSeed + unsigned(o) * 7919u) >> 24) / 255.0f - 0.5f;
                // The first octave overwrites the uninitialised grid; later ones add to the
                // enlarged sum of the coarser octaves.
                p[x] = (o == 0 ? 0.0f : p[x]) + v * fAmp;
            }
        }
        fAmp *= 0.5f;
        dCell *= 0.5;
        // Ends before cells become finer than a pixel: starting from 8 the cells are 8, 4, 2 and
        // 1, so a request for six octaves yields four.
        if (dCell < 1.0)
            break;
    }
    cv::Scalar mean, dev;
    cv::meanStdDev(acc, mean, dev);
    cv::Mat small;
    // Moves the mean to 128 and one standard deviation to 50 levels; values beyond about 2.5
    // deviations saturate. The floor on dev avoids a division by zero on a flat field.
    acc.convertTo(small, CV_8U, 50.0 / std::max(1e-6, dev[0]), 128.0 - 50.0 * mean[0] / std::max(1e-6, dev[0]));
    cv::Mat out;
    cv::resize(small, out, size, 0, 0, cv::INTER_LINEAR);
    return out;
}

// Splits the squared distance into a column part and a row part, so a lookup costs one addition
// and one table read. The falloff is sampled here and not kept.
CRadial::CRadial(cv::Size size, const std::function<double(double)>& falloff, double dAspect, double dCenterX, double dCenterY)
    : m_dx(size_t(std::max(1, size.width)))
    , m_dy(size_t(std::max(1, size.height)))
    , m_table(size_t(2 * kSteps + 1))
{
    const double w = std::max(1, size.width), h = std::max(1, size.height);
    const double dHalfDiag2 = (w * w + h * h) / 4.0;
    for (size_t x = 0; x < m_dx.size(); ++x) {
        const double n = (x + 0.5) / w - dCenterX;
        const double p = (x + 0.5) - dCenterX * w;
        // At a corner of a centred picture n is near 0.5, so each axis gives 0.5 and the sum is 1;
        // the circular term also reaches 1 there. An off-centre middle can exceed that, which is
        // why the table runs on to a squared distance of 2 and lookups beyond it are held at the
        // last entry.
        m_dx[x] = float(dAspect * n * n * 2.0 + (1.0 - dAspect) * p * p / dHalfDiag2);
    }
    for (size_t y = 0; y < m_dy.size(); ++y) {
        const double n = (y + 0.5) / h - dCenterY;
        const double p = (y + 0.5) - dCenterY * h;
        m_dy[y] = float(dAspect * n * n * 2.0 + (1.0 - dAspect) * p * p / dHalfDiag2);
    }
    // The falloff receives the squared distance, not the distance: entry 256 is called with 0.5.
    // Its result is clamped to 0..1 before scaling to 256.
    for (size_t i = 0; i < m_table.size(); ++i)
        m_table[i] = int(std::lround(256.0 * std::clamp(falloff(double(i) / kSteps), 0.0, 1.0)));
}

// The result shares its pixels with the cached entry, so callers must not draw into it. Only key
// and size are compared, so whatever else shapes the layer has to be part of the key.
cv::Mat cachedLayer(int iKey, cv::Size size, const std::function<cv::Mat()>& build)
{
    using Entry = std::tuple<int, int, int, cv::Mat>;
    static QMutex mutex;
    static std::list<Entry> entries;
    constexpr size_t kBudget = size_t(320) * 1024 * 1024;
    {
        QMutexLocker lock(&mutex);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (std::get<0>(*it) == iKey && std::get<1>(*it) == size.width && std::get<2>(*it) == size.height) {
                // Moving a hit to the front orders the list by last use, so eviction from the back
                // takes the layer unused for longest.
                entries.splice(entries.begin(), entries, it);
                return std::get<3>(entries.front());
            }
        }
    }
    // Built outside the lock: two threads may build the same layer once each; both are equal.
    const cv::Mat layer = build();
    // Above 160 MB a single layer would push out too much of the rest.
    if (layer.total() * layer.elemSize() > kBudget / 2)
        return layer; // a layer of a huge picture is made for this use only
    QMutexLocker lock(&mutex);
    entries.emplace_front(iKey, size.width, size.height, layer);
    size_t uBytes = 0;
    for (auto it = entries.begin(); it != entries.end();) {
        uBytes += std::get<3>(*it).total() * std::get<3>(*it).elemSize();
        // The running sum also counts erased entries, so everything behind the first one over the
        // budget goes too: with 150, 100 and 100 MB the third makes 350 and is dropped. Erasing
        // releases only the list's reference; a caller still holding the layer keeps its pixels.
        if (uBytes > kBudget && it != entries.begin())
            it = entries.erase(it);
        else
            ++it;
    }
    return layer;
}

// The colour layer must be 8-bit BGR and the opacity 8-bit single-channel, both at least as large
// as src, because rows are read without a check.
cv::Mat blendLayer(const cv::Mat& src, const cv::Mat& colour, const cv::Mat& opacity)
{
    return mapRows(src, [&](int y, const uchar* s, uchar* d) {
        const uchar* c = colour.ptr<uchar>(y);
        const uchar* a = opacity.ptr<uchar>(y);
        for (int x = 0; x < src.cols; ++x, s += 3, d += 3, c += 3) {
            const int t = a[x];
            // Fully clear and fully opaque pixels are copied without arithmetic. In between, 100
            // blended towards 200 at opacity 128 gives 150.
            if (t == 0) {
                d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
            } else if (t == 255) {
                d[0] = c[0]; d[1] = c[1]; d[2] = c[2];
            } else {
                d[0] = uchar(lerp255(s[0], c[0], t));
                d[1] = uchar(lerp255(s[1], c[1], t));
                d[2] = uchar(lerp255(s[2], c[2], t));
            }
        }
    });
}

} // namespace Looks
} // namespace Kelm
