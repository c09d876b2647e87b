// The engine-server starters and the server killer. The killer is run only against
// processes this test starts itself: copies of /bin/sleep named like a server or not.
#include "app/KelmServers.h"
#include "app/ProcessList.h"
#include "tests/mainwindow/ModalScript.h"

#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// A program that stays up for a minute under the given name in dir.
QString sleeperNamed(const QTemporaryDir& dir, const QString& sName)
{
    const QString sPath = dir.filePath(sName);
    if (!QFile::exists(sPath) && !QFile::copy(QStringLiteral("/bin/sleep"), sPath))
        return QString();
    QFile::setPermissions(sPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return sPath;
}

} // namespace

class TestServerLaunchers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sStartDir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sStartDir = QDir::currentPath();
    }

    void cleanup()
    {
        QDir::setCurrent(m_sStartDir);
    }

    void serverNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("server");
        QTest::newRow("the server") << "KelmServer" << true;
        QTest::newRow("lower case") << "kelmserver" << true;
        QTest::newRow("upper case, suffix") << "KELMSERVER.EXE" << true;
        QTest::newRow("inside a longer name") << "oldKelmServer-2" << true;
        QTest::newRow("deleted executable") << "KelmServer (deleted)" << true;
        QTest::newRow("split") << "Kelm Server" << false;
        QTest::newRow("engine only") << "kelm" << false;
        QTest::newRow("this program") << "fennic" << false;
        QTest::newRow("unknown") << "<unknown>" << false;
        QTest::newRow("empty") << "" << false;
    }

    void serverNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, server);
        QCOMPARE(KelmServers::isServerName(name), server);
    }

    // Without the server executable each starter says so once and gives a process that
    // did not start, owned by the given parent, with the arguments of its mode.
    void startersWithoutServer_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("render") << 0 << QStringList{"-p", "7100", "-m", "render"};
        QTest::newRow("icon") << 1 << QStringList{"-p", "7200", "-m", "icon"};
        QTest::newRow("batch") << 2 << QStringList{"-p", "7300", "-m", "batch"};
    }

    void startersWithoutServer()
    {
        QFETCH(int, which);
        QFETCH(QStringList, arguments);
        QTemporaryDir empty;
        QVERIFY(QDir::setCurrent(empty.path()));
        QStringList shown;
        ModalScript script;
        script.then<QMessageBox>([&shown](QMessageBox* pBox) {
            shown << pBox->windowTitle() << pBox->text();
            QVERIFY(!pBox->parentWidget());
            pBox->button(QMessageBox::Ok)->click();
        });
        QObject parent;
        QProcess* pProcess = which == 0 ? startRenderServer(&parent)
                             : which == 1 ? startIconServer(&parent)
                                          : startBatchServer(&parent);
        QVERIFY(pProcess);
        QVERIFY(script.finished());
        QVERIFY(script.unexpected.isEmpty());
        QCOMPARE(shown, (QStringList{"suggestion", "KelmServer start failed!!"}));
        QCOMPARE(pProcess->parent(), &parent);
        QCOMPARE(pProcess->state(), QProcess::NotRunning);
        QCOMPARE(pProcess->error(), QProcess::FailedToStart);
        QCOMPARE(pProcess->program(), QStringLiteral("./KelmServer"));
        QCOMPARE(pProcess->arguments(), arguments);
        // Nothing else comes up afterwards.
        QTest::qWait(30);
        QVERIFY(script.unexpected.isEmpty());
    }

    // A server present in the current folder starts without a message.
    void starterWithServer()
    {
        QTemporaryDir dir;
        QVERIFY(!sleeperNamed(dir, QStringLiteral("KelmServer")).isEmpty());
        QVERIFY(QDir::setCurrent(dir.path()));
        ModalScript script;
        QObject parent;
        QProcess* pProcess = startIconServer(&parent);
        QVERIFY(pProcess);
        QCOMPARE(pProcess->error(), QProcess::UnknownError);
        QVERIFY(pProcess->processId() > 0);
        QCOMPARE(pProcess->openMode(), QIODevice::ReadWrite);
        // The stand-in does not know "-p" and ends at once.
        QVERIFY(pProcess->state() == QProcess::NotRunning || pProcess->waitForFinished(5000));
        QTest::qWait(30);
        QVERIFY(script.unexpected.isEmpty());
        QVERIFY(script.messages.isEmpty());
    }

    // Among the current user's processes the killer ends those named like the server, in
    // any case and inside longer names, and leaves the others running.
    void killerEndsServersOnly()
    {
        struct SChild
        {
            QString sName;
            bool bServer;
            QProcess* pProcess;
        };
        QList<SChild> children = {{QStringLiteral("KelmServer"), true, nullptr},
                                  {QStringLiteral("my-KELMSERVER-copy"), true, nullptr},
                                  {QStringLiteral("kelm-helper"), false, nullptr}};
        QSet<qint64> scope;
        QObject owner;
        for (SChild& child : children) {
            const QString sPath = sleeperNamed(m_dir, child.sName);
            QVERIFY(!sPath.isEmpty());
            child.pProcess = new QProcess(&owner);
            child.pProcess->start(sPath, {QStringLiteral("60")});
            QVERIFY(child.pProcess->waitForStarted(5000));
            scope.insert(child.pProcess->processId());
        }

        // The listing sees them by their names, and never this program.
        int iSeen = 0;
        const QList<ProcessList::SProcess> listed = ProcessList::currentUserProcesses(&iSeen);
        QSet<QString> names;
        for (const ProcessList::SProcess& process : listed) {
            QVERIFY(process.iPid != ::getpid());
            if (scope.contains(process.iPid))
                names.insert(process.sModuleName);
        }
        QCOMPARE(names, (QSet<QString>{"KelmServer", "my-KELMSERVER-copy", "kelm-helper"}));
        QVERIFY(iSeen >= listed.size());

        const int iLookedAt = KelmServers::endServerProcesses([&scope](qint64 iPid) { return scope.contains(iPid); });
        QVERIFY(iLookedAt >= children.size());
        for (const SChild& child : children) {
            if (child.bServer) {
                QVERIFY2(child.pProcess->waitForFinished(5000), qPrintable(child.sName));
                QCOMPARE(child.pProcess->exitStatus(), QProcess::CrashExit);
            } else {
                QVERIFY2(!child.pProcess->waitForFinished(200), qPrintable(child.sName));
                QCOMPARE(child.pProcess->state(), QProcess::Running);
                child.pProcess->kill();
                child.pProcess->waitForFinished(5000);
            }
        }
    }

    // A listed process that has ended, or whose id now belongs to another program, is not
    // signalled; nor is this program.
    void terminateChecksTheProcessAgain()
    {
        QProcess other;
        other.start(sleeperNamed(m_dir, QStringLiteral("sleeper")), {QStringLiteral("60")});
        QVERIFY(other.waitForStarted(5000));
        const qint64 iPid = other.processId();
        // Listed under the server's name, but the id is held by another program.
        QVERIFY(!ProcessList::terminate({iPid, QStringLiteral("KelmServer")}));
        QVERIFY(!other.waitForFinished(200));
        QVERIFY(!ProcessList::terminate({qint64(::getpid()), QStringLiteral("test_server_launchers")}));
        other.kill();
        QVERIFY(other.waitForFinished(5000));
        QVERIFY(!ProcessList::terminate({iPid, QStringLiteral("sleeper")}));
    }
};

QTEST_MAIN(TestServerLaunchers)
#include "test_server_launchers.moc"
