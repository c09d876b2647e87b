#pragma once
// What several benchmarks share: a main window that takes every call back and does nothing,
// and the median of a run's times.

#include "common/IMainWindow.h"

#include <algorithm>
#include <vector>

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

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
