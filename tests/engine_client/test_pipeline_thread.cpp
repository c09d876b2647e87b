// The worker machinery on its own: command records, the worker base (engine set-up, log
// forwarding, report, stop order) and the persistent pipeline thread's queue, try-lock and
// pending-command rules, with test workers whose processing a test can hold.

#include "engine_client/CApetureProcessThread.h"
#include "engine_client/CEngineJob.h"
#include "engine_client/CPipelineThread.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/CBase.h"
#include "kelm/CBaseObject.h"
#include "kelm/CImageEntity.h"
#include "kelm/CLog.h"
#include "kelm/CObjectFactory.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "tests/engine_client/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <climits>
#include <random>
#include <thread>

using namespace Kelm;
using fennictest::CGate;
using fennictest::CRecorder;

namespace {

// Logs three lines (channels 0, 5 and 10) and ends with code 3.
class CTestLogLines : public CBaseObject
{
public:
    explicit CTestLogLines(const QString& sName) : CBaseObject(sName) {}
    QString getClassName() const override { return QStringLiteral("CTestLogLines"); }

protected:
    // The three calls pass text, level and channel. The code 3 and the message "done" come back
    // unchanged in the job's finished report, and 3 can't be mistaken for the 0 of a plain run or
    // the -1 of a pipeline that could not be run.
    int process(QString& sMsg) override
    {
        log(QStringLiteral("plain"), 1, 0);
        log(QStringLiteral("step"), 1, 5);
        log(QStringLiteral("bad"), 3, 10);
        sMsg = QStringLiteral("done");
        return 3;
    }
};

// Brightness that, once a gate is set, waits at it before rendering.
class CGatedBrightness : public CAlgorithmGlobalBrightness
{
public:
    using CAlgorithmGlobalBrightness::CAlgorithmGlobalBrightness;
    // Static because the object factory builds the instances from the pipeline file, so a test has
    // no pointer to them. Atomic because the test's thread sets it while the worker reads it. Null
    // means no waiting, and the pointer must be put back to null before the gate it names goes out
    // of scope.
    static std::atomic<CGate*> s_pGate;

protected:
    int process(QString& sMsg) override
    {
        // Loaded once into a local, so the null check and the call use the same pointer even if
        // the test clears it in between.
        if (CGate* pGate = s_pGate.load())
            pGate->enter();
        return CAlgorithmGlobalBrightness::process(sMsg);
    }
};
std::atomic<CGate*> CGatedBrightness::s_pGate { nullptr };

// One processed command. iCmdId is the id the command carried, iCurrentId what currentId()
// answered while it was being processed; they are kept apart so that a test can check that they
// agree.
struct SDone
{
    int pid;
    int value;
    int iCmdId;
    int iCurrentId;
};

// A pipeline thread that records what it processes; a command whose value is
// m_iBlockValue waits at the gate first.
class CProbeThread final : public CPipelineThread
{
public:
    explicit CProbeThread(const QString& sConfig) : CPipelineThread(sConfig, nullptr) {}
    // Stops the thread while the object is still a whole CProbeThread. Once this destructor is
    // done, the recorder is destroyed and virtual calls no longer reach the overrides below, so
    // leaving the stop to the base class would be too late.
    ~CProbeThread() override { shutdown(); }

    bool setUp() { return setUpEngine(); }

    // This pointer, the block value, the jitter flag and the event list are plain members, read by
    // the worker without a lock. Set them before start(), as the tests do.
    CGate* m_pGate = nullptr;
    // The default is a value no test sends, so a gate alone holds nothing up until a block value
    // is chosen.
    int m_iBlockValue = INT_MIN;
    bool m_bJitter = false;
    std::atomic<int> m_iProcessed { 0 };  // counted as process() returns
    CRecorder<SDone> m_done;
    CRecorder<QString>* m_pEvents = nullptr;

protected:
    // The gate comes first, so a held command is not yet in m_done, and the count comes last, so
    // that its change tells another thread that the loop is about to finish its pass.
    void process(const SPipelineCommand& command) override
    {
        if (m_pGate && command.param.value == m_iBlockValue)
            m_pGate->enter();
        if (m_bJitter) {
            // One generator per thread, seeded on first use and kept between calls. It yields 0 to
            // 63 times, so the length of a render varies and its end meets the sender at different
            // moments.
            thread_local std::minstd_rand random(std::random_device {}());
            for (int i = int(random() % 64); i > 0; --i)
                std::this_thread::yield();
        }
        // Recorded before the report goes out: a test that has waited on m_done must still wait
        // for the matching entry in SReports.
        m_done.add(SDone { command.pid, command.param.value, command.iCmdId, currentId() });
        if (m_pEvents)
            m_pEvents->add(QStringLiteral("done:%1").arg(command.param.value));
        // No id is passed here; the worker adds that of the current command. Value 103 sent with
        // id 4 arrives as { "0", "103", "4" }.
        report(0, QString::number(command.param.value));
        m_iProcessed.fetch_add(1);
    }
    void releaseObjects() override
    {
        // Noted before the base class lets its objects go, so a "done" entry after "released"
        // would show a command processed too late.
        if (m_pEvents)
            m_pEvents->add(QStringLiteral("released"));
        CPipelineThread::releaseObjects();
    }
};

// A one-shot job running its pipeline from "Start"; it can be held at a gate.
class CProbeJob final : public CEngineJob
{
public:
    explicit CProbeJob(const QString& sConfig) : CEngineJob(sConfig, nullptr) {}
    // Waits for the run here for the same reason as in CProbeThread: runJob() and releaseObjects()
    // must still be the ones of this class.
    ~CProbeJob() override { shutdown(); }

    // Loads the engine and sets the id for the reports; call it before start(). The answer is
    // false when the pipeline could not be loaded, and the job can be started even then.
    bool setParam(int iCmdId)
    {
        const bool bLoaded = setUpEngine();
        // Set whether or not the load worked, because a job with a broken pipeline still has to
        // report under its own id.
        setLogCmdId(iCmdId);
        return bLoaded;
    }

    CGate* m_pGate = nullptr;
    CRecorder<QString>* m_pEvents = nullptr;

protected:
    // Runs the pipeline from the object named "Start" and hands its code and message back for the
    // finished report. If there is no such object, the result is -1 with a message that names it,
    // which brokenPipelineStillRunsAndReports() checks.
    int runJob(QString& sMsg) override
    {
        if (m_pGate)
            m_pGate->enter();
        const int iCode = executeFrom(findBaseObject(QStringLiteral("Start")), QStringLiteral("Start"), sMsg);
        // Noted after the pipeline and just before the return, so "released" ahead of it in the
        // list would mean the engine was let go during the run.
        if (m_pEvents)
            m_pEvents->add(QStringLiteral("run end"));
        return iCode;
    }
    void releaseObjects() override
    {
        if (m_pEvents)
            m_pEvents->add(QStringLiteral("released"));
    }
};

std::vector<int> values(const std::vector<SDone>& done)
{
    std::vector<int> v;
    for (const SDone& d : done)
        v.push_back(d.value);
    return v;
}

// Collects a worker's reports on the test's (user-interface) thread.
struct SReports
{
    // Each entry is { code, message, command id }; those in logs are { text, level, channel,
    // command id }. Numbers are kept as text so that a whole report compares with one string list.
    QVector<QStringList> finished;
    QVector<QStringList> logs;
    // The kind of each report in order of arrival, across both signals, which the two separate
    // lists can't show.
    QStringList order;

    // Both connections are queued, so the lambdas run on pContext's thread while its event loop
    // runs, and the lists need no lock. They hold this, so the collector must be alive whenever
    // such events are delivered.
    void attach(CEngineWorker* pWorker, QObject* pContext)
    {
        // The signal is picked by its three arguments, since QThread has a finished() of its own
        // that tells of the thread's end and not of a result.
        QObject::connect(pWorker, qOverload<int, const QString&, int>(&CEngineWorker::finished), pContext,
                         [this](int iCode, const QString& sMsg, int iCmdId) {
                             finished << QStringList { QString::number(iCode), sMsg, QString::number(iCmdId) };
                             order << QStringLiteral("finished");
                         }, Qt::QueuedConnection);
        QObject::connect(pWorker, &CEngineWorker::log, pContext,
                         [this](const QString& sMsg, int lml, int channel, int iCmdId) {
                             logs << QStringList { sMsg, QString::number(lml), QString::number(channel), QString::number(iCmdId) };
                             order << QStringLiteral("log");
                         }, Qt::QueuedConnection);
    }
};

} // namespace

// Test fixture with two small engine set-ups in one temporary folder. Most tests hold the worker
// at a gate, act while it is known to be busy, then open the gate and check what was recorded.
// Time alone is used just to show that a call is still blocked or to let a destructor begin
// waiting.
class TestPipelineThread : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sProbeConfig;
    QString m_sJobConfig;

    // Returns a probe with its engine set up but its thread not started, so a test can still set
    // the gate and flags or queue commands first.
    std::unique_ptr<CProbeThread> makeProbe()
    {
        auto pProbe = std::make_unique<CProbeThread>(m_sProbeConfig);
        pProbe->setUp();
        return pProbe;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Both classes must be known to the factory before an engine is set up, because the
        // pipeline files name them as text.
        CObjectFactory::instance().registerClass(QStringLiteral("CTestLogLines"), [](const QString& s) { return new CTestLogLines(s); });
        CObjectFactory::instance().registerClass(QStringLiteral("CGatedBrightness"), [](const QString& s) { return new CGatedBrightness(s); });
        // The probe's pipeline needs no object, since CProbeThread::process() does the work
        // itself. The job's has the "Start" object that CProbeJob::runJob() looks for.
        m_sProbeConfig = fennictest::writeEngineFiles(QDir(m_dir.path()), QStringLiteral("probe"), QStringLiteral("entity In\n"));
        m_sJobConfig = fennictest::writeEngineFiles(QDir(m_dir.path()), QStringLiteral("job"),
                                                    QStringLiteral("entity In\nobject Start CTestLogLines\n"));
    }

    // --- command records ---

    void commandEquality_data()
    {
        // The number of the field to change in the copy; -1 matches no case in the test's switch
        // and leaves the two commands identical.
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("equal");
        QTest::newRow("identical") << -1 << true;
        QTest::newRow("pid") << 0 << false;
        QTest::newRow("value") << 1 << false;
        QTest::newRow("values") << 2 << false;
        QTest::newRow("dvalues") << 3 << false;
        QTest::newRow("points") << 4 << false;
        QTest::newRow("text") << 5 << false;
        QTest::newRow("bEnable") << 6 << false;
        QTest::newRow("command id") << 7 << false;
        QTest::newRow("skip flag") << 8 << false;
    }

    void commandEquality()
    {
        QFETCH(int, field);
        QFETCH(bool, equal);
        SPipelineParam param;
        param.value = 4;
        param.values = { 1, 2, 3 };
        param.dvalues = { 0.5, 2.25 };
        param.points = QPolygon({ QPoint(1, 2), QPoint(3, 4) });
        param.text = QStringLiteral("a.png");
        // The id and skip flag differ from their defaults and bEnable is left at its default
        // false, so every case of the switch makes a real change.
        const SPipelineCommand a(PID_EFFECT, param, 11, true);
        SPipelineCommand b = a;
        switch (field) {
        case 0: b.pid = PID_FRAME; break;
        case 1: b.param.value = 5; break;
        // The last of the three numbers is changed and the length kept, so a comparison of sizes
        // or of the first entries would miss it. The dvalues and points cases do the same.
        case 2: b.param.values[2] = 4; break;
        case 3: b.param.dvalues[1] = 2.5; break;
        case 4: b.param.points[1] = QPoint(3, 5); break;
        case 5: b.param.text = QStringLiteral("b.png"); break;
        case 6: b.param.bEnable = true; break;
        case 7: b.iCmdId = 12; break;
        case 8: b.bSkipIfBusy = false; break;
        }
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        // A default command has -1 as pid, id and value. The same -1 is the id under which a new
        // layer input is reported.
        const SPipelineCommand none;
        QCOMPARE(none.pid, -1);
        QCOMPARE(none.iCmdId, -1);
        QCOMPARE(none.param.value, -1);
        QVERIFY(!none.bSkipIfBusy && !none.param.bEnable);
    }

    void shiftVectors_data()
    {
        QTest::addColumn<QVector<int>>("vector");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("line");
        QTest::addColumn<float>("strength");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("final");
        // The layout is kind, strength, geometry, style, final. A circle has four geometry
        // numbers, so eight entries in all, and the strength is in ten-thousandths: 30 gives
        // 0.003.
        QTest::newRow("circle strength 30") << QVector<int> { 0, 30, 100, 80, 20, 60, 3, 0 } << true << false << 0.003f << 3 << false;
        // A line has six geometry numbers and so ten entries: strength 5000 gives 0.5, the style
        // is 7, and the last entry 2 counts as final because it is not zero.
        QTest::newRow("line final 2") << QVector<int> { 1, 5000, 0, 10, 200, 10, 15, 40, 7, 2 } << true << true << 0.5f << 7 << true;
        QTest::newRow("kind 5 is a line") << QVector<int> { 5, 0, 0, 0, 0, 0, 0, 0, 12, 0 } << true << true << 0.0f << 12 << false;
        QTest::newRow("circle off") << circleOffShiftVector() << true << false << 0.0f << 0 << false;
        QTest::newRow("line off") << lineOffShiftVector() << true << true << 0.0f << 0 << false;
        // Seven entries, one fewer than a circle needs.
        QTest::newRow("short circle") << QVector<int> { 0, 30, 100, 80, 20, 60, 3 } << false << false << 0.0f << 0 << false;
        // Eight entries would do for a circle, but kind 1 asks for ten, so the length has to be
        // checked against the kind.
        QTest::newRow("line as long as a circle") << QVector<int> { 1, 30, 100, 80, 20, 60, 3, 1 } << false << true << 0.0f << 0 << false;
        QTest::newRow("empty") << QVector<int>() << false << false << 0.0f << 0 << false;
    }

    void shiftVectors()
    {
        QFETCH(QVector<int>, vector);
        QFETCH(bool, ok);
        SShiftParams params;
        QCOMPARE(decodeShiftVector(vector, params), ok);
        // A refused vector promises nothing about params, so the remaining columns of those rows
        // are placeholders that are not compared.
        if (!ok)
            return;
        // QTEST compares with the named column of the current row; for the strength this is Qt's
        // tolerant float comparison, so the rounding of 30 / 10000 does no harm.
        QTEST(params.bLine, "line");
        QTEST(params.fStrength, "strength");
        QTEST(params.iStyle, "style");
        QTEST(params.bFinal, "final");
        // The geometry follows kind and strength, hence the offset 2: entries 2 to 5 for a circle,
        // 2 to 7 for a line.
        for (int i = 0; i < (params.bLine ? 6 : 4); ++i)
            QCOMPARE(params.geometry[i], vector[2 + i]);
    }

    void saveParamsBlock()
    {
        SSaveParams block;
        for (int i = 0; i < SAVE_PARAM_COUNT; ++i)
            QCOMPARE(block[i], 0);
        block[PID_BRIGHTNESS] = 20;
        block[SAVE_APERTURE_STRENGTH] = 7;
        const SSaveParams copy = SSaveParams::fromBlock(block.data());
        QCOMPARE(copy[PID_BRIGHTNESS], 20);
        // Written through the constant but read by plain number, which pins SAVE_APERTURE_STRENGTH
        // to slot 54. Renumbering the constants would change the meaning of a raw block.
        QCOMPARE(copy[54], 7);
        block.clear();
        QCOMPARE(block[PID_BRIGHTNESS], 0);
        // A null block is accepted and reads as zero.
        QCOMPARE(SSaveParams::fromBlock(nullptr)[PID_BRIGHTNESS], 0);
    }

    // --- worker base ---

    void jobReportsOnceAndForwardsLinesByChannel()
    {
        QObject context;
        SReports reports;
        auto* pJob = new CProbeJob(m_sJobConfig);
        QVERIFY(pJob->setParam(42));
        QVERIFY(!pJob->getKelmBase()->getLog()->isDefaultOutputEnabled());
        reports.attach(pJob, &context);
        int iThreadEnds = 0;
        // Counts the end of the thread apart from the job's report. The lambda runs on the test's
        // thread, as context lives there.
        connect(pJob, &QThread::finished, &context, [&] { ++iThreadEnds; });
        pJob->start();
        QTRY_COMPARE(reports.finished.size(), 1);
        QTRY_COMPARE(iThreadEnds, 1);
        QCOMPARE(reports.finished[0], (QStringList { "3", "done", "42" }));
        // channel 0 stays in the worker; the others carry the job's command id; the extra text is dropped
        QCOMPARE(reports.logs.size(), 2);
        QCOMPARE(reports.logs[0], (QStringList { "step", "1", "5", "42" }));
        QCOMPARE(reports.logs[1], (QStringList { "bad", "3", "10", "42" }));
        // Both lines were logged before the job ended, so they must arrive ahead of its result.
        QCOMPARE(reports.order, (QStringList { "log", "log", "finished" }));
        delete pJob;
        // Runs the event loop once more after the deletion, so that a second report, if one had
        // been posted, would arrive and be counted.
        QTest::qWait(20);
        QCOMPARE(reports.finished.size(), 1);
    }

    void brokenPipelineStillRunsAndReports()
    {
        QObject context;
        SReports reports;
        const QString sConfig = m_dir.filePath(QStringLiteral("broken.cfg"));
        QFile cfg(sConfig);
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // The configuration itself is readable; the pipeline file it names does not exist, so it
        // is the load in setParam() that fails.
        cfg.write("[Project]\nPipelineFile=missing.kpl\n");
        cfg.close();
        auto* pJob = new CProbeJob(sConfig);
        QVERIFY(!pJob->setParam(5));
        reports.attach(pJob, &context);
        pJob->start();
        QTRY_COMPARE(reports.finished.size(), 1);
        QCOMPARE(reports.finished[0][0], QStringLiteral("-1"));
        QVERIFY(reports.finished[0][1].contains(QStringLiteral("Start")));
        QCOMPARE(reports.finished[0][2], QStringLiteral("5"));
        // the load failure went to the worker's own log on channel 0, which is not forwarded
        QVERIFY(reports.logs.isEmpty());
        delete pJob;
    }

    void deletingABusyJobWaitsThenReleases()
    {
        CGate gate;
        CRecorder<QString> events;
        auto* pJob = new CProbeJob(m_sJobConfig);
        pJob->setParam(1);
        pJob->m_pGate = &gate;
        pJob->m_pEvents = &events;
        pJob->start();
        // From here the worker is known to be inside runJob(), so the deletion below really meets
        // a running job.
        QVERIFY(gate.waitEntered(1));
        QVERIFY(pJob->isBusy());
        // The gate is opened from another thread because the deletion blocks this one. The pause
        // gives the destructor time to begin waiting; if it released without waiting, "released"
        // would come first in the list.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            gate.open();
        });
        // the destructor blocks until run() has returned, and releases the engine only then
        delete pJob;
        QCOMPARE(events.items(), (std::vector<QString> { "run end", "released" }));
        opener.join();
    }

    // --- pipeline thread ---

    void queuedCommandsRunInOrderWithTheirIds()
    {
        QObject context;
        SReports reports;
        auto pProbe = makeProbe();
        reports.attach(pProbe.get(), &context);
        // queued before the thread runs: nothing is busy, so even a skippable one is queued
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 1, 11, false));
        // This command goes through the list overload, so its number is in param.values. The
        // report's text is made from param.value, which is why just the id is checked for it
        // further down.
        QVERIFY(pProbe->setPipeline(PID_CONTRAST, QVector<int> { 2 }, 12, true));
        QVERIFY(pProbe->setPipeline(PID_SATURATION, 3, 13, false));
        pProbe->start();
        QVERIFY(pProbe->m_done.waitFor([](const std::vector<SDone>& d) { return d.size() == 3; }));
        const std::vector<SDone> done = pProbe->m_done.items();
        QCOMPARE(done[0].pid, int(PID_BRIGHTNESS));
        QCOMPARE(done[1].pid, int(PID_CONTRAST));
        QCOMPARE(done[2].pid, int(PID_SATURATION));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(done[size_t(i)].iCmdId, 11 + i);
            QCOMPARE(done[size_t(i)].iCurrentId, 11 + i);
        }
        // The commands are done by now, but their reports are queued events, so the event loop has
        // to run before they can be counted.
        QTRY_COMPARE(reports.finished.size(), 3);
        QCOMPARE(reports.finished[0], (QStringList { "0", "1", "11" }));
        QCOMPARE(reports.finished[1][2], QStringLiteral("12"));
        QCOMPARE(reports.finished[2], (QStringList { "0", "3", "13" }));
    }

    // While 100 is held, 101, 102 and 103 are each answered with false and share a single pending
    // place, the newer replacing the older even under another pid. The thread then renders 100 and
    // 103; 101 and 102 are dropped.
    void latestPendingWins()
    {
        QObject context;
        SReports reports;
        CGate gate;
        auto pProbe = makeProbe();
        pProbe->m_pGate = &gate;
        pProbe->m_iBlockValue = 100;
        reports.attach(pProbe.get(), &context);
        pProbe->start();
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 100, 1, true));
        QVERIFY(gate.waitEntered(1));
        QVERIFY(!pProbe->setPipeline(PID_BRIGHTNESS, 101, 2, true));
        QVERIFY(!pProbe->setPipeline(PID_BRIGHTNESS, 102, 3, true));
        QVERIFY(!pProbe->setPipeline(PID_CONTRAST, 103, 4, true));
        gate.open();
        // Waits until the pending command has been rendered, so that 999 can't get ahead of it and
        // change the expected order.
        QVERIFY(pProbe->m_done.waitFor([](const std::vector<SDone>& d) { return d.size() == 2; }));
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 999, 9, false)); // after the pass that served the pending one
        QVERIFY(pProbe->m_done.waitFor([](const std::vector<SDone>& d) { return d.size() == 3; }));
        const std::vector<SDone> done = pProbe->m_done.items();
        QCOMPARE(values(done), (std::vector<int> { 100, 103, 999 }));
        QCOMPARE(done[1].pid, int(PID_CONTRAST));
        QCOMPARE(done[1].iCurrentId, 4);
        QTRY_COMPARE(reports.finished.size(), 3);
        QCOMPARE(reports.finished[1], (QStringList { "0", "103", "4" }));
    }

    // The first command is brightness 100 with id 7 and the row's skip flag; the second is sent
    // with the flag true. The second run is left out only if all fields match, so a different id
    // or flag is enough for another one. The runs column does not count the closing 999.
    void pendingEqualToThePassCommand_data()
    {
        QTest::addColumn<bool>("firstSkip");
        QTest::addColumn<int>("secondValue");
        QTest::addColumn<int>("secondId");
        QTest::addColumn<int>("runs");
        QTest::newRow("identical: not run again") << true << 100 << 7 << 1;
        QTest::newRow("other command id") << true << 100 << 8 << 2;
        QTest::newRow("other skip flag") << false << 100 << 7 << 2;
        QTest::newRow("other value") << true << 101 << 7 << 2;
    }

    void pendingEqualToThePassCommand()
    {
        QFETCH(bool, firstSkip);
        QFETCH(int, secondValue);
        QFETCH(int, secondId);
        QFETCH(int, runs);
        CGate gate;
        auto pProbe = makeProbe();
        pProbe->m_pGate = &gate;
        pProbe->m_iBlockValue = 100;
        pProbe->start();
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 100, 7, firstSkip));
        QVERIFY(gate.waitEntered(1));
        // Must be skippable: a command that waits would block this thread, the one that has to
        // open the gate.
        QVERIFY(!pProbe->setPipeline(PID_BRIGHTNESS, secondValue, secondId, true));
        gate.open();
        // a non-skippable command waits for the pass that deals with the pending one
        QVERIFY(pProbe->setPipeline(PID_CONTRAST, 999, 9, false));
        // With 999 at the back, the pending command has been either rendered or discarded, so the
        // count is final: 2 entries for the identical row, 3 for the others.
        QVERIFY(pProbe->m_done.waitFor([](const std::vector<SDone>& d) { return !d.empty() && d.back().value == 999; }));
        const std::vector<SDone> done = pProbe->m_done.items();
        QCOMPARE(int(done.size()), runs + 1);
        if (runs == 2)
            QCOMPARE(done[1].iCurrentId, secondId);
    }

    void nonSkippableCommandWaitsForTheRender()
    {
        CGate gate;
        auto pProbe = makeProbe();
        pProbe->m_pGate = &gate;
        pProbe->m_iBlockValue = 100;
        pProbe->start();
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 100, 1, false));
        QVERIFY(gate.waitEntered(1));
        std::atomic<bool> bReturned { false };
        // A plain bool is enough, since it is read after join(), which orders the two threads.
        bool bQueued = false;
        // Sent from a second thread because the call is expected to block until the gate opens,
        // and this thread has to open it.
        std::thread caller([&] {
            bQueued = pProbe->setPipeline(PID_BRIGHTNESS, 200, 2, false);
            bReturned.store(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QVERIFY(!bReturned.load());
        gate.open();
        caller.join();
        QVERIFY(bQueued);
        QVERIFY(pProbe->m_done.waitFor([](const std::vector<SDone>& d) { return d.size() == 2; }));
        QCOMPARE(values(pProbe->m_done.items()), (std::vector<int> { 100, 200 }));
    }

    void skippableCommandToAnIdleThreadIsQueued()
    {
        auto pProbe = makeProbe();
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 1, 1, true)); // not running yet: nothing is busy
        pProbe->start();
        QVERIFY(pProbe->m_done.waitFor([](const std::vector<SDone>& d) { return d.size() == 1; }));
        // Once the pass has ended the thread sleeps without its queue mutex. A loaded machine
        // may still be finishing the pass, so a few tries are allowed; a thread that made
        // every skippable command pending would fail them all.
        bool bQueued = false;
        for (int iTry = 0; iTry < 5 && !bQueued; ++iTry) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const size_t iBefore = pProbe->m_done.items().size();
            bQueued = pProbe->setPipeline(PID_BRIGHTNESS, 2 + iTry, 2 + iTry, true);
            // Holds whether the command was queued or made pending: either way it is rendered
            // once, so the list grows by one on each try.
            QVERIFY(pProbe->m_done.waitFor([iBefore](const std::vector<SDone>& d) { return d.size() == iBefore + 1; }));
        }
        QVERIFY(bQueued);
    }

    // Skippable commands hammered from another thread: whatever the interleaving, the last
    // command sent is rendered without any further command, and nothing is rendered twice
    // or out of order. Every round aims one command at the end of a render, when the loop
    // is about to go to sleep: a wake-up lost between its last pending check and its wait
    // would leave that command unrendered.
    void lastSkippableCommandIsAlwaysRendered()
    {
        auto pProbe = makeProbe();
        pProbe->m_bJitter = true;
        pProbe->start();
        const int iRounds = 1500;
        // Stays at -1 while nothing is lost; otherwise it takes the number of the missing command
        // and ends the sender's loop.
        std::atomic<int> iLost { -1 };
        int iSent = 0;
        std::thread sender([&] {
            // A fixed seed repeats the burst sizes and pauses from run to run; the interleaving of
            // the threads still varies.
            std::minstd_rand random(12345);
            for (int r = 0; r < iRounds && iLost.load() < 0; ++r) {
                // Read before the burst, so the wait below can't miss a render that ends while the
                // burst is still being sent.
                const int iBefore = pProbe->m_iProcessed.load();
                const int iBurst = 1 + int(random() % 3);
                for (int i = 0; i < iBurst; ++i) {
                    ++iSent;
                    pProbe->setPipeline(PID_BRIGHTNESS, iSent, iSent, true);
                }
                // wait for a render to end, then send while the loop finishes its pass
                while (pProbe->m_iProcessed.load() == iBefore)
                    std::this_thread::yield();
                for (int i = int(random() % 40); i > 0; --i)
                    std::this_thread::yield();
                ++iSent;
                pProbe->setPipeline(PID_BRIGHTNESS, iSent, iSent, true);
                const int iLast = iSent;
                if (!pProbe->m_done.waitFor([iLast](const std::vector<SDone>& d) { return !d.empty() && d.back().value == iLast; }, 3000))
                    iLost.store(iLast);
            }
        });
        sender.join();
        QCOMPARE(iLost.load(), -1);
        const std::vector<int> done = values(pProbe->m_done.items());
        QCOMPARE(done.back(), iSent);
        // The numbers sent count up from 1, and those replaced while pending leave gaps: 1, 3, 4
        // is fine, while 3, 3 or 4, 3 is not.
        for (size_t i = 1; i < done.size(); ++i)
            QVERIFY2(done[i] > done[i - 1], "a command was rendered twice or out of order");
    }

    // A new input picture for a layer pipeline waits for the command being rendered and is
    // then rendered and reported itself, with id -1.
    void newLayerInputWaitsForTheRunningRender()
    {
        QTemporaryDir dir;
        fennictest::writeEngineFiles(QDir(dir.path()), QStringLiteral("apetureprocess"), QStringLiteral(
            "entity SourceImageEntity\nentity EffectImageEntity\nentity FrameResultImageEntity\nentity OutputImageEntity\n"
            "object AlgorithmGlobalBegin CPassThrough input=SourceImageEntity\n"
            "object AlgorithmGlobal_Effect CAlgorithmGlobalEffect input=SourceImageEntity output=EffectImageEntity\n"
            "object AlgorithmGlobal_Frame CAlgorithmGlobalFrame input=EffectImageEntity output=FrameResultImageEntity\n"
            "object AlgorithmGlobal_Brightness CGatedBrightness input=FrameResultImageEntity output=OutputImageEntity\n"));
        const QString sHere = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path())); // the layer pipeline reads "apetureprocess.cfg" from here
        CImageEntity output(QStringLiteral("Out"));
        auto pThread = std::make_unique<CApetureProcessThread>(nullptr);
        pThread->setParam(&output);
        // The configuration has been read by setParam(), so the old working folder is restored at
        // once for the tests that follow.
        QDir::setCurrent(sHere);
        QObject context;
        SReports reports;
        reports.attach(pThread.get(), &context);
        pThread->start();
        pThread->setSourceImage(cv::Mat(40, 60, CV_8UC3, cv::Scalar(10, 20, 30)));
        // Checked without waiting: setSourceImage() has to return with the picture already
        // rendered. With no setting made yet, the pixel passes through unchanged.
        QCOMPARE(output.getImage(0).at<cv::Vec3b>(0, 0), cv::Vec3b(10, 20, 30));

        CGate gate;
        // Set after the first picture, so that render was not held and the next one is.
        CGatedBrightness::s_pGate.store(&gate);
        QVERIFY(pThread->setPipeline(PID_BRIGHTNESS, 50, 1, false));
        QVERIFY(gate.waitEntered(1));
        std::atomic<bool> bReturned { false };
        std::thread caller([&] {
            pThread->setSourceImage(cv::Mat(40, 60, CV_8UC3, cv::Scalar(100, 100, 100)));
            bReturned.store(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QVERIFY(!bReturned.load());
        gate.open();
        caller.join();
        // The gate is a local while the static pointer lives on. The caller has been joined, so
        // the second picture has already passed the open gate.
        CGatedBrightness::s_pGate.store(nullptr);
        QTRY_COMPARE(reports.finished.size(), 3);
        QCOMPARE(reports.finished[0][2], QStringLiteral("-1"));
        QCOMPARE(reports.finished[1][2], QStringLiteral("1"));
        QCOMPARE(reports.finished[2][2], QStringLiteral("-1"));
        // the new input was rendered with the brightness set before it
        QVERIFY(output.getImage(0).at<cv::Vec3b>(0, 0)[0] > 100);
        // Ends the thread while the output picture and the report collector it writes to still
        // exist.
        pThread.reset();
    }

    void deletingWhileRenderingWaitsAndDropsTheRest()
    {
        CGate gate;
        CRecorder<QString> events;
        auto pProbe = makeProbe();
        pProbe->m_pGate = &gate;
        pProbe->m_iBlockValue = 1;
        pProbe->m_pEvents = &events;
        // All three are queued before start(), when nothing is being rendered, so none of these
        // calls waits.
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 1, 1, false));
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 2, 2, false));
        QVERIFY(pProbe->setPipeline(PID_BRIGHTNESS, 3, 3, false));
        pProbe->start();
        QVERIFY(gate.waitEntered(1));
        // Command 4 takes the pending place, so the deletion finds both queued commands and a
        // pending one to drop.
        QVERIFY(!pProbe->setPipeline(PID_BRIGHTNESS, 4, 4, true));
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            gate.open();
        });
        pProbe.reset(); // stop, wake, wait for the render, release
        // Command 1 was being rendered and is finished; 2 and 3 from the queue and the pending 4
        // leave no trace.
        QCOMPARE(events.items(), (std::vector<QString> { "done:1", "released" }));
        opener.join();
    }
};

// Gives the tests an event loop, which the queued reports need, without a display.
QTEST_GUILESS_MAIN(TestPipelineThread)
#include "test_pipeline_thread.moc"
