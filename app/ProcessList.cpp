#include "app/ProcessList.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ProcessList {

namespace {

// The real user id from /proc/<pid>/status ("Uid:\treal\teffective\tsaved\tfs"); -1 when
// the process is gone or the line cannot be read.
qint64 realUserId(qint64 iPid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(iPid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files of /proc report no size, so they are read to their end rather than tested for it.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool bOk = false;
        const qint64 iUid = fields.first().toLongLong(&bOk);
        return bOk ? iUid : -1;
    }
    return -1;
}

QString moduleName(qint64 iPid)
{
    const QString sTarget = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(iPid));
    const QString sName = QFileInfo(sTarget).fileName();
    if (sName.isEmpty())
        return QStringLiteral("<unknown>");
    return sName.left(kMaxModuleName);
}

// Whether the process with this id is still the one listed.
bool stillSame(const SProcess& process)
{
    return moduleName(process.iPid) == process.sModuleName && realUserId(process.iPid) == qint64(::getuid());
}

} // namespace

QList<SProcess> currentUserProcesses(int* pSeen)
{
    if (pSeen)
        *pSeen = 0;
    QList<SProcess> processes;
    DIR* pProc = ::opendir("/proc");
    if (!pProc)
        return processes;
    const qint64 iOwnPid = ::getpid();
    const qint64 iUid = ::getuid();
    int iSeen = 0;
    while (const dirent* pEntry = ::readdir(pProc)) {
        bool bNumber = false;
        const qint64 iPid = QByteArray(pEntry->d_name).toLongLong(&bNumber);
        if (!bNumber || iPid <= 0)
            continue;
        ++iSeen;
        if (iPid == iOwnPid || realUserId(iPid) != iUid)
            continue;
        processes.append({iPid, moduleName(iPid)});
    }
    ::closedir(pProc);
    if (pSeen)
        *pSeen = iSeen;
    return processes;
}

bool terminate(const SProcess& process)
{
    if (process.iPid <= 0 || process.iPid == ::getpid())
        return false;
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    // A descriptor pins the process: its name is checked once more while it is held, and the
    // signal reaches that process only, even if its id has been reused since the listing.
    const int iFd = int(::syscall(SYS_pidfd_open, pid_t(process.iPid), 0));
    if (iFd >= 0) {
        const bool bSent = stillSame(process) && ::syscall(SYS_pidfd_send_signal, iFd, SIGTERM, nullptr, 0) == 0;
        ::close(iFd);
        return bSent;
    }
    if (errno != ENOSYS)
        return false;
#endif
    // Kernels without process descriptors: the plain signal after a last look.
    return stillSame(process) && ::kill(pid_t(process.iPid), SIGTERM) == 0;
}

} // namespace ProcessList
