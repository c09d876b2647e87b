#pragma once

#include <QList>
#include <QString>

// The running processes as the server killer sees them, read from /proc (Linux).
namespace ProcessList {

struct SProcess
{
    qint64 iPid = 0;
    // Base name of the process's executable, at most kMaxModuleName characters;
    // "<unknown>" when it cannot be read.
    QString sModuleName;
};

inline constexpr int kMaxModuleName = 130;

// The processes started by the current user (real user id), without the calling process.
// pSeen, when given, receives the number of process ids found in /proc, every user's; 0
// when /proc cannot be read.
QList<SProcess> currentUserProcesses(int* pSeen = nullptr);

// Sends SIGTERM to the process, which must still be the one listed: a process id reused
// in the meantime by another program is left alone. False when nothing was sent.
bool terminate(const SProcess& process);

} // namespace ProcessList
