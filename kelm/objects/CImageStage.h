#pragma once

#include "kelm/CBaseObject.h"

#include <opencv2/core.hpp>

#include <functional>

namespace Kelm {

class CImageEntity;

// Base of the picture stages: reads image 0 of the input entity as 8-bit BGR, stores a new
// picture in the output entity, and remembers its last result so that a chain run over an
// unchanged input with unchanged settings costs nothing.
class CImageStage : public CBaseObject
{
public:
    explicit CImageStage(const QString& sName);

    // A picture as CV_8UC3: grey and four-channel pictures are converted, 16-bit ones keep
    // their high byte, floating-point ones (0..1) are clipped. Empty stays empty.
    static cv::Mat asBgr8(const cv::Mat& image);

protected:
    // The entity that a setting names (sKey=sValue), declared above in the pipeline file; null
    // with the reason in sError when there is none of that name.
    CImageEntity* declaredEntity(const QString& sKey, const QString& sValue, QString& sError) const;
    // Image 0 of the input entity as CV_8UC3 (asBgr8); empty when there is none.
    cv::Mat readInput() const;
    // Stores the picture as image 0 of the output entity (an empty one clears it).
    void writeOutput(const cv::Mat& image);

    // True when the output entity holds (or has just been given back) the result made from
    // this very input picture under these settings.
    bool reuseResult(const cv::Mat& input, quint64 uSettings);
    void keepResult(const cv::Mat& input, quint64 uSettings, const cv::Mat& output);
    void forgetResult();
    // The usual run: hands the input on when bUnchanged, else stores render(input), reusing
    // the result kept for this input and these settings. Returns 0.
    int renderInput(quint64 uSettings, bool bUnchanged, const std::function<cv::Mat(const cv::Mat&)>& render);

private:
    cv::Mat m_keptInput;
    cv::Mat m_keptOutput;
    quint64 m_uKeptSettings = 0;
};

// Mixes a value into a settings key (for reuseResult).
quint64 mixSettings(quint64 uKey, qint64 iValue);

} // namespace Kelm
