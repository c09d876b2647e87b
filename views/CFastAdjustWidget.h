#pragma once

#include <QWidget>

class CAdjustmentWidget;
class IMainWindow;

// The control panel of the fast-adjust mode, in the first page of the adjustment panel.
// For now it only keeps the tilt-shift strength and the FX category; its presets,
// strength and style buttons come with the tilt-shift work.
class CFastAdjustWidget : public QWidget
{
    Q_OBJECT
public:
    CFastAdjustWidget(QWidget* pParent, IMainWindow* pMainWindow, CAdjustmentWidget* pAdjustment);

    void resetAll();
    void uncheckTiltShiftButtons() {}
    void setTiltShiftControlsEnabled(bool bEnabled) { Q_UNUSED(bEnabled); }
    void setFxType(int iType) { m_iFxType = (iType >= 1 && iType <= 5) ? iType : 0; }
    int fxType() const { return m_iFxType; }
    void hideTiltShift() {}
    void refresh() {}
    int tiltShiftStrength() const { return m_iStrength; }

private:
    IMainWindow* m_pMainWindow;
    CAdjustmentWidget* m_pAdjustment;
    int m_iStrength = 50;
    int m_iFxType = 0;
};
