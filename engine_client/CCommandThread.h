#pragma once

#include <QMutex>
#include <QStringList>
#include <QThread>

namespace Kelm {

// Reads engine-console commands, one per line, from the process's standard input (or a
// given descriptor) and queues them for the user-interface thread. The read never blocks
// the thread for good: stop() wakes it at once, so the reader can end and be destroyed
// while nobody is typing.
class CCommandThread : public QThread
{
    Q_OBJECT
public:
    explicit CCommandThread(QObject* pParent = nullptr, int iInputFd = 0);
    ~CCommandThread() override;

    // Longest command kept; the rest of a longer line is dropped.
    static constexpr int kMaxLineLength = 119;

    // Takes the oldest queued command into *pCmd (when given); false when none is queued.
    bool takeCommand(QString* pCmd);
    // How many commands wait to be taken.
    int pendingCount();
    // Ends the reader and waits for it; safe to call when it never ran or already ended.
    void stop();

protected:
    void run() override;

private:
    void queueLine(const QByteArray& line);

    int m_iInputFd;
    int m_wakePipe[2] = {-1, -1};
    QMutex m_mutex;
    QStringList m_commands;
};

} // namespace Kelm
