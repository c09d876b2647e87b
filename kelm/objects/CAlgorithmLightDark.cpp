#include "kelm/objects/CAlgorithmLightDark.h"

#include "kelm/objects/LookTools.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace Kelm {

CAlgorithmLightDark::CAlgorithmLightDark(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmLightDark::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "dark", [this](int v) { setDarkValue(v); } },
                              { "light", [this](int v) { setLightValue(v); } },
                          })
        || CImageStage::setProperty(sKey, sValue, sError);
}

cv::Mat CAlgorithmLightDark::apply(const cv::Mat& bgr, int iDark, int iLight)
{
    if (bgr.empty() || (iDark == 0 && iLight == 0))
        return bgr;
    const cv::Mat luma = Looks::lumaPicture(bgr);
    const cv::Mat region = Looks::wideBlur(luma, 30.0 * Looks::unitOf(bgr.size()));
    // The change of a pixel of luminance y in a region of luminance b: table[b][y]. Each side
    // acts on its region (by b) and most on its own tones (by y): lifting darks most where they
    // are darkest, deepening them most in the lower middle tones, brightening lights most in
    // the upper middle tones, dimming them most where they are brightest.
    std::vector<short> table(256 * 256);
    const double a = iDark / 100.0 * 0.5, l = iLight / 100.0 * 0.5;
    for (int b = 0; b < 256; ++b) {
        const double wDark = (1.0 - b / 255.0) * (1.0 - b / 255.0), wLight = (b / 255.0) * (b / 255.0);
        for (int y = 0; y < 256; ++y) {
            const double t = y / 255.0;
            const double dDark = a * wDark * (a > 0 ? 255.0 - y : 1.6 * y * (1.0 - t) * (1.0 - t));
            const double dLight = l * wLight * (l > 0 ? 1.6 * (255.0 - y) * t * t : y);
            table[size_t(b * 256 + y)] = short(std::lround(dDark + dLight));
        }
    }
    return Looks::mapRows(bgr, [&](int y, const uchar* s, uchar* d) {
        const uchar* pL = luma.ptr<uchar>(y);
        const uchar* pB = region.ptr<uchar>(y);
        for (int x = 0; x < bgr.cols; ++x, s += 3, d += 3) {
            const int delta = table[size_t(pB[x] * 256 + pL[x])];
            d[0] = uchar(Looks::clampByte(s[0] + delta));
            d[1] = uchar(Looks::clampByte(s[1] + delta));
            d[2] = uchar(Looks::clampByte(s[2] + delta));
        }
    });
}

int CAlgorithmLightDark::process(QString& sMsg)
{
    sMsg.clear();
    const int iDark = m_iDark, iLight = m_iLight;
    return renderInput(mixSettings(mixSettings(0, iDark), iLight), iDark == 0 && iLight == 0,
                       [=](const cv::Mat& input) { return apply(input, iDark, iLight); });
}

} // namespace Kelm
