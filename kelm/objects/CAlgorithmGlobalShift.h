#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// The tilt-shift blur ("AlgorithmGlobal_Shift"): a sharp circle or band with the blur growing
// outside it. Coordinates are in pixels of the picture it runs on. For now it keeps the
// settings and hands the picture on unchanged.
class CAlgorithmGlobalShift : public CImageStage
{
public:
    enum EKind { KIND_ROUND = 0, KIND_LINE = 1 };

    explicit CAlgorithmGlobalShift(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalShift"); }

    void setRoundShiftParam(int iCenterX, int iCenterY, int iInnerRadius, int iOuterRadius, float fStrength, int iStyle,
                            bool bFinal);
    void setLineShiftParam(int iX1, int iY1, int iX2, int iY2, int iInnerWidth, int iOuterWidth, float fStrength,
                           int iStyle, bool bFinal);

    int getKind() const { return m_iKind; }
    // Circle: centre x, y, inner and outer radius. Line: x1, y1, x2, y2, inner and outer half-width.
    const int* getGeometry() const { return m_geometry; }
    float getStrength() const { return m_fStrength; }
    int getStyle() const { return m_iStyle; }
    bool isFinal() const { return m_bFinal; }

private:
    int m_iKind = KIND_ROUND;
    int m_geometry[6] = { 0, 0, 0, 0, 0, 0 };
    float m_fStrength = 0.0f;
    int m_iStyle = 0;
    bool m_bFinal = false;
};

} // namespace Kelm
