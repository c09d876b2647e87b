#pragma once

#include "engine_client/CEngineWorker.h"
#include "engine_client/PipelineTypes.h"

#include <QPolygon>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Kelm {

// A persistent pipeline thread: one engine pipeline kept loaded for the current picture,
// re-rendered for every parameter change the user interface sends.
//
// The user-interface thread queues commands with setPipeline. The thread holds its queue
// mutex for a whole pass of its loop, so a try-lock fails exactly while it works; a
// skippable command then becomes the single pending command (the latest wins) and is run
// once the queue is empty, a non-skippable one waits for the pass to end. Queued commands
// run in order, each once; every report carries the id of the command that produced it.
//
// Only process() differs per class. It runs on the thread with the queue mutex held.
class CPipelineThread : public CEngineWorker
{
    Q_OBJECT
public:
    CPipelineThread(const QString& sConfigFile, QObject* pParent);
    ~CPipelineThread() override;

    // Queue a command. True when queued; false when the thread was busy and the command
    // (only with bSkipIfBusy) became the pending command, replacing an older one unreported.
    bool setPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy, bool bEnable = false);
    bool setPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy);
    bool setPipeline(int pid, const QPolygon& points, int iCmdId, bool bSkipIfBusy);
    bool setPipeline(const SPipelineCommand& command);

protected:
    // Handles one command; reports with report(), or not at all where the class says so.
    virtual void process(const SPipelineCommand& command) = 0;
    // finished (code, message, the current command id).
    void report(int iCode, const QString& sMsg);
    int currentId() const { return m_iCurrentId; }

    // The algorithm table, indexed by pipeline id 0 to 54; null outside it.
    CBaseObject* algorithm(int pid) const;
    void setAlgorithm(int pid, CBaseObject* pObject);

    // Held by the loop for each pass; work on the instance from another thread (a new
    // input picture) takes it so that it never overlaps the thread's own processing.
    std::mutex& queueMutex() { return m_queueMutex; }

    void requestStop() override;
    void wakeForStop() override;
    // Forgets the table and the ids; subclasses that override it call it too.
    void releaseObjects() override;

private:
    void work() final;
    void servePending(const SPipelineCommand& passCommand);
    // Sleeps until some command, pending command or stop request came in after the last
    // wake-up was consumed.
    void waitForWork();
    void signalWork();

    std::mutex m_queueMutex;
    QVector<SPipelineCommand> m_queue;
    QVector<int> m_idQueue;
    int m_iCurrentId = -1;  // guarded by the queue mutex

    std::mutex m_pendingMutex;  // taken after the queue mutex where both are held
    SPipelineCommand m_pending;
    int m_iPendingId = -1;

    std::atomic<bool> m_bStop { false };

    // The wake-up is its own flag under its own mutex, so that a command stored as pending
    // (without the queue mutex, which the thread holds) can still wake a thread that is
    // about to sleep: a wake-up is never lost between the loop's last check and its wait.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCondition;
    bool m_bWakeUp = false;

    CBaseObject* m_algorithms[PID_TABLE_SIZE] = {};
};

} // namespace Kelm
