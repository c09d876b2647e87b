#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace Kelm {

// The brush mask at the size of the saved picture. The canvas paints its mask at the working
// picture's size; the save enlarges it to the file's size, aspect kept, by bilinear
// interpolation with pixel centres aligned (as cv::resize's linear mode), so that an edge in
// the file is the preview's edge at full size and not a staircase of whole mask pixels.
// Columns and rows that the aspect-kept size leaves uncovered by a rounding pixel take the
// mask's edge. Rows are made one at a time, so no full-size mask is ever held.
class CSaveMask
{
public:
    // alpha: CV_8UC1 and not empty; the saved picture is iWidth x iHeight.
    CSaveMask(const cv::Mat& alpha, int iWidth, int iHeight);

    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }

    // The rows for one thread. It keeps the two mask rows, enlarged across, that its last row
    // was blended from, so rows asked for in order (up or down) cost one blend each.
    class CRows
    {
    public:
        explicit CRows(const CSaveMask& mask);
        // The alpha of picture row y: width() bytes, valid until the next call.
        const uchar* row(int y);

    private:
        int slotOf(int iMaskRow) const;
        void fill(int iSlot, int iMaskRow);

        const CSaveMask& m_mask;
        std::vector<float> m_across[2];    // mask rows enlarged across
        int m_iAcross[2] = { -1, -1 };     // the mask rows they hold
        std::vector<uchar> m_row;
    };

private:
    // An output position as a blend of two mask positions: 1 - f of i0 and f of i1.
    struct STap {
        int i0 = 0;
        int i1 = 0;
        float f = 0.0f;
    };
    static std::vector<STap> tapsOf(int iOutput, int iScaled, int iMask);

    cv::Mat m_alpha;
    int m_iWidth = 0;
    int m_iHeight = 0;
    bool m_bSameSize = false;
    std::vector<STap> m_xTaps;
    std::vector<STap> m_yTaps;
};

} // namespace Kelm
