#include "kelm/objects/TiltShiftStyles.h"

#include "kelm/objects/TiltShiftZone.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace Kelm {
namespace TiltShift {

namespace {

// Grades: saturation, contrast, mono, warmth, fade, vignette.
constexpr SGrade kNeutral {};
constexpr SGrade kMiniature { 1.35, 0.35, false, 0.05, 0.0, 0.0 };
constexpr SGrade kToy { 1.6, 0.5, false, 0.35, 0.0, 0.45 };
constexpr SGrade kNoir { 1.0, 0.6, true, 0.0, 0.0, 0.4 };
constexpr SGrade kVintage { 0.7, 0.1, false, 0.8, 0.6, 0.2 };

constexpr double kDiscBloom = 0.985;
constexpr double kStreakBloom = 0.9;

// Pixels of stack level a streak spans at a style radius: the streaks are longer than the
// discs are wide, as motion and zoom photographs show them.
constexpr double kMotionLength = 3.0;
// Stack radii (in pixels of the reduced copy) below which a bokeh shape is not drawn.
constexpr double kSmallestShapedRadius = 2.5;
constexpr double kRadialLength = 4.0;

// Gamma 2.2, the sRGB curve near enough for spreading light.
constexpr double kGamma = 2.2;
constexpr int kFromLinearSteps = 4096;

// Values that spread like light: with bloom k, L / (1 - k L) of the linear value L, so that
// near-white grows far above white; without, the plain value 0..1. With bHalve the result is
// also reduced to half the size (each value the mean of up to four), in the same pass.
cv::Mat toSpread(const cv::Mat& bgr, double dBloom, bool bHalve)
{
    float table[256];
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        if (dBloom > 0.0) {
            const double L = std::pow(v, kGamma);
            table[i] = float(L / (1.0 - dBloom * L));
        } else {
            table[i] = float(v);
        }
    }
    if (!bHalve) {
        cv::Mat out(bgr.size(), CV_32FC3);
        forRows(bgr.rows, double(bgr.total()), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                const uchar* p = bgr.ptr(y);
                float* q = out.ptr<float>(y);
                for (int i = 0; i < bgr.cols * 3; ++i)
                    q[i] = table[p[i]];
            }
        });
        return out;
    }
    cv::Mat out((bgr.rows + 1) / 2, (bgr.cols + 1) / 2, CV_32FC3);
    forRows(out.rows, double(bgr.total()), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* a = bgr.ptr(2 * y);
            const uchar* b = bgr.ptr(std::min(2 * y + 1, bgr.rows - 1));
            float* q = out.ptr<float>(y);
            for (int x = 0; x < out.cols; ++x) {
                const int i = 6 * x, j = 3 * std::min(2 * x + 1, bgr.cols - 1);
                for (int c = 0; c < 3; ++c)
                    q[3 * x + c] = 0.25f * (table[a[i + c]] + table[a[j + c]] + table[b[i + c]] + table[b[j + c]]);
            }
        }
    });
    return out;
}

// The inverse of toSpread for one row of n values: X / (1 + k X) back to linear, then to
// gamma-encoded bytes through a table over the square root of the linear value, fine enough in
// the shadows. pIndex has room for n ints.
void spreadRowToBytes(const float* p, uchar* q, int n, float k, int* pIndex)
{
    static const std::array<uchar, kFromLinearSteps + 1> s_fromRoot = [] {
        std::array<uchar, kFromLinearSteps + 1> t {};
        for (int i = 0; i <= kFromLinearSteps; ++i) {
            const double s = double(i) / kFromLinearSteps;
            t[size_t(i)] = uchar(std::lround(255.0 * std::pow(s * s, 1.0 / kGamma)));
        }
        return t;
    }();
    if (k > 0.0f) {
        // The arithmetic first, in a loop the compiler vectorises, then the look-ups.
        for (int i = 0; i < n; ++i) {
            const float x = std::max(0.0f, p[i]);
            const float L = std::min(1.0f, x / (1.0f + k * x));
            pIndex[i] = int(std::sqrt(L) * kFromLinearSteps + 0.5f);
        }
        for (int i = 0; i < n; ++i)
            q[i] = s_fromRoot[size_t(pIndex[i])];
    } else {
        for (int i = 0; i < n; ++i)
            q[i] = uchar(std::clamp(p[i] * 255.0f + 0.5f, 0.0f, 255.0f));
    }
}

// fromSpread for several pictures of one size at once.
std::vector<cv::Mat> fromSpread(const std::vector<cv::Mat>& spread, double dBloom)
{
    std::vector<cv::Mat> out;
    if (spread.empty())
        return out;
    for (const cv::Mat& m : spread)
        out.emplace_back(m.size(), CV_8UC3);
    const int H = spread.front().rows, n = spread.front().cols * 3;
    forRows(H * int(spread.size()), double(spread.front().total() * spread.size()) * 2.0, [&](const cv::Range& tasks) {
        std::vector<int> index(static_cast<size_t>(n));
        for (int iTask = tasks.start; iTask < tasks.end; ++iTask) {
            const int j = iTask / H, y = iTask % H;
            spreadRowToBytes(spread[size_t(j)].ptr<float>(y), out[size_t(j)].ptr(y), n, float(dBloom), index.data());
        }
    });
    return out;
}

// One run of a kernel made of row runs: on row dy the pixels from xl to xr (real positions;
// the end pixels count by the part of them inside), all of one weight.
struct SRun {
    int dy;
    double xl, xr;
    double w;
};

void addDisc(std::vector<SRun>& runs, double r, double w)
{
    // Each row's half-width where the disc, grown by half a pixel, crosses the row's centre
    // line, less half a pixel: close to the area each pixel has inside the disc.
    const double rr = r + 0.5;
    const int iRows = int(std::floor(rr));
    for (int dy = -iRows; dy <= iRows; ++dy) {
        const double h = std::sqrt(std::max(0.0, rr * rr - double(dy) * dy)) - 0.5;
        if (h >= 0.0)
            runs.push_back({ dy, -h, h, w });
    }
}

void addHexagon(std::vector<SRun>& runs, double r, double w)
{
    // Corners left and right, flat edges above and below.
    const double rr = r + 0.5;
    const double dTop = rr * std::sqrt(3.0) / 2.0;
    const int iRows = int(std::floor(dTop));
    for (int dy = -iRows; dy <= iRows; ++dy) {
        const double h = rr - std::abs(dy) / std::sqrt(3.0) - 0.5;
        if (h >= 0.0)
            runs.push_back({ dy, -h, h, w });
    }
}

// Blurs a spread float BGR picture by kernels of row runs and gives the blurs as bytes
// (fromSpread with dBloom), through prefix sums of each row: the cost per pixel is the number
// of runs, whatever their length, and the prefix sums serve every kernel. Edges repeat the
// border pixels. The sums are exact integers of the values in fixed point as fine as a row's
// total allows: the spread highlights are far above the shadows, and floating-point sums would
// lose the shadows in the difference of two long sums.
std::vector<cv::Mat> runBlurs(const cv::Mat& src, const std::vector<std::vector<SRun>>& kernels, double dBloom)
{
    if (kernels.empty())
        return {};
    double dReach = 0.0;
    for (const std::vector<SRun>& runs : kernels)
        for (const SRun& run : runs)
            dReach = std::max({ dReach, std::abs(run.xl), std::abs(run.xr) });
    const int iPad = int(std::ceil(dReach)) + 2;
    const int W = src.cols, H = src.rows, Wp = W + 2 * iPad;
    cv::Mat padded;
    cv::copyMakeBorder(src, padded, 0, 0, iPad, iPad, cv::BORDER_REPLICATE);
    double dMax = 0.0;
    cv::minMaxLoc(padded.reshape(1), nullptr, &dMax);
    // A row's whole sum must stay within an int.
    const double dScale = std::min(1048576.0, 2.0e9 / (std::max(dMax, 1e-6) * Wp + 1.0));
    cv::Mat prefix(H, (Wp + 1) * 3, CV_32S);
    forRows(H, double(Wp) * H, [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const float* p = padded.ptr<float>(y);
            int32_t* q = prefix.ptr<int32_t>(y);
            q[0] = q[1] = q[2] = 0;
            for (int i = 0; i < 3 * Wp; ++i)
                q[i + 3] = q[i] + int32_t(std::max(0.0f, p[i]) * float(dScale) + 0.5f);
        }
    });
    struct SPrepared {
        int dy;
        int iWholeFrom, iWholeEnd; // offsets (in values) of the prefix entries bounding the whole pixels
        int iLeft, iRight;         // offsets of the two partly covered pixels
        float w, fl, fr;           // w per unit of the fixed-point sums
    };
    std::vector<std::vector<SPrepared>> prepared;
    size_t uRuns = 0;
    for (const std::vector<SRun>& runs : kernels) {
        double dNorm = 0.0;
        for (const SRun& run : runs)
            dNorm += run.w * (run.xr - run.xl + 1.0);
        std::vector<SPrepared> list;
        for (const SRun& run : runs) {
            const int a = int(std::ceil(run.xl)), b = int(std::floor(run.xr));
            const double w = run.w / dNorm;
            list.push_back({ run.dy, 3 * (iPad + a), 3 * (iPad + b + 1), 3 * (iPad + a - 1), 3 * (iPad + b + 1),
                             float(w / dScale), float((a - run.xl) * w), float((run.xr - b) * w) });
        }
        uRuns += list.size();
        prepared.push_back(list);
    }
    std::vector<cv::Mat> out;
    for (size_t k = 0; k < kernels.size(); ++k)
        out.emplace_back(src.size(), CV_8UC3);
    // One pass over the rows for all kernels: one hand-out of the work instead of one each.
    const int iTasks = H * int(kernels.size());
    forRows(iTasks, double(W) * H * double(uRuns) / 4.0, [&](const cv::Range& tasks) {
        const int n = 3 * W;
        std::vector<float> acc(static_cast<size_t>(n));
        std::vector<int> index(static_cast<size_t>(n));
        for (int iTask = tasks.start; iTask < tasks.end; ++iTask) {
            const int k = iTask / H, y = iTask % H;
            std::fill(acc.begin(), acc.end(), 0.0f);
            float* pAcc = acc.data();
            for (const SPrepared& run : prepared[size_t(k)]) {
                const int yy = std::clamp(y + run.dy, 0, H - 1);
                const int32_t* s0 = prefix.ptr<int32_t>(yy) + run.iWholeFrom;
                const int32_t* s1 = prefix.ptr<int32_t>(yy) + run.iWholeEnd;
                const float* pl = padded.ptr<float>(yy) + run.iLeft;
                const float* pr = padded.ptr<float>(yy) + run.iRight;
                const float w = run.w, fl = run.fl, fr = run.fr;
                for (int i = 0; i < n; ++i)
                    pAcc[i] += w * float(s1[i] - s0[i]) + fl * pl[i] + fr * pr[i];
            }
            spreadRowToBytes(pAcc, out[size_t(k)].ptr(y), n, float(dBloom), index.data());
        }
    });
    return out;
}

// Bilinear sample of a float BGR picture, the border repeated beyond the edges.
inline void sampleInto(const cv::Mat& src, double x, double y, float* pOut, float fWeight)
{
    x = std::clamp(x, 0.0, double(src.cols - 1));
    y = std::clamp(y, 0.0, double(src.rows - 1));
    const int x0 = std::min(int(x), src.cols - 2 < 0 ? 0 : src.cols - 2);
    const int y0 = std::min(int(y), src.rows - 2 < 0 ? 0 : src.rows - 2);
    const int x1 = std::min(x0 + 1, src.cols - 1), y1 = std::min(y0 + 1, src.rows - 1);
    const float fx = float(x - x0), fy = float(y - y0);
    const float* a = src.ptr<float>(y0) + 3 * x0;
    const float* b = src.ptr<float>(y0) + 3 * x1;
    const float* c = src.ptr<float>(y1) + 3 * x0;
    const float* d = src.ptr<float>(y1) + 3 * x1;
    for (int i = 0; i < 3; ++i) {
        const float top = a[i] + fx * (b[i] - a[i]);
        const float bottom = c[i] + fx * (d[i] - c[i]);
        pOut[i] += fWeight * (top + fy * (bottom - top));
    }
}

// Streak blurs by halving passes: each pass averages every pixel with two copies of the
// picture moved by plus and minus half a step, and the step doubles from pass to pass, so
// after p passes each pixel is the mean of 2^p evenly spaced samples along its streak. The
// passes' results are therefore the same streak at doubling lengths, which the stack takes.
// `move(x, y, t, out)` gives the sample position of (x, y) moved by t along its streak.
template <typename Move>
std::vector<cv::Mat> streakStack(const cv::Mat& spread, const std::vector<double>& lengths, Move move)
{
    const double dLongest = lengths.back();
    const int iPasses = std::max(1, int(std::ceil(std::log2(dLongest + 1.0))));
    const double dStep0 = dLongest / (std::pow(2.0, iPasses) - 1.0);
    std::vector<int> passOf(lengths.size());
    for (size_t j = 0; j < lengths.size(); ++j)
        passOf[j] = std::clamp(int(std::lround(std::log2(lengths[j] / dStep0 + 1.0))), 0, iPasses);
    std::vector<cv::Mat> out(lengths.size());
    cv::Mat current = spread;
    for (size_t j = 0; j < lengths.size(); ++j)
        if (passOf[j] == 0)
            out[j] = current;
    for (int iPass = 1; iPass <= iPasses; ++iPass) {
        const double dHalf = 0.5 * dStep0 * std::pow(2.0, iPass - 1);
        cv::Mat next(current.size(), CV_32FC3);
        forRows(current.rows, double(current.total()), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                float* q = next.ptr<float>(y);
                for (int x = 0; x < current.cols; ++x, q += 3) {
                    q[0] = q[1] = q[2] = 0.0f;
                    double sx, sy;
                    move(x, y, dHalf, sx, sy);
                    sampleInto(current, sx, sy, q, 0.5f);
                    move(x, y, -dHalf, sx, sy);
                    sampleInto(current, sx, sy, q, 0.5f);
                }
            }
        });
        current = next;
        for (size_t j = 0; j < lengths.size(); ++j)
            if (passOf[j] == iPass)
                out[j] = current;
    }
    return out;
}

std::vector<SRun> kernelOf(EBlur blur, double r)
{
    std::vector<SRun> runs;
    switch (blur) {
    case EBlur::Ring:
        // A bright rim and a faint centre, as a mirror lens draws out-of-focus points.
        addDisc(runs, r, 1.0);
        addDisc(runs, 0.62 * r, -0.85);
        break;
    case EBlur::Hexagon:
        addHexagon(runs, r, 1.0);
        break;
    default:
        addDisc(runs, r, 1.0);
        break;
    }
    return runs;
}

} // namespace

const std::vector<SStyle>& styles()
{
    static const std::vector<SStyle> s_styles {
        { 1, "Lens", "smooth lens blur, the classic tilt-shift", EBlur::Gaussian, 0.0, kNeutral },
        { 2, "Bokeh", "round bokeh discs; highlights bloom into bright balls of light", EBlur::Disc, kDiscBloom, kNeutral },
        { 3, "Ring", "mirror-lens bokeh: highlights become rings with a faint centre", EBlur::Ring, kDiscBloom, kNeutral },
        { 4, "Hexagon", "six-bladed aperture: highlights become hexagons", EBlur::Hexagon, kDiscBloom, kNeutral },
        { 5, "Dream", "soft blur that glows brighter, as through a diffusion filter", EBlur::Glow, 0.0, kNeutral },
        { 6, "Motion", "panning streaks along the focus line (across the picture for a circle)", EBlur::Motion, kStreakBloom, kNeutral },
        { 7, "Zoom", "zoom burst: streaks running out from the focus point", EBlur::Zoom, kStreakBloom, kNeutral },
        { 8, "Spin", "spin blur: arcs turning about the focus point", EBlur::Spin, kStreakBloom, kNeutral },
        { 9, "Miniature", "toy-model look: lens blur with livelier colour and contrast over the whole picture", EBlur::Gaussian, 0.0, kMiniature },
        { 10, "Toy", "toy camera: bokeh discs, strong saturated colour, a warm cast and dark corners", EBlur::Disc, kDiscBloom, kToy },
        { 11, "Noir", "black-and-white miniature with hard contrast and dark corners", EBlur::Gaussian, 0.0, kNoir },
        { 12, "Vintage", "faded warm print: lifted blacks, mellow colour and soft dark corners", EBlur::Gaussian, 0.0, kVintage },
    };
    return s_styles;
}

const SStyle& styleOf(int iId)
{
    const std::vector<SStyle>& all = styles();
    return iId >= 1 && iId <= int(all.size()) ? all[size_t(iId - 1)] : all.front();
}

std::vector<cv::Mat> blurStack(const SStyle& style, const cv::Mat& source, cv::Size levelSize,
                               const std::vector<double>& radii, const SStackGeometry& geometry)
{
    if (radii.empty() || source.empty() || levelSize.empty())
        return {};
    cv::Mat spread = toSpread(source, style.dBloom, source.cols >= 2 * levelSize.width && source.rows >= 2 * levelSize.height);
    if (spread.size() != levelSize)
        cv::resize(spread, spread, levelSize, 0, 0, cv::INTER_AREA);
    const double dLargest = radii.back();
    std::vector<cv::Mat> blurred;
    switch (style.blur) {
    case EBlur::Gaussian:
    case EBlur::Glow:
        for (double r : radii) {
            cv::Mat g;
            cv::GaussianBlur(spread, g, cv::Size(0, 0), std::max(0.3, r / 2.0), 0.0, cv::BORDER_REPLICATE);
            if (style.blur == EBlur::Glow) {
                // Screen the blur's light parts over it, more as the blur grows: the glow of a
                // diffusion filter, which lifts the highlights and leaves the shadows deep.
                const float fGlow = float(0.7 * r / dLargest);
                g.forEach<cv::Vec3f>([fGlow](cv::Vec3f& v, const int*) {
                    for (int i = 0; i < 3; ++i) {
                        const float b = std::clamp(v[i], 0.0f, 1.0f);
                        v[i] = b + fGlow * ((1.0f - (1.0f - b) * (1.0f - b * b)) - b);
                    }
                });
            }
            blurred.push_back(g);
        }
        break;
    case EBlur::Disc:
    case EBlur::Ring:
    case EBlur::Hexagon: {
        // The smallest radii show no outline: a Gaussian of the same size does as well there.
        std::vector<std::vector<SRun>> kernels;
        for (double r : radii)
            if (r >= kSmallestShapedRadius)
                kernels.push_back(kernelOf(style.blur, r));
        for (double r : radii) {
            if (r >= kSmallestShapedRadius)
                continue;
            cv::Mat g;
            cv::GaussianBlur(spread, g, cv::Size(0, 0), std::max(0.3, r / 2.0), 0.0, cv::BORDER_REPLICATE);
            blurred.push_back(g);
        }
        std::vector<cv::Mat> out = fromSpread(blurred, style.dBloom);
        const std::vector<cv::Mat> shaped = runBlurs(spread, kernels, style.dBloom);
        out.insert(out.end(), shaped.begin(), shaped.end());
        return out;
    }
    case EBlur::Motion: {
        std::vector<double> lengths;
        for (double r : radii)
            lengths.push_back(kMotionLength * r);
        const cv::Point2d d = geometry.direction;
        blurred = streakStack(spread, lengths, [d](int x, int y, double t, double& sx, double& sy) {
            sx = x + t * d.x;
            sy = y + t * d.y;
        });
        break;
    }
    case EBlur::Zoom:
    case EBlur::Spin: {
        // Lengths are measured at the reach; nearer the focus the streaks are shorter.
        const double dReach = std::max(1.0, geometry.dReach);
        const double dCap = style.blur == EBlur::Zoom ? 0.7 : 0.8; // in scale steps or radians
        std::vector<double> lengths;
        for (double r : radii)
            lengths.push_back(std::min(kRadialLength * r, dCap * dReach));
        const cv::Point2d c = geometry.focus;
        if (style.blur == EBlur::Zoom) {
            blurred = streakStack(spread, lengths, [c, dReach](int x, int y, double t, double& sx, double& sy) {
                const double f = std::exp(t / dReach);
                sx = c.x + (x - c.x) * f;
                sy = c.y + (y - c.y) * f;
            });
        } else {
            blurred = streakStack(spread, lengths, [c, dReach](int x, int y, double t, double& sx, double& sy) {
                const double a = t / dReach, ca = std::cos(a), sa = std::sin(a);
                const double dx = x - c.x, dy = y - c.y;
                sx = c.x + dx * ca - dy * sa;
                sy = c.y + dx * sa + dy * ca;
            });
        }
        break;
    }
    }
    return fromSpread(blurred, style.dBloom);
}

CGrade::CGrade(const SGrade& grade, cv::Size size)
    : m_bNeutral(grade.isNeutral())
{
    // Saturation (or black and white) as a colour matrix about the luma, B G R order, of 4096.
    const double w[3] = { 0.114, 0.587, 0.299 };
    const double dSaturation = grade.bMono ? 0.0 : grade.dSaturation;
    m_bMatrix = dSaturation != 1.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_matrix[3 * r + c] = int(std::lround(4096.0 * ((1.0 - dSaturation) * w[c] + (r == c ? dSaturation : 0.0))));
    // Per channel: contrast as a share of an S-curve, the warm cast, then the fade.
    const double dWarm[3] = { -0.10 * grade.dWarmth, 0.02 * grade.dWarmth, 0.10 * grade.dWarmth };
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            double v = i / 255.0;
            v += grade.dContrast * (smoothRise(v) - v);
            v = std::clamp(v * (1.0 + dWarm[c]) + 0.25 * dWarm[c] * (1.0 - v) * v, 0.0, 1.0);
            v = grade.dFade * 0.12 + v * (1.0 - grade.dFade * 0.22);
            m_lut[c][i] = uchar(std::clamp(std::lround(v * 255.0), 0L, 255L));
        }
    }
    // The vignette as the product of two falloffs across and down (each of 4096): dark corners,
    // the middle untouched, the same on a picture of any size.
    const auto falloff = [&](int n) {
        std::vector<uint16_t> f(static_cast<size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            const double u = std::abs((i + 0.5) / n * 2.0 - 1.0); // 0 middle, 1 edge
            f[size_t(i)] = uint16_t(std::lround(4096.0 * (1.0 - grade.dVignette * 0.55 * smoothRise((u - 0.35) / 0.65))));
        }
        return f;
    };
    if (grade.dVignette > 0.0) {
        m_vignetteX = falloff(size.width);
        m_vignetteY = falloff(size.height);
    }
}

void CGrade::applySpan(uchar* p, int x0, int x1, int y) const
{
    if (m_bNeutral || x1 <= x0)
        return;
    // One integer loop for spans of every length, so that a pixel grades alike wherever it is.
    const int iRow = m_vignetteY.empty() ? 0 : m_vignetteY[size_t(std::clamp(y, 0, int(m_vignetteY.size()) - 1))];
    const uint16_t* pVignette = m_vignetteX.empty() ? nullptr : m_vignetteX.data() + x0;
    for (int x = x0; x < x1; ++x, p += 3) {
        int b = p[0], g = p[1], r = p[2];
        if (m_bMatrix) {
            const int* m = m_matrix;
            const int b2 = (m[0] * b + m[1] * g + m[2] * r + 2048) >> 12;
            const int g2 = (m[3] * b + m[4] * g + m[5] * r + 2048) >> 12;
            const int r2 = (m[6] * b + m[7] * g + m[8] * r + 2048) >> 12;
            b = std::clamp(b2, 0, 255);
            g = std::clamp(g2, 0, 255);
            r = std::clamp(r2, 0, 255);
        }
        b = m_lut[0][b];
        g = m_lut[1][g];
        r = m_lut[2][r];
        if (pVignette) {
            const int f = (*pVignette++ * iRow + 2048) >> 12; // of 4096
            b = (b * f + 2048) >> 12;
            g = (g * f + 2048) >> 12;
            r = (r * f + 2048) >> 12;
        }
        p[0] = uchar(b);
        p[1] = uchar(g);
        p[2] = uchar(r);
    }
}

void CGrade::applyInPlace(cv::Mat& bgr) const
{
    if (m_bNeutral)
        return;
    forRows(bgr.rows, double(bgr.total()) * 2.0, [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y)
            applySpan(bgr.ptr(y), 0, bgr.cols, y);
    });
}

} // namespace TiltShift
} // namespace Kelm
