#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// Noise reduction ("Algorithm_Noise"): 0..100 (clipped), 0 unchanged. The luminance goes
// through OpenCV's non-local-means denoising (its filter strength rising from 2 to 16 levels),
// the colour (chroma) is smoothed at half size, where colour noise lives; edges of the
// luminance stay sharp.
class CAlgorithmNoise : public CImageStage
{
public:
    explicit CAlgorithmNoise(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmNoise"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setValue(int iValue)
    {
        recordCall("setValue", iValue);
        m_iValue = qBound(0, iValue, 100);
    }
    int getValue() const { return m_iValue; }

    static cv::Mat apply(const cv::Mat& bgr, int iValue);

protected:
    int process(QString& sMsg) override;

private:
    int m_iValue = 0;
};

} // namespace Kelm
