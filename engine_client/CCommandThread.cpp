/*
 * Turns a descriptor's byte stream into a queue of text commands. run() collects bytes until a
 * line feed and queueLine() trims and stores the text, while takeCommand() removes it in arrival
 * order from another thread. The mutex guards only the queue; a pipe carries the stop signal into
 * the poll.
 */
#include "engine_client/CCommandThread.h"

#include <QMutexLocker>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Kelm {

CCommandThread::CCommandThread(QObject* pParent, int iInputFd)
    : QThread(pParent)
    , m_iInputFd(iInputFd)
{
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        m_wakePipe[0] = m_wakePipe[1] = -1;
}

CCommandThread::~CCommandThread()
{
    // The reader has to end before its pipe is closed, since it polls that descriptor.
    stop();
    for (int fd : m_wakePipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool CCommandThread::takeCommand(QString* pCmd)
{
    QMutexLocker lock(&m_mutex);
    if (m_commands.isEmpty())
        return false;
    const QString sCmd = m_commands.takeFirst();
    if (pCmd)
        *pCmd = sCmd;
    return true;
}

int CCommandThread::pendingCount()
{
    QMutexLocker lock(&m_mutex);
    return int(m_commands.size());
}

void CCommandThread::stop()
{
    if (m_wakePipe[1] >= 0) {
        const char cWake = 1;
        // A signal can interrupt the write, so it is retried. run() never reads the byte, so a
        // stop made before the first poll still takes effect.
        while (::write(m_wakePipe[1], &cWake, 1) < 0 && errno == EINTR) {
        }
    }
    wait();
}

void CCommandThread::queueLine(const QByteArray& line)
{
    QString sLine = QString::fromUtf8(line);
    if (sLine.endsWith(QLatin1Char('\r')))
        sLine.chop(1);
    // Counts UTF-16 units after decoding, so a multi-byte character isn't cut in the middle of its
    // bytes.
    sLine.truncate(kMaxLineLength);
    if (sLine.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_commands.append(sLine);
}

void CCommandThread::run()
{
    // A line is read in pieces as they arrive; beyond what a command can hold (UTF-8 takes
    // up to four bytes a character) its bytes are dropped until the line ends.
    const int iMaxBytes = kMaxLineLength * 4 + 1;
    QByteArray line;
    bool bOverlong = false;
    char buffer[512];
    for (;;) {
        pollfd fds[2] = {{m_iInputFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int iReady = ::poll(fds, m_wakePipe[0] >= 0 ? 2 : 1, -1);
        if (iReady < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the input, so a stop wins over waiting bytes. With one descriptor polled,
        // this stays at its initial 0.
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents == 0)
            continue;
        const ssize_t iRead = ::read(m_iInputFd, buffer, sizeof(buffer));
        if (iRead < 0 && errno == EINTR)
            continue;
        if (iRead <= 0) {
            // End of input: a last line without its line end still counts.
            if (!line.isEmpty())
                queueLine(line);
            return;
        }
        for (ssize_t i = 0; i < iRead; ++i) {
            if (buffer[i] == '\n') {
                queueLine(line);
                line.clear();
                bOverlong = false;
            } else if (!bOverlong) {
                line.append(buffer[i]);
                // With a maximum of 119 the limit is 477 bytes: the 477th is kept, later ones are
                // skipped.
                bOverlong = line.size() >= iMaxBytes;
            }
        }
    }
}

} // namespace Kelm
