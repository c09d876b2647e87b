#pragma once

#include <atomic>

#include "engine_client/CEngineJob.h"

namespace Kelm {

class CImageEntity;
class CImageImporter;

// Decodes one picture file through the engine's importer ("import.cfg") in a thread of its
// own. Full mode: the picture to edit, scaled by the engine to the screen size, into the
// entities it shares with the client. Icon mode: a thumbnail for the strip. On success the
// report's message is "<width>,<height>", the file's own size.
class CImportThread final : public CEngineJob
{
    Q_OBJECT
public:
    explicit CImportThread(QObject* pParent);
    ~CImportThread() override;

    // pInput may be null; iWidth/iHeight are the thumbnail's target size in icon mode and
    // the screen size in full mode. Alignment, colour space, intent, skip and the load-full
    // tag are used in full mode only. Always true.
    bool setParam(const QString& sPath, CImageEntity* pInput, CImageEntity* pOutput, bool bIcon, bool bAlignment,
                  int iColorSpace, int iIntent, int iSkip, int iWidth, int iHeight, int iCmdId, bool bLoadFullTag);
    // Asks the running full-mode importer to stop; safe while run() works. The job still reports.
    void cancelImport();

    bool isIconMode() const { return m_bIcon; }
    // The file's own size after a successful full import (0 before). Read after the report.
    int getSourceWidth();
    int getSourceHeight();

protected:
    int runJob(QString& sMsg) override;
    // Thumbnail jobs forward nothing; full imports every channel but 0.
    bool forwardsLogLine(int channel) const override;
    void releaseObjects() override;

private:
    bool m_bIcon = false;
    QString m_sSetupError;
    // Read by a cancel from the user-interface thread while the job thread lets it go.
    std::atomic<CImageImporter*> m_pImporter { nullptr };
    int m_iSourceWidth = 0;
    int m_iSourceHeight = 0;
};

} // namespace Kelm
