#pragma once

#include "CImageStage.h"

#include <array>

namespace Kelm {

// The tone and colour changes of one or more adjustment stages, as one pass: a per-channel
// curve, a saturation factor, then a second per-channel curve. Channels in BGR order.
struct SAdjustOps {
    SAdjustOps();
    using Curve = std::array<std::array<uchar, 256>, 3>;
    Curve pre;
    int iSaturation = 256; // 256: unchanged
    Curve post;
    bool bPre = false;
    bool bPost = false;

    // Adds a per-channel curve after everything added so far.
    void addCurve(const Curve& curve);
    // Adds a saturation factor (1.0 unchanged, 0 grey).
    void addSaturation(double dFactor);
    bool isIdentity() const { return !bPre && !bPost && iSaturation == 256; }
    cv::Mat apply(const cv::Mat& bgr) const;
};

// A curve of three identical channels from f (0..255 -> 0..255, rounded and clipped).
template <typename F>
SAdjustOps::Curve makeCurve(F f)
{
    SAdjustOps::Curve curve;
    for (int i = 0; i < 256; ++i) {
        const double d = f(double(i));
        const uchar u = cv::saturate_cast<uchar>(d);
        curve[0][size_t(i)] = curve[1][size_t(i)] = curve[2][size_t(i)] = u;
    }
    return curve;
}

// A stage of tone or colour adjustment (brightness, contrast, saturation, colour balance).
// Adjustment stages that follow each other in the pipeline with the same input and output
// entities form one group that is applied in a single pass over the picture, in file order:
// running any of them renders the whole group, and the others of the group then find the
// result made. A disabled member counts as unchanged.
class CAdjustStage : public CImageStage
{
public:
    explicit CAdjustStage(const QString& sName);

    // This stage's change, added to ops.
    virtual void addTo(SAdjustOps& ops) const = 0;
    // Its settings, mixed into a key.
    virtual quint64 settingsKey(quint64 uKey) const = 0;

protected:
    int process(QString& sMsg) override;
    // Disabled, the stage still renders its group (counting itself as unchanged).
    int passThrough(QString& sMsg) override { return process(sMsg); }
};

} // namespace Kelm
