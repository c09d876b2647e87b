#include "kelm/objects/CAlgorithmGlobalShift.h"

namespace Kelm {

CAlgorithmGlobalShift::CAlgorithmGlobalShift(const QString& sName)
    : CImageStage(sName)
{
}

void CAlgorithmGlobalShift::setRoundShiftParam(int iCenterX, int iCenterY, int iInnerRadius, int iOuterRadius,
                                               float fStrength, int iStyle, bool bFinal)
{
    m_iKind = KIND_ROUND;
    const int geometry[6] = { iCenterX, iCenterY, iInnerRadius, iOuterRadius, 0, 0 };
    std::copy(geometry, geometry + 6, m_geometry);
    m_fStrength = fStrength;
    m_iStyle = iStyle;
    m_bFinal = bFinal;
}

void CAlgorithmGlobalShift::setLineShiftParam(int iX1, int iY1, int iX2, int iY2, int iInnerWidth, int iOuterWidth,
                                              float fStrength, int iStyle, bool bFinal)
{
    m_iKind = KIND_LINE;
    const int geometry[6] = { iX1, iY1, iX2, iY2, iInnerWidth, iOuterWidth };
    std::copy(geometry, geometry + 6, m_geometry);
    m_fStrength = fStrength;
    m_iStyle = iStyle;
    m_bFinal = bFinal;
}

} // namespace Kelm
