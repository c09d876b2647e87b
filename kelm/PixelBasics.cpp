#include "kelm/PixelBasics.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>

namespace Kelm {

namespace {

// Work large enough to be worth spreading over threads: about a quarter of a megapixel a part.
double partsOf(const cv::Mat& image)
{
    return std::max(1.0, double(image.total()) / 262144.0);
}

// The weighted products of every channel value: each pixel then costs three look-ups and the
// same double sums as the plain formula, with the same truncation.
struct SGreyTables
{
    double r[256], g[256], b[256];
    SGreyTables()
    {
        for (int i = 0; i < 256; ++i) {
            r[i] = 0.299 * i;
            g[i] = 0.587 * i;
            b[i] = 0.114 * i;
        }
    }
};

const SGreyTables& greyTables()
{
    static const SGreyTables tables;
    return tables;
}

template <int kChannels>
void greyRowOf(const uchar* p, uchar* q, int iPixels)
{
    const SGreyTables& tables = greyTables();
    for (int x = 0; x < iPixels; ++x, p += kChannels, q += kChannels) {
        q[0] = q[1] = q[2] = uchar(int(tables.r[p[2]] + tables.g[p[1]] + tables.b[p[0]]));
        if (kChannels == 4)
            q[3] = 255;
    }
}

// Pixels moved as wholes.
struct SPixel3
{
    uchar b[3];
};
struct SPixel4
{
    uchar b[4];
};

// Half a turn: row y of the output is row H - 1 - y of the input, backwards.
template <class TPixel>
void turnHalf(const cv::Mat& src, cv::Mat& dst)
{
    const int iWidth = src.cols, iHeight = src.rows;
    cv::parallel_for_(cv::Range(0, iHeight), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const TPixel* pIn = src.ptr<TPixel>(iHeight - 1 - y) + (iWidth - 1);
            TPixel* pOut = dst.ptr<TPixel>(y);
            for (int x = 0; x < iWidth; ++x)
                *pOut++ = *pIn--;
        }
    }, partsOf(src));
}

// A quarter turn, in tiles that stay in the cache while their columns become rows. Output row
// i, column j: a quarter to the left reads input (j, W - 1 - i), a quarter to the right input
// (H - 1 - j, i).
template <class TPixel>
void turnQuarter(const cv::Mat& src, cv::Mat& dst, bool bLeft)
{
    constexpr int kTile = 32;
    const int iWidth = src.cols, iHeight = src.rows;
    cv::parallel_for_(cv::Range(0, (iWidth + kTile - 1) / kTile), [&](const cv::Range& bands) {
        for (int iBand = bands.start; iBand < bands.end; ++iBand) {
            const int i0 = iBand * kTile, i1 = std::min(iWidth, i0 + kTile);
            for (int j0 = 0; j0 < iHeight; j0 += kTile) {
                const int j1 = std::min(iHeight, j0 + kTile);
                for (int i = i0; i < i1; ++i) {
                    TPixel* pOut = dst.ptr<TPixel>(i) + j0;
                    const int x = bLeft ? iWidth - 1 - i : i;
                    for (int j = j0; j < j1; ++j)
                        *pOut++ = src.ptr<TPixel>(bLeft ? j : iHeight - 1 - j)[x];
                }
            }
        }
    }, partsOf(src));
}

template <class TPixel>
void turnPixels(const cv::Mat& src, cv::Mat& dst, int iQuarters)
{
    if (iQuarters == 2)
        turnHalf<TPixel>(src, dst);
    else
        turnQuarter<TPixel>(src, dst, iQuarters == 1);
}

} // namespace

void blendPixels(const uchar* pTop, const uchar* pBottom, const uchar* pAlpha, uchar* pOut, int iPixels)
{
    int x = 0;
#if CV_SIMD128
    // Sixteen pixels at a time, each channel in 16-bit lanes: a t + (255 - a) b + 128 is at most
    // 65153, and div255's sum at most 65407, so nothing overflows.
    using namespace cv;
    const v_uint16x8 full = v_setall_u16(255), half = v_setall_u16(128);
    auto mixed = [&](const v_uint16x8& t, const v_uint16x8& b, const v_uint16x8& a) {
        const v_uint16x8 v = v_add_wrap(v_add_wrap(v_mul_wrap(t, a), v_mul_wrap(b, v_sub_wrap(full, a))), half);
        return v_shr<8>(v_add_wrap(v, v_shr<8>(v)));
    };
    for (; x + 16 <= iPixels; x += 16) {
        v_uint8x16 t[3], b[3];
        v_load_deinterleave(pTop + 3 * x, t[0], t[1], t[2]);
        v_load_deinterleave(pBottom + 3 * x, b[0], b[1], b[2]);
        v_uint16x8 aLow, aHigh;
        v_expand(v_load(pAlpha + x), aLow, aHigh);
        v_uint8x16 out[3];
        for (int c = 0; c < 3; ++c) {
            v_uint16x8 tLow, tHigh, bLow, bHigh;
            v_expand(t[c], tLow, tHigh);
            v_expand(b[c], bLow, bHigh);
            out[c] = v_pack(mixed(tLow, bLow, aLow), mixed(tHigh, bHigh, aHigh));
        }
        v_store_interleave(pOut + 3 * x, out[0], out[1], out[2]);
    }
#endif
    for (; x < iPixels; ++x) {
        const int a = pAlpha[x];
        for (int c = 0; c < 3; ++c)
            pOut[3 * x + c] = uchar(blendByte(pTop[3 * x + c], a, pBottom[3 * x + c], 255 - a));
    }
}

void greyRow(const uchar* pIn, uchar* pOut, int iPixels, int iChannels)
{
    if (iChannels == 4)
        greyRowOf<4>(pIn, pOut, iPixels);
    else
        greyRowOf<3>(pIn, pOut, iPixels);
}

void greyPixels(const cv::Mat& src, cv::Mat& dst)
{
    CV_Assert(src.type() == CV_8UC3 || src.type() == CV_8UC4);
    dst.create(src.size(), src.type());
    cv::parallel_for_(cv::Range(0, src.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y)
            greyRow(src.ptr(y), dst.ptr(y), src.cols, src.channels());
    }, partsOf(src));
}

int quarterTurns(int iDegrees)
{
    return ((iDegrees / 90) % 4 + 4) % 4;
}

void turnCounterClockwise(const cv::Mat& src, cv::Mat& dst, int iQuarters)
{
    iQuarters = ((iQuarters % 4) + 4) % 4;
    const cv::Size size = iQuarters % 2 ? cv::Size(src.rows, src.cols) : src.size();
    dst.create(size, src.type());
    if (iQuarters == 0) {
        src.copyTo(dst);
        return;
    }
    switch (src.depth() == CV_8U ? src.channels() : 0) {
    case 1: turnPixels<uchar>(src, dst, iQuarters); break;
    case 3: turnPixels<SPixel3>(src, dst, iQuarters); break;
    case 4: turnPixels<SPixel4>(src, dst, iQuarters); break;
    default: {
        static const cv::RotateFlags flags[] = { cv::ROTATE_90_COUNTERCLOCKWISE, cv::ROTATE_180, cv::ROTATE_90_CLOCKWISE };
        cv::Mat turned;
        cv::rotate(src, turned, flags[iQuarters - 1]);
        turned.copyTo(dst);
    }
    }
}

} // namespace Kelm
