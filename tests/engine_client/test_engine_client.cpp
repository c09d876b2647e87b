// The engine client on the real pipelines beside the program: imports and thumbnails of
// sample photos, the routing of worker reports (stale senders included), the layer and
// shift pipelines, and shutting down with busy workers.

#include "engine_client/CApetureProcessThread.h"
#include "engine_client/CImportThread.h"
#include "engine_client/CKelmClient.h"
#include "engine_client/CShiftProcessThread.h"
#include "engine_client/LayerSettings.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/CLog.h"
#include "kelm/CObjectManager.h"
#include "kelm/ImageConvert.h"
#include "kelm/KelmApi.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"
#include "tests/engine_client/TestSupport.h"

#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <memory>
#include <mutex>

using namespace Kelm;

namespace {

// Generous: imports run many times slower under the thread sanitizer.
constexpr int kJobTimeout = 120000;

// The folder comes from the FENNIC_SAMPLES environment variable. When it is unset, the name
// resolves against the working directory, and the run fails on the rocket.jpg check in
// initTestCase unless the samples lie there.
QString sample(const char* pName)
{
    return QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QLatin1String(pName));
}

// One report of a client signal, in arrival order.
struct SAnswer
{
    // A short tag chosen by CAnswers, not the signal's real name. For pipelineInfo it is "info:"
    // plus the message, so a test can count one exact text.
    QString sSignal;
    int iCmdId;
    QImage image;
    // The thumbnail's error code for "icon", the message code for "info:" entries, and 0 for the
    // rest.
    int iErr;
    // Width and height as the icon signal reports them, which is the size of the file and not of
    // the thumbnail; 0 for other signals.
    int iWidth;
    int iHeight;
};

// Records the client's answers on the user-interface thread.
class CAnswers : public QObject
{
public:
    // Passing this as the context ends the connections together with the recorder. Answers emitted
    // on this thread are recorded inside the emitting call, which constructionAndReset relies on
    // when it reads the list without running the event loop.
    explicit CAnswers(CKelmClient* pClient)
    {
        connect(pClient, &CKelmClient::resetOK, this, [this](int id) { add("resetOK", id); });
        connect(pClient, &CKelmClient::updateImportImg, this, [this](int id, QImage img) { add("import", id, img); });
        connect(pClient, &CKelmClient::updateIcon, this, [this](int id, QImage img, int iErr, int w, int h) {
            answers << SAnswer { "icon", id, img.copy(), iErr, w, h };
        });
        connect(pClient, &CKelmClient::updateBasicPreview, this, [this](int id, QImage img) { add("preview", id, img); });
        // The two layer signals hand over a reference to a picture, so it must be copied before
        // the call returns; add does that.
        connect(pClient, &CKelmClient::updateApetureOrgImg, this, [this](int id, QImage& img) { add("org", id, img); });
        connect(pClient, &CKelmClient::updateApetureBlurImg, this, [this](int id, QImage& img) { add("blur", id, img); });
        connect(pClient, &CKelmClient::pipelineInfo, this, [this](int id, int iCode, QString sMsg) {
            answers << SAnswer { "info:" + sMsg, id, QImage(), iCode, 0, 0 };
        });
        // The signal's ten-argument form has to be named through qOverload. Only the command id is
        // kept from it.
        connect(pClient, qOverload<int, int, int, int, int, int, QString, bool, QVector<QString>, bool>(&CKelmClient::updateWorkingImg),
                this, [this](int id, int, int, int, int, int, QString, bool, QVector<QString>, bool) { add("working", id); });
    }
    void add(const char* pSignal, int iCmdId, const QImage& image = QImage())
    {
        // The deep copy keeps a recorded picture unchanged even if its pixel memory is written
        // again later. Signals without a picture store a null image.
        answers << SAnswer { QLatin1String(pSignal), iCmdId, image.copy(), 0, 0, 0 };
    }
    // INT_MIN stands for any id, because -1 and -2 are real command ids here. So count("preview")
    // counts every preview, while count("preview", -2) counts only those that follow an import.
    int count(const QString& sSignal, int iCmdId = INT_MIN) const
    {
        int n = 0;
        for (const SAnswer& a : answers)
            n += a.sSignal == sSignal && (iCmdId == INT_MIN || a.iCmdId == iCmdId);
        return n;
    }
    // The pointer leads into the answers vector and may dangle once another answer is appended, so
    // use it before the event loop runs again. It is null when no such signal came; callers
    // therefore check count first.
    const SAnswer* last(const QString& sSignal) const
    {
        for (int i = answers.size() - 1; i >= 0; --i) {
            if (answers[i].sSignal == sSignal)
                return &answers[i];
        }
        return nullptr;
    }
    // Gives entries such as "import 1001" or "preview -2", so that a whole sequence can be
    // compared in one step.
    QStringList order() const
    {
        QStringList list;
        for (const SAnswer& a : answers)
            list << QStringLiteral("%1 %2").arg(a.sSignal).arg(a.iCmdId);
        return list;
    }

    // Tests also read this by position, for example answers[0] for the first reply, so recording a
    // further signal in the constructor can shift the indexes they use.
    QVector<SAnswer> answers;
};

// The reports of one pipeline thread itself (with their codes, which the client's signals
// do not carry), gathered on the user-interface thread.
class CThreadReports : public QObject
{
public:
    // Create it before sending the command whose report is wanted; earlier reports are not seen.
    // The queued connection moves each report from the worker to this object's thread, so entries
    // appear only while the event loop runs.
    explicit CThreadReports(CEngineWorker* pWorker)
    {
        connect(pWorker, qOverload<int, const QString&, int>(&CEngineWorker::finished), this,
                [this](int iCode, const QString& sMsg, int iCmdId) { reports << QStringList { QString::number(iCode), sMsg, QString::number(iCmdId) }; },
                Qt::QueuedConnection);
    }
    // Each entry holds code, message and command id as text, for example "-1", the message, "21".
    QVector<QStringList> reports;
};

// A named object of a worker's own engine instance. Read it only after taking the
// thread's queue mutex (a non-skippable command) since its last render.
template <class T>
T* engineObject(CEngineWorker* pWorker, const char* pName)
{
    // The result is null when the object found is not a T. Callers use it unchecked, so the name
    // and the type must match the pipeline file of that worker.
    return dynamic_cast<T*>(pWorker->getKelmBase()->getObjectManager()->findObject(QLatin1String(pName)));
}

// Averages the first three channel means into one brightness figure: means of 90, 120 and 150 give
// 120. It only serves to tell a brighter render from a darker one.
double meanLevel(const QImage& image)
{
    const cv::Mat bgr = matFromQImage(image);
    const cv::Scalar mean = cv::mean(bgr);
    return (mean[0] + mean[1] + mean[2]) / 3.0;
}

cv::Mat sampleMat(const char* pName)
{
    return matFromQImage(QImage(sample(pName)));
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every case starts
// with a new client and an empty answer list. The client's static functions name no instance, so a
// test should keep a single client alive at a time.
class TestEngineClient : public QObject
{
    Q_OBJECT

private:
    // Deletes the folder and the files generated in it when the test object is destroyed, so both
    // sample paths stay valid for the whole run.
    QTemporaryDir m_dir;
    QString m_sLarge;   // 2400 x 1200, larger than the preview size both ways
    QString m_sBroken;  // not a picture
    std::unique_ptr<CKelmClient> m_pClient;
    // Listens to m_pClient and therefore has to be created after it and released before it.
    std::unique_ptr<CAnswers> m_pAnswers;

    // Imports a file and waits for the answer and the fast-adjust preview that follows it.
    void importAndWait(const QString& sPath, int iCmdId)
    {
        // The command id must not have been used before in the same test, since exactly one import
        // answer with that id is awaited. A timeout leaves only this helper; the calling test runs
        // on.
        m_pClient->loadImage(sPath, false, false, iCmdId, 0, 0, 1, 2000, 900, 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_pAnswers->count("import", iCmdId) == 1, kJobTimeout);
        // A failed import sends no preview, so waiting for one would run into the timeout. After a
        // second successful import in one test the condition is already met by the first preview,
        // so such a test needs a wait of its own.
        if (!m_pAnswers->last("import")->image.isNull())
            QTRY_VERIFY_WITH_TIMEOUT(m_pAnswers->count("preview", -2) >= 1, kJobTimeout);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const cv::Mat rocket = sampleMat("rocket.jpg");
        QVERIFY(!rocket.empty());
        cv::Mat large;
        // The target size is fixed and ignores the proportions of the source picture. The tests
        // depend on the exact 2400 x 1200, not on what the picture shows.
        cv::resize(rocket, large, cv::Size(2400, 1200), 0, 0, cv::INTER_LINEAR);
        m_sLarge = m_dir.filePath(QStringLiteral("large.jpg"));
        QVERIFY(qimageFromMat(large).save(m_sLarge, "JPEG", 90));
        m_sBroken = m_dir.filePath(QStringLiteral("broken.jpg"));
        QFile broken(m_sBroken);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The name ends in .jpg although the content is plain text, so a refusal has to come from
        // decoding and not from the suffix.
        broken.write("this is not a picture at all");
        // Closing writes the buffered text to disk before any import opens the file.
        broken.close();
    }

    void init()
    {
        m_pClient = std::make_unique<CKelmClient>();
        m_pAnswers = std::make_unique<CAnswers>(m_pClient.get());
    }

    void cleanup()
    {
        // With the recorder gone first, nothing is recorded while the client stops its workers.
        // Both calls do nothing if a test has already released the objects itself.
        m_pAnswers.reset();
        m_pClient.reset();
    }

    void constructionAndReset()
    {
        QVERIFY(m_pClient->getKelmBase() != nullptr);
        QVERIFY(m_pClient->getKelmBase()->getObjectManager()->findObject(QStringLiteral("SourceImageEntity")));
        QVERIFY(CKelmClient::apetureThread(true) && CKelmClient::apetureThread(false) && CKelmClient::shiftThread());
        QVERIFY(CKelmClient::apetureThread(true)->isRunning());
        QVERIFY(m_pClient->isInitialised());
        QVERIFY(!CKelmClient::isImporting() && !CKelmClient::isIconLoading());
        QVERIFY(m_pClient->getSourceImage().isNull());
        // an empty mode answers from inside the call; other modes restore the values only
        m_pClient->reset(-1, QString(), 0);
        QCOMPARE(m_pAnswers->order(), QStringList { "resetOK -1" });
        m_pClient->reset(7, QStringLiteral("other"), 0);
        m_pClient->reset(8, QStringLiteral("all"), 0); // no LDR source: nothing to answer
        // Lets the event loop run, so that an answer queued by the last two resets would show up
        // in the count below.
        QTest::qWait(50);
        QCOMPARE(m_pAnswers->answers.size(), 1);
    }

    void importAtPreviewSize_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("fileSize");
        QTest::addColumn<QSize>("previewSize");
        // Fitting 2400 x 1200 into 2000 x 900 allows factors of 0.833 for the width and 0.75 for
        // the height. The smaller one applies to both sides, which gives 1800 x 900.
        QTest::newRow("2400 x 1200 JPEG reduced to fit 2000 x 900") << QStringLiteral("large") << QSize(2400, 1200) << QSize(1800, 900);
        // Already inside 2000 x 900, and a picture is not enlarged to fill that box.
        QTest::newRow("512 x 512 PNG kept") << sample("astronaut.png") << QSize(512, 512) << QSize(512, 512);
        QTest::newRow("1000 x 872 JPEG kept") << sample("hubble_deep_field.jpg") << QSize(1000, 872) << QSize(1000, 872);
    }

    void importAtPreviewSize()
    {
        QFETCH(QString, file);
        QFETCH(QSize, fileSize);
        QFETCH(QSize, previewSize);
        // The word "large" in the table stands for the generated file, whose path differs from run
        // to run.
        if (file == QLatin1String("large"))
            file = m_sLarge;
        m_pClient->loadImage(file, false, false, 1001, 0, 0, 1, 2000, 900, 0);
        // The state is set before loadImage returns, without waiting for the worker or the event
        // loop.
        QVERIFY(CKelmClient::isImporting());
        QCOMPARE(m_pClient->getImagePath(), file);
        QTRY_VERIFY_WITH_TIMEOUT(m_pAnswers->count("preview", -2) == 1, kJobTimeout);
        QVERIFY(!CKelmClient::isImporting());
        // the import's answer first, then the fast-adjust preview without effect (id -2)
        QCOMPARE(m_pAnswers->order(), (QStringList { "import 1001", "preview -2" }));
        const QImage imported = m_pAnswers->answers[0].image;
        // One pixel of tolerance covers rounding of the scaled width. The height is compared
        // exactly.
        QVERIFY(qAbs(imported.width() - previewSize.width()) <= 1);
        QCOMPARE(imported.height(), previewSize.height());
        QCOMPARE(imported.format(), QImage::Format_RGB32);
        QCOMPARE(m_pAnswers->answers[1].image.size(), imported.size());
        // The client reports the size of the file, not of the reduced picture: 2400 here while the
        // source image is 1800 wide.
        QCOMPARE(m_pClient->getSourceWidth(), fileSize.width());
        QCOMPARE(m_pClient->getSourceHeight(), fileSize.height());
        const QImage source = m_pClient->getSourceImage();
        QCOMPARE(source.size(), imported.size());
        QCOMPARE(source, imported);
    }

    void failedImportAnswersWithANullPicture()
    {
        m_pClient->loadImage(m_sBroken, false, false, 1002, 0, 0, 1, 2000, 900, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_pAnswers->count("import", 1002), 1, kJobTimeout);
        QVERIFY(m_pAnswers->last("import")->image.isNull());
        QVERIFY(!CKelmClient::isImporting());
        // Gives a preview that should not come the time to arrive before its absence is checked.
        QTest::qWait(100);
        QCOMPARE(m_pAnswers->count("preview"), 0);
        QVERIFY(m_pClient->getSourceImage().isNull());
    }

    void cancelledImportAnswersWithANullPicture()
    {
        m_pClient->loadImage(m_sLarge, false, false, 1003, 0, 0, 1, 2000, 900, 0);
        // No event loop runs between the start and the cancel, so the job's report cannot have
        // been handled yet, however fast the worker is.
        CKelmClient::cancelImport();
        QVERIFY(CKelmClient::isImporting()); // it still reports
        QTRY_COMPARE_WITH_TIMEOUT(m_pAnswers->count("import", 1003), 1, kJobTimeout);
        QVERIFY(m_pAnswers->last("import")->image.isNull());
        QVERIFY(!CKelmClient::isImporting());
        // a later import of the same kind works again
        importAndWait(m_sLarge, 1004);
        QVERIFY(!m_pAnswers->last("import")->image.isNull());
    }

    void thumbnails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("err");
        QTest::addColumn<QSize>("fileSize");
        QTest::newRow("large JPEG") << QStringLiteral("large") << 0 << QSize(2400, 1200);
        QTest::newRow("small PNG") << sample("chelsea.png") << 0 << QSize(451, 300);
        // Only the sign of this code is compared; -1 stands for any negative code.
        QTest::newRow("not a picture") << QStringLiteral("broken") << -1 << QSize(0, 0);
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/x.jpg") << -1 << QSize(0, 0);
    }

    void thumbnails()
    {
        QFETCH(QString, file);
        QFETCH(int, err);
        QFETCH(QSize, fileSize);
        if (file == QLatin1String("large"))
            file = m_sLarge;
        else if (file == QLatin1String("broken"))
            file = m_sBroken;
        m_pClient->loadIcon(file, 500, 500, 1005, 0);
        QVERIFY(CKelmClient::isIconLoading());
        QTRY_COMPARE_WITH_TIMEOUT(m_pAnswers->count("icon"), 1, kJobTimeout);
        QVERIFY(!CKelmClient::isIconLoading());
        const SAnswer& answer = m_pAnswers->answers[0];
        QCOMPARE(answer.iCmdId, 1005);
        QCOMPARE(answer.iErr < 0, err < 0);
        QCOMPARE(QSize(answer.iWidth, answer.iHeight), fileSize);
        if (err >= 0) {
            QVERIFY(answer.image.width() <= 500 && answer.image.height() <= 500);
            // A large picture has to touch the 500 x 500 box on one side, as 2400 x 1200 does at
            // 500 x 250. The 451 x 300 file passes through the last condition, because it is not
            // enlarged.
            QVERIFY(answer.image.width() == 500 || answer.image.height() == 500 || fileSize.width() < 500);
        }
        // a thumbnail job forwards no log line, the importer's notes included
        QCOMPARE(m_pAnswers->answers.size(), 1);
    }

    // A cancelled thumbnail job still answers, with a negative code and no picture; the main
    // import is not touched by it.
    void cancelledThumbnailAnswers()
    {
        m_pClient->loadIcon(m_sLarge, 500, 500, 7, 0);
        CKelmClient::cancelIconImport();
        QTRY_COMPARE_WITH_TIMEOUT(m_pAnswers->count("icon"), 1, kJobTimeout);
        QVERIFY(m_pAnswers->answers[0].iErr < 0);
        QVERIFY(m_pAnswers->answers[0].image.isNull());
        QVERIFY(!CKelmClient::isIconLoading());
    }

    // A job whose slot was overwritten by a newer request of its kind is no longer
    // recognised: its report changes nothing and emits nothing.
    void reportOfAnOverwrittenJobIsIgnored()
    {
        m_pClient->loadIcon(m_sLarge, 500, 500, 1, 0);
        // Follows at once, with no event loop in between, so the first job's report can only be
        // handled after this request has taken its slot.
        m_pClient->loadIcon(sample("chelsea.png"), 500, 500, 2, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_pAnswers->count("icon", 2), 1, kJobTimeout);
        // Time for the first job to finish and report late; the count below must still be 1.
        QTest::qWait(300);
        QCOMPARE(m_pAnswers->count("icon"), 1);
        // 451 is the width of the second file. The first one would have reported 2400.
        QCOMPARE(m_pAnswers->answers[0].iWidth, 451);
    }

    // Reports that a pipeline thread posted just before it was replaced still arrive after
    // the replacement; they must not pass for the new thread's.
    void reportsOfAReplacedPipelineThreadAreIgnored()
    {
        // Kept for comparison only. startApetureThreads frees the old thread, so this pointer must
        // not be dereferenced afterwards.
        CApetureProcessThread* pOld = CKelmClient::apetureThread(true);
        QVERIFY(CKelmClient::setApeturePipeline(PID_BRIGHTNESS, 20, true, 5, false));
        // waits for that render, then renders the input itself: both reports are now posted
        CKelmClient::setApetureOrgImage(sampleMat("coffee.png"));
        // Called before the event loop has run, so the old thread's reports are still queued when
        // it is replaced. A wait before this line would deliver them and the test would lose its
        // point.
        m_pClient->startApetureThreads();
        QVERIFY(CKelmClient::apetureThread(true) != pOld);
        QTest::qWait(200);
        QCOMPARE(m_pAnswers->count("org"), 0);
        QCOMPARE(m_pAnswers->count("blur"), 0);
        // the new thread is recognised
        CKelmClient::setApetureOrgImage(sampleMat("coffee.png"));
        // Renders caused by setting the input picture carry the command id -1.
        QTRY_COMPARE(m_pAnswers->count("org", -1), 1);
    }

    // A replaced pipeline thread and a job that has reported are freed at once, not kept
    // until later; the job is gone by the time its answer is emitted.
    void retiredWorkersAreFreedAtOnce()
    {
        // Collects the events in their order. The lambdas write to this local list, so the watched
        // threads have to be gone before the test returns.
        QStringList gone;
        connect(CKelmClient::apetureThread(true), &QObject::destroyed, [&] { gone << "org"; });
        connect(CKelmClient::shiftThread(), &QObject::destroyed, [&] { gone << "shift"; });
        QVERIFY(CKelmClient::setApeturePipeline(PID_BRIGHTNESS, 20, true, 5, false));
        m_pClient->startApetureThreads();
        // Compared without running the event loop in between, so a deletion that was merely
        // scheduled would not have happened yet.
        QCOMPARE(gone, QStringList { "org" });
        m_pClient->loadIcon(sample("chelsea.png"), 500, 500, 7, 0);
        const QList<CImportThread*> jobs = m_pClient->findChildren<CImportThread*>();
        QCOMPARE(jobs.size(), 1);
        connect(jobs[0], &QObject::destroyed, [&] { gone << "icon"; });
        connect(m_pClient.get(), &CKelmClient::updateIcon, [&] { gone << "answer"; });
        QTRY_COMPARE_WITH_TIMEOUT(m_pAnswers->count("icon", 7), 1, kJobTimeout);
        // "icon" ahead of "answer" shows that the job object no longer exists when updateIcon is
        // emitted, so a receiver must not reach for it.
        QCOMPARE(gone, (QStringList { "org", "icon", "answer" }));
        QVERIFY(m_pClient->findChildren<CImportThread*>().isEmpty());
        m_pClient->resetImageEntities();
        QCOMPARE(gone.last(), QStringLiteral("shift"));
    }

    void layerPipelines()
    {
        const cv::Mat input = sampleMat("coffee.png");
        CKelmClient::setApetureOrgImage(input);
        CKelmClient::setApetureBlurImage(input);
        // Both input renders must be in before the first command. They take positions 0 and 1 in
        // either order, which makes answers[2] below the first brightness render.
        QTRY_COMPARE(m_pAnswers->count("org", -1), 1);
        QTRY_COMPARE(m_pAnswers->count("blur", -1), 1);
        const QImage plain = m_pAnswers->last("org")->image;
        QCOMPARE(plain.size(), QSize(600, 400));

        // brightness 20 twice: the second command renders nothing and reports nothing
        QVERIFY(CKelmClient::setApeturePipeline(PID_BRIGHTNESS, 20, true, 1, false));
        QVERIFY(CKelmClient::setApeturePipeline(PID_BRIGHTNESS, 20, true, 1, false));
        QVERIFY(CKelmClient::setApeturePipeline(PID_CONTRAST, 10, true, 3, false));
        // Waiting for the last command is enough: reports of one thread arrive in order, so a
        // second answer for id 1 would already be counted by now.
        QTRY_COMPARE(m_pAnswers->count("org", 3), 1);
        QCOMPARE(m_pAnswers->count("org", 1), 1);
        QCOMPARE(m_pAnswers->count("blur"), 1); // the grey layer was not addressed
        QVERIFY(meanLevel(m_pAnswers->answers[2].image) > meanLevel(plain) + 1); // the brightness render

        // effect 12 with frame 3 on the grey layer: set there only, and rendered
        QVERIFY(CKelmClient::setApeturePipeline(PID_EFFECT, QVector<int> { 12, 3, 0 }, false, 11, false));
        QTRY_COMPARE(m_pAnswers->count("blur", 11), 1);
        // Three pictures of this layer so far: the input (-1), the brightness render (1) and the
        // contrast render (3).
        QCOMPARE(m_pAnswers->count("org"), 3);
        QVERIFY(CKelmClient::setApeturePipeline(PID_RERUN, 0, false, 12, false)); // orders the reads below after that render
        QCOMPARE(engineObject<CAlgorithmGlobalEffect>(CKelmClient::apetureThread(false), "AlgorithmGlobal_Effect")->getIndex(), 12);
        QCOMPARE(engineObject<CAlgorithmGlobalFrame>(CKelmClient::apetureThread(false), "AlgorithmGlobal_Frame")->getIndex(), 3);
        // The same object name exists in both layer threads, each with its own engine. The other
        // layer keeps effect 0.
        QCOMPARE(engineObject<CAlgorithmGlobalEffect>(CKelmClient::apetureThread(true), "AlgorithmGlobal_Effect")->getIndex(), 0);
    }

    // A block's layer settings reach the objects of a layer pipeline, each switched on again
    // after its change; a pipeline without adjustments takes the look alone.
    void layerSettingsFromABlock()
    {
        SSaveParams block;
        block[PID_EFFECT] = 12;
        block[PID_FRAME] = 3;
        block[PID_BRIGHTNESS] = 20;
        block[PID_CONTRAST] = -10;
        block[PID_SATURATION] = 5;
        block[PID_ROTATE] = 90; // not a layer setting
        for (const bool bWithEffect : { true, false }) {
            // A fresh engine for each pass, owned by this scope. No worker thread uses it, so its
            // objects can be read directly, without the ordering command the thread tests need.
            BasePtr pBase(Kelm_CreateBase(QStringLiteral("apetureprocess.cfg"), {}, QStringLiteral("Kelm.dmp")));
            CObjectManager* pManager = pBase->getObjectManager();
            QCOMPARE(pManager->loadProject(pBase->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString(), 0), 1);
            const SLayerObjects objects = SLayerObjects::find(pManager);
            QVERIFY(objects.pEffect && objects.pFrame && objects.pBrightness && objects.pContrast && objects.pSaturation && objects.pColor);
            // Switched off beforehand, so the isEnabled check below can only pass if applying the
            // settings switches it on.
            objects.pContrast->setEnabled(false);
            // The block holds no temperature, so this value must give way to the neutral one and
            // not survive.
            objects.pColor->setTempValue(7000);
            applyLayerSettings(objects, SLayerSettings::fromBlock(block, bWithEffect));
            // Leaving out the effect gives index 0, while the frame and the adjustments are still
            // taken from the block.
            QCOMPARE(objects.pEffect->getIndex(), bWithEffect ? 12 : 0);
            QCOMPARE(objects.pEffect->getEffecttype(), 1); // as the pipeline file set it
            QCOMPARE(objects.pFrame->getIndex(), 3);
            QCOMPARE(objects.pBrightness->getValue(), 20);
            QCOMPARE(objects.pContrast->getValue(), -10);
            QVERIFY(objects.pContrast->isEnabled());
            QCOMPARE(objects.pSaturation->getValue(), 5);
            // QCOMPARE needs the same type on both sides, hence the conversion to int.
            QCOMPARE(objects.pColor->getTempValue(), int(CAlgorithmColor::kNeutralTemp));
            QCOMPARE(objects.pColor->getTintValue(), int(CAlgorithmColor::kNeutralTint));
        }
        BasePtr pShift(Kelm_CreateBase(QStringLiteral("shiftprocess.cfg"), {}, QStringLiteral("Kelm.dmp")));
        pShift->getObjectManager()->loadProject(pShift->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString(), 0);
        const SLayerObjects look = SLayerObjects::find(pShift->getObjectManager());
        // This pipeline has the effect and the frame but no brightness or colour object. Applying
        // the same block must therefore cope with null members.
        QVERIFY(look.pEffect && look.pFrame && !look.pBrightness && !look.pColor);
        applyLayerSettings(look, SLayerSettings::fromBlock(block, true));
        QCOMPARE(look.pEffect->getIndex(), 12);
        QCOMPARE(look.pFrame->getIndex(), 3);
    }

    void layerPipelineRefusals_data()
    {
        // An empty vector makes the test send the single value; otherwise the vector is sent and
        // the value column is not used.
        QTest::addColumn<int>("pid");
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        const QString sInvalid = QStringLiteral("pid is invalid or not be supported by setPipeline: %1!");
        QTest::newRow("rotation is not a layer command") << 30 << QVector<int>() << 90 << sInvalid.arg(30);
        QTest::newRow("pid 0") << 0 << QVector<int>() << 1 << sInvalid.arg(0);
        QTest::newRow("pid 55") << 55 << QVector<int>() << 1 << sInvalid.arg(55);
        QTest::newRow("exposure: no such algorithm here") << 12 << QVector<int>() << 5 << sInvalid.arg(12);
        QTest::newRow("tilt-shift: no such algorithm here") << 40 << QVector<int> { 0, 30, 1, 1, 1, 2, 1, 0 } << -1 << sInvalid.arg(40);
        // A known pid with too few values gets the same message as an unknown pid.
        QTest::newRow("effect with one value") << 36 << QVector<int> { 12 } << -1 << sInvalid.arg(36);
        QTest::newRow("temperature and tint with one value") << 20 << QVector<int> { 5000 } << -1 << sInvalid.arg(20);
        // With pid 35 the value names the algorithm to switch, so the message quotes that value,
        // 60, and not the pid.
        QTest::newRow("enable of a pid outside the table") << 35 << QVector<int>() << 60 << QStringLiteral("algorithm 60 not exist in enablePipeline()");
        QTest::newRow("enable of a negative pid") << 35 << QVector<int>() << -3 << QStringLiteral("algorithm -3 not exist in enablePipeline()");
        QTest::newRow("enable of an algorithm this pipeline lacks") << 35 << QVector<int>() << 38 << QStringLiteral("algorithm 38 not exist in enablePipeline()");
    }

    void layerPipelineRefusals()
    {
        QFETCH(int, pid);
        QFETCH(QVector<int>, values);
        QFETCH(int, value);
        QFETCH(QString, message);
        CThreadReports reports(CKelmClient::apetureThread(true));
        const bool bQueued = values.isEmpty() ? CKelmClient::setApeturePipeline(pid, value, true, 21, false)
                                              : CKelmClient::setApeturePipeline(pid, values, true, 21, false);
        // True only means that the command was queued. The refusal comes later, in the thread's
        // report with code -1.
        QVERIFY(bQueued);
        QTRY_COMPARE(reports.reports.size(), 1);
        QCOMPARE(reports.reports[0], (QStringList { "-1", message, "21" }));
        QTRY_COMPARE(m_pAnswers->count("org", 21), 1); // the canvas still gets the output picture
    }

    void disabledAlgorithmStoresTheValueWithoutRendering()
    {
        CKelmClient::setApetureOrgImage(sampleMat("coffee.png"));
        QTRY_COMPARE(m_pAnswers->count("org", -1), 1);
        CThreadReports reports(CKelmClient::apetureThread(true));
        // This overload passes no on/off state, and the command then switches brightness off. The
        // command sent through the thread below carries the state explicitly.
        QVERIFY(CKelmClient::setApeturePipeline(PID_ENABLE, PID_BRIGHTNESS, true, 2, false));
        // Prepared for the later switch-on: value names the algorithm and bEnable its new state.
        SPipelineParam enable;
        enable.value = PID_BRIGHTNESS;
        enable.bEnable = true;
        QVERIFY(CKelmClient::setApeturePipeline(PID_BRIGHTNESS, 40, true, 3, false)); // stored, not rendered
        QTRY_COMPARE(reports.reports.size(), 1);
        QCOMPARE(reports.reports[0], (QStringList { "0", "", "3" })); // the enable command reports nothing
        // Brightness 40 was stored while the algorithm was off, so the latest picture still equals
        // the first one.
        QCOMPARE(m_pAnswers->last("org")->image, m_pAnswers->answers[0].image);
        // switched on again (through the thread: the client's int overload carries no state),
        // the stored value shows with the next render
        QVERIFY(CKelmClient::apetureThread(true)->setPipeline(SPipelineCommand(PID_ENABLE, enable, 4, false)));
        // Sets no value and only asks for a new render, which is the first to use the stored 40.
        QVERIFY(CKelmClient::setApeturePipeline(PID_RERUN, 0, true, 5, false));
        QTRY_COMPARE(m_pAnswers->count("org", 5), 1);
        QVERIFY(meanLevel(m_pAnswers->last("org")->image) > meanLevel(m_pAnswers->answers[0].image) + 5);
        // Switching an algorithm on sends no picture by itself, which is why a render had to be
        // requested.
        QCOMPARE(m_pAnswers->count("org", 4), 0);
    }

    void shiftPipeline()
    {
        importAndWait(sample("coffee.png"), 1006);
        const QImage preview = m_pAnswers->last("preview")->image;
        QCOMPARE(preview.size(), QSize(600, 400));
        // rotation 90 twice renders twice
        QVERIFY(CKelmClient::setShiftPipeline(PID_ROTATE, 90, -1, false));
        QVERIFY(CKelmClient::setShiftPipeline(PID_ROTATE, 90, -1, false));
        // Unlike the repeated brightness value in layerPipelines, a repeated rotation is rendered
        // and answered again.
        QTRY_COMPARE(m_pAnswers->count("preview", -1), 2);
        // The angle is absolute: 90 sent twice leaves the 600 x 400 picture at 400 x 600 and does
        // not turn it back to a landscape format.
        QCOMPARE(m_pAnswers->last("preview")->image.size(), QSize(400, 600));
        // a tilt-shift vector and an effect with frame reach the fast-adjust pipeline
        QVERIFY(CKelmClient::setShiftPipeline(PID_SHIFT, QVector<int> { 1, 30, 10, 20, 300, 40, 15, 60, 7, 2 }, 1, false));
        QVERIFY(CKelmClient::setShiftPipeline(PID_EFFECT, QVector<int> { 12, 3, 0 }, 11, false));
        QTRY_COMPARE(m_pAnswers->count("preview", 11), 1);
        QCOMPARE(m_pAnswers->count("preview", 1), 1);
        QCOMPARE(m_pAnswers->last("preview")->image.size(), QSize(400, 600));
        CShiftProcessThread* pShift = CKelmClient::shiftThread();
        QVERIFY(CKelmClient::setShiftPipeline(PID_ROTATE, 90, 12, false)); // orders the reads below after those renders
        auto* pTiltShift = engineObject<CAlgorithmGlobalShift>(pShift, "AlgorithmGlobal_Shift");
        // The first vector value, 1, selects the line kind.
        QCOMPARE(pTiltShift->getKind(), int(CAlgorithmGlobalShift::KIND_LINE));
        // The second vector value, 30, arrives divided by 10000: 30 / 10000 = 0.003.
        QCOMPARE(pTiltShift->getStrength(), 0.003f);
        // The geometry starts at the vector's third value, so its index 2 is the fifth value, 300.
        QCOMPARE(pTiltShift->getGeometry()[2], 300);
        QCOMPARE(pTiltShift->getStyle(), 7);
        QVERIFY(pTiltShift->isFinal());
        QCOMPARE(engineObject<CAlgorithmGlobalEffect>(pShift, "AlgorithmGlobal_Effect")->getIndex(), 12);
        QCOMPARE(engineObject<CAlgorithmGlobalFrame>(pShift, "AlgorithmGlobal_Frame")->getIndex(), 3);
    }

    void shiftEffectWhileTheEffectIsDisabled()
    {
        importAndWait(sample("coffee.png"), 1007);
        CThreadReports reports(CKelmClient::shiftThread());
        // Switches the effect off, as this overload carries no state.
        QVERIFY(CKelmClient::setShiftPipeline(PID_ENABLE, PID_EFFECT, -1, false));
        QVERIFY(CKelmClient::setShiftPipeline(PID_EFFECT, QVector<int> { 12, 3, 0 }, 11, false));
        QTRY_COMPARE(reports.reports.size(), 1);
        QCOMPARE(reports.reports[0], (QStringList { "0", "", "11" }));
        QTRY_COMPARE(m_pAnswers->count("preview", 11), 1);
        // answers[1] is the preview that followed the import. With the effect off, command 11
        // succeeds and answers with that same unchanged picture.
        QCOMPARE(m_pAnswers->last("preview")->image, m_pAnswers->answers[1].image);
    }

    // A new import stops the pipeline threads before it empties the pictures they render
    // from; the new threads render the new picture.
    void newImportWhileTheShiftPipelineIsBusy()
    {
        importAndWait(m_sLarge, 1008);
        // Queues the angles 0, 90, 180, 270, 0, 90 under the ids 40 to 45, with the last argument
        // alternating, so that work is likely pending when the next import starts.
        for (int i = 0; i < 6; ++i)
            CKelmClient::setShiftPipeline(PID_ROTATE, 90 * (i % 4), 40 + i, i % 2 == 0);
        importAndWait(sample("chelsea.png"), 1009);
        QTest::qWait(200);
        const QStringList order = m_pAnswers->order();
        const int iSecond = order.indexOf(QStringLiteral("import 1009"));
        QVERIFY(iSecond > 0);
        // Ids 40 to 45 belong to the old picture. Any "preview 4x" after the second import's
        // answer would come from the replaced thread.
        for (int i = iSecond + 1; i < order.size(); ++i)
            QVERIFY2(!order[i].startsWith(QLatin1String("preview 4")), qPrintable(order.join(", ")));
        // The new picture's own size also shows that no rotation is carried over from the earlier
        // commands.
        QCOMPARE(m_pAnswers->last("preview")->image.size(), QSize(451, 300));
        QCOMPARE(m_pClient->getSourceImage().size(), QSize(451, 300));
    }

    void workerLogLinesBecomePipelineInfo()
    {
        struct SListener : ILogListener
        {
            QStringList lines;
            void onLogMessage(const QString& sMsg, ELogMessageLevel lml, int channel, const QString&) override
            {
                lines << QStringLiteral("%1|%2|%3").arg(sMsg).arg(int(lml)).arg(channel);
            }
        } listener;
        m_pClient->getKelmBase()->getLog()->addListener(&listener);
        // The slot is invoked by name on its own thread and so runs inside this call; the
        // listener's line can be checked without waiting.
        QVERIFY(QMetaObject::invokeMethod(m_pClient.get(), "onThreadLog", Q_ARG(QString, "Tone Mapping ..."), Q_ARG(int, 1),
                                          Q_ARG(int, 8), Q_ARG(int, 77)));
        // The listener is a local object, so it has to be removed from the log before this
        // function ends.
        m_pClient->getKelmBase()->getLog()->removeListener(&listener);
        // The level 1 is passed on and the channel is 0. The code 8 goes to the signal only, as
        // the next checks show.
        QCOMPARE(listener.lines, QStringList { "Tone Mapping ...|1|0" });
        QCOMPARE(m_pAnswers->count("info:Tone Mapping ...", 77), 1);
        QCOMPARE(m_pAnswers->answers[0].iErr, 8);
        // a report that comes from no worker changes nothing
        QVERIFY(QMetaObject::invokeMethod(m_pClient.get(), "onThreadFinished", Q_ARG(int, 0), Q_ARG(QString, "1,1"), Q_ARG(int, 3)));
        QCOMPARE(m_pAnswers->answers.size(), 1);
    }

    // Deleting the client with busy workers of every kind: each is stopped and waited for,
    // and all of them (an overwritten job's too) are gone before the client's engine is.
    void deletingTheClientWithBusyWorkers()
    {
        importAndWait(sample("coffee.png"), 1010);
        m_pClient->loadIcon(m_sLarge, 500, 500, 1, 0);
        // Takes the thumbnail slot from the job above, which keeps running and remains a child of
        // the client.
        m_pClient->loadIcon(m_sLarge, 500, 500, 2, 0);
        m_pClient->loadImage(m_sLarge, false, false, 1011, 0, 0, 1, 2000, 900, 0);
        CKelmClient::setApetureOrgImage(sampleMat("coffee.png"));
        for (int i = 0; i < 5; ++i)
            CKelmClient::setApeturePipeline(PID_BRIGHTNESS, i * 10, true, i, true);
        const QList<CEngineWorker*> workers = m_pClient->findChildren<CEngineWorker*>();
        // Two thumbnail jobs, one import, two layer threads and the shift thread make six.
        QVERIFY(workers.size() >= 6);
        int iGone = 0;
        bool bEngineAlive = true;
        // A plain pointer is needed because unique_ptr::reset clears m_pClient before it deletes
        // the object, so m_pClient.get() would be null inside the lambda.
        CKelmClient* pClient = m_pClient.get();
        for (CEngineWorker* pWorker : workers) {
            connect(pWorker, &QObject::destroyed, [&] {
                ++iGone;
                // Once false the flag stays false, so one worker outliving the engine is enough to
                // fail the test.
                bEngineAlive = bEngineAlive && pClient->getKelmBase() != nullptr;
            });
        }
        m_pAnswers.reset();
        m_pClient.reset();
        // Checked right after the deletion without an event loop, so workers left for a later
        // deletion would be missing from the count.
        QCOMPARE(iGone, workers.size());
        QVERIFY(bEngineAlive);
        // The static functions remain callable without a client and then report no job and no
        // shift thread.
        QVERIFY(!CKelmClient::isImporting() && !CKelmClient::isIconLoading() && !CKelmClient::shiftThread());
    }

    void suffixTests_data()
    {
        // The three results are independent: a path can match more than one kind or none.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ldr");
        QTest::addColumn<bool>("hdr");
        QTest::addColumn<bool>("raw");
        QTest::newRow("upper-case JPG") << "C:/a/B.JPG" << true << false << false;
        QTest::newRow("png") << "x.png" << true << false << false;
        QTest::newRow("tiff") << "x.tiff" << true << false << false;
        QTest::newRow("exr") << "x.exr" << false << true << false;
        QTest::newRow("hdr") << "x.HDR" << false << true << false;
        // A semicolon joins several paths into one request, which counts as HDR whatever the
        // single files are; joined raw files are then no longer RAW.
        QTest::newRow("two joined paths") << "a.jpg;b.jpg" << false << true << false;
        QTest::newRow("joined raw paths") << "a.nef;b.nef" << false << true << false;
        QTest::newRow("nef") << "x.NEF" << false << false << true;
        QTest::newRow("rw2") << "x.rw2" << false << false << true;
        QTest::newRow("bmp among joined") << "a.bmp;b.bmp" << true << true << false;
        // The suffix is looked for anywhere in the path, not only at its end.
        QTest::newRow("suffix inside the path") << "/p/x.jpg.d/y" << true << false << false;
        QTest::newRow("none") << "x.gif" << false << false << false;
    }

    void suffixTests()
    {
        QFETCH(QString, path);
        // QTEST compares with the named column of the current row, which is why only the path is
        // fetched.
        QTEST(CKelmClient::isLDRFile(path), "ldr");
        QTEST(CKelmClient::isHDRFile(path), "hdr");
        QTEST(CKelmClient::isRAWFile(path), "raw");
    }

    void unreachedOperations()
    {
        // without post-process threads these send nothing; doCut still keeps the cut size
        QVERIFY(!m_pClient->getPreview(100, 100, 0, 0, 100, 100, 0, 1, false, 1.0, 1.0, false));
        QVERIFY(!m_pClient->doCut(0, 0, 120.7, 80.2, 600, 400, 1));
        QVERIFY(!m_pClient->setPipeline(PID_EXPOSURE, 5, 1, false));
        QVERIFY(!m_pClient->isEffectIconLoading());
        // Runs the event loop briefly, so that a queued answer would be recorded before the list
        // is checked.
        QTest::qWait(20);
        QVERIFY(m_pAnswers->answers.isEmpty());
    }
};

// Starts the tests with a QCoreApplication, which needs no display; QImage works without a GUI
// application. The .moc file included below is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestEngineClient)
#include "test_engine_client.moc"
