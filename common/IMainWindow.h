#pragma once

// What the views and panels call back in the main window: the window-wide state they
// share. CMainWindow implements it; tests give the views a stand-in of their own.
class IMainWindow
{
public:
    virtual ~IMainWindow() = default;

    // Zoom display of the status bar.
    virtual void setZoomSliderValue(double dScale) = 0;
    // Undo/Redo availability; the main window passes it on to the selective-colour panel.
    virtual void setUndoEnabled(bool bEnabled) = 0;
    virtual void setRedoEnabled(bool bEnabled) = 0;
    // The picture has edits that are not saved.
    virtual void setImageModified(bool bModified) = 0;
    // Shows or hides the bottom strip of effect tiles.
    virtual void showBottomWidget(bool bShow) = 0;
    // The effect strip: show a category, reset the choice, forget the current tile.
    virtual void onSwitchEffect(int iCategory) = 0;
    virtual void resetEffect() = 0;
    virtual void clearCurrentEffect() = 0;
    virtual int getEffectCategory() const = 0;
    // The adjustment panel changed its page: true shows the fast-adjust view, false the
    // selective-colour canvas. (Not pure, so stand-ins that predate it stay valid.)
    virtual void showBasicView(bool bShow) { (void)bShow; }
};
