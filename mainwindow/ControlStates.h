#pragma once

#include "mainwindow/ActionTable.h"

#include <QSize>

class QWidget;

// The window's controls in its three states, one function each: no picture (nothing to
// save, zoom or turn), busy (an import or a save runs: everything that could start other
// work is off and the window keeps its size) and ready (a picture is loaded). Which action
// each state touches is the action table's; the other controls are listed here.
class ControlStates
{
public:
    struct SControls
    {
        QWidget* pWindow = nullptr;       // frozen in size while busy
        QWidget* pOpenButton = nullptr;
        QWidget* pSaveButton = nullptr;
        QWidget* pZoomSlider = nullptr;
        QWidget* pStatusToolBar = nullptr;
        QWidget* pAdjustmentPanel = nullptr;
        QWidget* pStrip = nullptr;
        const SMenuActions* pMenu = nullptr;
        const SToolActions* pTool = nullptr;
    };

    void setControls(const SControls& controls) { m_controls = controls; }
    // The window's own minimum and maximum size, which ready() gives back.
    void setWindowSizeLimits(const QSize& minimum, const QSize& maximum);

    void noPicture();
    // iMode 1 leaves the Compare action on (the source-picture mode).
    void busy(int iMode);
    // iNavState: the navigation state (PictureStrip::ENavState); bUndo, bRedo: the window's
    // Undo and Redo mirrors.
    void ready(int iNavState, bool bUndo, bool bRedo);

private:
    enum EColumn { ColumnNoPicture, ColumnBusy, ColumnReady };
    struct SContext
    {
        EColumn column;
        int iMode = 0;
        int iNavState = 0;
        bool bUndo = false;
        bool bRedo = false;
    };
    // Every action of both sets as the state's column of the action table says.
    void applyTable(const SContext& context) const;

    SControls m_controls;
    QSize m_minSize;
    QSize m_maxSize;
};
