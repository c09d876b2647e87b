// Runs the program's start-up and answers the start-up dialog as a user would:
// PROBE_MODE=reject presses Escape on it, PROBE_MODE=accept goes on without a picture
// and closes the main window once it shows. It prints what it saw on standard output.
#include "app/Startup.h"
#include "common/AppGlobals.h"
#include "engine_client/CKelmClient.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

static void watchStartup()
{
    auto* pTimer = new QTimer(qApp);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer] {
        const QByteArray mode = qgetenv("PROBE_MODE");
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (g_kelmClient) {
                QObject::connect(g_kelmClient, &QObject::destroyed, [] { std::puts("client destroyed"); std::fflush(stdout); });
            }
            std::printf("dialog %s\n", pDialog->metaObject()->className());
            std::fflush(stdout);
            if (mode == "reject")
                pDialog->reject();
            else
                pDialog->accept();
            return;
        }
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow*>(pWidget) && pWidget->isVisible()) {
                std::printf("main window %s\n", pWidget->isMaximized() ? "maximized" : "shown");
                std::fflush(stdout);
                pTimer->stop();
                pWidget->close();
                QApplication::quit();
                return;
            }
        }
    });
    pTimer->start(20);
}
Q_COREAPP_STARTUP_FUNCTION(watchStartup)

int main(int argc, char** argv)
{
    return fennicMain(argc, argv);
}
