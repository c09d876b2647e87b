#pragma once

#include "kelm/CBaseObject.h"

#include <QMutex>
#include <QString>

#include <atomic>

namespace Kelm {

// Reads a picture file into the pipeline ("ImageImporter", "ImageImporterIcon").
// Full mode (read preview off): the picture, reduced to fit the screen size when the
// adjust-target-size flag is on and the load-full tag off, goes to the input entity (when one
// is wired) and to the output entity. Icon mode (read preview on): a thumbnail that fits the target size, from an
// embedded preview or a reduced decode where the format offers one, goes to the output
// entity. Both report the file's own (upright) size. Failures give a negative code of
// EDecodeCode (ImageDecoder.h) and a message that says what is wrong with the file.
// An importer that was never given a source path does nothing, so two importers may share
// one pipeline and either may be started.
class CImageImporter : public CBaseObject
{
public:
    explicit CImageImporter(const QString& sName);

    QString getClassName() const override { return QStringLiteral("CImageImporter"); }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    void setTargetWidth(int iWidth)
    {
        recordCall("setTargetWidth", iWidth);
        m_iTargetWidth = iWidth;
    }
    void setTargetHeight(int iHeight)
    {
        recordCall("setTargetHeight", iHeight);
        m_iTargetHeight = iHeight;
    }
    void setAdjustTargetSize(bool bAdjust)
    {
        recordCall("setAdjustTargetSize", bAdjust);
        m_bAdjustTargetSize = bAdjust;
    }
    void setReadPreview(bool bPreview)
    {
        recordCall("setReadPreview", bPreview);
        m_bReadPreview = bPreview;
    }
    // Also re-arms the importer: a cancel from an earlier run is forgotten.
    void setSourceImagePath(const QString& sPath);
    void setAlignment(bool bAlignment)
    {
        recordCall("setAlignment", bAlignment);
        m_bAlignment = bAlignment;
    }
    void setColorSpace(int iColorSpace)
    {
        recordCall("setColorSpace", iColorSpace);
        m_iColorSpace = iColorSpace;
    }
    void setIntent(int iIntent)
    {
        recordCall("setIntent", iIntent);
        m_iIntent = iIntent;
    }
    void setSkip(int iSkip)
    {
        recordCall("setSkip", iSkip);
        m_iSkip = iSkip;
    }
    void setScreenWidth(int iWidth)
    {
        recordCall("setScreenWidth", iWidth);
        m_iScreenWidth = iWidth;
    }
    void setScreenHeight(int iHeight)
    {
        recordCall("setScreenHeight", iHeight);
        m_iScreenHeight = iHeight;
    }
    void setLoadFullTag(bool bFull)
    {
        recordCall("setLoadFullTag", bFull);
        m_bLoadFullTag = bFull;
    }

    int getTargetWidth() const { return m_iTargetWidth; }
    int getTargetHeight() const { return m_iTargetHeight; }
    bool getAdjustTargetSize() const { return m_bAdjustTargetSize; }
    bool getReadPreview() const { return m_bReadPreview; }
    QString getSourceImagePath() const { return m_sPath; }
    bool getAlignment() const { return m_bAlignment; }
    int getColorSpace() const { return m_iColorSpace; }
    int getIntent() const { return m_iIntent; }
    int getSkip() const { return m_iSkip; }
    int getScreenWidth() const { return m_iScreenWidth; }
    int getScreenHeight() const { return m_iScreenHeight; }
    bool getLoadFullTag() const { return m_bLoadFullTag; }

    // The size of the file's picture, known after a successful run (0 before).
    int getSourceWidth() const { return m_iSourceWidth.load(); }
    int getSourceHeight() const { return m_iSourceHeight.load(); }

    // Safe from any thread while a run is in progress: the run ends soon with
    // DECODE_CANCELLED. A cancel before the run starts cancels that run.
    void cancelImporter() { m_bCancel.store(true); }
    bool isCancelled() const { return m_bCancel.load(); }

protected:
    int process(QString& sMsg) override;

private:
    int m_iTargetWidth = 0;
    int m_iTargetHeight = 0;
    bool m_bAdjustTargetSize = true;
    bool m_bReadPreview = false;
    QString m_sPath;
    bool m_bArmed = false;
    bool m_bAlignment = false;
    int m_iColorSpace = 0;
    int m_iIntent = 0;
    int m_iSkip = 1;
    int m_iScreenWidth = 0;
    int m_iScreenHeight = 0;
    bool m_bLoadFullTag = false;
    std::atomic<int> m_iSourceWidth { 0 };
    std::atomic<int> m_iSourceHeight { 0 };
    std::atomic<bool> m_bCancel { false };
};

} // namespace Kelm
