#pragma once

#include "kelm/objects/CImageStage.h"

#include <vector>

namespace Kelm {

// The vignette of the picture ("AlgorithmGlobal_Vignet"), by index; 0 or an index outside the
// list hands the picture on unchanged. Every vignette follows the picture's shape (or a
// circle) and scales with it. The list, for the contact sheet and the documentation:
//  1 Soft: the edges darkened by a third, from far out.
//  2 Deep: the edges darkened by two thirds, from nearer the centre.
//  3 Round: a circular darkening, as an old lens gives.
//  4 Pinhole: almost black corners with a quick falloff.
//  5 White: the edges faded towards white, for portraits on light ground.
//  6 Warm: the edges darkened towards a warm brown.
//  7 Blur: the edges blurred and slightly darkened, the centre sharp.
//  8 Spotlight: a bright oval in the middle, everything around it darkened.
class CAlgorithmGlobalVignet : public CImageStage
{
public:
    struct SVignetInfo {
        int iIndex;
        const char* pName;
    };
    static const std::vector<SVignetInfo>& vignets();
    static bool hasVignet(int iIndex);
    // The picture with vignette iIndex; the input itself for index 0 or an unknown one.
    static cv::Mat apply(int iIndex, const cv::Mat& bgr);

    explicit CAlgorithmGlobalVignet(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmGlobalVignet"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setIndex(int iIndex)
    {
        recordCall("setIndex", iIndex);
        m_iIndex = iIndex;
    }
    int getIndex() const { return m_iIndex; }

protected:
    int process(QString& sMsg) override;

private:
    int m_iIndex = 0;
};

} // namespace Kelm
