// The full-parameter save job: the setters it writes, in order, as the engine records them;
// the radiance switch by the save path's ending; the geometry after a re-import; real saves
// through the client, radiance and 16-bit TIFF files, failures, and objects missing from the
// pipeline.

#include "engine_client/CKelmClient.h"
#include "engine_client/CSaveThread.h"
#include "engine_client/PipelineTypes.h"
#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"
#include "kelm/ImageConvert.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/Radiance.h"
#include "tests/engine_client/JobTestSupport.h"

#include <FreeImage.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

using namespace Kelm;

namespace {

using fennictest::CCalls;
using fennictest::kJobTimeout;
using fennictest::runToReport;

cv::Mat photo(int iWidth, int iHeight) { return fennictest::samplePhoto(iWidth, iHeight); }


// A block whose every slot the save reads holds a value of its own.
SSaveParams numberedBlock()
{
    SSaveParams b;
    // Slot i gets 100 + i, so a number in the recorded text names the slot it was read from:
    // setTempValue(118) comes from slot 18, setTintValue(119) from slot 19. Two slots mixed up in
    // the job would show as two exchanged numbers.
    for (int i = 0; i < SAVE_PARAM_COUNT; ++i)
        b[i] = 100 + i;
    // The angle is a real quarter turn instead of 100 plus its id. It is expected back twice: in
    // Rotate.setValue(90) and as the last argument of doSaveROIScale.
    b[PID_ROTATE] = 90;
    b[40] = 0; // a circle
    // Slot 41 is expected back divided by 10000: 30 becomes 0.003, the fifth argument of
    // setRoundShiftParam. The 0 in slot 40 comes back as that call's closing true.
    b[41] = 30;
    return b;
}

} // namespace

// Apart from savesThroughTheClient, which goes through CKelmClient, the tests build their own
// entities and a CSaveThread without a client. They pass everything to setParam, then compare the
// recorded setters or run the job with runToReport and look at its code, its message and the file
// it wrote. Slots ending in _data fill the table for the test of the same name, which runs once
// per row.
class TestFullSaveJob : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class and removed with it. Each test picks file names of its own,
    // so no test finds a file another one left; rows that reuse a name write the file again before
    // reading it.
    QTemporaryDir m_dir;

private slots:
    void settersInTheirOrder()
    {
        // The recorder prints entities by name, and the job's pipeline uses the same two names. In
        // "SourceImageEntity.setShareImageEntity(SourceImageEntity)" the receiver belongs to the
        // job and the argument is the entity made here.
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity"));
        source.addImage(photo(400, 300));
        merge.addImage(photo(400, 300));
        const SSaveParams block = numberedBlock();
        const QPolygon curve({ QPoint(64, 80) });
        // The recorder has to stand before setParam. The list is compared without running the job,
        // so all of these setters must be written by setParam itself, before any run.
        CCalls calls;
        CSaveThread job(nullptr);
        // The plain numbers can be found again in the list: 2 in setColorSpace, 90 in
        // setQualityType, and the true after it in setIsTif16. The crop (10, 20, 200, 100) reaches
        // ROIMaker, WorkingImageEntity and the shift. The 9 appears in no expected setter.
        job.setParam(QStringLiteral("/out/a.jpg"), QStringLiteral("/in/a.jpg"), &source, &merge, block.data(), curve,
                     QVector4D(10, 20, 200, 100), true, 2, 90, true, 9, false, false, false);
        // The preview size is that of the source picture, 400 x 300, and is known right after
        // setParam. The crop of 200 x 100 does not reduce it.
        QCOMPARE(job.getPreviewWidth(), 400);
        QCOMPARE(job.getPreviewHeight(), 300);
        // After the two shares, each object's setters stand between its setEnabled(false) and
        // setEnabled(true); the pair of ROIMaker also encloses that of WorkingImageEntity, which
        // takes the crop's size. The order does not follow the slots: tone mapping takes 101, 103,
        // 105 and then 102, 104, blue (126) comes before red (125), and black (116) before white
        // (115).
        const QStringList expected = {
            "SourceImageEntity.setShareImageEntity(SourceImageEntity)",
            "MergeResultImageEntity.setShareImageEntity(MergeResultImageEntity)",
            "Algorithm_Save.setEnabled(false)", "Algorithm_Save.setSaveImagePath(/out/a.jpg)", "Algorithm_Save.setQualityType(90)",
            "Algorithm_Save.setIsTif16(true)", "Algorithm_Save.setEnabled(true)",
            "OutputImageEntity.setEnabled(false)", "OutputImageEntity.setColorSpace(2)", "OutputImageEntity.setEnabled(true)",
            "AlgorithmToneMapping.setEnabled(false)", "AlgorithmToneMapping.setSourceFileName(/in/a.jpg)",
            "AlgorithmToneMapping.setTMOType(100)", "AlgorithmToneMapping.setLTBStrengthValue(101)",
            "AlgorithmToneMapping.setLTEStrengthValue(103)", "AlgorithmToneMapping.setFTCStrengthValue(105)",
            "AlgorithmToneMapping.setLTBLocalLightingValue(102)", "AlgorithmToneMapping.setLTEFillLightValue(104)",
            "AlgorithmToneMapping.setEnabled(true)",
            "Algorithm_ImageEnhance.setEnabled(false)", "Algorithm_ImageEnhance.setValue(107)", "Algorithm_ImageEnhance.setEnabled(true)",
            "AlgorithmImage_Blend.setEnabled(false)", "AlgorithmImage_Blend.setValue(108)", "AlgorithmImage_Blend.setEnabled(true)",
            "AlgorithmGlobal_Brightness.setEnabled(false)", "AlgorithmGlobal_Brightness.setValue(109)", "AlgorithmGlobal_Brightness.setEnabled(true)",
            "AlgorithmGlobal_Contrast.setEnabled(false)", "AlgorithmGlobal_Contrast.setValue(110)", "AlgorithmGlobal_Contrast.setEnabled(true)",
            "AlgorithmGlobal_Saturation.setEnabled(false)", "AlgorithmGlobal_Saturation.setValue(111)", "AlgorithmGlobal_Saturation.setEnabled(true)",
            "AlgorithmGlobal_Exposure.setEnabled(false)", "AlgorithmGlobal_Exposure.setExposureValue(112)", "AlgorithmGlobal_Exposure.setEnabled(true)",
            "AlgorithmColor.setEnabled(false)", "AlgorithmColor.setTempValue(118)", "AlgorithmColor.setTintValue(119)", "AlgorithmColor.setEnabled(true)",
            "AlgorithmGlobal_LightDark.setEnabled(false)", "AlgorithmGlobal_LightDark.setDarkValue(113)",
            "AlgorithmGlobal_LightDark.setLightValue(114)", "AlgorithmGlobal_LightDark.setEnabled(true)",
            "Algorithm_Aberration.setEnabled(false)", "Algorithm_Aberration.setBlueValue(126)", "Algorithm_Aberration.setRedValue(125)",
            "Algorithm_Aberration.setEnabled(true)",
            "Algorithm_LensCorrection.setEnabled(false)", "Algorithm_LensCorrection.setAmountValue(127)",
            "Algorithm_LensCorrection.setMidpointValue(128)", "Algorithm_LensCorrection.setEnabled(true)",
            "AlgorithmGlobal_WhiteBlackPoint.setEnabled(false)", "AlgorithmGlobal_WhiteBlackPoint.setBlackValue(116)",
            "AlgorithmGlobal_WhiteBlackPoint.setWhiteValue(115)", "AlgorithmGlobal_WhiteBlackPoint.setEnabled(true)",
            "AlgorithmGlobal_Curve.setEnabled(false)", "AlgorithmGlobal_Curve.setCurveValue(QPolygon(QPoint(64,80)))",
            "AlgorithmGlobal_Curve.setEnabled(true)",
            "Algorithm_SmoonthSharp.setEnabled(false)", "Algorithm_SmoonthSharp.setAmountValue(122)",
            "Algorithm_SmoonthSharp.setRadiusValue(123)", "Algorithm_SmoonthSharp.setThresholdValue(124)",
            "Algorithm_SmoonthSharp.setEnabled(true)",
            "Algorithm_Noise.setEnabled(false)", "Algorithm_Noise.setValue(129)", "Algorithm_Noise.setEnabled(true)",
            "Rotate.setEnabled(false)", "Rotate.setValue(90)", "Rotate.setEnabled(true)",
            "AlgorithmGlobalEnd.setEnabled(false)", "AlgorithmGlobalEnd.setIsSavethread(true)", "AlgorithmGlobalEnd.setEnabled(true)",
            "AlgorithmGlobal_Effect.setEnabled(false)", "AlgorithmGlobal_Effect.setIndex(136)", "AlgorithmGlobal_Effect.setEnabled(true)",
            "AlgorithmGlobal_Frame.setEnabled(false)", "AlgorithmGlobal_Frame.setIndex(137)", "AlgorithmGlobal_Frame.setEnabled(true)",
            "AlgorithmGlobal_Vignet.setEnabled(false)", "AlgorithmGlobal_Vignet.setIndex(138)", "AlgorithmGlobal_Vignet.setEnabled(true)",
            "ROIMaker.setEnabled(false)", "ROIMaker.needSetRoI(true)", "ROIMaker.setROI(QVector4D(10, 20, 200, 100))",
            "WorkingImageEntity.setEnabled(false)", "WorkingImageEntity.setWidth(200)", "WorkingImageEntity.setHeight(100)",
            "WorkingImageEntity.setEnabled(true)", "ROIMaker.setEnabled(true)",
            "AlgorithmGlobal_Shift.setEnabled(false)", "AlgorithmGlobal_Shift.setRoundShiftParam(142, 143, 144, 145, 0.003, 152, true)",
            "AlgorithmGlobal_Shift.doSaveROIScale(10, 20, 200, 100, 1, 90)", "AlgorithmGlobal_Shift.setEnabled(true)",
        };
        const QStringList actual = calls.list();
        // Going to the longer length catches missing and surplus calls too, because value(i) past
        // the end gives an empty string that differs from any entry. Comparing entry by entry
        // makes the failure show the first call that differs rather than two whole lists.
        for (int i = 0; i < std::max(actual.size(), expected.size()); ++i)
            QCOMPARE(actual.value(i), expected.value(i));
    }

    void radianceSwitchBySuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("radiance");
        QTest::newRow(".hdr") << "/out/a.hdr" << true;
        QTest::newRow(".exr") << "/out/a.exr" << true;
        // The comparison is case-sensitive, so capitals leave the switch off. radianceAndDeepFiles
        // shows what follows: m.HDR is still written as a Radiance file, but from the finished
        // picture instead of the merge.
        QTest::newRow(".HDR in capitals") << "/out/a.HDR" << false;
        QTest::newRow(".Exr") << "/out/a.Exr" << false;
        QTest::newRow(".jpg") << "/out/a.jpg" << false;
        // Only the end of the path counts. A search for ".hdr" anywhere in the name would wrongly
        // switch this PNG to radiance.
        QTest::newRow(".hdr inside the name") << "/out/a.hdr.png" << false;
    }

    void radianceSwitchBySuffix()
    {
        QFETCH(QString, path);
        QFETCH(bool, radiance);
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity"));
        // Only the source gets a picture; the merge entity stays empty on purpose for the sharing
        // check below. The odd little size of 40 x 30 is easy to recognise in the recorded region.
        source.addImage(photo(40, 30));
        CCalls calls;
        CSaveThread job(nullptr);
        // A null block, an empty curve and no crop are valid input. The region then falls back to
        // the whole source, (0, 0, 40, 30), and the angle to 0, which the last check of this test
        // looks for.
        job.setParam(path, QString(), &source, &merge, nullptr, QPolygon(), QVector4D(), false, 0, 0, false, 9, false, false, false);
        // The comparison works both ways: rows with true need the call, rows with false fail if it
        // was written at all.
        QCOMPARE(calls.list().contains(QStringLiteral("AlgorithmMerge.setIsSaveHDR(true)")), radiance);
        // A merge entity without a picture is not shared; the preview size is the source's.
        QVERIFY(!calls.list().contains(QStringLiteral("MergeResultImageEntity.setShareImageEntity(MergeResultImageEntity)")));
        QVERIFY(calls.list().contains(QStringLiteral("AlgorithmGlobal_Shift.doSaveROIScale(0, 0, 40, 30, 1, 0)")));
    }

    void geometryAfterAReimport_data()
    {
        QTest::addColumn<QSize>("preview");
        QTest::addColumn<QSize>("file");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("crop");
        // Factors W / (preview + 0.5): a file of the preview's size still scales a little down.
        QTest::newRow("same size") << QSize(300, 200) << QSize(300, 200) << "setRoundShiftParam(149, 99, 49, 79, 0.003, 2, true)"
                                   << "QVector4D(9.98336, 19.9501, 99.8336, 49.8753)";
        // Here 600 / 300.5 is 1.99667 and 400 / 200.5 is 1.99501, so the crop (10, 20, 100, 50)
        // becomes (19.9667, 39.9002, 199.667, 99.7506) and stays fractional. The shift's positions
        // are cut to whole numbers: 50 comes to about 99.8 and is passed as 99, where rounding
        // would give 100. The 0.003 and the 2 are not scaled.
        QTest::newRow("twice the size") << QSize(300, 200) << QSize(600, 400) << "setRoundShiftParam(299, 199, 99, 159, 0.003, 2, true)"
                                        << "QVector4D(19.9667, 39.9002, 199.667, 99.7506)";
    }

    void geometryAfterAReimport()
    {
        QFETCH(QSize, preview);
        QFETCH(QSize, file);
        QFETCH(QString, shift);
        QFETCH(QString, crop);
        // The file to import is written first, in the row's file size, while the source entity
        // below holds the preview size. The gap between the two sizes is what the factors are made
        // of.
        const QString sFile = m_dir.filePath(QStringLiteral("reimport.png"));
        QVERIFY(qimageFromMat(photo(file.width(), file.height())).save(sFile));
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity"));
        source.addImage(photo(preview.width(), preview.height()));
        // Only the shift's slots are filled, and the rest keep the defaults of SSaveParams. The
        // angle is one of them and is expected as 0 in doSaveROIScale.
        SSaveParams block;
        block[40] = 0;
        block[41] = 30;
        block[42] = 150;
        block[43] = 100;
        block[44] = 50;
        block[45] = 80;
        block[52] = 2;
        CCalls calls;
        CSaveThread job(nullptr);
        // The first true after the 9 asks for the re-import: with it the importer is set up with
        // sFile, while with false, as in the tests above, the client's source entity is shared.
        // The crop is given in preview coordinates.
        job.setParam(m_dir.filePath(QStringLiteral("reimported.png")), sFile, &source, &merge, block.data(), QPolygon(),
                     QVector4D(10, 20, 100, 50), true, 0, 0, false, 9, true, false, false);
        // The importer reads the file at its own size; nothing of the client's is shared.
        const QStringList importer = calls.on(QStringLiteral("ImageImporter"));
        QCOMPARE(importer, QStringList({ "ImageImporter.setEnabled(false)", "ImageImporter.setAdjustTargetSize(true)",
                                         "ImageImporter.setReadPreview(false)", QStringLiteral("ImageImporter.setSourceImagePath(%1)").arg(sFile),
                                         "ImageImporter.setAlignment(false)", "ImageImporter.setSkip(1)", "ImageImporter.setScreenWidth(1024)",
                                         "ImageImporter.setScreenHeight(768)", "ImageImporter.setLoadFullTag(true)",
                                         "ImageImporter.setEnabled(true)" }));
        QVERIFY(calls.on(QStringLiteral("SourceImageEntity")).isEmpty());
        QString sMsg;
        // The shift and crop calls are fetched after the run, so setters written while the job
        // works count as well. They are looked up with contains, not compared as a list, because
        // values written earlier may stand beside the scaled ones.
        QCOMPARE(runToReport(job, &sMsg), 0);
        const QStringList shiftCalls = calls.on(QStringLiteral("AlgorithmGlobal_Shift"));
        QVERIFY2(shiftCalls.contains(QStringLiteral("AlgorithmGlobal_Shift.") + shift), qPrintable(shiftCalls.join(QLatin1Char('\n'))));
        // The region given to the shift is the whole file, (0, 0, 600, 400) in the second row,
        // although a crop is set. The crop itself is looked for in the calls of ROIMaker.
        QVERIFY(shiftCalls.contains(QStringLiteral("AlgorithmGlobal_Shift.doSaveROIScale(0, 0, %1, %2, 1, 0)").arg(file.width()).arg(file.height())));
        const QStringList roi = calls.on(QStringLiteral("ROIMaker"));
        QVERIFY2(roi.contains(QStringLiteral("ROIMaker.setROI(%1)").arg(crop)), qPrintable(roi.join(QLatin1Char('\n'))));
        // The file: the crop of the full-size picture.
        const SDecodeResult written = decodeImageFile(m_dir.filePath(QStringLiteral("reimported.png")));
        QCOMPARE(written.iCode, 0);
        // The expected width is taken from the crop's own text: the third field between the
        // commas, cut to a whole number. "199.667" gives 199 columns and "99.8336" gives 99.
        QCOMPARE(written.image.cols, int(QString(crop).section(QLatin1Char(','), 2, 2).toDouble()));
    }

    void savesThroughTheClient()
    {
        CKelmClient client;
        // Finds the client's own entity by name. The result is used without a null check, so the
        // client's pipeline has to contain each name asked for here.
        auto entity = [&](const char* pName) {
            return dynamic_cast<CImageEntity*>(client.getKelmBase()->getObjectManager()->findObject(QLatin1String(pName)));
        };
        const cv::Mat picture = photo(300, 200);
        entity("SourceImageEntity")->addImage(picture);
        // The merge entity gets a picture too. Without one it would not be shared with the job, as
        // radianceSwitchBySuffix shows.
        entity("MergeResultImageEntity")->addImage(picture);
        SSaveParams block;
        block[PID_EXPOSURE] = 40;
        block[PID_VIGNET] = 2;
        block[PID_ROTATE] = 90;
        // The spy is connected before the request, so the answer cannot go out before someone
        // listens.
        QSignalSpy answers(&client, &CKelmClient::saveOK);
        const QString sPath = m_dir.filePath(QStringLiteral("full.png"));
        client.saveImage(sPath, block.data(), QPolygon(), 0, 0, false, 9, 0, QVector4D(20, 10, 200, 150), true, false, false, false);
        // The state is static, one for all clients. It has to be set as soon as saveImage returns
        // and cleared by the time the answer arrives, so a caller can start the next save from the
        // answer.
        QVERIFY(CKelmClient::isSaving());
        QVERIFY(answers.wait(kJobTimeout));
        QCOMPARE(answers.first().value(0).toInt(), 9);
        QCOMPARE(answers.first().value(1).toBool(), true);
        QVERIFY(!CKelmClient::isSaving());
        // The crop, turned a quarter counter-clockwise, brighter, with a dark vignette.
        const SDecodeResult written = decodeImageFile(sPath);
        QCOMPARE(written.iCode, 0);
        // The quarter turn swaps the sides of the crop: 200 x 150 is written as 150 columns by 200
        // rows.
        QCOMPARE(written.image.size(), cv::Size(150, 200));
        cv::Mat expected;
        cv::rotate(picture(cv::Rect(20, 10, 200, 150)), expected, cv::ROTATE_90_COUNTERCLOCKWISE);
        // A 40 x 40 patch around the centre (75, 100) of the turned picture, far from the edges
        // the vignette darkens. There the exposure of 40 has to raise the green mean by more than
        // 5 levels.
        const cv::Rect middle(55, 80, 40, 40);
        QVERIFY(cv::mean(written.image(middle))[1] > cv::mean(expected(middle))[1] + 5);
        // In the corner the vignette has to outweigh the exposure: the patch ends up darker than
        // the untouched crop although the whole picture was brightened.
        QVERIFY(cv::mean(written.image(cv::Rect(0, 0, 10, 10)))[1] < cv::mean(expected(cv::Rect(0, 0, 10, 10)))[1]);
        // The client's pictures are as they were.
        QCOMPARE(entity("SourceImageEntity")->getImageCount(), 1);
        QCOMPARE(cv::norm(entity("SourceImageEntity")->getImage(0), picture, cv::NORM_INF), 0.0);
        QCOMPARE(entity("MergeResultImageEntity")->getImageCount(), 1);

        // A folder that does not exist: no file, the answer false.
        answers.clear();
        // This second request relies on the first save being over, as checked above. The spy was
        // emptied before it, so first() is the new answer and not the earlier success.
        client.saveImage(m_dir.filePath(QStringLiteral("missing/full.jpg")), block.data(), QPolygon(), 0, 0, false, 10, 0, QVector4D(),
                         false, false, false, false);
        QVERIFY(answers.wait(kJobTimeout));
        QCOMPARE(answers.first().value(1).toBool(), false);
    }

    void failuresNameTheFile()
    {
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity"));
        source.addImage(photo(60, 40));
        CSaveThread job(nullptr);
        // The folder "nowhere" is never created, so the picture is processed and the writing is
        // what fails.
        const QString sPath = m_dir.filePath(QStringLiteral("nowhere/a.png"));
        job.setParam(sPath, QString(), &source, &merge, nullptr, QPolygon(), QVector4D(), false, 0, 0, false, 3, false, false, false);
        QString sMsg;
        QVERIFY(runToReport(job, &sMsg) < 0);
        // The message shows the folder as the platform writes it. On Windows that means
        // backslashes, so a search for Qt's own path with forward slashes would not find it.
        QVERIFY2(sMsg.contains(QDir::toNativeSeparators(QFileInfo(sPath).absolutePath())), qPrintable(sMsg));
        // A re-import of a file that is not there ends with the importer's code and sentence.
        CSaveThread again(nullptr);
        // The same entities serve a second job, this time with the re-import switched on. The
        // source still holds a picture, yet the job must fail and not fall back to it.
        again.setParam(m_dir.filePath(QStringLiteral("b.png")), m_dir.filePath(QStringLiteral("gone.jpg")), &source, &merge, nullptr,
                       QPolygon(), QVector4D(), false, 0, 0, false, 3, true, false, false);
        QVERIFY(runToReport(again, &sMsg) < 0);
        QVERIFY(sMsg.contains(QStringLiteral("gone.jpg")));
        // A failed import must end the job before the writing stage, leaving no file behind.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("b.png"))));
    }

    void radianceAndDeepFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tif16");
        QTest::addColumn<int>("fif");
        QTest::addColumn<int>("type");
        // True where the file must carry the merge's light, so values above 1 are expected; false
        // where it holds the finished 8-bit picture, whatever the sample type of the file.
        QTest::addColumn<bool>("merged");
        QTest::newRow("Radiance HDR of the merge") << "m.hdr" << false << int(FIF_HDR) << int(FIT_RGBF) << true;
        QTest::newRow("OpenEXR of the merge") << "m.exr" << false << int(FIF_EXR) << int(FIT_RGBF) << true;
        QTest::newRow(".HDR: the finished picture's light") << "m.HDR" << false << int(FIF_HDR) << int(FIT_RGBF) << false;
        QTest::newRow("16-bit TIFF") << "m.tif" << true << int(FIF_TIFF) << int(FIT_RGB16) << false;
        QTest::newRow("8-bit TIFF") << "n.tif" << false << int(FIF_TIFF) << int(FIT_BITMAP) << false;
    }

    void radianceAndDeepFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, tif16);
        QFETCH(int, fif);
        QFETCH(int, type);
        QFETCH(bool, merged);
        // Three exposures two stops apart of a scene four times as bright as the photo: the
        // merge's radiance goes beyond the middle exposure's white.
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity"));
        cv::Mat scene;
        // The factor 4 is two stops, since 2 * 2 = 4. The exposure at -2 stops therefore brings
        // the scene back to the photo's own light, while the one at 0 stops loses what lies above
        // its white. Only a real merge can recover that light.
        Radiance::toLinear(photo(120, 80)).convertTo(scene, CV_32FC3, 4.0);
        for (double dStops : { -2.0, 0.0, 2.0 })
            source.addImage(Radiance::exposed(scene, dStops));
        const QString sPath = m_dir.filePath(name);
        CSaveThread job(nullptr);
        // The merge entity is empty, so the job has to merge the three exposures itself. There is
        // no crop and no block, which keeps the file at the full 120 x 80.
        job.setParam(sPath, QString(), &source, &merge, nullptr, QPolygon(), QVector4D(), false, 0, 0, tif16, 3, false, false, false);
        QString sMsg;
        QCOMPARE(runToReport(job, &sMsg), 0);
        // FreeImage takes a narrow file name, hence the encoding. GetFileType looks at the file's
        // leading bytes, so the check proves the written format and not just the ending of the
        // name.
        const QByteArray file = QFile::encodeName(sPath);
        QCOMPARE(int(FreeImage_GetFileType(file.constData(), 0)), fif);
        // The loaded bitmap belongs to the test, which unloads it after the last check.
        FIBITMAP* pDib = FreeImage_Load(FREE_IMAGE_FORMAT(fif), file.constData(), 0);
        QVERIFY(pDib);
        QCOMPARE(int(FreeImage_GetImageType(pDib)), type);
        QCOMPARE(int(FreeImage_GetWidth(pDib)), 120);
        if (type == FIT_RGBF) {
            // The largest sample of all three channels decides. FreeImage stores rows bottom up,
            // which makes no difference to a maximum; going through GetScanLine for each row
            // allows for padding between rows.
            float fMax = 0.0f;
            for (unsigned y = 0; y < FreeImage_GetHeight(pDib); ++y) {
                const FIRGBF* p = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(pDib, y));
                for (unsigned x = 0; x < FreeImage_GetWidth(pDib); ++x)
                    fMax = std::max({ fMax, p[x].red, p[x].green, p[x].blue });
            }
            // The merge's light goes beyond the middle exposure's white; a finished 8-bit
            // picture's does not.
            QVERIFY2(merged ? fMax > 1.5f : fMax <= 1.0f, qPrintable(QString::number(fMax)));
        } else if (type == FIT_RGB16) {
            const FIRGB16* p = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(pDib, 0));
            QCOMPARE(p[0].red % 257, 0);
        }
        FreeImage_Unload(pDib);
    }

    void jpegQuality()
    {
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity"));
        source.addImage(photo(300, 200));
        qint64 sizes[2] = {};
        // Two qualities far apart, each saved by a new job into its own file, q10.jpg and q95.jpg,
        // from the same source. Only the quality differs between the two runs.
        const int qualities[2] = { 10, 95 };
        for (int i = 0; i < 2; ++i) {
            const QString sPath = m_dir.filePath(QStringLiteral("q%1.jpg").arg(qualities[i]));
            CSaveThread job(nullptr);
            job.setParam(sPath, QString(), &source, &merge, nullptr, QPolygon(), QVector4D(), false, 0, qualities[i], false, 3, false,
                         false, false);
            QCOMPARE(runToReport(job), 0);
            sizes[i] = QFileInfo(sPath).size();
        }
        // The size of a file that does not exist is 0, so the first condition rules out a passing
        // comparison with nothing written. The factor 3 asks for a clear difference: 10 KB against
        // 25 KB would fail.
        QVERIFY(sizes[0] > 0 && sizes[0] * 3 < sizes[1]);
    }

    void missingObjectIsSkippedWithALine()
    {
        // A save pipeline without the aberration stage: the save goes on, a forwarded line of
        // the plain log names what is missing.
        QFile original(QStringLiteral("save.kpl"));
        // The path is relative: the test expects to be started in the folder that holds the engine
        // files.
        QVERIFY(original.open(QIODevice::ReadOnly));
        QString sPipeline = QString::fromUtf8(original.readAll());
        // The replacement keeps the same input and output entities, so the stages after it still
        // get their picture. If the pipeline's line changes its wording, nothing is replaced, the
        // object is found and the check for the "is missing" line fails.
        sPipeline.replace(QStringLiteral("object Algorithm_Aberration CAlgorithmAberration input=LightDarkImageEntity output=AberrationImageEntity"),
                          QStringLiteral("object Other CPassThrough input=LightDarkImageEntity output=AberrationImageEntity"));
        QTemporaryDir dir;
        fennictest::writeEngineFiles(QDir(dir.path()), QStringLiteral("save"), sPipeline);
        CImageEntity source(QStringLiteral("SourceImageEntity")), merge(QStringLiteral("MergeResultImageEntity"));
        source.addImage(photo(60, 40));
        const QString sHome = QDir::currentPath();
        // The job takes its pipeline from the current folder, so the folder is switched before the
        // job is made and restored after setParam. No check may stand between the two switches: a
        // failing one returns at once and would leave the later tests in this folder.
        QDir::setCurrent(dir.path());
        CSaveThread job(nullptr);
        // The set-up's lines come before the client connects to the job: listened to here.
        QStringList lines;
        // The direct connection runs the lambda at the moment of the signal, within setParam. A
        // queued one would need the event loop, and the line would not be there in time.
        connect(&job, &CEngineWorker::log, this, [&](const QString& sMsg, int, int, int) { lines << sMsg; }, Qt::DirectConnection);
        job.setParam(m_dir.filePath(QStringLiteral("skipped.png")), QString(), &source, &merge, nullptr, QPolygon(), QVector4D(), false, 0,
                     0, false, 3, false, false, false);
        QDir::setCurrent(sHome);
        QCOMPARE(runToReport(job), 0);
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("skipped.png"))));
        bool bNamed = false;
        for (const QString& sLine : lines)
            bNamed |= sLine.contains(QStringLiteral("\"Algorithm_Aberration\" is missing"));
        QVERIFY2(bNamed, qPrintable(lines.join(QLatin1Char('\n'))));
    }
};

// Supplies main() with an application object and runs the private slots. The moc output is
// included below because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestFullSaveJob)
#include "test_full_save_job.moc"
