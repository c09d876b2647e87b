#pragma once

#include "kelm/objects/CImageStage.h"

#include <array>
#include <vector>

namespace Kelm {

// The tone and colour changes of one or more adjustment stages, applied in order in one
// pass over the picture. Brightness, contrast, saturation and channel gains are worked out in
// 16-bit fixed point on vectors; a general curve (looks only) makes the pass per pixel.
// Channels in BGR order.
struct SAdjustOps {
    using Curve = std::array<std::array<uchar, 256>, 3>;
    enum EKind { CURVE, BRIGHTNESS, CONTRAST, SATURATION, GAINS };
    struct SOp {
        EKind kind;
        int a[3];      // the fixed-point parameters of the kind
        Curve curve;   // CURVE only
    };

    // Lifts (positive) or lowers the mid-tones along x + a x (255 - x) / 255, a in -1..1;
    // black and white stay.
    void addBrightness(double dLift);
    // Spreads the tones around 128 by the gain (1 unchanged, 0 flat grey).
    void addContrast(double dGain);
    // Saturation factor (1.0 unchanged, 0 grey).
    void addSaturation(double dFactor);
    // Per-channel gains (blue, green, red; 1.0 unchanged).
    void addGains(double dBlue, double dGreen, double dRed);
    // A per-channel curve.
    void addCurve(const Curve& curve);

    bool isIdentity() const { return ops.empty(); }
    cv::Mat apply(const cv::Mat& bgr) const;

    std::vector<SOp> ops;
};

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
