#pragma once

// Building blocks of the FX looks and frames: per-pixel passes run on all cores, tone curves,
// cheap wide blurs, seeded noise that scales with the picture, and a cache for layers that
// depend only on the picture's size.

#include <QtGlobal>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Kelm {
namespace Looks {

// Geometry is designed on a picture whose short side is 900 pixels (the preview of a
// landscape photo); unit() gives the pixels of one design pixel in a picture of this size.
inline double unitOf(cv::Size size) { return std::max(1, std::min(size.width, size.height)) / 900.0; }

inline int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// a * b / 255, rounded, for bytes.
inline int mul255(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
inline int screen255(int a, int b) { return 255 - mul255(255 - a, 255 - b); }
inline int overlay255(int base, int top) { return base < 128 ? mul255(2 * base, top) : screen255(2 * base - 255, top); }
inline int softLight255(int base, int top)
{
    // Pegtop's soft light: (1 - 2t) b^2 + 2 t b.
    const int b2 = mul255(base, base);
    return clampByte(b2 + mul255(2 * top, base - b2));
}
inline int lerp255(int a, int b, int t) { return a + mul255(b - a, t); } // t 0..255
inline int lumaOf(const uchar* p) { return (p[0] * 29 + p[1] * 150 + p[2] * 77 + 128) >> 8; }

// Runs f(y, source row, target row) for every row, on all cores. Target: CV_8UC3 of the size.
template <typename F>
cv::Mat mapRows(const cv::Mat& src, F f)
{
    cv::Mat out(src.size(), CV_8UC3);
    cv::parallel_for_(cv::Range(0, src.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y)
            f(y, src.ptr<uchar>(y), out.ptr<uchar>(y));
    }, std::max(1.0, double(src.total()) / 32768.0));
    return out;
}

// Runs f(x, y, source pixel, target pixel) for every pixel of a BGR picture.
template <typename F>
cv::Mat mapPixels(const cv::Mat& src, F f)
{
    return mapRows(src, [&](int y, const uchar* s, uchar* d) {
        for (int x = 0; x < src.cols; ++x, s += 3, d += 3)
            f(x, y, s, d);
    });
}

// A tone curve: 256 entries.
using Curve = std::array<uchar, 256>;
// A smooth monotone curve through control points (x, y) in 0..255 (x increasing); the ends
// are held flat beyond the first and last point.
Curve curveThrough(const std::vector<std::pair<int, int>>& points);
inline Curve curveThrough(std::initializer_list<std::pair<int, int>> points)
{
    return curveThrough(std::vector<std::pair<int, int>>(points));
}
Curve curveOf(const std::function<double(double)>& f); // f on 0..1 -> 0..1
Curve identityCurve();

// A colour gradient over 0..255 through (position, B, G, R) stops, as 256 BGR entries.
struct SStop {
    int iAt;
    int b, g, r;
};
std::array<cv::Vec3b, 256> gradientOf(std::initializer_list<SStop> stops);

// Greyscale (CV_8UC1) of a BGR picture, and the same grey in all three channels (CV_8UC3),
// for loops that run over the bytes of a row.
cv::Mat lumaPicture(const cv::Mat& bgr);
cv::Mat lumaPicture3(const cv::Mat& bgr);
// A row of iWidth pixels of one colour, as bytes (blue, green, red, blue, ...).
std::vector<uchar> colourRow(int iWidth, int b, int g, int r);
// A wide Gaussian blur made on a reduced copy: sigma in pixels of this picture. Any channel count.
cv::Mat wideBlur(const cv::Mat& src, double dSigma);
// Reduced copy of at most about iLong pixels on the long side (never enlarged).
cv::Mat reduced(const cv::Mat& src, int iLong, double* pScale = nullptr);
// The first level of the picture's Gaussian pyramid (halvings) whose long side is at most
// iLong: cheaper than reduced() where the exact size does not matter.
cv::Mat pyramidDown(const cv::Mat& src, int iLong);

// Seeded value noise, CV_8UC1 of the size, uniform around 128, with features of about
// dCellPx pixels (below 1.5: every pixel its own value). Deterministic for a size and seed.
cv::Mat noiseField(cv::Size size, double dCellPx, unsigned uSeed);
// Fractal noise (octaves halving in size from dCellPx, each half as strong), CV_8UC1
// stretched to use about the whole range.
cv::Mat fractalNoise(cv::Size size, double dCellPx, int iOctaves, unsigned uSeed);
// A 32-bit hash of two coordinates and a seed.
inline unsigned hash3(unsigned x, unsigned y, unsigned seed)
{
    unsigned h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Radial falloff: 0 at the centre rising to 1 at the corners; value(x, y) in 0..256 from a
// curve of the normalised squared distance. dAspect 1 follows the picture's shape, 0 a circle.
class CRadial
{
public:
    CRadial(cv::Size size, const std::function<double(double)>& falloff, double dAspect = 1.0, double dCenterX = 0.5,
            double dCenterY = 0.5);
    // The values of row y, each three times (for the channels of a BGR row).
    void fillRow(int y, quint16* pOut) const
    {
        for (size_t x = 0; x < m_dx.size(); ++x)
            pOut[3 * x] = pOut[3 * x + 1] = pOut[3 * x + 2] = quint16(at(int(x), y));
    }
    int at(int x, int y) const
    {
        const float d = m_dx[size_t(x)] + m_dy[size_t(y)];
        const int i = int(d * kSteps);
        return m_table[size_t(i < 0 ? 0 : (i > 2 * kSteps ? 2 * kSteps : i))];
    }

private:
    static constexpr int kSteps = 512;
    std::vector<float> m_dx;
    std::vector<float> m_dy;
    std::vector<int> m_table;
};

// A layer that depends only on a key and the picture size, built once and kept (a few
// hundred megabytes at most, oldest first out). Safe from several threads.
cv::Mat cachedLayer(int iKey, cv::Size size, const std::function<cv::Mat()>& build);

// Blends a colour layer over the picture: result = src + (colour - src) * opacity / 255.
cv::Mat blendLayer(const cv::Mat& src, const cv::Mat& colour, const cv::Mat& opacity);

} // namespace Looks
} // namespace Kelm
