/*
 * Runs pipeline commands on a worker thread, fed through two lanes: a queue in which commands keep
 * their turn, and a single slot for the latest skippable one. setPipeline picks the lane by
 * whether it gets the queue mutex at once, then signals the thread. work() takes one queued
 * command per pass, turns to the slot when the queue is empty, and sleeps when nothing is left.
 * Each command travels with its id, which report() sends along.
 */
#include "engine_client/CPipelineThread.h"

#include "kelm/KelmTypes.h"

namespace Kelm {

CPipelineThread::CPipelineThread(const QString& sConfigFile, QObject* pParent)
    : CEngineWorker(sConfigFile, pParent)
{
}

CPipelineThread::~CPipelineThread() = default;

// Only this overload sets bEnable; the two below keep the default of SPipelineParam.
bool CPipelineThread::setPipeline(int pid, int iValue, int iCmdId, bool bSkipIfBusy, bool bEnable)
{
    SPipelineParam param;
    param.value = iValue;
    param.bEnable = bEnable;
    return setPipeline(SPipelineCommand(pid, param, iCmdId, bSkipIfBusy));
}

bool CPipelineThread::setPipeline(int pid, const QVector<int>& values, int iCmdId, bool bSkipIfBusy)
{
    SPipelineParam param;
    param.values = values;
    return setPipeline(SPipelineCommand(pid, param, iCmdId, bSkipIfBusy));
}

bool CPipelineThread::setPipeline(int pid, const QPolygon& points, int iCmdId, bool bSkipIfBusy)
{
    SPipelineParam param;
    param.points = points;
    return setPipeline(SPipelineCommand(pid, param, iCmdId, bSkipIfBusy));
}

bool CPipelineThread::setPipeline(const SPipelineCommand& command)
{
    std::unique_lock<std::mutex> queue(m_queueMutex, std::try_to_lock);
    if (!queue.owns_lock()) {
        if (command.bSkipIfBusy) {
            logLine(QStringLiteral("thread is working, ignore Pipeline command: %1").arg(command.pid), LML_NOTE, 0);
            {
                // Command and id change under one lock, so servePending cannot pair a command with
                // another one's id.
                std::lock_guard<std::mutex> pending(m_pendingMutex);
                m_pending = command;
                m_iPendingId = command.iCmdId;
            }
            signalWork();
            return false;
        }
        queue.lock();
    }
    {
        // A command skipped just before the thread went idle is still pending: it was sent
        // first, so it goes first. Otherwise it would be served after this newer command
        // and an older value would be the one left on screen.
        std::lock_guard<std::mutex> pending(m_pendingMutex);
        if (m_pending.pid != -1) {
            m_queue.append(m_pending);
            m_idQueue.append(m_iPendingId);
            m_pending = SPipelineCommand();
            m_iPendingId = -1;
        }
    }
    // m_queue and m_idQueue run in parallel: an append or take on one needs its match on the
    // other, or reports would carry the wrong ids.
    m_queue.append(command);
    m_idQueue.append(command.iCmdId);
    queue.unlock();
    signalWork();
    return true;
}

void CPipelineThread::work()
{
    for (;;) {
        std::unique_lock<std::mutex> queue(m_queueMutex);
        // Returning releases the mutex through the unique_lock; commands still queued are not run.
        if (m_bStop.load())
            return;
        SPipelineCommand passCommand;
        if (!m_queue.isEmpty()) {
            passCommand = m_queue.takeFirst();
            m_iCurrentId = m_idQueue.takeFirst();
        }
        if (passCommand.pid != -1)
            process(passCommand);
        if (m_queue.isEmpty())
            servePending(passCommand);
        m_iCurrentId = -1;
        // Read while the mutex is still held. A command queued after the unlock sets the wake
        // flag, so the wait below returns at once.
        const bool bIdle = m_queue.isEmpty();
        queue.unlock();
        if (bIdle)
            waitForWork();
    }
}

void CPipelineThread::servePending(const SPipelineCommand& passCommand)
{
    for (;;) {
        // A stop request drops what is still pending.
        if (m_bStop.load())
            return;
        SPipelineCommand copy;
        {
            std::lock_guard<std::mutex> pending(m_pendingMutex);
            copy = m_pending;
            m_iCurrentId = m_iPendingId;
        }
        // A pending command equal to the one just run is dropped without a second run. An empty
        // slot (pid -1) also skips process() and ends the loop below.
        if (copy.pid != -1 && copy != passCommand)
            process(copy);
        std::lock_guard<std::mutex> pending(m_pendingMutex);
        if (m_pending == copy) {
            m_pending = SPipelineCommand();
            m_iPendingId = -1;
            return;
        }
        // A newer command was skipped in the meantime: serve that one too.
    }
}

void CPipelineThread::waitForWork()
{
    std::unique_lock<std::mutex> wake(m_wakeMutex);
    m_wakeCondition.wait(wake, [this] { return m_bWakeUp; });
    m_bWakeUp = false;
}

void CPipelineThread::signalWork()
{
    std::lock_guard<std::mutex> wake(m_wakeMutex);
    // Several signals before a wait merge into one wake-up, so work() may sleep only after it has
    // found the queue empty.
    m_bWakeUp = true;
    m_wakeCondition.notify_one();
}

void CPipelineThread::requestStop()
{
    // Has to come before wakeForStop(): a thread woken with the flag still unset would find no
    // work and sleep again.
    m_bStop.store(true);
}

void CPipelineThread::wakeForStop()
{
    signalWork();
}

void CPipelineThread::report(int iCode, const QString& sMsg)
{
    emit finished(iCode, sMsg, m_iCurrentId);
}

CBaseObject* CPipelineThread::algorithm(int pid) const
{
    return pid >= 0 && pid < PID_TABLE_SIZE ? m_algorithms[pid] : nullptr;
}

void CPipelineThread::setAlgorithm(int pid, CBaseObject* pObject)
{
    if (pid >= 0 && pid < PID_TABLE_SIZE)
        m_algorithms[pid] = pObject;
}

void CPipelineThread::releaseObjects()
{
    std::fill(std::begin(m_algorithms), std::end(m_algorithms), nullptr);
    // Waits for a running pass to end. process() must not call this, since it runs with this
    // non-recursive mutex held.
    std::lock_guard<std::mutex> queue(m_queueMutex);
    m_iCurrentId = -1;
    std::lock_guard<std::mutex> pending(m_pendingMutex);
    m_pending = SPipelineCommand();
    m_iPendingId = -1;
}

} // namespace Kelm
