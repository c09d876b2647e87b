#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

class CImageEntity;

// Blend with the original ("AlgorithmImage_Blend"): 0..100 (clipped) is the share of the
// original picture mixed into the result (100: the original); 0 and below (-1 is "not set")
// unchanged. The original is the middle picture of the entity the pipeline file names with
// "blend=" (the middle exposure of a bracket), scaled to the result's size; without one the
// result is handed on.
class CAlgorithmImageBlend : public CImageStage
{
public:
    explicit CAlgorithmImageBlend(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmImageBlend"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setValue(int iValue)
    {
        recordCall("setValue", iValue);
        m_iValue = qBound(-1, iValue, 100);
    }
    int getValue() const { return m_iValue; }
    void setBlendEntity(CImageEntity* pEntity) { m_pBlend = pEntity; }

protected:
    int process(QString& sMsg) override;

private:
    int m_iValue = -1;
    CImageEntity* m_pBlend = nullptr;
    // The original of the last render, held so that its address stays its own while the
    // result made from it is kept.
    cv::Mat m_original;
};

} // namespace Kelm
