/*
 * Mixes a picture's edges with a colour or with a blurred copy of itself, as a table of styles
 * prescribes. A run passes the index through renderInput to apply, which finds the style, gets its
 * opacity mask and blends each pixel by it. The mask depends only on style and size, never on the
 * picture's content, so it can be reused between pictures.
 */
#include "kelm/objects/CAlgorithmGlobalVignet.h"

#include "kelm/objects/LookTools.h"

#include <cmath>

namespace Kelm {

namespace {

struct SVignetStyle {
    int iIndex;
    const char* pName;
    double dStrength; // opacity of the colour at the corners, 0..1
    double dStart;    // squared distance where the vignette begins (corners at 1)
    double dAspect;   // 1 follows the picture's shape, 0 a circle
    cv::Vec3b colour; // BGR towards which the edges go
    bool bBlur;       // the edges go towards a blur of the picture instead
    double dPower;    // steepness of the falloff
};

// Rows are found by their index field, not by position. The start must stay below 1, as the
// falloff divides by 1 minus it. The colour of a blur style is not read.
const SVignetStyle kStyles[] = {
    { 1, "Soft", 0.35, 0.25, 1.0, { 0, 0, 0 }, false, 1.0 },
    { 2, "Deep", 0.68, 0.12, 1.0, { 0, 0, 0 }, false, 1.0 },
    { 3, "Round", 0.55, 0.2, 0.0, { 0, 0, 0 }, false, 1.3 },
    { 4, "Pinhole", 0.92, 0.3, 0.7, { 0, 0, 0 }, false, 0.6 },
    { 5, "White", 0.75, 0.22, 1.0, { 250, 250, 250 }, false, 1.0 },
    { 6, "Warm", 0.6, 0.18, 1.0, { 18, 40, 70 }, false, 1.0 },
    { 7, "Blur", 1.0, 0.15, 1.0, { 0, 0, 0 }, true, 0.8 },
    { 8, "Spotlight", 0.8, 0.06, 0.8, { 0, 0, 0 }, false, 0.45 },
};

// The pointer leads into the static table and stays valid; index 0 has no row and gives null like
// any unknown one.
const SVignetStyle* styleOf(int iIndex)
{
    for (const SVignetStyle& s : kStyles)
        if (s.iIndex == iIndex)
            return &s;
    return nullptr;
}

// The opacity of the vignette's colour per pixel (CV_8UC1), kept per style and size.
cv::Mat opacityOf(const SVignetStyle& style, cv::Size size)
{
    return Looks::cachedLayer(7000 + style.iIndex, size, [&] {
        const Looks::CRadial radial(size, [&](double d) {
            // Runs from 0 at the style's start to 1 at the corners. For Soft, d = 0.625 gives
            // (0.625 - 0.25) / 0.75 = 0.5, which the smooth curve keeps at 0.5, for an opacity of
            // 0.175.
            const double t = qBound(0.0, (d - style.dStart) / (1.0 - style.dStart), 1.0);
            // A power below 1 makes the edge close in sooner, one above 1 later: a curve value of
            // 0.5 becomes about 0.73 for Spotlight (0.45) and 0.41 for Round (1.3).
            const double s = std::pow(t * t * (3.0 - 2.0 * t), style.dPower);
            return style.dStrength * s;
        }, style.dAspect);
        cv::Mat opacity(size, CV_8UC1);
        for (int y = 0; y < size.height; ++y) {
            uchar* p = opacity.ptr<uchar>(y);
            // Brings the 0..256 share to a byte: 256 becomes (65280 + 128) >> 8 = 255, where a
            // plain cast would wrap to 0.
            for (int x = 0; x < size.width; ++x)
                p[x] = uchar(std::min(255, (radial.at(x, y) * 255 + 128) >> 8));
        }
        return opacity;
    });
}

} // namespace

const std::vector<CAlgorithmGlobalVignet::SVignetInfo>& CAlgorithmGlobalVignet::vignets()
{
    static const std::vector<SVignetInfo> list = [] {
        std::vector<SVignetInfo> l;
        for (const SVignetStyle& s : kStyles)
            l.push_back({ s.iIndex, s.pName });
        return l;
    }();
    return list;
}

bool CAlgorithmGlobalVignet::hasVignet(int iIndex)
{
    return styleOf(iIndex) != nullptr;
}

cv::Mat CAlgorithmGlobalVignet::apply(int iIndex, const cv::Mat& bgr)
{
    const SVignetStyle* pStyle = styleOf(iIndex);
    // Returns the input's own pixels, not a copy.
    if (!pStyle || bgr.empty())
        return bgr;
    const cv::Mat opacity = opacityOf(*pStyle, bgr.size());
    if (pStyle->bBlur) {
        // A blur of 12 design pixels, a little darker.
        cv::Mat colour;
        // The radius grows with the picture, so a preview and the full size look alike. The factor
        // turns a grey of 200 into 170.
        Looks::wideBlur(bgr, 12.0 * Looks::unitOf(bgr.size())).convertTo(colour, CV_8UC3, 0.85);
        return Looks::blendLayer(bgr, colour, opacity);
    }
    const cv::Vec3b c = pStyle->colour;
    // Both pointers advance by three bytes per pixel while the mask has one, hence its separate
    // index x.
    return Looks::mapRows(bgr, [&](int y, const uchar* s, uchar* d) {
        const uchar* a = opacity.ptr<uchar>(y);
        for (int x = 0; x < bgr.cols; ++x, s += 3, d += 3) {
            d[0] = uchar(Looks::lerp255(s[0], c[0], a[x]));
            d[1] = uchar(Looks::lerp255(s[1], c[1], a[x]));
            d[2] = uchar(Looks::lerp255(s[2], c[2], a[x]));
        }
    });
}

CAlgorithmGlobalVignet::CAlgorithmGlobalVignet(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmGlobalVignet::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    return takeIntSetting(sKey, sValue, {
                              { "index", [this](int v) { setIndex(v); } },
                          })
        || CImageStage::setProperty(sKey, sValue, sError);
}

int CAlgorithmGlobalVignet::process(QString& sMsg)
{
    sMsg.clear();
    // All indexes without a style become 0, so they share one settings key and take the unchanged
    // path.
    const int iIndex = hasVignet(m_iIndex) ? m_iIndex : 0;
    return renderInput(mixSettings(0, iIndex), iIndex == 0, [iIndex](const cv::Mat& input) { return apply(iIndex, input); });
}

} // namespace Kelm
