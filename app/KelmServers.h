#pragma once

#include <QString>

#include <functional>

class QObject;
class QProcess;

// The engine as separate server processes: the server executable "./KelmServer" (in the
// current folder, the program's own) started in one of its modes, and every running server
// of the user ended. The program runs its engine in-process; nothing starts these yet.

// Start the server with "-p <port> -m <mode>" (render 7100, icon 7200, batch 7300). A server
// that has not started within 3 seconds is reported in a message box; the process object is
// returned in any case, owned by pParent.
QProcess* startRenderServer(QObject* pParent);
QProcess* startIconServer(QObject* pParent);
QProcess* startBatchServer(QObject* pParent);

// Ends, with SIGTERM, every process of the current user whose executable's name contains
// the server's name (in any case), never the program itself. Gives the number of process ids
// looked at, 0 when the processes cannot be listed.
int killKelmServerProcesses();

namespace KelmServers {

inline constexpr const char* kProgram = "./KelmServer";

// Whether a process with this executable name is a server: the lower-cased name contains
// "kelmserver".
bool isServerName(const QString& sModuleName);

// killKelmServerProcesses among the processes for which inScope(pid) holds.
int endServerProcesses(const std::function<bool(qint64)>& inScope);

} // namespace KelmServers
