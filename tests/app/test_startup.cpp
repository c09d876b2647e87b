/*
 * Judges start-up from outside: a separate program, startup_probe, runs as a child process whose
 * mode is passed in its environment, and its exit code and printed lines tell what happened. Only
 * the translation decision is called directly, in this process. The probe is looked up in the
 * current folder, so the tests must be started from the folder that holds it.
 */
#include "app/Startup.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private:
    QProcessEnvironment probeEnvironment(const QString& sMode)
    {
        // Starting from the system environment keeps the rest of the caller's settings for the
        // child, XDG_CONFIG_HOME among them; an empty environment would drop them.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PROBE_MODE"), sMode);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Files whose names come from the registry-style settings root must never appear.
    static QStringList registryNamedFiles(const QString& sFolder)
    {
        QStringList found;
        // QDir::Hidden is needed to see dot files and to descend into dot folders. The match below
        // is on the whole path, so a folder with the text in its name counts too.
        QDirIterator it(sFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString sPath = it.next();
            if (sPath.contains(QLatin1String("HKEY")))
                found << sPath;
        }
        return found;
    }

private slots:
    void translationDecision_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("installs");
        QTest::newRow("empty") << QString() << true;
        // The only row that gives false: the match is exact, so another case or a leading "./"
        // already counts as a different file.
        QTest::newRow("english file") << QStringLiteral("umbrix_en.qm") << false;
        QTest::newRow("other language") << QStringLiteral("umbrix_de.qm") << true;
        QTest::newRow("other case") << QStringLiteral("UMBRIX_EN.QM") << true;
        QTest::newRow("with path") << QStringLiteral("./umbrix_en.qm") << true;
    }

    void translationDecision()
    {
        QFETCH(QString, setting);
        QFETCH(bool, installs);
        QCOMPARE(isEnglishTranslationWanted(setting), installs);
    }

    void rejectingTheStartupDialogEndsWithOne()
    {
        QProcess probe;
        probe.setProcessEnvironment(probeEnvironment(QStringLiteral("reject")));
        probe.start(QDir::current().filePath(QStringLiteral("startup_probe")), {});
        // Also false when the probe could not be started, so a missing program fails here, before
        // its output is looked at.
        QVERIFY(probe.waitForFinished(60000));
        const QString sOut = QString::fromLocal8Bit(probe.readAllStandardOutput());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 1);
        QVERIFY2(sOut.contains(QStringLiteral("dialog CStartupLayout")), qPrintable(sOut));
        QVERIFY2(!sOut.contains(QStringLiteral("main window")), qPrintable(sOut));
        QVERIFY2(sOut.contains(QStringLiteral("client destroyed")), qPrintable(sOut));
    }

    void acceptingWithoutPictureShowsTheWindow()
    {
        QProcess probe;
        probe.setProcessEnvironment(probeEnvironment(QStringLiteral("accept")));
        probe.start(QDir::current().filePath(QStringLiteral("startup_probe")), {});
        QVERIFY(probe.waitForFinished(60000));
        const QString sOut = QString::fromLocal8Bit(probe.readAllStandardOutput());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(sOut.contains(QStringLiteral("main window")), qPrintable(sOut));
        QVERIFY2(sOut.contains(QStringLiteral("client destroyed")), qPrintable(sOut));

        // The child inherits this working folder, so a settings file written under a relative name
        // would turn up here.
        QVERIFY(registryNamedFiles(QDir::currentPath()).isEmpty());
        QVERIFY(registryNamedFiles(qEnvironmentVariable("XDG_CONFIG_HOME")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
