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

    // The tilt-shift controls of the fast-adjust panel reach the fast-adjust view only
    // through these forwarders, and the view reads the panel's strength back.
    virtual void showCircleTiltShift(bool bOn) { (void)bOn; }
    virtual void showLineTiltShift(bool bOn) { (void)bOn; }
    virtual void setTiltShiftStrength(int iStrength) { (void)iStrength; }
    virtual void setTiltShiftAngle(int iAngle) { (void)iAngle; }
    virtual void setShiftStyle(int iStyle) { (void)iStyle; }
    virtual void hideTiltShift() {}
    virtual int tiltShiftStrength() const { return 0; }
    // The view took its overlays off (a rotation): the panel's presets follow.
    virtual void resetTiltShiftButtons() {}
    // The adjustment panel is about to reload the canvas for the selective-colour page,
    // which drops its strokes: with unsaved strokes the save question comes first. Now: no
    // question, the panel reloads; Later: the main window reloads through
    // CAdjustmentWidget::reloadSelectiveColourPage ("No" has done so, or "Yes" started a save
    // whose answer will); Cancelled: the page stays as it was.
    enum class ECanvasReload { Now, Later, Cancelled };
    virtual ECanvasReload confirmCanvasReload() { return ECanvasReload::Now; }
};
