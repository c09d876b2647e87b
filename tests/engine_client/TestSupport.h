#pragma once

// Helpers shared by the engine-client tests: a gate that holds worker threads, a
// thread-safe recorder, and engine configuration files written into a folder.
// They use std:: synchronisation so that the thread sanitizer sees every edge.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace fennictest {

// Threads that enter() wait until the gate opens; the test can wait until n have entered.
class CGate
{
public:
    void enter()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_iEntered;
        m_condition.notify_all();
        m_condition.wait(lock, [this] { return m_bOpen; });
    }
    bool waitEntered(int n, int iMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_condition.wait_for(lock, std::chrono::milliseconds(iMs), [&] { return m_iEntered >= n; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_condition.notify_all();
    }
    int entered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_iEntered;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    int m_iEntered = 0;
    bool m_bOpen = false;
};

// A list of events written by any thread; the test waits for a condition on it.
template <class T>
class CRecorder
{
public:
    void add(const T& item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(item);
        m_condition.notify_all();
    }
    std::vector<T> items()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items;
    }
    bool waitFor(const std::function<bool(const std::vector<T>&)>& done, int iMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_condition.wait_for(lock, std::chrono::milliseconds(iMs), [&] { return done(m_items); });
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::vector<T> m_items;
};

// Every entry of a folder, hidden ones too, by name: what a save left there.
inline QStringList folderEntries(const QString& sFolder)
{
    return QDir(sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes <name>.cfg naming <name>.kpl with the given pipeline text into the folder;
// gives the configuration file's path.
inline QString writeEngineFiles(const QDir& dir, const QString& sName, const QString& sPipeline)
{
    QFile cfg(dir.filePath(sName + QStringLiteral(".cfg")));
    cfg.open(QIODevice::WriteOnly | QIODevice::Truncate);
    cfg.write(QStringLiteral("[Project]\nPipelineFile=%1.kpl\n").arg(sName).toUtf8());
    cfg.close();
    QFile kpl(dir.filePath(sName + QStringLiteral(".kpl")));
    kpl.open(QIODevice::WriteOnly | QIODevice::Truncate);
    kpl.write(sPipeline.toUtf8());
    kpl.close();
    return cfg.fileName();
}

} // namespace fennictest
