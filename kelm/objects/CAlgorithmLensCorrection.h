#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// Lens vignetting ("Algorithm_LensCorrection"): amount -100..100 (clipped), 0 unchanged;
// midpoint 0..100 (clipped). The light is scaled along the distance from the centre (a
// circle, the corners at distance 1): from the midpoint's distance (0: the centre, 100:
// nine tenths of the way to the corners) it rises smoothly to its full share at the corners,
// where +100 brightens by 60 % (taking a lens's dark corners away) and -100 darkens by 60 %.
class CAlgorithmLensCorrection : public CImageStage
{
public:
    explicit CAlgorithmLensCorrection(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmLensCorrection"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setAmountValue(int iValue)
    {
        recordCall("setAmountValue", iValue);
        m_iAmount = qBound(-100, iValue, 100);
    }
    void setMidpointValue(int iValue)
    {
        recordCall("setMidpointValue", iValue);
        m_iMidpoint = qBound(0, iValue, 100);
    }
    int getAmountValue() const { return m_iAmount; }
    int getMidpointValue() const { return m_iMidpoint; }

    static cv::Mat apply(const cv::Mat& bgr, int iAmount, int iMidpoint);

protected:
    int process(QString& sMsg) override;

private:
    int m_iAmount = 0;
    int m_iMidpoint = 50;
};

} // namespace Kelm
