#pragma once

#include <QImage>
#include <QSize>

class CBasicWidget;
class CColorBlotraViewWidget;
class QWidget;

// The picture view of the adjustment panel's current page, as the status bar's zoom,
// rotation and comparison use it: the fast-adjust view on the fast-adjust page, the
// selective-colour canvas on every other. Each view keeps its own angle; the window's angle
// is always read back from the view that turned.
class ActiveView
{
public:
    ActiveView(CBasicWidget* pFastAdjust, CColorBlotraViewWidget* pCanvas, bool bFastAdjustPage);

    bool isFastAdjust() const { return m_bFastAdjust; }
    QWidget* widget() const;

    // The fit zoom (also shown on the zoom slider by the view).
    double fitScale() const;
    void setScale(double dScale) const;
    void zoomToFit() const;
    // The picture's place from its centre point at the current zoom (after a slider drag).
    void updateOffset() const;
    // 1:1 also puts the canvas's picture back in the middle; the fast-adjust view centres
    // at every zoom already.
    void centreForOriginalSize() const;

    // The view's angle, 0, 90, 180 or 270 (counter-clockwise on screen).
    int angle() const;
    // Turns the view's picture by a quarter (90 counter-clockwise, -90 clockwise); gives
    // the new angle.
    int turn(int iDegrees) const;

    // What the comparison shows as the result, and the view's size.
    QImage picture() const;
    QSize viewSize() const;

    // 0 to 359 for any multiple of 90, negative ones included.
    static int normalised(int iDegrees);

private:
    CBasicWidget* m_pFastAdjust;
    CColorBlotraViewWidget* m_pCanvas;
    bool m_bFastAdjust;
};
