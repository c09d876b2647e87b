#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// The tilt-shift blur ("AlgorithmGlobal_Shift"): sharp within a circle or a band about a line,
// the blur rising smoothly to full at the outer edge, in one of twelve styles (TiltShift.h,
// TiltShiftStyles.h). The geometry is in pixels of the picture it runs on, unless
// doSaveROIScale names the region of another frame that the picture shows; the strength sets
// the blur in proportion to the picture's (or the region's) diagonal. Shapes that blur nothing (strength 0, radii or widths 0 or below, an outer edge not
// beyond the inner one, a line through one point) hand the picture on unchanged.
class CAlgorithmGlobalShift : public CImageStage
{
public:
    enum EKind { KIND_ROUND = 0, KIND_LINE = 1 };

    explicit CAlgorithmGlobalShift(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalShift"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    // The final flag tells a last update from one made during a drag; both render alike, so
    // that a drag's last render is as good as the final one.
    void setRoundShiftParam(int iCenterX, int iCenterY, int iInnerRadius, int iOuterRadius, float fStrength, int iStyle,
                            bool bFinal);
    void setLineShiftParam(int iX1, int iY1, int iX2, int iY2, int iInnerWidth, int iOuterWidth, float fStrength,
                           int iStyle, bool bFinal);
    // The pictures this stage receives show the region (iX, iY, iWidth, iHeight) of the frame
    // the geometry is given in, enlarged by dScale: a geometry point p lands at
    // dScale * (p - (iX, iY)), and the blur is in proportion to the region. The saves give
    // (0, 0, full width, full height, 1.0, rotation) for the whole file, and a crop rectangle
    // for a cropped save. A region with no area, or a scale of 0 or below, goes back to the
    // received picture's own pixels. iFlags is kept for the callers; no value changes the render.
    void doSaveROIScale(int iX, int iY, int iWidth, int iHeight, double dScale, int iFlags);

    int getKind() const { return m_iKind; }
    // Circle: centre x, y, inner and outer radius. Line: x1, y1, x2, y2, inner and outer half-width.
    const int* getGeometry() const { return m_geometry; }
    float getStrength() const { return m_fStrength; }
    int getStyle() const { return m_iStyle; }
    bool isFinal() const { return m_bFinal; }
    bool hasSaveROI() const { return m_bRoi; }

protected:
    int process(QString& sMsg) override;

private:
    int m_iKind = KIND_ROUND;
    int m_geometry[6] = { 0, 0, 0, 0, 0, 0 };
    float m_fStrength = 0.0f;
    int m_iStyle = 1;
    bool m_bFinal = false;
    bool m_bRoi = false;
    int m_roi[4] = { 0, 0, 0, 0 };
    double m_dRoiScale = 1.0;
    int m_iRoiFlags = 0;
};

} // namespace Kelm
