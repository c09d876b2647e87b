#pragma once

#include "views/ui_CFastAdjustWidget.h"

#include <QWidget>

class CAdjustmentWidget;
class IMainWindow;
class QButtonGroup;
class QPushButton;

// The control panel of the fast-adjust mode, in the first page of the adjustment panel: four
// tilt-shift presets (macro, portrait, landscape, architecture), four strengths shown as
// apertures, twelve blur styles and the FX effect categories, in three sections of which one
// is open at a time. It keeps the current strength and reaches the fast-adjust view only
// through the main window's forwarders.
class CFastAdjustWidget : public QWidget, public Ui_FastAdjustWidget
{
    Q_OBJECT
public:
    CFastAdjustWidget(QWidget* pParent, IMainWindow* pMainWindow, CAdjustmentWidget* pAdjustment);
    ~CFastAdjustWidget() override;

    // Presets off (nothing sent), sections closed, F8 and style 1 checked, the FX category of
    // the main window. The strength and the view's style stay as they are.
    void resetAll();
    // Presets off without their slots running, and the tilt-shift controls disabled.
    void uncheckTiltShiftButtons();
    void setTiltShiftControlsEnabled(bool bEnabled);
    // Checks the FX button of category 1 to 5; any other value unchecks all five.
    void setFxType(int iType);
    int fxType() const;
    void hideTiltShift();
    void refresh() {}
    int tiltShiftStrength() const { return m_iStrength; }

    // The strength of a strength button's id (1 to 4), 0 for any other id.
    static int strengthOfButton(int iId);

public slots:
    void onShowTiltShift(bool bChecked);
    void onChangeShiftStrenth(int iId);
    void onTiltShiftStrengthSliderValueChanged(int iValue);
    void onChangeShiftStyle(int iId);
    void onSwitchFx(int iIndex);
    void onAperture(bool bChecked);
    void onLens(bool bChecked);
    void onFXSwitch(bool bChecked);
    void onResetOrg();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QPushButton* presetButtons(int i) const;
    // Checks exactly one button of an exclusive group (none when the id is unknown).
    static void checkOnly(QButtonGroup* pGroup, int iId);
    void setPresetChecked(QPushButton* pButton, bool bChecked);

    IMainWindow* m_pMainWindow;
    CAdjustmentWidget* m_pAdjustment;
    // Read back by the view when it sets up or sends; see tiltShiftStrength().
    int m_iStrength = 50;
    QButtonGroup* m_pStrengthGroup = nullptr;
    QButtonGroup* m_pStyleGroup = nullptr;
    QButtonGroup* m_pFxGroup = nullptr;
};
