/*
 * Turns clicks on the fast-adjust controls into calls on the main window and keeps the buttons in
 * step with them. The constructor puts the buttons into three groups whose ids are the values the
 * slots receive, so a slot can pass its id on or look up a strength with it. The presets run
 * through onShowTiltShift, which stores a strength before it switches the overlay; the strength
 * slots also store first and send afterwards. Code that changes buttons goes through checkOnly or
 * setPresetChecked, neither of which sets off the connected slots.
 */
#include "views/CFastAdjustWidget.h"

#include "common/IMainWindow.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QSlider>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The preset buttons' angles and strengths.
constexpr int kLandscapeAngle = 0;
constexpr int kArchitectureAngle = 90;
// These two are ids of strength buttons, not strengths: strengthOfButton turns 4 into 100 and 2
// into 50.
constexpr int kMacroStrengthButton = 4;
constexpr int kPresetStrengthButton = 2;

} // namespace

CFastAdjustWidget::CFastAdjustWidget(QWidget* pParent, IMainWindow* pMainWindow, CAdjustmentWidget* pAdjustment)
    : QWidget(pParent)
    , m_pMainWindow(pMainWindow)
    , m_pAdjustment(pAdjustment)
{
    setupUi(this);

    // The ids are the indexes strengthOfButton looks up, so they have to stay 1 to 4.
    m_pStrengthGroup = new QButtonGroup(this);
    m_pStrengthGroup->addButton(tiltShiftStrength1, 1);
    m_pStrengthGroup->addButton(tiltShiftStrength2, 2);
    m_pStrengthGroup->addButton(tiltShiftStrength3, 3);
    m_pStrengthGroup->addButton(tiltShiftStrength4, 4);
    m_pStyleGroup = new QButtonGroup(this);
    const QList<QPushButton*> styles{shiftStyleBtn1, shiftStyleBtn2, shiftStyleBtn3,  shiftStyleBtn4,
                                     shiftStyleBtn5, shiftStyleBtn6, shiftStyleBtn7,  shiftStyleBtn8,
                                     shiftStyleBtn9, shiftStyleBtn10, shiftStyleBtn11, shiftStyleBtn12};
    // The position in the list decides the style: the first button gets id 1, the twelfth id 12,
    // and onChangeShiftStyle passes that id on unchanged. Reordering the list would change what
    // the buttons do.
    for (int i = 0; i < styles.size(); ++i)
        m_pStyleGroup->addButton(styles.at(i), i + 1);
    m_pFxGroup = new QButtonGroup(this);
    // These ids go to the main window as effect categories. allBtn stays outside the group, so
    // category 0 shows as no button checked.
    m_pFxGroup->addButton(classicBtn, 1);
    m_pFxGroup->addButton(artBtn, 2);
    m_pFxGroup->addButton(bwBtn, 3);
    m_pFxGroup->addButton(lomoBtn, 4);
    m_pFxGroup->addButton(frameBtn, 5);

    connect(apertureBtn, &QPushButton::clicked, this, &CFastAdjustWidget::onAperture);
    connect(lensBtn, &QPushButton::clicked, this, &CFastAdjustWidget::onLens);
    connect(fxSwitchBtn, &QPushButton::clicked, this, &CFastAdjustWidget::onFXSwitch);
    // The presets use toggled, not clicked, so a plain setChecked would run the slot too. Code
    // that only wants to change their look has to go through setPresetChecked.
    for (int i = 0; i < 4; ++i)
        connect(presetButtons(i), &QPushButton::toggled, this, &CFastAdjustWidget::onShowTiltShift);
    connect(m_pStrengthGroup, &QButtonGroup::idClicked, this, &CFastAdjustWidget::onChangeShiftStrenth);
    connect(m_pStyleGroup, &QButtonGroup::idClicked, this, &CFastAdjustWidget::onChangeShiftStyle);
    connect(m_pFxGroup, &QButtonGroup::idClicked, this, &CFastAdjustWidget::onSwitchFx);
    connect(allBtn, &QPushButton::clicked, this, &CFastAdjustWidget::onResetOrg);

    // Every section closed and the tilt-shift controls waiting for a preset.
    apertureWidget->hide();
    lensWidget->hide();
    FXSwitchWidget->hide();
    // This walks the strength and style groups, so it has to come after both are filled.
    setTiltShiftControlsEnabled(false);
}

CFastAdjustWidget::~CFastAdjustWidget() = default;

// The index must be 0 to 3; the loops over the presets run over exactly this range.
QPushButton* CFastAdjustWidget::presetButtons(int i) const
{
    QPushButton* const buttons[4] = {lineTiltShiftPushButton, lineTiltShiftPushButton2, circleTiltShiftPushButton,
                                     circleTiltShiftPushButton2};
    return buttons[i];
}

int CFastAdjustWidget::strengthOfButton(int iId)
{
    static const int strengths[5] = {0, 30, 50, 70, 100};
    return iId >= 1 && iId <= 4 ? strengths[iId] : 0;
}

// The groups are connected through idClicked, which setChecked does not emit, so checking a button
// here sends nothing to the main window.
void CFastAdjustWidget::checkOnly(QButtonGroup* pGroup, int iId)
{
    // An exclusive group refuses to leave all its buttons unchecked.
    pGroup->setExclusive(false);
    for (QAbstractButton* pButton : pGroup->buttons())
        pButton->setChecked(pGroup->id(pButton) == iId);
    // Later clicks rely on the group being exclusive again to uncheck the previous button.
    pGroup->setExclusive(true);
}

// Blocking the signals keeps onShowTiltShift from running for a button that is merely being
// cleared. The former blocking state is put back, not simply switched off, so a block set by a
// caller survives.
void CFastAdjustWidget::setPresetChecked(QPushButton* pButton, bool bChecked)
{
    const bool bBlocked = pButton->blockSignals(true);
    pButton->setChecked(bChecked);
    pButton->blockSignals(bBlocked);
}

// Runs for a preset going on as well as off. Moving from one preset to another clears the old one
// silently, so the view gets a single call that switches the new overlay on and none that switches
// the old one off.
void CFastAdjustWidget::onShowTiltShift(bool bChecked)
{
    // The sender tells the four presets apart, so the slot does nothing when it is called directly
    // and not through a signal.
    auto* pSender = qobject_cast<QPushButton*>(sender());
    if (!pSender)
        return;
    for (int i = 0; i < 4; ++i) {
        if (presetButtons(i) != pSender)
            setPresetChecked(presetButtons(i), false);
    }
    const bool bLine = pSender == lineTiltShiftPushButton || pSender == lineTiltShiftPushButton2;
    if (pSender == lineTiltShiftPushButton)
        m_pMainWindow->setTiltShiftAngle(kLandscapeAngle);
    else if (pSender == lineTiltShiftPushButton2)
        m_pMainWindow->setTiltShiftAngle(kArchitectureAngle);
    // The strength is stored before the view is told: the macro set-up reads it.
    const int iButton = pSender == circleTiltShiftPushButton ? kMacroStrengthButton : kPresetStrengthButton;
    // The first circle preset takes button 4 and so strength 100; the other three take button 2
    // and strength 50.
    m_iStrength = strengthOfButton(iButton);
    checkOnly(m_pStrengthGroup, iButton);
    if (bLine)
        m_pMainWindow->showLineTiltShift(bChecked);
    else
        m_pMainWindow->showCircleTiltShift(bChecked);
    setTiltShiftControlsEnabled(bChecked);
}

void CFastAdjustWidget::onChangeShiftStrenth(int iId)
{
    checkOnly(m_pStrengthGroup, iId);
    m_iStrength = strengthOfButton(iId);
    m_pMainWindow->setTiltShiftStrength(m_iStrength);
}

void CFastAdjustWidget::onTiltShiftStrengthSliderValueChanged(int iValue)
{
    // The slider's value is the strength itself and need not match a button, so the strength
    // buttons are left as they are.
    m_iStrength = iValue;
    m_pMainWindow->setTiltShiftStrength(iValue);
}

void CFastAdjustWidget::onChangeShiftStyle(int iId)
{
    checkOnly(m_pStyleGroup, iId);
    m_pMainWindow->setShiftStyle(iId);
}

void CFastAdjustWidget::onSwitchFx(int iIndex)
{
    setFxType(iIndex);
    // 0 is let through although no button has it; setFxType has then unchecked all five.
    if (iIndex >= 0 && iIndex <= 5)
        m_pMainWindow->onSwitchEffect(iIndex);
}

void CFastAdjustWidget::onAperture(bool bChecked)
{
    // The section buttons are connected through clicked, so unchecking one here does not run its
    // slot. The bottom widget belongs to the FX section and is hidden whenever another section is
    // clicked.
    lensBtn->setChecked(false);
    lensWidget->hide();
    fxSwitchBtn->setChecked(false);
    FXSwitchWidget->hide();
    m_pMainWindow->showBottomWidget(false);
    apertureWidget->setVisible(bChecked);
}

void CFastAdjustWidget::onLens(bool bChecked)
{
    apertureBtn->setChecked(false);
    apertureWidget->hide();
    FXSwitchWidget->hide();
    fxSwitchBtn->setChecked(false);
    m_pMainWindow->showBottomWidget(false);
    lensWidget->setVisible(bChecked);
}

void CFastAdjustWidget::onFXSwitch(bool bChecked)
{
    apertureBtn->setChecked(false);
    lensBtn->setChecked(false);
    apertureWidget->hide();
    lensWidget->hide();
    FXSwitchWidget->setVisible(bChecked);
    m_pMainWindow->showBottomWidget(bChecked);
}

void CFastAdjustWidget::onResetOrg()
{
    m_pMainWindow->resetEffect();
}

void CFastAdjustWidget::resetAll()
{
    uncheckTiltShiftButtons();
    for (QPushButton* pButton : {apertureBtn, lensBtn, fxSwitchBtn})
        pButton->setChecked(false);
    apertureWidget->hide();
    lensWidget->hide();
    FXSwitchWidget->hide();
    checkOnly(m_pStrengthGroup, kPresetStrengthButton);
    checkOnly(m_pStyleGroup, 1);
    setFxType(m_pMainWindow->getEffectCategory());
}

void CFastAdjustWidget::uncheckTiltShiftButtons()
{
    for (int i = 0; i < 4; ++i)
        setPresetChecked(presetButtons(i), false);
    setTiltShiftControlsEnabled(false);
}

void CFastAdjustWidget::setTiltShiftControlsEnabled(bool bEnabled)
{
    apertureBtn->setEnabled(bEnabled);
    lensBtn->setEnabled(bEnabled);
    for (QAbstractButton* pButton : m_pStrengthGroup->buttons())
        pButton->setEnabled(bEnabled);
    for (QAbstractButton* pButton : m_pStyleGroup->buttons())
        pButton->setEnabled(bEnabled);
}

void CFastAdjustWidget::setFxType(int iType)
{
    checkOnly(m_pFxGroup, iType);
}

int CFastAdjustWidget::fxType() const
{
    // checkedId gives -1 when no button is checked, which becomes category 0.
    return std::max(0, m_pFxGroup->checkedId());
}

void CFastAdjustWidget::hideTiltShift()
{
    m_pMainWindow->hideTiltShift();
}

bool CFastAdjustWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    auto* pSlider = qobject_cast<QSlider*>(pWatched);
    if (!pSlider || !pSlider->isEnabled())
        return QWidget::eventFilter(pWatched, pEvent);
    if (pEvent->type() == QEvent::Wheel) {
        // Returning true keeps the wheel from the slider, so scrolling over it does not change its
        // value.
        wheelEvent(static_cast<QWheelEvent*>(pEvent));
        return true;
    }
    if (pEvent->type() != QEvent::MouseButtonPress && pEvent->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(pWatched, pEvent);
    auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    if (pMouse->button() != Qt::LeftButton)
        return QWidget::eventFilter(pWatched, pEvent);
    // The value before the click is kept on the slider itself, and only for sliders that carry a
    // "wait" property.
    if (pEvent->type() == QEvent::MouseButtonPress && pSlider->property("wait").isValid())
        pSlider->setProperty("prevalue", pSlider->value());
    // A click far from the handle jumps there instead of paging toward it.
    const int iWidth = std::max(1, pSlider->width());
    // With a width of 200, a range of 0 to 100 and a click at x = 50, the result is 50 / 200 * 100
    // = 25. If the slider stands at 60 with a page step of 10, the distance of 35 is larger, so it
    // jumps to 25 and the event ends here. A nearer click goes on to the slider, which can then
    // start a drag. The clamp covers a release outside the slider.
    const int iClicked = std::clamp(int(pMouse->position().x() / iWidth * (pSlider->maximum() - pSlider->minimum())
                                        + pSlider->minimum()),
                                    pSlider->minimum(), pSlider->maximum());
    if (std::abs(iClicked - pSlider->value()) > pSlider->pageStep()) {
        pSlider->setValue(iClicked);
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
