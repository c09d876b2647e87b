#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// Smoothing and sharpening ("Algorithm_SmoonthSharp"). Amount -100..100 (clipped): above 0
// an unsharp mask of the luminance (100 adds 1.5 times the detail), below 0 a mix towards
// the blurred picture (-100 is the blur itself); 0 unchanged. Radius: the blur's sigma in
// pixels of a 900-pixel short side (scaled with the picture), 0..100, 0 unchanged.
// Threshold 0..255: detail weaker than this many levels is not sharpened (it fades in over
// the next few levels), so flat areas keep their grain.
class CAlgorithmSmoothAndSharp : public CImageStage
{
public:
    explicit CAlgorithmSmoothAndSharp(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmSmoothAndSharp"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setAmountValue(int iValue)
    {
        recordCall("setAmountValue", iValue);
        m_iAmount = qBound(-100, iValue, 100);
    }
    void setRadiusValue(double dValue)
    {
        recordCall("setRadiusValue", dValue);
        m_dRadius = qBound(0.0, dValue, 100.0);
    }
    void setThresholdValue(int iValue)
    {
        recordCall("setThresholdValue", iValue);
        m_iThreshold = qBound(0, iValue, 255);
    }
    int getAmountValue() const { return m_iAmount; }
    double getRadiusValue() const { return m_dRadius; }
    int getThresholdValue() const { return m_iThreshold; }

    static cv::Mat apply(const cv::Mat& bgr, int iAmount, double dRadius, int iThreshold);

protected:
    int process(QString& sMsg) override;

private:
    int m_iAmount = 0;
    double m_dRadius = 0.0;
    int m_iThreshold = 0;
};

} // namespace Kelm
