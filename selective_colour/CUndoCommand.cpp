/*
 * Hands the canvas one of two stored pictures; the canvas is not owned and must outlive the
 * command.
 */
#include "selective_colour/CUndoCommand.h"

#include "selective_colour/CColorBlotraViewWidget.h"

CUndoCommand::CUndoCommand(CColorBlotraViewWidget* pCanvas, const QImage& before, const QImage& after,
                           QUndoCommand* pParent)
    : QUndoCommand(pParent)
    , m_pCanvas(pCanvas)
    , m_before(before)
    , m_after(after)
{
}

CUndoCommand::~CUndoCommand() = default;

void CUndoCommand::undo()
{
    m_pCanvas->setImageForUndo(m_before);
}

// QUndoStack::push also calls this once, straight away.
void CUndoCommand::redo()
{
    m_pCanvas->setImageForRedo(m_after);
}
