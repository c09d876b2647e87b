// The save question, its pending action and the close rules as a state machine, on its own:
// each answer to each question, what a pending action outlives, and how a close waits for
// the jobs that run.
#include "mainwindow/SaveFlow.h"

#include <QtTest>

#include <memory>

class TestSaveFlow : public QObject
{
    Q_OBJECT

private slots:
    // Every answer to the questions that are asked: what runs at once ("No"), what runs
    // after the save, and whether a close may go on.
    void answers_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("runAfterSave");
        QTest::addColumn<bool>("runNow");
        QTest::addColumn<bool>("closeConfirmed");
        const QList<std::pair<int, const char*>> actions{{SaveFlow::PendingClose, "close"},
                                                        {SaveFlow::PendingChangeImage, "tile"},
                                                        {SaveFlow::PendingOpenFile, "open"},
                                                        {SaveFlow::PendingLoadImageList, "drop"},
                                                        {SaveFlow::PendingSelectiveColourPage, "page"}};
        for (const auto& [action, pName] : actions) {
            const bool bClose = action == SaveFlow::PendingClose;
            QTest::addRow("%s, yes, saved", pName) << action << "yes, saved" << true << false << false;
            QTest::addRow("%s, yes, save failed", pName) << action << "yes, failed" << false << false << false;
            QTest::addRow("%s, yes, dialog cancelled", pName) << action << "yes, cancelled" << false << false << false;
            QTest::addRow("%s, no", pName) << action << "no" << false << true << bClose;
            QTest::addRow("%s, cancel", pName) << action << "cancel" << false << false << false;
        }
    }

    void answers()
    {
        QFETCH(int, action);
        QFETCH(QString, answer);
        QFETCH(bool, runAfterSave);
        QFETCH(bool, runNow);
        QFETCH(bool, closeConfirmed);
        SaveFlow flow;
        QObject tile;
        QVERIFY(flow.noPendingAction());
        QVERIFY(flow.ask(action, &tile));
        QCOMPARE(flow.state(), SaveFlow::Asking);
        QCOMPARE(flow.pendingAction(), action);
        QCOMPARE(flow.pendingSender(), &tile);

        bool bRan = false;
        bool bRanNow = false;
        if (answer == QLatin1String("no")) {
            flow.answeredNo();
            bRanNow = true; // the window runs the pending action after "No" at once
        } else if (answer == QLatin1String("cancel")) {
            flow.cancelled();
        } else {
            flow.answeredYes();
            QCOMPARE(flow.state(), SaveFlow::AwaitingSave);
            QVERIFY(!flow.noPendingAction());
            if (answer == QLatin1String("yes, cancelled")) {
                flow.saveNotStarted();
            } else {
                flow.saveStarted();
                QCOMPARE(flow.state(), SaveFlow::SavingForAction);
                QVERIFY(flow.isSaving());
                bRan = flow.saveFinished(answer == QLatin1String("yes, saved"));
            }
        }
        QCOMPARE(flow.state(), SaveFlow::Idle);
        QVERIFY(!flow.isSaving());
        QVERIFY(flow.noPendingAction());
        QCOMPARE(bRan, runAfterSave);
        QCOMPARE(bRanNow, runNow);
        QCOMPARE(flow.closeConfirmed(), closeConfirmed);
        QCOMPARE(flow.pendingAction(), action);
    }

    // What a pending action does not outlive: a second save, a new picture, a failed save;
    // and what the question does while one is up.
    void pendingActionLifetime_data()
    {
        QTest::addColumn<QString>("story");
        QTest::addColumn<bool>("runs");
        QTest::newRow("saved from the question") << "question, yes, start, save" << true;
        QTest::newRow("a later save from the save button") << "question, yes, start, save, button" << false;
        QTest::newRow("the save button alone") << "button" << false;
        QTest::newRow("a new picture while the save runs") << "question, yes, start, new picture, save" << false;
        QTest::newRow("a new picture before the save starts") << "question, yes, new picture, start, save" << false;
    }

    void pendingActionLifetime()
    {
        QFETCH(QString, story);
        QFETCH(bool, runs);
        SaveFlow flow;
        bool bRan = false;
        for (const QString& step : story.split(QStringLiteral(", "))) {
            if (step == QLatin1String("question")) {
                QVERIFY(flow.ask(SaveFlow::PendingOpenFile, nullptr));
            } else if (step == QLatin1String("yes")) {
                flow.answeredYes();
            } else if (step == QLatin1String("start")) {
                flow.saveStarted();
            } else if (step == QLatin1String("new picture")) {
                flow.dropPendingAction();
            } else if (step == QLatin1String("save")) {
                QVERIFY(flow.isSaving());
                bRan = flow.saveFinished(true);
            } else if (step == QLatin1String("button")) {
                flow.saveStarted();
                QCOMPARE(flow.state(), SaveFlow::Saving);
                bRan = flow.saveFinished(true);
            }
        }
        QCOMPARE(bRan, runs);
        QCOMPARE(flow.state(), SaveFlow::Idle);
    }

    // A question while one is up is not asked (that one is answered first), and an earlier
    // "No" to a close no longer counts once another question comes.
    void questionWhileAsking()
    {
        SaveFlow flow;
        QVERIFY(flow.ask(SaveFlow::PendingClose, nullptr));
        flow.answeredNo();
        QVERIFY(flow.closeConfirmed());
        QVERIFY(flow.ask(SaveFlow::PendingOpenFile, nullptr));
        QVERIFY(!flow.closeConfirmed());
        QVERIFY(!flow.ask(SaveFlow::PendingClose, nullptr));
        QCOMPARE(flow.pendingAction(), int(SaveFlow::PendingOpenFile));
        QVERIFY(flow.isAsking());
        flow.cancelled();
        QVERIFY(!flow.closeConfirmed());
    }

    // The pressed tile of a pending tile press can be deleted (a new picture clears the
    // strip): the action then has no sender.
    void senderGone()
    {
        SaveFlow flow;
        auto pTile = std::make_unique<QObject>();
        QVERIFY(flow.ask(SaveFlow::PendingChangeImage, pTile.get()));
        pTile.reset();
        QCOMPARE(flow.pendingSender(), nullptr);
    }

    // A close past the question waits for a running thumbnail job first, then for a running
    // import; the job's answer carries it on.
    void closeWhileJobsRun_data()
    {
        QTest::addColumn<bool>("icons");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("state");
        QTest::newRow("nothing runs") << false << false << int(SaveFlow::CloseNow) << int(SaveFlow::CloseOpen);
        QTest::newRow("thumbnail job") << true << false << int(SaveFlow::WaitForIcons) << int(SaveFlow::CloseAfterIcons);
        QTest::newRow("import") << false << true << int(SaveFlow::WaitForImport) << int(SaveFlow::CloseAfterImport);
        QTest::newRow("both") << true << true << int(SaveFlow::WaitForIcons) << int(SaveFlow::CloseAfterIcons);
    }

    void closeWhileJobsRun()
    {
        QFETCH(bool, icons);
        QFETCH(bool, importing);
        QFETCH(int, step);
        QFETCH(int, state);
        SaveFlow flow;
        QCOMPARE(int(flow.closeWhileRunning(icons, importing)), step);
        QCOMPARE(int(flow.closeState()), state);
        QCOMPARE(flow.closeAfterIcons(), state == SaveFlow::CloseAfterIcons);
        QCOMPARE(flow.closeAfterImport(), state == SaveFlow::CloseAfterImport);
    }

    void answersCarryTheCloseOn_data()
    {
        QTest::addColumn<bool>("importing");
        QTest::addColumn<int>("iconsAnswered");
        QTest::addColumn<bool>("importAnswered");
        QTest::newRow("nothing else runs") << false << int(SaveFlow::CloseAgain) << false;
        QTest::newRow("an import runs") << true << int(SaveFlow::CloseCancelsImport) << true;
    }

    void answersCarryTheCloseOn()
    {
        QFETCH(bool, importing);
        QFETCH(int, iconsAnswered);
        QFETCH(bool, importAnswered);
        SaveFlow flow;
        QCOMPARE(int(flow.iconsAnswered(importing)), int(SaveFlow::NoCloseWaiting));
        QVERIFY(!flow.importAnswered());
        QCOMPARE(int(flow.closeWhileRunning(true, importing)), int(SaveFlow::WaitForIcons));
        QCOMPARE(int(flow.iconsAnswered(importing)), iconsAnswered);
        QCOMPARE(flow.importAnswered(), importAnswered);
        QCOMPARE(int(flow.closeState()), int(SaveFlow::CloseOpen));
        QCOMPARE(int(flow.iconsAnswered(importing)), int(SaveFlow::NoCloseWaiting));
    }
};

QTEST_GUILESS_MAIN(TestSaveFlow)
#include "test_save_flow.moc"
