#pragma once

#include "views/TiltShiftGeometry.h"

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QVector>

class IMainWindow;
class QPainter;

// What the overlays need of the view they are drawn on.
class ITiltShiftView
{
public:
    virtual ~ITiltShiftView() = default;
    // The overlays' coordinate frame: the shown preview's width and height.
    virtual QSize overlayFrame() const = 0;
    // View point = origin + picture point * zoom.
    virtual QPointF pictureOrigin() const = 0;
    virtual double zoom() const = 0;
    // The angle the preview is shown turned by (0, 90, 180, 270).
    virtual int rotation() const = 0;
    // An overlay change starts the wait animation with "Processing ...".
    virtual void startOverlayWait() = 0;
    virtual void repaintView() = 0;
};

// The two tilt-shift overlays of the fast-adjust view: a circle (inner and outer circle around a
// centre) and a line (an axis at any angle with an inner and an outer band line on each side).
// At most one is on. Every change becomes a shift vector sent to the shift pipeline (command id
// 1: skippable while dragging, not for releases and off vectors); the last committed vector is
// kept for the fast-adjust save.
class CTiltShiftOverlays
{
public:
    CTiltShiftOverlays(ITiltShiftView& view, IMainWindow* pMainWindow);

    // A mode on (set-up and send) or off (its off vector).
    void showCircleTiltShift(bool bOn);
    void showLineTiltShift(bool bOn);
    // Sends the active mode's vector again with this strength.
    void setTiltShiftStrength(int iStrength);
    void setShiftStyle(int iStyle);
    // The line's angle for the next set-up, drag or send; sends nothing.
    void setTiltShiftAngle(int iAngle) { m_iAngle = iAngle; }
    // Elements 0 to 11 of the kept vector back to zero.
    void clearEffectParams();
    // Both modes off and the kept vector cleared. The blur of an active mode is taken out of
    // the preview first (its off vector), so that the preview does not show a blur the save
    // would no longer write.
    void switchOff();
    // Both modes off and the kept vector cleared, with nothing sent: for a new picture, whose
    // pipeline starts without a tilt-shift.
    void forget();

    // The mouse, in view pixels. Each gives the cursor to show.
    TiltShift::SCursor press(const QPointF& viewPos);
    TiltShift::SCursor move(const QPointF& viewPos, bool bButtonHeld);
    void release();

    // Draws the active overlay in picture coordinates.
    void paint(QPainter& painter) const;

    bool isCircleOn() const { return m_bCircle; }
    bool isLineOn() const { return m_bLine; }
    bool isActive() const { return m_bCircle || m_bLine; }
    bool isVisible() const { return m_bVisible; }
    void setVisible(bool bVisible) { m_bVisible = bVisible; }
    // Elements 0 to 11: kind, strength, the circle's centre and radii, the line's axis points
    // and band widths (as last sent outside a circle drag).
    const QVector<int>& storedVector() const { return m_stored; }
    int shiftStyle() const { return m_iStyle; }
    int angle() const { return m_iAngle; }
    QPoint circleCentre() const { return m_circleCentre; }
    int innerRadius() const { return m_iInner; }
    int outerRadius() const { return m_iOuter; }
    QPoint lineCentre() const { return m_lineCentre; }
    int bandWidth() const { return m_iWidth; }
    int outerBandWidth() const { return m_iOuterWidth; }
    TiltShift::SLine lineShape() const { return m_shape; }
    QPoint dragDelta() const { return m_dragDelta; }

private:
    int strength() const;
    QPoint mapped(const QPoint& p) const;
    QPointF toPicture(const QPointF& viewPos) const;
    TiltShift::SViewPoint viewPoint(const QPointF& viewPos) const;
    void send(const ShiftParamVector& vec, bool bSkipIfBusy);
    // Starts the wait; switching off sends the mode's off vector. True when bMode goes on.
    bool beginShow(bool bOn, bool& bMode, const ShiftParamVector& off);
    void sendCircle(int iStrength, const QPoint& centre, int iInner, bool bFinal, bool bSkipIfBusy, bool bStore);
    void sendLineTiltShiftParams(bool bFinal);
    void sendLine(int iStrength, bool bFinal, bool bSkipIfBusy);
    TiltShift::SCursor updateEffectCursor(const QPointF& viewPos) const;
    void dragCircleTiltShift(const QPointF& viewPos);
    void dragLineTiltShift(const QPointF& viewPos);
    void clearDragFlags();

    ITiltShiftView& m_view;
    IMainWindow* m_pMainWindow;

    // Circle.
    bool m_bCircle = false;
    QPoint m_circleCentre;
    int m_iInner = 0;
    int m_iOuter = 0;
    int m_iOuterDelta = 0;
    int m_iInnerDelta = 0;
    bool m_bCircleMove = false;
    bool m_bOuterRim = false;
    bool m_bInnerRim = false;

    // Line.
    bool m_bLine = false;
    QPoint m_lineCentre;
    int m_iOuterWidth = 0;
    int m_iWidth = 0;
    int m_iWidthDelta = 0;
    int m_iAngle = 0;
    QImage m_axisImage;
    QImage m_handleImage;
    bool m_bLineMove = false;
    bool m_bRotate = false;
    bool m_bInnerBand = false;
    bool m_bOuterBand = false;
    // Axis points, handles and band lines as last computed.
    TiltShift::SLine m_shape;

    bool m_bVisible = false;
    QVector<int> m_stored = QVector<int>(13, 0);
    int m_iStyle = 1;

    // The pointer's movement since the press, in picture pixels, and the press in view pixels.
    QPoint m_dragDelta;
    QPointF m_pressPos;
};
