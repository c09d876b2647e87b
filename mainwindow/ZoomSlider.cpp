/*
 * Turns mouse events on the zoom slider into jumps of its value and reports through SOutcome
 * whether the event is used up and whether the view's offset must follow. Nothing is remembered
 * between events: the slider's own value and page step decide each case.
 */
#include "mainwindow/ZoomSlider.h"

#include <QMouseEvent>
#include <QSlider>

#include <algorithm>
#include <cstdlib>

namespace ZoomSlider {

void configure(QSlider& slider)
{
    slider.setEnabled(false);
    slider.setRange(1, 200);
    slider.setPageStep((slider.maximum() - slider.minimum()) / 10);
    slider.setFixedSize(160, 22);
    slider.setValue(100);
}

int valueAt(const QSlider& slider, double x)
{
    // With a width of 0 the division would give infinity or NaN, which has no defined conversion
    // to int.
    const int iWidth = std::max(1, slider.width());
    return int(slider.minimum() + x / iWidth * (slider.maximum() - slider.minimum()));
}

SOutcome filter(QSlider& slider, QEvent* pEvent)
{
    SOutcome outcome;
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() != Qt::LeftButton)
            break;
        const int v = valueAt(slider, pMouse->position().x());
        // The page step is 199 / 10 = 19, so from 100 a press at 119 stays with the slider and 120
        // jumps.
        if (std::abs(v - slider.value()) > slider.pageStep()) {
            slider.setValue(v);
            outcome.bConsumed = true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() != Qt::LeftButton)
            break;
        // A drag can end outside the slider, so the value is limited before the distance is
        // measured.
        const int v = std::clamp(valueAt(slider, pMouse->position().x()), slider.minimum(), slider.maximum());
        if (std::abs(v - slider.value()) > slider.pageStep()) {
            slider.setValue(v);
            outcome.bConsumed = true;
        }
        outcome.bUpdateOffset = true;
        break;
    }
    case QEvent::Wheel:
        // The window's own wheel handling does nothing with it.
        outcome.bConsumed = true;
        break;
    default:
        break;
    }
    return outcome;
}

} // namespace ZoomSlider
