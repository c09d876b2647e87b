#pragma once
// An undo step that swaps the canvas's display picture. The canvas keeps its own stroke
// history for undo and redo; this command is kept for a stack-based undo the canvas can offer.

#include <QImage>
#include <QUndoCommand>

class CColorBlotraViewWidget;

class CUndoCommand : public QUndoCommand
{
public:
    CUndoCommand(CColorBlotraViewWidget* pCanvas, const QImage& before, const QImage& after,
                 QUndoCommand* pParent = nullptr);
    ~CUndoCommand() override;
    void undo() override;
    void redo() override;

private:
    CColorBlotraViewWidget* m_pCanvas;
    QImage m_before;
    QImage m_after;
};
