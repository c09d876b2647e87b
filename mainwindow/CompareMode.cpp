/*
 * begin() and end() form a pair around the comparison: what begin() records is exactly what end()
 * restores. The lists hold QPointers, which turn null if a control is deleted in between.
 */
#include "mainwindow/CompareMode.h"

#include <QAction>
#include <QTransform>
#include <QWidget>

QImage CompareMode::fitIntoHalf(const QImage& picture, int iDegrees, const QSize& view)
{
    if (picture.isNull())
        return QImage();
    // Qt turns clockwise on screen for a positive angle; 90, 180 and 270 turn exactly.
    const int iClockwise = ((360 - iDegrees) % 360 + 360) % 360;
    // Examples for iClockwise: 90 gives 270, -90 gives 90, and 450 gives -90, which the added 360
    // lifts to 270.
    const QImage turned =
        iClockwise == 0 ? picture : picture.transformed(QTransform().rotate(iClockwise), Qt::FastTransformation);
    const QSize half(view.width() / 2, view.height());
    if (half.isEmpty())
        return QImage();
    // Small pictures are enlarged too: 100 x 50 in a half of 400 x 600 becomes 400 x 200.
    return turned.scaled(half, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void CompareMode::begin(const QList<QWidget*>& widgets, const QList<QAction*>& actions)
{
    // A second begin() would find the controls already off and replace the record with an empty
    // one, so end() would restore nothing.
    if (m_bOn)
        return;
    m_bOn = true;
    m_widgets.clear();
    m_actions.clear();
    for (QWidget* pWidget : widgets) {
        // Off by itself, not merely inside a container that is off.
        if (pWidget && !pWidget->testAttribute(Qt::WA_ForceDisabled)) {
            pWidget->setEnabled(false);
            m_widgets << pWidget;
        }
    }
    for (QAction* pAction : actions) {
        if (pAction && pAction->isEnabled()) {
            pAction->setEnabled(false);
            m_actions << pAction;
        }
    }
}

void CompareMode::end()
{
    if (!m_bOn)
        return;
    m_bOn = false;
    for (const QPointer<QWidget>& pWidget : std::as_const(m_widgets)) {
        if (pWidget)
            pWidget->setEnabled(true);
    }
    for (const QPointer<QAction>& pAction : std::as_const(m_actions)) {
        if (pAction)
            pAction->setEnabled(true);
    }
    m_widgets.clear();
    m_actions.clear();
}
