/*
 * Launches the server executable in a chosen mode and ends running servers by executable name. The
 * three starters differ only in the port and mode they pass to one shared helper. Ending works
 * from a fresh process listing, not from the QProcess objects handed out, so it also reaches
 * servers started elsewhere.
 */
#include "app/KelmServers.h"

#include "app/ProcessList.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>

namespace {

QProcess* startServer(QObject* pParent, const char* pPort, const char* pMode)
{
    const QStringList args = {QStringLiteral("-p"), QLatin1String(pPort), QStringLiteral("-m"), QLatin1String(pMode)};
    auto* pProcess = new QProcess(pParent);
    // Started directly, never through a shell: nothing in the arguments is interpreted.
    pProcess->start(QLatin1String(KelmServers::kProgram), args, QIODevice::ReadWrite);
    // Blocks the calling thread until the process starts, fails or the time is up. The pointer is
    // non-null even after a failure, so callers must ask the object for its state.
    if (!pProcess->waitForStarted(3000)) {
        QMessageBox::information(nullptr, QCoreApplication::translate("KelmServers", "suggestion"),
                                 QCoreApplication::translate("KelmServers", "KelmServer start failed!!"),
                                 QMessageBox::Ok);
    }
    return pProcess;
}

} // namespace

QProcess* startRenderServer(QObject* pParent)
{
    return startServer(pParent, "7100", "render");
}

QProcess* startIconServer(QObject* pParent)
{
    return startServer(pParent, "7200", "icon");
}

QProcess* startBatchServer(QObject* pParent)
{
    return startServer(pParent, "7300", "batch");
}

int killKelmServerProcesses()
{
    return KelmServers::endServerProcesses([](qint64) { return true; });
}

namespace KelmServers {

bool isServerName(const QString& sModuleName)
{
    return sModuleName.toLower().contains(QLatin1String("kelmserver"));
}

int endServerProcesses(const std::function<bool(qint64)>& inScope)
{
    int iSeen = 0;
    const QList<ProcessList::SProcess> processes = ProcessList::currentUserProcesses(&iSeen);
    for (const ProcessList::SProcess& process : processes) {
        // The name is tested first, so inScope is asked only about servers.
        if (isServerName(process.sModuleName) && inScope(process.iPid))
            ProcessList::terminate(process);
    }
    // With 240 process ids listed and two servers among them, this gives 240, not 2.
    return iSeen;
}

} // namespace KelmServers
