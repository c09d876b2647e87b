#pragma once

#include "kelm/objects/CImageStage.h"

#include <vector>

namespace Kelm {

// Merging bracketed exposures ("AlgorithmMerge"): every picture of the input entity is one
// exposure of the same scene, in any order. The merged picture goes to the output entity:
//  - by default an 8-bit picture fused by OpenCV's exposure fusion (Mertens), which keeps
//    the detail of the dark parts from the bright exposures and of the bright parts from the
//    dark ones;
//  - with the HDR output switch (setIsSaveHDR, for saving a radiance file) a floating-point
//    radiance picture by OpenCV's Debevec merge, in the light of the middle exposure (1.0 is
//    white there); the exposures' relative times are measured from the pictures themselves
//    and the sRGB curve stands for the camera's response.
// Alignment (setAlignment) shifts every exposure onto the middle one by OpenCV's median
// threshold bitmaps (AlignMTB), the edges filled from the picture's border. Ghost removal
// (setAntiGhost) finds where an exposure shows something else than the middle one would at
// its brightness (a moving person, branches) and puts the middle one's content there, so the
// merge shows each thing once. A single picture is handed on (as radiance with HDR output).
// Exposures of different sizes fail the run.
class CAlgorithmMerge : public CImageStage
{
public:
    struct SOptions {
        bool bAlign = false;
        bool bAntiGhost = false;
        bool bHDR = false;
    };

    explicit CAlgorithmMerge(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmMerge"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setAlignment(bool bAlign)
    {
        recordCall("setAlignment", bAlign);
        m_options.bAlign = bAlign;
    }
    void setAntiGhost(bool bAntiGhost)
    {
        recordCall("setAntiGhost", bAntiGhost);
        m_options.bAntiGhost = bAntiGhost;
    }
    void setIsSaveHDR(bool bHDR)
    {
        recordCall("setIsSaveHDR", bHDR);
        m_options.bHDR = bHDR;
    }
    bool getAlignment() const { return m_options.bAlign; }
    bool getAntiGhost() const { return m_options.bAntiGhost; }
    bool isSaveHDR() const { return m_options.bHDR; }

    // The merge of 8-bit BGR exposures of one size (CV_8UC3, or CV_32FC3 with HDR output).
    static cv::Mat merge(const std::vector<cv::Mat>& exposures, const SOptions& options);
    // The light of b relative to a (b's exposure time over a's), measured on the pixels that
    // are well exposed in both; 0 when too few are.
    static double relativeExposure(const cv::Mat& a, const cv::Mat& b);

protected:
    int process(QString& sMsg) override;

private:
    SOptions m_options;
    std::vector<cv::Mat> m_keptInputs;
    cv::Mat m_keptOutput;
    quint64 m_uKeptKey = 0;
};

} // namespace Kelm
