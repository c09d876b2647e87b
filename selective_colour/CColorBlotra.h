#pragma once
// The selective-colour panel: display mode, the three tools, automatic selection, undo and
// redo, the brush sliders, brightness/contrast/saturation per layer and the FX categories.
// It drives the canvas, sends the adjustment sliders to the layer pipelines and fills the two
// parameter blocks of the selective-colour save.

#include "selective_colour/ui_CColorBlotra.h"

#include <QWidget>

class CColorBlotraViewWidget;
class IMainWindow;
class QButtonGroup;
class QSlider;

class CColorBlotra : public QWidget, public Ui_ColorBlotra
{
    Q_OBJECT
public:
    CColorBlotra(QWidget* parent, IMainWindow* pMainWindow, CColorBlotraViewWidget* pView);
    ~CColorBlotra() override;

    void resetToDefaults();
    void setFxButton(int iCategory);
    void setUndoEnabled(bool b);
    void setRedoEnabled(bool b);
    // Both blocks zero-filled by the caller: brightness, contrast, saturation of each layer's
    // tab in slots 9 to 11, shift style in 53 and aperture strength in 54.
    void getAdjustParams(int* pColorParams, int* pGrayParams) const;
    // Gives fresh layer pipelines (which start at their defaults) the adjustments the sliders
    // show, so that the preview agrees with what a save would write.
    void sendAdjustments() const;

    bool adjustTargetIsColor() const { return m_bAdjustOrg; }
    int shiftStyle() const { return m_iShiftStyle; }
    int apertureStrength() const { return m_iApertureStrength; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void blotraBtnGrpUpdate(int id);
    void blotraBrushWgtUpdate();
    void onPressedSlider();
    void onReleaseSlider();
    void onShow(int id);
    void onApplyAuto();
    void onUndo();
    void onRedo();
    void onSliderValueChanged(int value);
    void onSliderValueChanged(int value, QObject* source);
    void setNumLabel(int num);
    void onbasicAdjust(bool b);
    void onFXSwitch(bool b);
    void onAperture(bool b);
    void onLens(bool b);
    void onBasicAdjustTabChangeed(int index);
    void onChangeShiftStyle(int index);
    void onChangeApture(int id);
    void onSwitchFx(int index);
    void onResetOrg();
    void onReset();
    void clear();
    void onInsurt(bool b);
    void onShowRed(bool b);
    void onShowFx(bool b);
    void onWaitValueChanged(QObject* obj);
    void onWaitValueChanged();

private:
    QList<QSlider*> brushSliders() const;
    QList<QSlider*> adjustSliders() const;
    void connectBrushSliders(bool bConnect);
    void connectAdjustSliders(bool bConnect);
    void resetSliders();
    // Unchecks the other big switches and hides their sections, then shows or hides own.
    void showSection(QPushButton* pSwitch, QWidget* pSection, bool bShow);

    IMainWindow* m_pMainWindow;
    CColorBlotraViewWidget* m_pView;
    QButtonGroup* m_pBrushGroup;
    QButtonGroup* m_pDisplayGroup;
    QButtonGroup* m_pFxGroup;
    QButtonGroup* m_pShiftStyleGroup;
    QButtonGroup* m_pApertureGroup;
    bool m_bAdjustOrg = true;
    int m_iShiftStyle = 1;
    int m_iApertureStrength = 50;
};
