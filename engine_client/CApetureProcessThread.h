#pragma once

#include "engine_client/CAlgorithmPipelineThread.h"

#include <opencv2/core.hpp>

namespace Kelm {

class CImageEntity;

// The pipeline of one layer of the selective-colour canvas ("apetureprocess.cfg"): FX
// effect, frame, brightness, contrast, saturation and colour balance. One thread renders
// the colour layer, another the grey layer; each render is reported with `finished` and
// lands in the output entity that setParam gives.
class CApetureProcessThread final : public CAlgorithmPipelineThread
{
    Q_OBJECT
public:
    explicit CApetureProcessThread(QObject* pParent);
    ~CApetureProcessThread() override;

    // Engine set-up; the instance's "OutputImageEntity" shares pOutput. Always true.
    bool setParam(CImageEntity* pOutput);
    // A new input picture (CV_8UC3 BGR), rendered from the effect on and reported with the
    // current id (-1). Called on the user-interface thread; waits while a command renders,
    // so it never overlaps the thread's own work. The picture is taken as it is: the
    // caller must not write into it afterwards.
    void setSourceImage(const cv::Mat& image);

protected:
    void releaseObjects() override;
};

} // namespace Kelm
