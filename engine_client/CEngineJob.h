#pragma once

#include "engine_client/CEngineWorker.h"

namespace Kelm {

// A one-shot job: created per request, configured once by its setParam before start(),
// run once, reporting once with `finished` (code, message, the request's command id);
// the engine client deletes it after the report.
//
// A job class supplies setParam (engine set-up first, then its own settings, which it
// copies: the caller may drop its data at once) and runJob, which runs with the job mutex
// held; whatever runJob leaves for the client to read after the report is read under
// that mutex too.
class CEngineJob : public CEngineWorker
{
    Q_OBJECT
public:
    CEngineJob(const QString& sConfigFile, QObject* pParent);
    ~CEngineJob() override;

    // The command id of the request (-1 before setParam and after release).
    int getCmdId() const { return getLogCmdId(); }

protected:
    // The job's work; gives the code (negative: failure) and fills the message.
    virtual int runJob(QString& sMsg) = 0;
    // Runs the loaded pipeline from pStart; the code and message are pStart's last error.
    // A missing starting object gives -1 with a message naming sName.
    static int executeFrom(CBaseObject* pStart, const QString& sName, QString& sMsg);

private:
    void work() final;
};

} // namespace Kelm
