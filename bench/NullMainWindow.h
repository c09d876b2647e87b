#pragma once
// A main window for the benchmarks that drive a view or panel alone: every call back is
// dropped.

#include "common/IMainWindow.h"

class NullMainWindow : public IMainWindow
{
public:
    void setZoomSliderValue(double) override {}
    void setUndoEnabled(bool) override {}
    void setRedoEnabled(bool) override {}
    void setImageModified(bool) override {}
    void showBottomWidget(bool) override {}
    void onSwitchEffect(int) override {}
    void resetEffect() override {}
    void clearCurrentEffect() override {}
    int getEffectCategory() const override { return 1; }
};
