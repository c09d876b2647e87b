/*
 * Each state is applied in two parts: applyTable() sets the menu and tool actions from the state's
 * column, and the state function sets the other widgets directly. No record of the current state
 * is kept. The control pointers are used unchecked, so setControls() must have supplied them
 * before any state is entered. busy() pins the window's size and ready() releases it with the
 * limits from setWindowSizeLimits().
 */
#include "mainwindow/ControlStates.h"

#include "mainwindow/PictureStrip.h"

#include <QAction>
#include <QWidget>

namespace {

// A template because menu and tool rows are different types. Column 0 is no picture, 1 is busy,
// and any other value counts as ready.
template <typename Row>
ActionTable::EEffect effectIn(const Row& row, int iColumn)
{
    return iColumn == 0 ? row.noPicture : iColumn == 1 ? row.busy : row.ready;
}

template <typename Actions, typename Context>
void applyRows(const Actions& actions, const QList<ActionTable::SRow<Actions>>& rows, const Context& context)
{
    using namespace ActionTable;
    for (const SRow<Actions>& row : rows) {
        // The row holds a pointer to member, which picks the action out of the set passed in.
        QAction* pAction = actions.*row.pAction;
        switch (effectIn(row, context.column)) {
        // The action stays as the previous state left it.
        case Keep: break;
        case Enable: pAction->setEnabled(true); break;
        case Disable: pAction->setEnabled(false); break;
        case Show: pAction->setVisible(true); break;
        case Hide: pAction->setVisible(false); break;
        // From here on the effects depend on the context. A state that leaves a field unset gets
        // its default, 0 or false.
        case CompareMode: pAction->setEnabled(context.iMode == 1); break;
        case UndoMirror: pAction->setEnabled(context.bUndo); break;
        case RedoMirror: pAction->setEnabled(context.bRedo); break;
        case NavPrevious:
            // Tested by exclusion: off for the two named states, on for any other value. NavNext
            // works the same way.
            pAction->setEnabled(context.iNavState != PictureStrip::NavNeither
                                && context.iNavState != PictureStrip::NavNextOnly);
            break;
        case NavNext:
            pAction->setEnabled(context.iNavState != PictureStrip::NavNeither
                                && context.iNavState != PictureStrip::NavPreviousOnly);
            break;
        }
    }
}

} // namespace

void ControlStates::setWindowSizeLimits(const QSize& minimum, const QSize& maximum)
{
    m_minSize = minimum;
    m_maxSize = maximum;
}

void ControlStates::applyTable(const SContext& context) const
{
    applyRows(*m_controls.pMenu, ActionTable::menuRows(), context);
    applyRows(*m_controls.pTool, ActionTable::toolRows(), context);
}

void ControlStates::noPicture()
{
    applyTable({ColumnNoPicture});
    m_controls.pZoomSlider->setEnabled(false);
    // Without a picture there is nothing to save.
    m_controls.pSaveButton->setEnabled(false);
}

void ControlStates::busy(int iMode)
{
    m_controls.pOpenButton->setEnabled(false);
    m_controls.pSaveButton->setEnabled(false);
    QWidget* pWindow = m_controls.pWindow;
    // Equal minimum and maximum stop the user from resizing: a window of 1200 x 800 gets both
    // limits at 1200 x 800.
    pWindow->setMinimumSize(pWindow->size());
    pWindow->setMaximumSize(pWindow->size());
    SContext context{ColumnBusy};
    context.iMode = iMode;
    applyTable(context);
    m_controls.pZoomSlider->setEnabled(false);
    m_controls.pAdjustmentPanel->setEnabled(false);
    m_controls.pStrip->setEnabled(false);
}

void ControlStates::ready(int iNavState, bool bUndo, bool bRedo)
{
    m_controls.pStrip->setEnabled(true);
    m_controls.pOpenButton->setEnabled(true);
    m_controls.pSaveButton->setEnabled(true);
    // Needs setWindowSizeLimits() to have run; until then both members are invalid sizes of -1 x
    // -1.
    m_controls.pWindow->setMinimumSize(m_minSize);
    m_controls.pWindow->setMaximumSize(m_maxSize);
    SContext context{ColumnReady};
    context.iNavState = iNavState;
    context.bUndo = bUndo;
    context.bRedo = bRedo;
    applyTable(context);
    // The other two states leave this tool bar alone, so this undoes only a disabling done
    // elsewhere.
    m_controls.pStatusToolBar->setEnabled(true);
    m_controls.pZoomSlider->setEnabled(true);
    m_controls.pAdjustmentPanel->setEnabled(true);
}
