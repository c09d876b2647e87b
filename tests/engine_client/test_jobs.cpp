// The one-shot jobs of the adjustments: effect icon, image enhance, tone-mapping merge and
// splice. The setters each job writes, in order, as the engine records them; what each job
// leaves in the client's entities; that releasing a job leaves the client's pictures alone;
// objects missing from a pipeline.

#include "engine_client/CEffectIcon.h"
#include "engine_client/CIEThread.h"
#include "engine_client/CKelmClient.h"
#include "engine_client/CSpliceThread.h"
#include "engine_client/CTMOThread.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"
#include "kelm/ImageConvert.h"
#include "kelm/objects/Radiance.h"
#include "tests/engine_client/JobTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <memory>

using namespace Kelm;

namespace {

using fennictest::CCalls;
using fennictest::kJobTimeout;
using fennictest::runToReport;

cv::Mat photo(int iWidth, int iHeight) { return fennictest::samplePhoto(iWidth, iHeight); }


// Three exposures two stops apart of the photo as a scene whose light falls by eight stops.
std::vector<cv::Mat> bracket()
{
    // The work is done in linear light, where a stop is a plain factor of two. On the photo's
    // encoded values the same factor would not be a stop.
    cv::Mat scene = Radiance::toLinear(photo(240, 160));
    // The factor falls from left to right: column 0 is multiplied by 2^4 = 16, column 120 by 1 and
    // column 239 by about 0.064. col(x) is a view into the scene, so the multiplication changes
    // the scene itself.
    for (int x = 0; x < scene.cols; ++x)
        scene.col(x) *= std::pow(2.0, 4.0 - 8.0 * x / scene.cols);
    return { Radiance::exposed(scene, -2.0), Radiance::exposed(scene, 0.0), Radiance::exposed(scene, 2.0) };
}

} // namespace

// Each job type gets a test of its setters, where setParam is called under a CCalls recorder, and
// a test that runs it with runToReport and looks at the entities it filled. The jobs are made
// without a client there. throughTheClient then starts them by way of CKelmClient and waits for
// their results.
class TestJobs : public QObject
{
    Q_OBJECT

private slots:
    void effectIconSetters()
    {
        // These names differ from those in the job's pipeline, so the recorded text tells both
        // sides apart: SourceImageEntity#0 is the job's, SourceImageEntitySmall is the one passed
        // in. Both are empty, which setParam accepts.
        CImageEntity source(QStringLiteral("SourceImageEntitySmall")), result(QStringLiteral("EffectImageEntity"));
        CCalls calls;
        CEffectIcon job(nullptr);
        job.setParam(&source, &result, 0, 0, 0, 5);
        // Every index is written, 0 too, each between its object's setEnabled calls.
        QCOMPARE(calls.list(), QStringList({
                                   "SourceImageEntity#0.setShareImageEntity(SourceImageEntitySmall)",
                                   "ResultImageEntity#0.setShareImageEntity(EffectImageEntity)",
                                   "AlgorithmGlobal_Effect#0.setEnabled(false)",
                                   "AlgorithmGlobal_Effect#0.setIndex(0)",
                                   "AlgorithmGlobal_Effect#0.setEnabled(true)",
                                   "AlgorithmGlobal_Vignet#0.setEnabled(false)",
                                   "AlgorithmGlobal_Vignet#0.setIndex(0)",
                                   "AlgorithmGlobal_Vignet#0.setEnabled(true)",
                                   "AlgorithmGlobal_Frame#0.setEnabled(false)",
                                   "AlgorithmGlobal_Frame#0.setIndex(0)",
                                   "AlgorithmGlobal_Frame#0.setEnabled(true)",
                               }));
    }

    void effectIconRenders()
    {
        CImageEntity source(QStringLiteral("Small")), result(QStringLiteral("Icon"));
        source.addImage(photo(512, 340));
        CEffectIcon job(nullptr);
        // Three indices other than 0, so that the picture really changes, unlike in
        // effectIconSetters where all are 0.
        job.setParam(&source, &result, 3, 2, 5, 7);
        QCOMPARE(runToReport(job), 0);
        const cv::Mat icon = result.getImage(0);
        QCOMPARE(icon.size(), cv::Size(512, 340));
        // The sum of absolute differences divided by the number of samples, 512 * 340 * 3 =
        // 522240, is the mean change per channel value. More than 5 levels shows that the effects
        // were drawn and the source was not just copied.
        QVERIFY(cv::norm(icon, source.getImage(0), cv::NORM_L1) / double(icon.total() * 3) > 5.0);
        // The job is shut down while the two entities are still in use here. Both must keep their
        // picture, as the job only shared them.
        job.shutdown();
        QCOMPARE(source.getImageCount(), 1);
        QCOMPARE(result.getImageCount(), 1);
    }

    void enhanceSettersAndResult()
    {
        CImageEntity input(QStringLiteral("SourceImageEntity")), output(QStringLiteral("IEResultImageEntity"));
        cv::Mat flat;
        // Halves the contrast: values from 0 to 255 are squeezed into 64 to about 192. That leaves
        // the enhancement room to spread them again, which the last check measures.
        photo(300, 200).convertTo(flat, CV_8UC3, 0.5, 64);
        input.addImage(flat);
        {
            CCalls calls;
            CIEThread job(nullptr);
            // The 80 comes back in setValue(80); the 3 appears in no setter. The job's own
            // entities are called InputImageEntity and OutputImageEntity, whatever the names of
            // the two passed in.
            job.setParam(&input, &output, 80, 3);
            QCOMPARE(calls.list(), QStringList({
                                       "InputImageEntity.setShareImageEntity(SourceImageEntity)",
                                       "OutputImageEntity.setShareImageEntity(IEResultImageEntity)",
                                       "Algorithm_ImageEnhance.setEnabled(false)",
                                       "Algorithm_ImageEnhance.setValue(80)",
                                       "Algorithm_ImageEnhance.setEnabled(true)",
                                   }));
            // The run stays inside the braces so that the job is destroyed before the entities are
            // looked at.
            QCOMPARE(runToReport(job), 0);
        }
        // The job is gone; the client's pictures are not.
        QCOMPARE(input.getImageCount(), 1);
        QCOMPARE(output.getImageCount(), 1);
        cv::Scalar mean, devIn, devOut;
        cv::meanStdDev(flat, mean, devIn);
        cv::meanStdDev(output.getImage(0), mean, devOut);
        // The standard deviation of the green channel stands for contrast and has to grow by at
        // least 30 percent. The means are computed along with it but not used.
        QVERIFY(devOut[1] > devIn[1] * 1.3);
    }

    void toneMappingSettersInTheirOrder()
    {
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity")),
            output(QStringLiteral("LDRCacheImageEntity"));
        // Six different values, so each setter shows which place it read: [0] type, [1], [3] and
        // [5] the strengths, [2] local lighting, [4] fill light. The last two places, 0 and -1,
        // appear in no setter.
        const int tone[8] = { 1, 58, 45, 42, 7, 33, 0, -1 };
        CCalls calls;
        CTMOThread job(nullptr);
        // The two flags are told apart by being different: true goes to setAlignment, false to
        // setAntiGhost. The merge entity is shared although it is empty, because this job puts its
        // merged picture there; the full save shares it only when it has one.
        job.setParam(&source, &merge, &output, tone, QStringLiteral("/photos/a.jpg"), true, false, 4);
        // The tone values go type, the three strengths, local lighting, fill light: not in
        // the order of their pipeline ids.
        QCOMPARE(calls.list(), QStringList({
                                   "MergeResultImageEntity.setShareImageEntity(MergeResultImageEntity)",
                                   "SourceImageEntity.setShareImageEntity(SourceImageEntity)",
                                   "OutputImageEntity.setShareImageEntity(LDRCacheImageEntity)",
                                   "AlgorithmMerge.setEnabled(false)",
                                   "AlgorithmMerge.setAlignment(true)",
                                   "AlgorithmMerge.setAntiGhost(false)",
                                   "AlgorithmMerge.setEnabled(true)",
                                   "AlgorithmToneMapping.setEnabled(false)",
                                   "AlgorithmToneMapping.setTMOType(1)",
                                   "AlgorithmToneMapping.setLTBStrengthValue(58)",
                                   "AlgorithmToneMapping.setLTEStrengthValue(42)",
                                   "AlgorithmToneMapping.setFTCStrengthValue(33)",
                                   "AlgorithmToneMapping.setLTBLocalLightingValue(45)",
                                   "AlgorithmToneMapping.setLTEFillLightValue(7)",
                                   "AlgorithmToneMapping.setSourceFileName(/photos/a.jpg)",
                                   "AlgorithmToneMapping.setEnabled(true)",
                               }));
    }

    void toneMappingMergesAndReleaseKeepsTheClientsPictures()
    {
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity")),
            output(QStringLiteral("LDRCacheImageEntity"));
        for (const cv::Mat& e : bracket())
            source.addImage(e);
        const int tone[8] = { 0, 58, 45, 42, 0, 58, 0, -1 };
        // Held by a pointer so that the test can destroy the job at a chosen moment, while the
        // three entities live on.
        auto pJob = std::make_unique<CTMOThread>(nullptr);
        pJob->setParam(&source, &merge, &output, tone, QString(), false, true, 4);
        // setParam only prepares the job; it must not start it. The same question after the report
        // checks that the thread has ended by then.
        QVERIFY(!pJob->isRunning());
        QCOMPARE(runToReport(*pJob), 0);
        QVERIFY(!pJob->isRunning());
        // One run fills two entities: the merge of the three exposures and the tone-mapped 8-bit
        // picture, both seen through sharing. The output has the size of the exposures, 240 x 160.
        QCOMPARE(merge.getImageCount(), 1);
        QCOMPARE(output.getImageCount(), 1);
        QCOMPARE(output.getImage(0).type(), CV_8UC3);
        QCOMPARE(output.getImage(0).size(), cv::Size(240, 160));
        // The release empties the job's entities after they stop sharing the client's.
        pJob.reset();
        // If the job emptied its entities while they were still shared, these counts would be 0.
        // The source must still hold all three exposures.
        QCOMPARE(source.getImageCount(), 3);
        QCOMPARE(merge.getImageCount(), 1);
        QCOMPARE(output.getImageCount(), 1);
    }

    void spliceSetters_data()
    {
        QTest::addColumn<int>("imageId");
        QTest::addColumn<QStringList>("expected");
        // The setters common to both rows, with %1 in place of the image id. Each row works on
        // copies of these strings, since the list is used twice.
        const QStringList splice = { "AlgorithmGlobal_Splice.setEnabled(false)", "AlgorithmGlobal_Splice.setImageID(%1)",
                                     "AlgorithmGlobal_Splice.setSpliceName(Grid)", "AlgorithmGlobal_Splice.setQMap(QMap((spacing, 4)))",
                                     "AlgorithmGlobal_Splice.setEnabled(true)" };
        QStringList whole = { "SourceImageEntity.setQImage(QSize(120, 80), 0)", "OutputImageEntity.setShareImageEntity(SpliceResultImageEntity)",
                              "ROIMaker.setEnabled(false)", "ROIMaker.needSetRoI(false)", "ROIMaker.setEnabled(true)" };
        for (const QString& s : splice)
            whole << QString(s).replace(QStringLiteral("%1"), QStringLiteral("0"));
        QTest::newRow("whole splice") << 0 << whole;
        // With an image id other than 0 the region is switched on, and WorkImageEntity gets the
        // target size of 30 x 20 between the two setEnabled calls of ROIMaker. For id 0 neither
        // the region nor the size is written.
        QStringList region = { "SourceImageEntity.setQImage(QSize(120, 80), 0)", "OutputImageEntity.setShareImageEntity(SpliceResultImageEntity)",
                               "ROIMaker.setEnabled(false)", "ROIMaker.needSetRoI(true)", "ROIMaker.setROI(QVector4D(10, 20, 60, 40))",
                               "WorkImageEntity.setEnabled(false)", "WorkImageEntity.setWidth(30)", "WorkImageEntity.setHeight(20)",
                               "WorkImageEntity.setEnabled(true)", "ROIMaker.setEnabled(true)" };
        for (const QString& s : splice)
            region << QString(s).replace(QStringLiteral("%1"), QStringLiteral("2"));
        QTest::newRow("one region") << 2 << region;
    }

    void spliceSetters()
    {
        QFETCH(int, imageId);
        QFETCH(QStringList, expected);
        CImageEntity output(QStringLiteral("SpliceResultImageEntity"));
        const QImage picture = qimageFromMat(photo(120, 80));
        const QMap<QString, QString> params { { QStringLiteral("spacing"), QStringLiteral("4") } };
        CCalls calls;
        CSpliceThread job(nullptr);
        // Both rows pass the same region and target size. In the row with id 0 they must leave no
        // trace in the calls, so it is the id alone that decides.
        job.setParam(&output, QStringLiteral("Grid"), &params, imageId, &picture, QVector4D(10, 20, 60, 40), 30, 20, 9);
        QCOMPARE(calls.list(), expected);
    }

    void spliceRenders()
    {
        CImageEntity output(QStringLiteral("SpliceResultImageEntity"));
        const QImage picture = qimageFromMat(photo(120, 80));
        // The second picture comes from the samples folder named by the environment variable
        // FENNIC_SAMPLES, which has to be set for this test. The height of 80 equals that of the
        // 120 x 80 picture, so the two stand side by side at the same height.
        const QMap<QString, QString> params { { QStringLiteral("files"), QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("chelsea.png")) },
                                              { QStringLiteral("height"), QStringLiteral("80") } };
        {
            // The whole splice: the picture beside the file's.
            CSpliceThread job(nullptr);
            job.setParam(&output, QStringLiteral("Horizontal"), &params, 0, &picture, QVector4D(), 0, 0, 9);
            QCOMPARE(runToReport(job), 0);
            QCOMPARE(output.getImage(0).size(), cv::Size(120 + 120, 80));
        }
        {
            // Region (0, 0, 60, 80) of the picture at 40 x 80 in the place of picture 2.
            CSpliceThread job(nullptr);
            // The region is half of the picture's width, yet the result has to use the given
            // target of 40 columns and not the region's own 60: 120 + 40 = 160.
            job.setParam(&output, QStringLiteral("Horizontal"), &params, 2, &picture, QVector4D(0, 0, 60, 80), 40, 80, 9);
            QCOMPARE(runToReport(job), 0);
            QCOMPARE(output.getImage(0).size(), cv::Size(120 + 40, 80));
        }
        {
            // Without a picture the pipeline's source stays empty: only the file is spliced.
            CSpliceThread job(nullptr);
            job.setParam(&output, QStringLiteral("Horizontal"), &params, 0, nullptr, QVector4D(), 0, 0, 9);
            QCOMPARE(runToReport(job), 0);
            QCOMPARE(output.getImage(0).size(), cv::Size(120, 80));
        }
        // Three jobs have written to the same entity, and it still holds one picture: each result
        // replaces the one before.
        QCOMPARE(output.getImageCount(), 1);
    }

    void missingObjectsAreSkipped()
    {
        // A pipeline without the objects the job names: the settings are skipped and the run
        // reports the missing starting object, nothing is dereferenced.
        QTemporaryDir dir;
        // Pipelines cut down to a single entity line, under the names the two jobs look for. They
        // can be loaded but contain none of the algorithm objects.
        fennictest::writeEngineFiles(QDir(dir.path()), QStringLiteral("ie"), QStringLiteral("entity Other\n"));
        fennictest::writeEngineFiles(QDir(dir.path()), QStringLiteral("tmo"), QStringLiteral("entity SourceImageEntity\n"));
        const QString sHome = QDir::currentPath();
        QDir::setCurrent(dir.path());
        CImageEntity a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
        CIEThread enhance(nullptr);
        // The setters have no object to go to, and setParam must still return normally. The
        // failure is reported only by the run below.
        enhance.setParam(&a, &b, 50, 1);
        const int tone[8] = {};
        CTMOThread merge(nullptr);
        merge.setParam(&a, &b, &c, tone, QString(), false, false, 2);
        // The current folder matters only while the jobs are made and set up; they run after it
        // has been restored. Restoring it before the first check also keeps a failure from leaving
        // later tests in the temporary folder.
        QDir::setCurrent(sHome);
        QString sMsg;
        QCOMPARE(runToReport(enhance, &sMsg), -1);
        QVERIFY(sMsg.contains(QStringLiteral("\"Algorithm_ImageEnhance\" is missing")));
        QCOMPARE(runToReport(merge, &sMsg), -1);
        QVERIFY(sMsg.contains(QStringLiteral("\"AlgorithmMerge\" is missing")));
    }

    void throughTheClient()
    {
        CKelmClient client;
        CImageEntity* pSource = dynamic_cast<CImageEntity*>(client.getKelmBase()->getObjectManager()->findObject(QStringLiteral("SourceImageEntity")));
        CImageEntity* pSmall = dynamic_cast<CImageEntity*>(client.getKelmBase()->getObjectManager()->findObject(QStringLiteral("SourceImageEntitySmall")));
        // Looks the entity up anew at each use, which lets the polling macros below repeat the
        // whole question until the picture is there.
        auto entity = [&](const char* pName) {
            return dynamic_cast<CImageEntity*>(client.getKelmBase()->getObjectManager()->findObject(QLatin1String(pName)));
        };
        for (const cv::Mat& e : bracket())
            pSource->addImage(e);
        pSmall->addImage(photo(512, 340));

        // Effect icon: answered with its picture; the slot is free again after the answer.
        QSignalSpy icons(&client, &CKelmClient::updateEffectIcon);
        // The 42 is the caller's number and comes back as the first value of the answer, followed
        // by the picture. The loading state is static and has to be set as soon as the call
        // returns.
        client.loadEffectIcon(3, 1, 2, 42);
        QVERIFY(CKelmClient::isEffectIconLoading());
        QVERIFY(icons.wait(kJobTimeout));
        QCOMPARE(icons.first().value(0).toInt(), 42);
        QCOMPARE(icons.first().value(1).value<QImage>().size(), QSize(512, 340));
        QCOMPARE(icons.first().value(2).toInt(), 0);
        QVERIFY(!CKelmClient::isEffectIconLoading());

        // A changed tone value runs the tone-mapping merge into the LDR cache; the same value
        // again does not.
        QVERIFY(!client.setPipeline(PID_LTB_STRENGTH, 70, 5, false));
        // No signal is awaited here: the macro runs the event loop and asks again until the cache
        // holds a picture or the time limit is reached. The entity starts empty, so a count of 1
        // can only come from the job.
        QTRY_COMPARE_WITH_TIMEOUT(entity("LDRCacheImageEntity")->getImageCount(), 1, kJobTimeout);
        // The merged picture has the size of the bracket, 240 x 160, not the 512 x 340 of the
        // small source. The two sizes differ so that a mix-up of the entities would show.
        QCOMPARE(entity("MergeResultImageEntity")->getImage(0).size(), cv::Size(240, 160));
        // The enhancement of the source into its result.
        client.setPipeline(PID_IMAGE_ENHANCE, 60, 6, false);
        QTRY_COMPARE_WITH_TIMEOUT(entity("IEResultImageEntity")->getImageCount(), 1, kJobTimeout);

        // A splice; a second request is only kept while the first job exists.
        const QImage picture = qimageFromMat(photo(120, 80));
        // The parameter map is empty, so no files are added and the splice consists of the one
        // picture passed in.
        client.startSplice(QStringLiteral("Horizontal"), {}, 0, picture, QVector4D(), 0, 0, 8);
        QTRY_COMPARE_WITH_TIMEOUT(entity("SpliceResultImageEntity")->getImageCount(), 1, kJobTimeout);
        // Sent as soon as the first result shows in the entity. The client must hold this request
        // with its name and command id, 9 in place of 8, for getSpliceRequest to return.
        client.startSplice(QStringLiteral("Vertical"), {}, 0, picture, QVector4D(), 0, 0, 9);
        QCOMPARE(client.getSpliceRequest().sName, QStringLiteral("Vertical"));
        QCOMPARE(client.getSpliceRequest().iCmdId, 9);
        // Keeps the event loop running for a while so that the end of the first job can be handled
        // before the result is looked at. A splice of a single picture keeps that picture's size,
        // 120 x 80.
        QTest::qWait(200);
        QCOMPARE(entity("SpliceResultImageEntity")->getImage(0).size(), cv::Size(120, 80));
    }
};

// Generates main(), which creates the application object that the signals and the waiting above
// depend on, and runs the private slots in the order of their declaration.
QTEST_MAIN(TestJobs)
#include "test_jobs.moc"
