#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// Automatic enhancement ("Algorithm_ImageEnhance"): 0..100 (clipped) is how much of the
// enhanced picture is used; 0 and below (-1 is the engine client's "off") unchanged. The
// enhanced picture: local contrast of the luminance by OpenCV's CLAHE (8 x 8 tiles, so it
// scales with the picture), its levels stretched between the 0.5 % and 99.5 % points (by at
// most 1.6 times), a colour cast taken half away (grey-world, at most 8 levels) and the
// colour made 15 % richer.
class CAlgorithmImageEnhance : public CImageStage
{
public:
    explicit CAlgorithmImageEnhance(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmImageEnhance"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setValue(int iValue)
    {
        recordCall("setValue", iValue);
        m_iValue = qBound(-1, iValue, 100);
    }
    int getValue() const { return m_iValue; }

    static cv::Mat apply(const cv::Mat& bgr, int iValue);

protected:
    int process(QString& sMsg) override;

private:
    int m_iValue = -1;
};

} // namespace Kelm
