#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// Shadows and highlights ("AlgorithmGlobal_LightDark"): dark and light values -100..100
// (clipped), 0 unchanged. Positive brightens the dark (resp. light) regions of the picture,
// negative darkens them (a negative light value recovers bright skies). Regions are told by
// a wide blur of the luminance (about 30 pixels on a 900-pixel short side, scaled with the
// picture), so a dark area is lifted as a whole and local contrast stays. The change is
// added to the three channels alike.
class CAlgorithmLightDark : public CImageStage
{
public:
    explicit CAlgorithmLightDark(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmLightDark"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setDarkValue(int iValue)
    {
        recordCall("setDarkValue", iValue);
        m_iDark = qBound(-100, iValue, 100);
    }
    void setLightValue(int iValue)
    {
        recordCall("setLightValue", iValue);
        m_iLight = qBound(-100, iValue, 100);
    }
    int getDarkValue() const { return m_iDark; }
    int getLightValue() const { return m_iLight; }

    // The picture with these values; the input itself when both are 0.
    static cv::Mat apply(const cv::Mat& bgr, int iDark, int iLight);

protected:
    int process(QString& sMsg) override;

private:
    int m_iDark = 0;
    int m_iLight = 0;
};

} // namespace Kelm
