#pragma once

#include "kelm/ILogListener.h"
#include "kelm/KelmApi.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Kelm {

class CBase;
class CBaseObject;
class CDummyShellSystem;
class CImageEntity;
class CObjectManager;

// The base of every engine worker: a thread with a private engine instance built from
// its own configuration file. It forwards the instance's log lines as `log` and reports
// its work as `finished`; the engine client connects both as queued connections, so the
// reports reach it on the user-interface thread in the order they were emitted.
//
// Stopping is always: stop, wake, wait, then release the engine. The most-derived class's
// destructor must call shutdown() first, while the object is still whole: run() may be
// calling its virtual functions until then.
//
// The synchronisation is built on std::mutex / std::condition_variable rather than the Qt
// classes so that the thread sanitizer, which cannot see inside the system's Qt, checks it.
class CEngineWorker : public QThread, public ILogListener
{
    Q_OBJECT
public:
    CEngineWorker(const QString& sConfigFile, QObject* pParent);
    ~CEngineWorker() override;

    // Stop, wake, wait for run() to end, release the engine. Safe to call more than once
    // and on a worker that never started. User-interface thread.
    void shutdown();
    // Tears the engine instance down; safe when nothing is set up. Only while the thread
    // is not running (before start, or through shutdown()).
    void release();

    void onLogMessage(const QString& sMsg, ELogMessageLevel lml, int channel, const QString& sExtra) override;

    // True when the job mutex is held by the running work.
    bool isBusy();
    // Wakes a waiter of the job's wait condition.
    void wake();

    CBase* getKelmBase() const { return m_pBase.get(); }
    CObjectManager* getObjectManager() const { return m_pManager; }
    QString getConfigFile() const { return m_sConfigFile; }
    int getLogCmdId() const { return m_iLogCmdId.load(); }

signals:
    // One job or command done: the engine's code (negative: failure), its message (or the
    // job's result text) and the command id.
    void finished(int iCode, const QString& sMsg, int iCmdId);
    // One forwarded engine log line.
    void log(const QString& sMsg, int lml, int channel, int iCmdId);

protected:
    // Engine set-up, the first part of every setParam: release, create the instance, host
    // adapter, log listener (default output off), load the pipeline. False when the
    // pipeline did not load (logged; the worker still runs and its work then fails).
    bool setUpEngine();
    void setLogCmdId(int iCmdId) { m_iLogCmdId.store(iCmdId); }

    // The object of the loaded pipeline by name (null when absent or of another class).
    template <class T>
    T* findObject(const QString& sName) const
    {
        return dynamic_cast<T*>(findBaseObject(sName));
    }
    CBaseObject* findBaseObject(const QString& sName) const;
    // The object a job must change or run: null, with a line on the worker's log (level 3,
    // channel 0) naming it, when the loaded pipeline lacks it or it is of another class.
    template <class T>
    T* requireObject(const QString& sName)
    {
        T* pObject = findObject<T>(sName);
        if (!pObject)
            reportMissing(sName);
        return pObject;
    }
    // Changes the named object between its setEnabled(false) and setEnabled(true); a missing
    // one is skipped (and logged).
    template <class T, class F>
    void changeNamed(const QString& sName, F&& change)
    {
        if (T* pObject = requireObject<T>(sName)) {
            pObject->setEnabled(false);
            change(*pObject);
            pObject->setEnabled(true);
        }
    }
    void reportMissing(const QString& sName);
    // Makes the named entity of this instance share pOwner; false when the pipeline lacks it.
    bool shareEntity(const QString& sName, CImageEntity* pOwner);
    // The same for a job's entity: a missing one is logged as requireObject does.
    void shareRequiredEntity(const QString& sName, CImageEntity* pOwner);
    // Ends the sharing of the named entities (skipping absent ones), and clears their pictures.
    void unshareEntities(const QStringList& names, bool bClear);
    void logLine(const QString& sMsg, int lml, int channel);

    // Whether a log line of this channel is forwarded (default: every channel but 0).
    virtual bool forwardsLogLine(int channel) const;
    // The thread's work; run() calls it.
    virtual void work() = 0;
    // Stop request (the pipeline threads set their stop flag) and the wake-up that follows
    // it (by default wake()).
    virtual void requestStop() {}
    virtual void wakeForStop();
    // Class-specific release, while the object manager is still held: end sharing etc.
    virtual void releaseObjects() {}

    // The job mutex: a one-shot job holds it for all of its work.
    std::mutex m_jobMutex;
    std::condition_variable m_jobCondition;

private:
    void run() final;

    QString m_sConfigFile;
    BasePtr m_pBase;
    CObjectManager* m_pManager = nullptr;  // the instance's own
    std::unique_ptr<CDummyShellSystem> m_pShell;
    std::atomic<int> m_iLogCmdId { -1 };
    // Held by run() from start to end and taken by shutdown() after QThread::wait(): the
    // edge that orders everything run() did before the release that follows.
    std::mutex m_runMutex;
    bool m_bShutDown = false;
};

} // namespace Kelm
