#pragma once

#include "kelm/objects/CImageStage.h"

namespace Kelm {

// The save step of a pipeline ("Algorithm_Save"): writes its input picture to the save path
// in the format the path's suffix names (ImageWriter.h: JPEG, BMP, PNG, TIFF, Radiance HDR,
// OpenEXR), under a temporary name that replaces the target only when the file is complete. A
// failure is the run's failure: a negative EImageWriteCode and a sentence naming the file. An
// output entity, when one is wired, gets the picture that was written. Disabled, it writes
// nothing.
// The quality type is the JPEG quality (1..100; anything else the default); the 16-bit TIFF
// switch writes TIFF with 16 bits per channel. A radiance file (.hdr, .exr) is written from the
// floating-point picture of the entity that the pipeline file names with "hdr=" when that
// holds one (the merge's radiance, before tone mapping, adjustments and geometry, as a merged
// exposure is kept); otherwise from the input, by the light of its levels.
class CAlgorithmSave : public CImageStage
{
public:
    explicit CAlgorithmSave(const QString& sName);
    QString getClassName() const override { return QStringLiteral("CAlgorithmSave"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setSaveImagePath(const QString& sPath)
    {
        recordCall("setSaveImagePath", sPath);
        m_sPath = sPath;
    }
    QString getSaveImagePath() const { return m_sPath; }
    void setQualityType(int iQuality)
    {
        recordCall("setQualityType", iQuality);
        m_iQuality = iQuality;
    }
    int getQualityType() const { return m_iQuality; }
    void setIsTif16(bool b16)
    {
        recordCall("setIsTif16", b16);
        m_bTif16 = b16;
    }
    bool isTif16() const { return m_bTif16; }
    void setRadianceEntity(CImageEntity* pEntity) { m_pRadiance = pEntity; }

protected:
    int process(QString& sMsg) override;

private:
    QString m_sPath;
    int m_iQuality = 0;
    bool m_bTif16 = false;
    CImageEntity* m_pRadiance = nullptr;
};

} // namespace Kelm
