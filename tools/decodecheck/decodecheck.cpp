// Decodes each file given, each in a child process of its own, and prints its result code,
// picture size, wall time and peak resident memory (the child's).

#include "kelm/objects/ImageDecoder.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Kelm;

// Options are read in full before the first file is decoded, so they hold for all files wherever
// they stand. A decoder crash ends just that file's child, and the loop goes on with the next.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    SDecodeOptions options;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--fit") && i + 1 < args.size()) {
            // "800x600" sets both sides; "800" alone leaves the height at 0, because value(1) is
            // then an empty string.
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            options.iFitWidth = wh.value(0).toInt();
            options.iFitHeight = wh.value(1).toInt();
        } else if (args[i] == QLatin1String("--fast")) {
            options.bFastReduce = true;
        } else if (args[i] == QLatin1String("--budget") && i + 1 < args.size()) {
            // The budget is given in units of 2^20 bytes: 256 becomes 268435456.
            options.iBudgetBytes = args[++i].toLongLong() << 20;
        } else {
            files << args[i];
        }
    }
    for (const QString& sFile : files) {
        // fork copies unwritten output too, and the child's own flush would print it a second
        // time.
        std::fflush(stdout);
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const SDecodeResult r = decodeImageFile(sFile, options);
            std::printf("%s: %d %dx%d (%s) %s\n", qPrintable(sFile), r.iCode, r.image.cols, r.image.rows, qPrintable(r.sFormat),
                        qPrintable(r.sMessage));
            std::fflush(stdout);
            // Leaves without running the parent's exit handlers and destructors in the child,
            // hence the flush before it.
            _exit(0);
        }
        int iStatus = 0;
        struct rusage usage {};
        // Fills usage for this one child; Linux gives ru_maxrss in kilobytes.
        wait4(pid, &iStatus, 0, &usage);
        const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("  %s, %.0f ms, peak %.1f MB\n", WIFSIGNALED(iStatus) ? "CRASHED" : "ended", dMs, usage.ru_maxrss / 1024.0);
    }
    return 0;
}
