#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// Tone mapping ("AlgorithmToneMapping"): a radiance picture (floating point, from the merge)
// or an 8-bit picture made into an 8-bit picture by one of OpenCV's operators, chosen by type:
//  0 LTB, local tone balance: Reinhard's operator; local lighting 0..100 is its light
//    adaptation (0 global, 100 per pixel).
//  1 LTE, local tone enhancement: Mantiuk's contrast-domain operator; fill light 0..100
//    lifts the shadows of the result.
//  2 FTC, filmic tone compression: Drago's logarithmic operator.
// Any other type counts as 0. The type's strength (0..100, clipped) is how far the result
// goes from the plain mapping towards the operator's: for an 8-bit picture the plain mapping
// is the picture itself, so strength 0 changes nothing; for a radiance picture it is its
// light scaled so that its brightest half percent is white.
// The operator runs on a copy of at most 192 pixels on the long side; what it does to the
// light there (a smooth gain) is carried to the full picture, whose own detail is kept. So
// the look depends on the picture's content, not its size.
class CAlgorithmToneMapping : public CImageStage
{
public:
    enum EType { TYPE_LTB = 0, TYPE_LTE = 1, TYPE_FTC = 2 };
    struct SSettings {
        int iType = TYPE_LTB;
        int iLTBStrength = 0;
        int iLTBLocalLighting = 0;
        int iLTEStrength = 0;
        int iLTEFillLight = 0;
        int iFTCStrength = 0;
        // The strength of the type chosen.
        int strength() const;
        // The settings of six tone values by pipeline id (type, LTB strength, LTB local
        // lighting, LTE strength, LTE fill light, FTC strength), as the engine client keeps them.
        static SSettings ofToneValues(const int* pValues);
    };

    explicit CAlgorithmToneMapping(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmToneMapping"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    // The file the picture came from; failures name it.
    void setSourceFileName(const QString& sPath)
    {
        recordCall("setSourceFileName", sPath);
        m_sSourceFile = sPath;
    }
    QString getSourceFileName() const { return m_sSourceFile; }
    void setTMOType(int iType)
    {
        recordCall("setTMOType", iType);
        m_settings.iType = iType;
    }
    void setLTBStrengthValue(int iValue)
    {
        recordCall("setLTBStrengthValue", iValue);
        m_settings.iLTBStrength = qBound(0, iValue, 100);
    }
    void setLTBLocalLightingValue(int iValue)
    {
        recordCall("setLTBLocalLightingValue", iValue);
        m_settings.iLTBLocalLighting = qBound(0, iValue, 100);
    }
    void setLTEStrengthValue(int iValue)
    {
        recordCall("setLTEStrengthValue", iValue);
        m_settings.iLTEStrength = qBound(0, iValue, 100);
    }
    void setLTEFillLightValue(int iValue)
    {
        recordCall("setLTEFillLightValue", iValue);
        m_settings.iLTEFillLight = qBound(0, iValue, 100);
    }
    void setFTCStrengthValue(int iValue)
    {
        recordCall("setFTCStrengthValue", iValue);
        m_settings.iFTCStrength = qBound(0, iValue, 100);
    }
    const SSettings& getSettings() const { return m_settings; }

    // An 8-bit BGR picture of a CV_8UC3 or CV_32FC3 picture; the input itself when it is 8-bit
    // and the strength is 0.
    static cv::Mat apply(const cv::Mat& picture, const SSettings& settings);

protected:
    int process(QString& sMsg) override;

private:
    QString m_sSourceFile;
    SSettings m_settings;
};

} // namespace Kelm
