#include "engine_client/SaveCompose.h"

#include "engine_client/SaveMask.h"
#include "kelm/PixelBasics.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kelm {

namespace {

// Pixels a block: where a block's alpha is all 0 or all 255 the result is one layer as it is
// (the blend gives exactly its bytes), so most of a picture is copied, not blended, and its
// grey copy is made only where the grey layer shows.
constexpr int kBlock = 64;

// One thread's working rows: the mask rows going down from the top and up from the bottom, and
// room for a block's grey copy and the two composed rows.
struct SRowWork {
    explicit SRowWork(const CSaveMask& mask)
        : down(mask)
        , up(mask)
        , grey(size_t(kBlock) * 3)
        , top(size_t(mask.width()) * 3)
        , bottom(size_t(mask.width()) * 3)
    {
    }
    CSaveMask::CRows down, up;
    std::vector<uchar> grey, top, bottom;
};

enum EBlockAlpha { ALL_PLAIN, ALL_MASKED, MIXED };

EBlockAlpha classify(const uchar* pAlpha, int n)
{
    uchar low = 255, high = 0;
    for (int x = 0; x < n; ++x) {
        low = std::min(low, pAlpha[x]);
        high = std::max(high, pAlpha[x]);
    }
    return high == 0 ? ALL_PLAIN : (low == 255 ? ALL_MASKED : MIXED);
}

void composeRow(const SSaveLayers& layers, int y, CSaveMask::CRows& maskRows, SRowWork& work, uchar* pOut)
{
    const int iWidth = layers.colour.cols;
    const uchar* pAlpha = maskRows.row(y);
    const uchar* pColour = layers.colour.ptr(y);
    const bool bGreyMade = layers.grey.empty();
    const uchar* pGreyRow = bGreyMade ? layers.greySource.ptr(y) : layers.grey.ptr(y);
    for (int x = 0; x < iWidth; x += kBlock) {
        const int n = std::min(kBlock, iWidth - x);
        const EBlockAlpha kind = classify(pAlpha + x, n);
        const bool bGreyNeeded = kind == MIXED || (kind == ALL_MASKED) != layers.bColourOnTop;
        const uchar* pGrey = pGreyRow + 3 * x;
        if (bGreyMade && bGreyNeeded) {
            greyRow(pGrey, work.grey.data(), n, 3);
            pGrey = work.grey.data();
        }
        const uchar* pMasked = layers.bColourOnTop ? pColour + 3 * x : pGrey;
        const uchar* pPlain = layers.bColourOnTop ? pGrey : pColour + 3 * x;
        if (kind == MIXED)
            blendPixels(pMasked, pPlain, pAlpha + x, pOut + 3 * x, n);
        else
            std::memcpy(pOut + 3 * x, kind == ALL_MASKED ? pMasked : pPlain, size_t(n) * 3);
    }
}

} // namespace

void composeBottomUp(const SSaveLayers& layers, const CSaveMask& mask, uchar* pOut, size_t iPitch)
{
    const int iWidth = layers.colour.cols, iHeight = layers.colour.rows;
    const size_t iLine = size_t(iWidth) * 3;
    CV_Assert(mask.width() == iWidth && mask.height() == iHeight && iPitch >= iLine);
    auto place = [&](const std::vector<uchar>& row, int y) {
        uchar* pRow = pOut + iPitch * size_t(iHeight - 1 - y);
        std::memcpy(pRow, row.data(), iLine);
        std::memset(pRow + iLine, 0, iPitch - iLine);
    };
    // Pair p is rows p and H - 1 - p, which trade places.
    const int iPairs = (iHeight + 1) / 2;
    cv::parallel_for_(cv::Range(0, iPairs), [&](const cv::Range& pairs) {
        SRowWork work(mask);
        for (int p = pairs.start; p < pairs.end; ++p) {
            const int yTop = p, yBottom = iHeight - 1 - p;
            composeRow(layers, yTop, work.down, work, work.top.data());
            if (yBottom != yTop)
                composeRow(layers, yBottom, work.up, work, work.bottom.data());
            place(work.top, yTop);
            if (yBottom != yTop)
                place(work.bottom, yBottom);
        }
    }, std::max(1.0, double(iWidth) * iHeight / 262144.0));
}

} // namespace Kelm
