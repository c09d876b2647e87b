#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// Chromatic aberration ("Algorithm_Aberration"): red and blue values -100..100 (clipped), 0
// unchanged. A lens that magnifies red (or blue) a little more than green leaves coloured
// fringes that grow towards the edges; the value scales that channel about the picture's
// centre against green, by up to 0.3 % at +-100 (about 3 pixels at the corners of a
// 2000 x 900 picture, and the same share of any other size). Positive enlarges the channel,
// negative shrinks it: a red fringe on the outer side of edges is taken away by a negative
// red value.
class CAlgorithmAberration : public CImageStage
{
public:
    explicit CAlgorithmAberration(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmAberration"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setRedValue(int iValue)
    {
        recordCall("setRedValue", iValue);
        m_iRed = qBound(-100, iValue, 100);
    }
    void setBlueValue(int iValue)
    {
        recordCall("setBlueValue", iValue);
        m_iBlue = qBound(-100, iValue, 100);
    }
    int getRedValue() const { return m_iRed; }
    int getBlueValue() const { return m_iBlue; }

    static cv::Mat apply(const cv::Mat& bgr, int iRed, int iBlue);

protected:
    int process(QString& sMsg) override;

private:
    int m_iRed = 0;
    int m_iBlue = 0;
};

} // namespace Kelm
