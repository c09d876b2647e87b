#pragma once

class QEvent;
class QSlider;

// The zoom slider's own mouse rules, applied by the window's event filter: a press or
// release farther than a page step from the handle jumps to the pressed value (nearer, the
// slider pages as usual), and the wheel never moves it.
namespace ZoomSlider {

// Range 1 to 200 percent, page step a tenth of it, at 100.
void configure(QSlider& slider);

// The value under x (slider coordinates): min + x / width x (max - min), truncated toward
// zero; not limited to the range.
int valueAt(const QSlider& slider, double x);

struct SOutcome
{
    bool bConsumed = false;
    // A release: the active view places its picture from its centre at the new zoom.
    bool bUpdateOffset = false;
};

// What the filter does with an event for the enabled slider (the caller checks both).
SOutcome filter(QSlider& slider, QEvent* pEvent);

} // namespace ZoomSlider
