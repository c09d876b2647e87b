/*
 * Passes the window's zoom, rotation and picture requests on to one of two views, picked by the
 * page flag given at construction. The object holds borrowed pointers and that flag and nothing
 * else, so CMainWindow::activeView makes a fresh one from the current page instead of keeping one.
 */
#include "mainwindow/ActiveView.h"

#include "selective_colour/CColorBlotraViewWidget.h"
#include "views/CBasicWidget.h"

ActiveView::ActiveView(CBasicWidget* pFastAdjust, CColorBlotraViewWidget* pCanvas, bool bFastAdjustPage)
    : m_pFastAdjust(pFastAdjust)
    , m_pCanvas(pCanvas)
    , m_bFastAdjust(bFastAdjustPage)
{
}

QWidget* ActiveView::widget() const
{
    return m_bFastAdjust ? static_cast<QWidget*>(m_pFastAdjust) : static_cast<QWidget*>(m_pCanvas);
}

double ActiveView::fitScale() const
{
    return m_bFastAdjust ? m_pFastAdjust->fitScale() : m_pCanvas->fitScale();
}

void ActiveView::setScale(double dScale) const
{
    if (m_bFastAdjust)
        m_pFastAdjust->setScale(dScale);
    else
        m_pCanvas->setScale(dScale);
}

void ActiveView::zoomToFit() const
{
    if (m_bFastAdjust)
        m_pFastAdjust->zoomToFit();
    else
        m_pCanvas->zoomFit();
}

void ActiveView::updateOffset() const
{
    if (m_bFastAdjust)
        m_pFastAdjust->updateOffsetFromCenter();
    else
        m_pCanvas->updateOffset();
}

void ActiveView::centreForOriginalSize() const
{
    if (!m_bFastAdjust)
        m_pCanvas->centerImage();
}

int ActiveView::angle() const
{
    return normalised(m_bFastAdjust ? m_pFastAdjust->rotation() : m_pCanvas->getRotation());
}

int ActiveView::turn(int iDegrees) const
{
    if (m_bFastAdjust) {
        // The fast-adjust view takes an absolute angle, so the sum is made here: at 0 a turn of
        // -90 gives 270. The canvas takes the relative turn, and its angle is read back
        // afterwards.
        const int iAngle = normalised(angle() + iDegrees);
        m_pFastAdjust->setRotation(iAngle);
        return iAngle;
    }
    m_pCanvas->rotate(iDegrees);
    return angle();
}

QImage ActiveView::picture() const
{
    return m_bFastAdjust ? m_pFastAdjust->image() : m_pCanvas->getDisplayImage();
}

QSize ActiveView::viewSize() const
{
    return m_bFastAdjust ? m_pFastAdjust->viewSize() : m_pCanvas->getViewSize();
}

int ActiveView::normalised(int iDegrees)
{
    // The remainder keeps the sign in C++: -90 stays -90, and adding 360 gives 270. The second
    // remainder brings 90 + 360 = 450 back to 90.
    return ((iDegrees % 360) + 360) % 360;
}
