#include "engine_client/SaveMask.h"

#include <QSize>

#include <algorithm>
#include <cmath>

namespace Kelm {

CSaveMask::CSaveMask(const cv::Mat& alpha, int iWidth, int iHeight)
    : m_alpha(alpha)
    , m_iWidth(iWidth)
    , m_iHeight(iHeight)
{
    CV_Assert(alpha.type() == CV_8UC1 && !alpha.empty());
    m_bSameSize = alpha.cols == iWidth && alpha.rows == iHeight;
    if (m_bSameSize)
        return;
    const QSize scaled = QSize(alpha.cols, alpha.rows).scaled(iWidth, iHeight, Qt::KeepAspectRatio);
    m_xTaps = tapsOf(iWidth, std::max(1, scaled.width()), alpha.cols);
    m_yTaps = tapsOf(iHeight, std::max(1, scaled.height()), alpha.rows);
}

std::vector<CSaveMask::STap> CSaveMask::tapsOf(int iOutput, int iScaled, int iMask)
{
    std::vector<STap> taps(size_t(std::max(0, iOutput)));
    const double dStep = double(iMask) / double(iScaled);
    for (int i = 0; i < iOutput; ++i) {
        // The centre of output pixel i on the mask; beyond the mask's outer centres its edge.
        const double dAt = std::clamp((i + 0.5) * dStep - 0.5, 0.0, double(iMask - 1));
        STap& tap = taps[size_t(i)];
        tap.i0 = int(dAt);
        tap.i1 = std::min(tap.i0 + 1, iMask - 1);
        tap.f = float(dAt - tap.i0);
    }
    return taps;
}

CSaveMask::CRows::CRows(const CSaveMask& mask)
    : m_mask(mask)
{
    if (!mask.m_bSameSize) {
        m_across[0].resize(size_t(mask.m_iWidth));
        m_across[1].resize(size_t(mask.m_iWidth));
        m_row.resize(size_t(mask.m_iWidth));
    }
}

int CSaveMask::CRows::slotOf(int iMaskRow) const
{
    return m_iAcross[0] == iMaskRow ? 0 : (m_iAcross[1] == iMaskRow ? 1 : -1);
}

void CSaveMask::CRows::fill(int iSlot, int iMaskRow)
{
    m_iAcross[iSlot] = iMaskRow;
    const uchar* pMask = m_mask.m_alpha.ptr(iMaskRow);
    float* pOut = m_across[iSlot].data();
    const STap* pTap = m_mask.m_xTaps.data();
    const int iWidth = m_mask.m_iWidth; // held here: the stores below could alias a member
    for (int x = 0; x < iWidth; ++x, ++pTap) {
        const float fLeft = pMask[pTap->i0];
        pOut[x] = fLeft + (float(pMask[pTap->i1]) - fLeft) * pTap->f;
    }
}

const uchar* CSaveMask::CRows::row(int y)
{
    if (m_mask.m_bSameSize)
        return m_mask.m_alpha.ptr(y);
    const STap& tap = m_mask.m_yTaps[size_t(y)];
    // Rows asked for in order, up or down, need at most the two mask rows around them: a row
    // not held goes into the slot that does not hold the other one.
    int iTop = slotOf(tap.i0), iBottom = slotOf(tap.i1);
    if (iTop < 0) {
        iTop = iBottom == 0 ? 1 : 0;
        fill(iTop, tap.i0);
    }
    if (iBottom < 0) {
        iBottom = 1 - iTop;
        fill(iBottom, tap.i1);
    }
    const float* pTop = m_across[iTop].data();
    const float* pBottom = m_across[iBottom].data();
    const float f = tap.f;
    uchar* pOut = m_row.data();
    const int iWidth = m_mask.m_iWidth;
    // Rounded once, here; the values stay within 0..255, so truncating v + 0.5 rounds.
    for (int x = 0; x < iWidth; ++x)
        pOut[x] = uchar(int(pTop[x] + (pBottom[x] - pTop[x]) * f + 0.5f));
    return pOut;
}

} // namespace Kelm
