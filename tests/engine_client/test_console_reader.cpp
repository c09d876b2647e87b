// The engine console's reader: typed lines become commands in order, and the reader can be
// stopped while it waits for input (a thread destroyed while running would end the program).
#include "engine_client/CCommandThread.h"

#include <QElapsedTimer>
#include <QtTest>

#include <unistd.h>

class TestConsoleReader : public QObject
{
    Q_OBJECT

private:
    static void writePipe(int fd, const QByteArray& bytes)
    {
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }

    // Waits until the reader has queued n commands (they arrive on its own thread).
    static QStringList takeCommands(Kelm::CCommandThread& reader, int n)
    {
        QStringList commands;
        QElapsedTimer clock;
        clock.start();
        QString sCmd;
        while (commands.size() < n && clock.elapsed() < 5000) {
            if (reader.takeCommand(&sCmd))
                commands << sCmd;
            else
                QThread::msleep(5);
        }
        return commands;
    }

private slots:
    // The console reader: lines become commands in order, empty ones are skipped, long ones
    // are cut, the end of input ends it, and it can be stopped while it waits.
    void linesBecomeCommands()
    {
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        {
            Kelm::CCommandThread reader(nullptr, fds[0]);
            reader.start();
            writePipe(fds[1], "help\n\nlist\r\n");
            writePipe(fds[1], QByteArray(300, 'x') + "\nen");
            writePipe(fds[1], "able Rotate\n");
            const QStringList commands = takeCommands(reader, 4);
            QCOMPARE(commands, (QStringList{"help", "list", QString(Kelm::CCommandThread::kMaxLineLength, 'x'),
                                            "enable Rotate"}));
            QVERIFY(reader.isRunning());
            QElapsedTimer clock;
            clock.start();
            reader.stop();
            QVERIFY(reader.isFinished());
            QVERIFY(clock.elapsed() < 2000);
        }
        ::close(fds[1]);
        ::close(fds[0]);

        QCOMPARE(::pipe(fds), 0);
        Kelm::CCommandThread reader(nullptr, fds[0]);
        reader.start();
        writePipe(fds[1], "last line without end");
        ::close(fds[1]);
        QVERIFY(reader.wait(5000));
        QString sCmd;
        QVERIFY(reader.takeCommand(&sCmd));
        QCOMPARE(sCmd, QStringLiteral("last line without end"));
        QVERIFY(!reader.takeCommand(nullptr));
        ::close(fds[0]);
    }

};

QTEST_GUILESS_MAIN(TestConsoleReader)
#include "test_console_reader.moc"
