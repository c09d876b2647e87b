/*
 * Blurs the picture outside a round or line-shaped zone. The two parameter setters share one
 * geometry array and the later call decides the shape, while doSaveROIScale() describes which
 * region of the geometry's frame the input shows and at what scale. process() maps zone and blur
 * radius onto the input, builds a key from the settings and renders.
 */
#include "kelm/objects/CAlgorithmGlobalShift.h"

#include "kelm/objects/TiltShift.h"

#include <cmath>
#include <cstring>

namespace Kelm {

CAlgorithmGlobalShift::CAlgorithmGlobalShift(const QString& sName)
    : CImageStage(sName)
{
}

bool CAlgorithmGlobalShift::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    int iValue = 0;
    if (sKey == QLatin1String("style") && parseIntProperty(sValue, iValue)) {
        // Changes the style alone; shape, geometry and strength stay.
        m_iStyle = iValue;
        return true;
    }
    return CImageStage::setProperty(sKey, sValue, sError);
}

void CAlgorithmGlobalShift::setRoundShiftParam(int iCenterX, int iCenterY, int iInnerRadius, int iOuterRadius,
                                               float fStrength, int iStyle, bool bFinal)
{
    recordCall("setRoundShiftParam", iCenterX, iCenterY, iInnerRadius, iOuterRadius, fStrength, iStyle, bFinal);
    m_iKind = KIND_ROUND;
    // The unused slots are zeroed because process() mixes all six into the key, and left-over line
    // widths would make equal circles differ.
    const int geometry[6] = { iCenterX, iCenterY, iInnerRadius, iOuterRadius, 0, 0 };
    std::copy(geometry, geometry + 6, m_geometry);
    m_fStrength = fStrength;
    m_iStyle = iStyle;
    m_bFinal = bFinal;
}

void CAlgorithmGlobalShift::setLineShiftParam(int iX1, int iY1, int iX2, int iY2, int iInnerWidth, int iOuterWidth,
                                              float fStrength, int iStyle, bool bFinal)
{
    recordCall("setLineShiftParam", iX1, iY1, iX2, iY2, iInnerWidth, iOuterWidth, fStrength, iStyle, bFinal);
    m_iKind = KIND_LINE;
    // Slots 2 and 3 hold the second point here but the radii of a circle, so the array has meaning
    // only together with m_iKind.
    const int geometry[6] = { iX1, iY1, iX2, iY2, iInnerWidth, iOuterWidth };
    std::copy(geometry, geometry + 6, m_geometry);
    m_fStrength = fStrength;
    m_iStyle = iStyle;
    m_bFinal = bFinal;
}

void CAlgorithmGlobalShift::doSaveROIScale(int iX, int iY, int iWidth, int iHeight, double dScale, int iFlags)
{
    recordCall("doSaveROIScale", iX, iY, iWidth, iHeight, dScale, iFlags);
    // An empty region or a scale that is not positive and finite switches the mapping off, and
    // process() then takes the geometry in the input's own pixels.
    m_bRoi = iWidth > 0 && iHeight > 0 && dScale > 0.0 && std::isfinite(dScale);
    const int roi[4] = { iX, iY, iWidth, iHeight };
    std::copy(roi, roi + 4, m_roi);
    m_dRoiScale = dScale;
    m_iRoiFlags = iFlags;
}

int CAlgorithmGlobalShift::process(QString& sMsg)
{
    sMsg.clear();
    const cv::Mat input = readInput();
    // The region of the geometry's frame that the received picture shows, mapped onto it.
    const double dScale = m_bRoi ? m_dRoiScale : 1.0;
    // A position maps to scale x (position - region origin): with origin 100 and scale 0.5, x 300
    // lands at 100. Lengths are only scaled.
    const double dX = m_bRoi ? -dScale * m_roi[0] : 0.0, dY = m_bRoi ? -dScale * m_roi[1] : 0.0;
    const cv::Size frame = m_bRoi ? cv::Size(m_roi[2], m_roi[3]) : input.size();
    const int* g = m_geometry;
    const TiltShift::CZone zone = m_iKind == KIND_ROUND
        ? TiltShift::CZone::circle(dX + dScale * g[0], dY + dScale * g[1], dScale * g[2], dScale * g[3])
        : TiltShift::CZone::line(dX + dScale * g[0], dY + dScale * g[1], dX + dScale * g[2], dY + dScale * g[3],
                                 dScale * g[4], dScale * g[5]);
    // The radius is worked out for the unscaled region and then scaled, so the blur keeps its
    // proportion to the picture content.
    const double dRadius = dScale * TiltShift::blurRadius(frame, m_fStrength);
    // Written as a negated comparison so that a NaN strength also counts as unchanged.
    const bool bUnchanged = !zone.isValid() || !(m_fStrength > 0.0f);

    // The final flag is no part of the key: it does not change the render.
    quint64 uKey = mixSettings(0, m_iKind);
    for (int i = 0; i < 6; ++i)
        uKey = mixSettings(uKey, g[i]);
    quint32 uStrengthBits = 0;
    // The bit pattern keeps fractions that a conversion to an integer would drop, so 0.25 and 0.5
    // give different inputs to the key.
    std::memcpy(&uStrengthBits, &m_fStrength, sizeof uStrengthBits);
    uKey = mixSettings(uKey, uStrengthBits);
    // The id of the resolved style goes in, so style numbers that resolve to the same one share a
    // key.
    uKey = mixSettings(uKey, TiltShift::styleOf(m_iStyle).iId);
    uKey = mixSettings(uKey, m_bRoi);
    // The region values matter only while the mapping is on; rejected ones stay out of the key.
    if (m_bRoi) {
        for (int i = 0; i < 4; ++i)
            uKey = mixSettings(uKey, m_roi[i]);
        quint64 uScaleBits = 0;
        std::memcpy(&uScaleBits, &m_dRoiScale, sizeof uScaleBits);
        uKey = mixSettings(uKey, qint64(uScaleBits));
    }
    return renderInput(uKey, bUnchanged, [&](const cv::Mat& picture) {
        // dRadius already includes the scale, so it is passed as it is and not derived again from
        // the picture's size.
        return TiltShift::renderWithRadius(picture, zone, dRadius, m_iStyle);
    });
}

} // namespace Kelm
