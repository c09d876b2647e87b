/*
 * Routes the panel's controls to three receivers: tool and brush settings go to the canvas in
 * m_pView, layer adjustments to layerPipelines(), and effect choices to m_pMainWindow, which may
 * be null and is tested before use. The constructor does the wiring, and from then on signals
 * drive the slots. The sliders themselves hold the adjustment values, which getAdjustParams and
 * sendAdjustments read back. m_bAdjustOrg follows the open tab and picks the layer that a moved
 * slider addresses. Resets disconnect the adjustment sliders first, so that setting them from code
 * sends no pipeline commands.
 */
#include "selective_colour/CColorBlotra.h"

#include "common/IMainWindow.h"
#include "engine_client/PipelineTypes.h"
#include "selective_colour/CColorBlotraViewWidget.h"
#include "selective_colour/LayerPipelines.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kDefaultDiameter = 70;
constexpr int kDefaultSoftness = 200;
constexpr int kDefaultOpacity = 255;

// Reads back the label address that the constructor stored as an integer property. A slider
// without the property gives 0, hence a null pointer, which the caller has to test. The address is
// not tracked, so the label must live as long as its slider can change.
QLabel* numLabelOf(const QObject* pSlider)
{
    return reinterpret_cast<QLabel*>(pSlider->property("numLabel").toULongLong());
}

} // namespace

CColorBlotra::CColorBlotra(QWidget* parent, IMainWindow* pMainWindow, CColorBlotraViewWidget* pView)
    : QWidget(parent)
    , m_pMainWindow(pMainWindow)
    , m_pView(pView)
{
    // Creates the widgets behind the inherited Ui_ColorBlotra pointers, so it must come before any
    // line that uses one.
    setupUi(this);

    // The aperture and lens sections are kept for the save blocks but never offered.
    apertureBtn->hide();
    apertureWidget->hide();
    lensBtn->hide();
    lensWidget->hide();

    connect(m_pView, &CColorBlotraViewWidget::resetForClear, this, &CColorBlotra::onReset);
    // The button ids are the canvas's own BRUSH_ values, so the clicked id can go to setBrushType
    // unchanged.
    m_pBrushGroup = new QButtonGroup(this);
    m_pBrushGroup->setExclusive(true);
    m_pBrushGroup->addButton(colorBtn, CColorBlotraViewWidget::BRUSH_COLOR);
    m_pBrushGroup->addButton(grayscaleBtn, CColorBlotraViewWidget::BRUSH_GRAY);
    m_pBrushGroup->addButton(panBtn, CColorBlotraViewWidget::BRUSH_PAN);

    // idClicked fires for a user's click but not for setChecked, so code that checks a button must
    // also tell the canvas itself.
    connect(m_pBrushGroup, &QButtonGroup::idClicked, this, &CColorBlotra::blotraBtnGrpUpdate);
    connect(applyAutoBtn, &QPushButton::clicked, this, &CColorBlotra::onApplyAuto);
    connect(undoBtn, &QPushButton::clicked, this, &CColorBlotra::onUndo);
    connect(redoBtn, &QPushButton::clicked, this, &CColorBlotra::onRedo);
    m_pDisplayGroup = new QButtonGroup(this);
    m_pDisplayGroup->setExclusive(true);
    m_pDisplayGroup->addButton(noshowBtn, 1);
    m_pDisplayGroup->addButton(showBtn, 2);
    connect(m_pDisplayGroup, &QButtonGroup::idClicked, this, &CColorBlotra::onShow);

    // Range and default are set before the sliders are connected, so no setBrush call comes from
    // these lines.
    diameterSlider->setRange(20, 150);
    diameterSlider->setValue(kDefaultDiameter);
    softnessSlider->setRange(0, 200);
    softnessSlider->setValue(kDefaultSoftness);
    opacitySlider->setRange(50, 255);
    opacitySlider->setValue(kDefaultOpacity);
    connectBrushSliders(true);
    // Pressing and releasing a brush slider brackets the canvas's brush preview.
    for (QSlider* pSlider : brushSliders()) {
        connect(pSlider, &QSlider::sliderPressed, this, &CColorBlotra::onPressedSlider);
        connect(pSlider, &QSlider::sliderReleased, this, &CColorBlotra::onReleaseSlider);
    }

    connect(lensBtn, &QPushButton::clicked, this, &CColorBlotra::onLens);
    connect(basicAdjustTabWidget, &QTabWidget::currentChanged, this, &CColorBlotra::onBasicAdjustTabChangeed);
    m_pShiftStyleGroup = new QButtonGroup(this);
    m_pShiftStyleGroup->setExclusive(true);
    const QList<QPushButton*> styleButtons = {shiftStyleBtn1, shiftStyleBtn2,  shiftStyleBtn3,  shiftStyleBtn4,
                                              shiftStyleBtn5, shiftStyleBtn6,  shiftStyleBtn7,  shiftStyleBtn8,
                                              shiftStyleBtn9, shiftStyleBtn10, shiftStyleBtn11, shiftStyleBtn12};
    // Ids start at 1, in step with the initial m_iShiftStyle of 1.
    for (int i = 0; i < styleButtons.size(); ++i)
        m_pShiftStyleGroup->addButton(styleButtons.at(i), i + 1);
    connect(m_pShiftStyleGroup, &QButtonGroup::idClicked, this, &CColorBlotra::onChangeShiftStyle);
    connect(apertureBtn, &QPushButton::clicked, this, &CColorBlotra::onAperture);
    m_pApertureGroup = new QButtonGroup(this);
    m_pApertureGroup->setExclusive(true);
    m_pApertureGroup->addButton(tiltShiftStrength1, 1);
    m_pApertureGroup->addButton(tiltShiftStrength2, 2);
    m_pApertureGroup->addButton(tiltShiftStrength3, 3);
    m_pApertureGroup->addButton(tiltShiftStrength4, 4);
    connect(m_pApertureGroup, &QButtonGroup::idClicked, this, &CColorBlotra::onChangeApture);
    connect(basicAdjustPushButton, &QPushButton::clicked, this, &CColorBlotra::onbasicAdjust);

    // The property tells the shared slot which adjustment a slider stands for. A slider and its _2
    // twin carry the same id, so the layer has to come from elsewhere: the open tab, or the
    // position in adjustSliders().
    brightnessSlider->setProperty("algorithm", int(PID_BRIGHTNESS));
    brightnessSlider_2->setProperty("algorithm", int(PID_BRIGHTNESS));
    contrastSlider->setProperty("algorithm", int(PID_CONTRAST));
    contrastSlider_2->setProperty("algorithm", int(PID_CONTRAST));
    saturationSlider->setProperty("algorithm", int(PID_SATURATION));
    saturationSlider_2->setProperty("algorithm", int(PID_SATURATION));
    // The brush sliders get no filter, so they keep the standard click and wheel behaviour of
    // QSlider.
    for (QSlider* pSlider : adjustSliders())
        pSlider->installEventFilter(this);
    connectAdjustSliders(true);

    connect(fxSwitchBtn, &QPushButton::clicked, this, &CColorBlotra::onFXSwitch);
    m_pFxGroup = new QButtonGroup(this);
    m_pFxGroup->setExclusive(true);
    // These ids double as the effect categories exchanged with the main window, both in onSwitchFx
    // and in setFxButton.
    m_pFxGroup->addButton(classicBtn, 1);
    m_pFxGroup->addButton(artBtn, 2);
    m_pFxGroup->addButton(bwBtn, 3);
    m_pFxGroup->addButton(lomoBtn, 4);
    m_pFxGroup->addButton(frameBtn, 5);
    connect(m_pFxGroup, &QButtonGroup::idClicked, this, &CColorBlotra::onSwitchFx);
    connect(allBtn, &QPushButton::clicked, this, &CColorBlotra::onResetOrg);

    struct SNumLabel
    {
        QSlider* pSlider;
        QLabel* pLabel;
        bool bRange;
        int iShowMin;
        int iShowMax;
    };
    // Rows with bRange show the slider position rescaled to the two given limits. The others show
    // the raw value, with a plus sign when positive.
    const SNumLabel numLabels[] = {
        {diameterSlider, diameterLabel, true, 20, 100},
        {softnessSlider, softnessLabel, true, 0, 200},
        {opacitySlider, opacityLabel, true, 50, 255},
        {brightnessSlider, brightnessLabel, true, -150, 150},
        {brightnessSlider_2, brightnessLabel_2, true, -150, 150},
        {contrastSlider, contrastLabel, false, 0, 0},
        {contrastSlider_2, contrastLabel_2, false, 0, 0},
        {saturationSlider, saturationLabel, false, 0, 0},
        {saturationSlider_2, saturationLabel_2, false, 0, 0},
    };
    for (const SNumLabel& n : numLabels) {
        n.pSlider->setProperty("numLabel", qulonglong(reinterpret_cast<quintptr>(n.pLabel)));
        if (n.bRange) {
            n.pSlider->setProperty("showMin", n.iShowMin);
            n.pSlider->setProperty("showMax", n.iShowMax);
        }
        // This is also the distance from the handle beyond which eventFilter turns a click into a
        // jump.
        n.pSlider->setPageStep(10);
        // Connected after the defaults were set, so the brush labels are not written until a value
        // changes.
        connect(n.pSlider, &QSlider::valueChanged, this, &CColorBlotra::setNumLabel);
    }
}

CColorBlotra::~CColorBlotra() = default;

QList<QSlider*> CColorBlotra::brushSliders() const
{
    return {diameterSlider, softnessSlider, opacitySlider};
}

QList<QSlider*> CColorBlotra::adjustSliders() const
{
    // The order is a contract: sendAdjustments takes the first three as the colour layer's and the
    // rest as the grey layer's.
    return {brightnessSlider, contrastSlider, saturationSlider, brightnessSlider_2, contrastSlider_2, saturationSlider_2};
}

void CColorBlotra::connectBrushSliders(bool bConnect)
{
    // Calls must alternate between true and false. Connecting twice would deliver each change
    // twice. Disconnecting names this one slot, so the number labels and the preview stay
    // connected.
    for (QSlider* pSlider : brushSliders()) {
        if (bConnect)
            connect(pSlider, &QSlider::valueChanged, this, &CColorBlotra::blotraBrushWgtUpdate);
        else
            disconnect(pSlider, &QSlider::valueChanged, this, &CColorBlotra::blotraBrushWgtUpdate);
    }
}

void CColorBlotra::connectAdjustSliders(bool bConnect)
{
    for (QSlider* pSlider : adjustSliders()) {
        // onSliderValueChanged has two overloads, and qOverload picks the one that takes just the
        // value and finds its slider through sender().
        if (bConnect)
            connect(pSlider, &QSlider::valueChanged, this, qOverload<int>(&CColorBlotra::onSliderValueChanged));
        else
            disconnect(pSlider, &QSlider::valueChanged, this, qOverload<int>(&CColorBlotra::onSliderValueChanged));
    }
}

void CColorBlotra::resetSliders()
{
    // setValue signals only an actual change, and setNumLabel stays connected, so the labels
    // follow. Whether the canvas or the pipelines hear of it depends on what the caller has
    // disconnected.
    diameterSlider->setValue(kDefaultDiameter);
    softnessSlider->setValue(kDefaultSoftness);
    opacitySlider->setValue(kDefaultOpacity);
    for (QSlider* pSlider : adjustSliders())
        pSlider->setValue(0);
}

void CColorBlotra::resetToDefaults()
{
    m_bAdjustOrg = true;
    // Back to the defaults without a single pipeline command.
    connectBrushSliders(false);
    connectAdjustSliders(false);
    resetSliders();
    connectBrushSliders(true);
    connectAdjustSliders(true);
    // The brush slot was disconnected during the reset, so the canvas gets the three defaults here
    // in one call.
    m_pView->setBrush(diameterSlider->value(), softnessSlider->value(), opacitySlider->value());

    basicAdjustTabWidget->setCurrentIndex(0);
    // Checking colorBtn below does not emit idClicked, so the tool has to be passed to the canvas
    // directly.
    m_pView->setBrushType(CColorBlotraViewWidget::BRUSH_COLOR);
    colorBtn->setChecked(true);
    grayscaleBtn->setChecked(false);
    noshowBtn->setChecked(true);
    showBtn->setChecked(false);

    basicAdjustTabWidget->hide();
    FXSwitchWidget->hide();
    basicAdjustPushButton->setChecked(false);
    fxSwitchBtn->setChecked(false);

    // The effect button is not reset to a fixed default: it follows the category the main window
    // currently reports.
    if (m_pMainWindow)
        setFxButton(m_pMainWindow->getEffectCategory());

    tiltShiftStrength2->setChecked(true);
    if (m_pMainWindow)
        m_pMainWindow->setImageModified(false);
    // Matches tiltShiftStrength2, checked above. setChecked does not run onChangeApture, so the
    // number must be kept in step by hand.
    m_iApertureStrength = 50;
}

void CColorBlotra::onReset()
{
    // The canvas was cleared: the brush sliders stay connected, so the canvas gets their defaults.
    connectAdjustSliders(false);
    // Each brush slider that moves causes its own setBrush call, carrying the values all three
    // have at that moment.
    resetSliders();
    connectAdjustSliders(true);
}

void CColorBlotra::setFxButton(int iCategory)
{
    // An id without a button, such as 0, gives null here, and the current choice stays checked.
    if (QAbstractButton* pButton = m_pFxGroup->button(iCategory))
        pButton->setChecked(true);
}

void CColorBlotra::setUndoEnabled(bool b)
{
    undoBtn->setEnabled(b);
}

void CColorBlotra::setRedoEnabled(bool b)
{
    redoBtn->setEnabled(b);
}

void CColorBlotra::getAdjustParams(int* pColorParams, int* pGrayParams) const
{
    // The first block takes the sliders of the colour tab and the second their _2 twins, whichever
    // tab is open. Other slots are left untouched, so the arrays must be large enough for the
    // highest index written here.
    pColorParams[PID_BRIGHTNESS] = brightnessSlider->value();
    pColorParams[PID_CONTRAST] = contrastSlider->value();
    pColorParams[PID_SATURATION] = saturationSlider->value();
    pGrayParams[PID_BRIGHTNESS] = brightnessSlider_2->value();
    pGrayParams[PID_CONTRAST] = contrastSlider_2->value();
    pGrayParams[PID_SATURATION] = saturationSlider_2->value();
    // Shift style and aperture strength exist once for the panel, so both blocks receive the same
    // pair.
    for (int* pBlock : {pColorParams, pGrayParams}) {
        pBlock[SAVE_APERTURE_SHIFT_STYLE] = m_iShiftStyle;
        pBlock[SAVE_APERTURE_STRENGTH] = m_iApertureStrength;
    }
}

void CColorBlotra::sendAdjustments() const
{
    const QList<QSlider*> sliders = adjustSliders();
    // The layer comes from the position in the list and not from m_bAdjustOrg, so both layers are
    // sent whichever tab is open.
    for (int i = 0; i < sliders.size(); ++i) {
        const QSlider* pSlider = sliders.at(i);
        // The first three are the colour layer's; a value at its default needs no command.
        // Not skippable: each of them must arrive.
        if (pSlider->value() != 0)
            layerPipelines()->setApeturePipeline(pSlider->property("algorithm").toInt(), pSlider->value(), i < 3, 1,
                                                 false);
    }
}

// ---------------------------------------------------------------------------------------------
// Brush and display

void CColorBlotra::blotraBtnGrpUpdate(int id)
{
    // Keeps the buttons right for a direct call too. The exclusive group refuses to uncheck its
    // checked button, but checking the new one releases the old, so the order of these lines does
    // not matter.
    colorBtn->setChecked(id == CColorBlotraViewWidget::BRUSH_COLOR);
    grayscaleBtn->setChecked(id == CColorBlotraViewWidget::BRUSH_GRAY);
    panBtn->setChecked(id == CColorBlotraViewWidget::BRUSH_PAN);
    m_pView->setBrushType(id);
}

void CColorBlotra::blotraBrushWgtUpdate()
{
    // setBrush takes the whole brush, so all three sliders are read, whichever one moved.
    m_pView->setBrush(diameterSlider->value(), softnessSlider->value(), opacitySlider->value());
}

void CColorBlotra::onPressedSlider()
{
    m_pView->setBrushPreview(true);
}

void CColorBlotra::onReleaseSlider()
{
    m_pView->setBrushPreview(false);
}

void CColorBlotra::onShow(int id)
{
    noshowBtn->setChecked(id == 1);
    showBtn->setChecked(id == 2);
    m_pView->setShowRed(id == 1);
}

void CColorBlotra::onApplyAuto()
{
    m_pView->applyAuto();
}

void CColorBlotra::onUndo()
{
    // The history is asked after the undo, when the undone step may have become available to redo.
    // This slot and onRedo only ever enable the opposite button; disabling goes through
    // setUndoEnabled and setRedoEnabled.
    m_pView->undo();
    if (m_pView->history().canRedo())
        redoBtn->setEnabled(true);
}

void CColorBlotra::onRedo()
{
    m_pView->redo();
    if (m_pView->history().canUndo())
        undoBtn->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Adjustment sliders

void CColorBlotra::onBasicAdjustTabChangeed(int index)
{
    // Tab 0 holds the colour layer's sliders. Slider changes from here on go to the layer of the
    // tab just opened.
    m_bAdjustOrg = index == 0;
}

void CColorBlotra::onSliderValueChanged(int value)
{
    // sender() is valid only while a signal is being delivered. On a direct call it is null, and
    // the overload below then does nothing.
    onSliderValueChanged(value, sender());
}

void CColorBlotra::onSliderValueChanged(int value, QObject* source)
{
    if (!source)
        return;
    if (m_pMainWindow)
        m_pMainWindow->setImageModified(true);
    // Skippable: while the pipeline renders, only the latest value waits for it.
    layerPipelines()->setApeturePipeline(source->property("algorithm").toInt(), value, m_bAdjustOrg, 1, true);
}

void CColorBlotra::setNumLabel(int num)
{
    // Like the slider slot, this works only when run by a signal, because the slider is found
    // through sender().
    const QSlider* pSlider = qobject_cast<const QSlider*>(sender());
    if (!pSlider)
        return;
    QLabel* pLabel = numLabelOf(pSlider);
    if (!pLabel)
        return;
    const QVariant showMin = pSlider->property("showMin");
    // The constructor sets showMin and showMax together, so testing one is enough.
    if (showMin.isValid()) {
        const double lo = showMin.toInt();
        const double hi = pSlider->property("showMax").toInt();
        const double span = pSlider->maximum() - pSlider->minimum();
        // The diameter slider runs from 20 to 150 but shows 20 to 100: its default of 70 gives 80
        // * 50 / 130 + 20 = 50.8, shown as 50. A slider whose minimum equals its maximum shows lo
        // instead of dividing by 0.
        const double shown = span == 0 ? lo : (hi - lo) * (num - pSlider->minimum()) / span + lo;
        pLabel->setText(QString::number(int(std::trunc(shown))));
    } else if (num > 0) {
        pLabel->setText(QStringLiteral("+%1").arg(num));
    } else {
        // Zero has no sign, and a negative number brings its own.
        pLabel->setText(QString::number(num));
    }
}

bool CColorBlotra::eventFilter(QObject* watched, QEvent* event)
{
    // Disabled sliders and watched objects that are not sliders get the default handling.
    QSlider* pSlider = qobject_cast<QSlider*>(watched);
    if (!pSlider || !pSlider->isEnabled())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const QMouseEvent* pMouse = static_cast<QMouseEvent*>(event);
        if (pMouse->button() != Qt::LeftButton)
            break;
        // A click on the groove far from the handle jumps there.
        const double x = pMouse->position().x();
        const int lo = pSlider->minimum();
        const int hi = pSlider->maximum();
        // A release can lie outside the slider after a drag, so the value is held within the range
        // before the distance is measured.
        const int v = qBound(lo, int(x / pSlider->width() * (hi - lo) + lo), hi);
        if (std::abs(v - pSlider->value()) > pSlider->pageStep()) {
            // setValue emits valueChanged, so a jump reaches the pipelines just as a drag does.
            // Returning true then keeps QSlider from also paging for the same click.
            pSlider->setValue(v);
            return true;
        }
        break;
    }
    case QEvent::Wheel:
        // The panel's own wheel handling ignores it, so the wheel never moves a slider.
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Big switches

void CColorBlotra::showSection(QPushButton* pSwitch, QWidget* pSection, bool bShow)
{
    const std::pair<QPushButton*, QWidget*> sections[] = {{basicAdjustPushButton, basicAdjustTabWidget},
                                                          {fxSwitchBtn, FXSwitchWidget},
                                                          {apertureBtn, apertureWidget},
                                                          {lensBtn, lensWidget}};
    for (const auto& s : sections) {
        // The clicked switch already has its new state, which arrives here as bShow. Unchecking
        // the others emits no clicked signal, so their section slots do not run in turn.
        if (s.first == pSwitch)
            continue;
        s.first->setChecked(false);
        s.second->hide();
    }
    pSection->setVisible(bShow);
}

void CColorBlotra::onbasicAdjust(bool b)
{
    showSection(basicAdjustPushButton, basicAdjustTabWidget, b);
    // The bottom widget goes with the FX section, so opening or closing this one hides it.
    if (m_pMainWindow)
        m_pMainWindow->showBottomWidget(false);
}

void CColorBlotra::onFXSwitch(bool b)
{
    showSection(fxSwitchBtn, FXSwitchWidget, b);
    // The one section slot that passes its state on: the bottom widget appears and disappears
    // together with the FX section.
    if (m_pMainWindow)
        m_pMainWindow->showBottomWidget(b);
}

void CColorBlotra::onAperture(bool b)
{
    showSection(apertureBtn, apertureWidget, b);
    if (m_pMainWindow)
        m_pMainWindow->showBottomWidget(false);
}

void CColorBlotra::onLens(bool b)
{
    showSection(lensBtn, lensWidget, b);
    if (m_pMainWindow)
        m_pMainWindow->showBottomWidget(false);
}

// ---------------------------------------------------------------------------------------------
// FX, aperture and lens

void CColorBlotra::onSwitchFx(int index)
{
    // A click has already checked the button; this covers direct calls. An id outside 1 to 5 finds
    // no button and changes no check mark.
    setFxButton(index);
    if (index >= 0 && index <= 5 && m_pMainWindow)
        m_pMainWindow->onSwitchEffect(index);
}

void CColorBlotra::onResetOrg()
{
    if (m_pMainWindow)
        m_pMainWindow->resetEffect();
}

void CColorBlotra::onChangeApture(int id)
{
    if (QAbstractButton* pButton = m_pApertureGroup->button(id))
        pButton->setChecked(true);
    // Button ids 1 to 4 pick the stored strength, so id 3 gives 70; another id stores 0.
    static const int kStrengths[] = {20, 50, 70, 100};
    m_iApertureStrength = (id >= 1 && id <= 4) ? kStrengths[id - 1] : 0;
    // The canvas receives the button id, while getAdjustParams writes the strength looked up
    // above.
    m_pView->setApertureStrength(id);
}

void CColorBlotra::onChangeShiftStyle(int index)
{
    if (QAbstractButton* pButton = m_pShiftStyleGroup->button(index))
        pButton->setChecked(true);
    // Kept here for the save blocks and passed to the canvas as well, so the two stay in step.
    m_iShiftStyle = index;
    m_pView->setShiftStyle(index);
}

// ---------------------------------------------------------------------------------------------
// Slots that no control reaches

void CColorBlotra::clear()
{
    if (m_pMainWindow)
        m_pMainWindow->clearCurrentEffect();
    m_pView->clear();
}

void CColorBlotra::onInsurt(bool b)
{
    m_pView->setColorOnTop(b);
}

void CColorBlotra::onShowRed(bool b)
{
    m_pView->setShowRed(b);
}

void CColorBlotra::onShowFx(bool b)
{
    m_pView->showBottomWidget(b);
}

void CColorBlotra::onWaitValueChanged(QObject* obj)
{
    // The slider is passed on explicitly because sender() need not be the slider when this
    // overload runs. A null object or another kind of object is ignored.
    if (QSlider* pSlider = qobject_cast<QSlider*>(obj))
        onSliderValueChanged(pSlider->value(), pSlider);
}

void CColorBlotra::onWaitValueChanged()
{
    QSlider* pSlider = qobject_cast<QSlider*>(sender());
    if (!pSlider)
        return;
    // The last value sent is kept on the slider itself, so repeats are dropped: 10, 10, 12 sends
    // 10 and 12. On the first call the property is not yet valid, so that value goes out even when
    // it is 0.
    const QVariant previous = pSlider->property("prevalue");
    if (previous.isValid() && previous.toInt() == pSlider->value())
        return;
    pSlider->setProperty("prevalue", pSlider->value());
    onSliderValueChanged(pSlider->value(), pSlider);
}
