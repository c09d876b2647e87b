#include "kelm/objects/CAlgorithmImageEnhance.h"

#include "kelm/objects/LookTools.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <vector>

namespace Kelm {

namespace {

// The levels of a histogram below which the given share of the pixels lies.
int percentile(const cv::Mat& hist, double dShare)
{
    const double dTotal = cv::sum(hist)[0];
    double dSum = 0.0;
    for (int v = 0; v < 256; ++v) {
        dSum += hist.at<float>(v);
        if (dSum >= dShare * dTotal)
            return v;
    }
    return 255;
}

} // namespace

CAlgorithmImageEnhance::CAlgorithmImageEnhance(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmImageEnhance::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "value", [this](int v) { setValue(v); } },
                          })
        || CImageStage::setProperty(sKey, sValue, sError);
}

cv::Mat CAlgorithmImageEnhance::apply(const cv::Mat& bgr, int iValue)
{
    if (bgr.empty() || iValue <= 0)
        return bgr;
    cv::Mat ycc, luma;
    cv::cvtColor(bgr, ycc, cv::COLOR_BGR2YCrCb);
    cv::extractChannel(ycc, luma, 0);

    cv::Mat local;
    cv::createCLAHE(2.0, cv::Size(8, 8))->apply(luma, local);
    cv::Mat hist;
    const int channels[] = { 0 };
    const int bins[] = { 256 };
    const float range[] = { 0.0f, 256.0f };
    const float* ranges[] = { range };
    cv::calcHist(&local, 1, channels, cv::Mat(), hist, 1, bins, ranges);
    const int iLow = percentile(hist, 0.005), iHigh = percentile(hist, 0.995);
    const double dStretch = std::min(1.6, 255.0 / std::max(1, iHigh - iLow));
    const double dMid = (iLow + iHigh) / 2.0;
    const int t = int(std::lround(iValue * 2.55));
    // Per channel of YCrCb, the enhanced value already mixed with the original by t: for the
    // luminance indexed by the original and its local-contrast value, for the colour by the value.
    std::vector<uchar> lumaMix(256 * 256);
    for (int v = 0; v < 256; ++v) {
        const int iTarget = Looks::clampByte(int(std::lround(127.5 + (v - dMid) * dStretch)));
        for (int y = 0; y < 256; ++y)
            lumaMix[size_t(v * 256 + y)] = uchar(Looks::lerp255(y, iTarget, t));
    }
    // The cast: how far the mean colour lies from grey, half of it taken away.
    const cv::Scalar mean = cv::mean(ycc);
    std::array<std::array<uchar, 256>, 2> chromaMix {};
    for (int k = 0; k < 2; ++k) {
        const double dShift = qBound(-8.0, (128.0 - mean[k + 1]) * 0.5, 8.0);
        for (int v = 0; v < 256; ++v)
            chromaMix[size_t(k)][size_t(v)] = uchar(Looks::lerp255(v, Looks::clampByte(int(std::lround(128.0 + (v - 128.0 + dShift) * 1.15))), t));
    }
    cv::parallel_for_(cv::Range(0, bgr.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uchar* p = ycc.ptr<uchar>(y);
            const uchar* pLocal = local.ptr<uchar>(y);
            for (int x = 0; x < bgr.cols; ++x, p += 3) {
                p[0] = lumaMix[size_t(pLocal[x]) * 256 + p[0]];
                p[1] = chromaMix[0][p[1]];
                p[2] = chromaMix[1][p[2]];
            }
        }
    });
    cv::Mat out;
    cv::cvtColor(ycc, out, cv::COLOR_YCrCb2BGR);
    return out;
}

int CAlgorithmImageEnhance::process(QString& sMsg)
{
    sMsg.clear();
    const int iValue = m_iValue;
    return renderInput(mixSettings(0, iValue), iValue <= 0, [iValue](const cv::Mat& input) { return apply(input, iValue); });
}

} // namespace Kelm
