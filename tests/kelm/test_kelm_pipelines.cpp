// The pipeline files beside the program, driven the way the engine's workers drive them.
#include "kelm/CBase.h"
#include "kelm/CImageEntity.h"
#include "kelm/CObjectManager.h"
#include "kelm/KelmApi.h"
#include "kelm/PixelBasics.h"
#include "kelm/objects/CAlgorithmColor.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"
#include "kelm/objects/CAlgorithmSave.h"
#include "kelm/objects/CImageImporter.h"
#include "kelm/objects/CRotate.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

using namespace Kelm;

namespace {

// One engine instance with the pipeline of a configuration file beside the program.
class CInstance
{
public:
    // Creates the instance and loads the pipeline its configuration names. A failed load is just
    // remembered for loaded(), and find() then has nothing to give.
    explicit CInstance(const QString& sConfig)
        : m_pBase(Kelm_CreateBase(sConfig, {}, QStringLiteral("Kelm.dmp")))
    {
        const QString sPipeline = m_pBase->getConfigValue(QStringLiteral("Project"), QStringLiteral("PipelineFile")).toString();
        m_bLoaded = m_pBase->getObjectManager()->loadProject(sPipeline, 0) == 1;
    }
    // Releases the instance with its objects, so pointers from find() and entity() are valid only
    // while this object lives.
    ~CInstance() { Kelm_ReleaseBase(m_pBase); }
    bool loaded() const { return m_bLoaded; }
    // Gives null both for an unknown name and for an object of another class. A check on the
    // result therefore covers the name and the type in the pipeline file at once.
    template <typename T>
    T* find(const char* pName) const
    {
        return dynamic_cast<T*>(m_pBase->getObjectManager()->findObject(QLatin1String(pName), 0));
    }
    CImageEntity* entity(const char* pName) const { return find<CImageEntity>(pName); }

private:
    CBase* m_pBase;
    bool m_bLoaded = false;
};

// The folder comes from the environment variable FENNIC_SAMPLES. When it is not set, QDir falls
// back to the current directory.
QString sample(const char* pName)
{
    return QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QLatin1String(pName));
}

// Loads the sample photo as 8-bit blue, green, red and scales it to exactly the size asked for,
// without keeping its proportions. The sample has to be readable, as cv::resize throws on an empty
// picture.
cv::Mat photo(int iWidth, int iHeight)
{
    QImage image(sample("coffee.png"));
    cv::Mat bgr(image.height(), image.width(), CV_8UC3);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Converted row by row because QImage pads its lines to a multiple of four bytes, so its
    // buffer is not one tight block. The const_cast is there for the cv::Mat constructor; the row
    // is just read.
    for (int y = 0; y < rgb.height(); ++y)
        cv::cvtColor(cv::Mat(1, rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constScanLine(y))), bgr.row(y), cv::COLOR_RGB2BGR);
    cv::Mat out;
    cv::resize(bgr, out, cv::Size(iWidth, iHeight), 0, 0, cv::INTER_AREA);
    return out;
}

// Mean absolute difference per channel value: two pixels of three channels that differ by 6 in one
// place give 6 / 6 = 1. Zero means identical pictures, and different sizes give a huge number that
// no tolerance accepts.
double difference(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size())
        return 1e9;
    return cv::norm(a, b, cv::NORM_L1) / double(a.total() * a.channels());
}

} // namespace

class TestKelmPipelines : public QObject
{
    Q_OBJECT

private slots:
    void objectsOfEveryPipeline();
    void jobPipelinesHoldWhatTheirJobsName_data();
    void jobPipelinesHoldWhatTheirJobsName();
    void importFillsBothEntities();
    void layerPipelineRenders();
    void shiftPipelineRotatesLast();
    void shiftPipelineSharpWhereTheViewShowsIt_data();
    void shiftPipelineSharpWhereTheViewShowsIt();
};

// Checks that each pipeline offers the objects under the names and classes that callers ask for.
// Renaming an object in a pipeline file, or changing its class, makes the matching lookup give
// null.
void TestKelmPipelines::objectsOfEveryPipeline()
{
    CInstance import(QStringLiteral("import.cfg"));
    QVERIFY(import.loaded());
    QVERIFY(import.entity("InputImageEntity") && import.entity("OutputImageEntity"));
    QVERIFY(import.find<CImageImporter>("ImageImporter") && import.find<CImageImporter>("ImageImporterIcon"));

    CInstance layer(QStringLiteral("apetureprocess.cfg"));
    QVERIFY(layer.loaded());
    for (const char* pName : { "SourceImageEntity", "OutputImageEntity", "EffectImageEntity", "FrameResultImageEntity" })
        QVERIFY2(layer.entity(pName), pName);
    // Looked up by the base class, so this tests for presence and leaves the concrete class open.
    QVERIFY(layer.find<CBaseObject>("AlgorithmGlobalBegin"));
    QVERIFY(layer.find<CAlgorithmGlobalBrightness>("AlgorithmGlobal_Brightness"));
    QVERIFY(layer.find<CAlgorithmGlobalContrast>("AlgorithmGlobal_Contrast"));
    QVERIFY(layer.find<CAlgorithmGlobalSaturation>("AlgorithmGlobal_Saturation"));
    QVERIFY(layer.find<CAlgorithmColor>("AlgorithmColor"));
    QCOMPARE(layer.find<CAlgorithmGlobalEffect>("AlgorithmGlobal_Effect")->getEffecttype(), 1);
    QVERIFY(layer.find<CAlgorithmGlobalFrame>("AlgorithmGlobal_Frame"));

    CInstance shift(QStringLiteral("shiftprocess.cfg"));
    QVERIFY(shift.loaded());
    for (const char* pName : { "SourceImageEntity", "OutputImageEntity", "EffectResultImageEntity", "ShiftResultImageEntity" })
        QVERIFY2(shift.entity(pName), pName);
    QCOMPARE(shift.find<CAlgorithmGlobalEffect>("AlgorithmGlobal_Effect")->getEffecttype(), 1);
    QVERIFY(shift.find<CAlgorithmGlobalFrame>("AlgorithmGlobal_Frame"));
    QVERIFY(shift.find<CAlgorithmGlobalShift>("AlgorithmGlobal_Shift"));
    QVERIFY(shift.find<CRotate>("Rotate"));

    CInstance save(QStringLiteral("saveshift.cfg"));
    QVERIFY(save.loaded());
    // This pipeline spells its output entity with a capital P, unlike the others checked here, so
    // the name has to be used exactly as it stands.
    for (const char* pName : { "SourceImageEntity", "OutPutImageEntity" })
        QVERIFY2(save.entity(pName), pName);
    QVERIFY(save.find<CImageImporter>("ImageImporter"));
    QCOMPARE(save.find<CAlgorithmGlobalEffect>("AlgorithmGlobal_Effect")->getEffecttype(), 1);
    QVERIFY(save.find<CAlgorithmGlobalFrame>("AlgorithmGlobal_Frame"));
    QVERIFY(save.find<CAlgorithmGlobalShift>("AlgorithmGlobal_Shift"));
    QVERIFY(save.find<CRotate>("Rotate"));
    QVERIFY(save.find<CAlgorithmSave>("Algorithm_Save"));
}

// Each row pairs a configuration with object names. The effect icon pipeline uses names with an
// instance number, where "#0" is part of the name to look up.
void TestKelmPipelines::jobPipelinesHoldWhatTheirJobsName_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("objects");
    QTest::newRow("effect icon") << "effect.cfg"
                                 << QStringList { "SourceImageEntity#0", "ResultImageEntity#0", "AlgorithmGlobal_Effect#0",
                                                  "AlgorithmGlobal_Vignet#0", "AlgorithmGlobal_Frame#0" };
    QTest::newRow("image enhance") << "ie.cfg" << QStringList { "InputImageEntity", "OutputImageEntity", "Algorithm_ImageEnhance" };
    QTest::newRow("tone-mapping merge") << "tmo.cfg"
                                        << QStringList { "SourceImageEntity", "MergeResultImageEntity", "OutputImageEntity",
                                                         "AlgorithmMerge", "AlgorithmToneMapping" };
    QTest::newRow("full-parameter save") << "save.cfg"
                                         << QStringList { "ImageImporter", "SourceImageEntity", "MergeResultImageEntity", "OutputImageEntity",
                                                          "WorkingImageEntity", "AlgorithmMerge", "AlgorithmToneMapping",
                                                          "Algorithm_ImageEnhance", "AlgorithmImage_Blend", "AlgorithmGlobal_Brightness",
                                                          "AlgorithmGlobal_Contrast", "AlgorithmGlobal_Saturation", "AlgorithmGlobal_Exposure",
                                                          "AlgorithmColor", "AlgorithmGlobal_LightDark", "Algorithm_Aberration",
                                                          "Algorithm_LensCorrection", "AlgorithmGlobal_WhiteBlackPoint", "AlgorithmGlobal_Curve",
                                                          "Algorithm_SmoonthSharp", "Algorithm_Noise", "Rotate", "AlgorithmGlobalEnd",
                                                          "AlgorithmGlobal_Effect", "AlgorithmGlobal_Frame", "AlgorithmGlobal_Vignet",
                                                          "ROIMaker", "AlgorithmGlobal_Shift", "Algorithm_Save" };
    QTest::newRow("splice") << "splice.cfg"
                            << QStringList { "SourceImageEntity", "OutputImageEntity", "WorkImageEntity", "ROIMaker",
                                             "AlgorithmGlobal_Splice" };
}

// Asks for the base class, so a row proves that the names exist, not what classes they have. The
// missing name is printed on failure.
void TestKelmPipelines::jobPipelinesHoldWhatTheirJobsName()
{
    QFETCH(QString, config);
    QFETCH(QStringList, objects);
    CInstance instance(config);
    QVERIFY(instance.loaded());
    for (const QString& sName : objects)
        QVERIFY2(instance.find<CBaseObject>(sName.toUtf8().constData()), qPrintable(sName));
}

// Runs an import with both pipeline entities sharing entities that belong to the test, so what the
// importer writes can be read here directly.
void TestKelmPipelines::importFillsBothEntities()
{
    CInstance import(QStringLiteral("import.cfg"));
    // Declared after the instance and therefore destroyed before it. They are not touched again
    // once the checks are done.
    CImageEntity source(QStringLiteral("ClientSource"));
    CImageEntity merge(QStringLiteral("ClientMerge"));
    import.entity("InputImageEntity")->setShareImageEntity(&source);
    import.entity("OutputImageEntity")->setShareImageEntity(&merge);
    CImageImporter* pImporter = import.find<CImageImporter>("ImageImporter");
    // The stage is switched off while its settings change and on again before execute, because a
    // disabled stage does not do its work.
    pImporter->setEnabled(false);
    pImporter->setAdjustTargetSize(true);
    pImporter->setReadPreview(false);
    pImporter->setSourceImagePath(sample("rocket.jpg"));
    pImporter->setScreenWidth(320);
    pImporter->setScreenHeight(900);
    pImporter->setEnabled(true);
    QString sMsg;
    QCOMPARE(pImporter->execute(true), 0);
    QCOMPARE(pImporter->getLastError(sMsg), 0);
    QCOMPARE(pImporter->getSourceWidth(), 640);
    QCOMPARE(pImporter->getSourceHeight(), 427);
    QCOMPARE(source.getWidth(), 320);
    // The 640 x 427 source has to fit into 320 x 900. The width is the tighter limit with a factor
    // of 0.5, and half of 427 is 213.5, rounded to 214.
    QCOMPARE(source.getHeight(), 214);
    QVERIFY(source.isLDR());
    // Comparing the data pointers shows that both entities hold the same pixel buffer, not two
    // equal copies. Code that writes into one picture in place would change the other too.
    QCOMPARE(merge.getImage(0).data, source.getImage(0).data);
}

void TestKelmPipelines::layerPipelineRenders()
{
    CInstance layer(QStringLiteral("apetureprocess.cfg"));
    const cv::Mat input = photo(400, 300);
    layer.entity("SourceImageEntity")->addImage(input);
    CBaseObject* pBegin = layer.find<CBaseObject>("AlgorithmGlobalBegin");
    QCOMPARE(pBegin->execute(true), 0);
    // With the settings from the pipeline file, the whole chain must leave the picture exactly as
    // it is, not merely close to it.
    QCOMPARE(difference(layer.entity("OutputImageEntity")->getImage(0), input), 0.0);

    auto* pBrightness = layer.find<CAlgorithmGlobalBrightness>("AlgorithmGlobal_Brightness");
    pBrightness->setEnabled(false);
    pBrightness->setValue(40);
    pBrightness->setEnabled(true);
    QCOMPARE(pBegin->execute(true), 0);
    const cv::Mat brighter = layer.entity("OutputImageEntity")->getImage(0);
    // Compares the mean of the first channel, blue. The margin of 5 asks for a clear change
    // without fixing the brightness formula.
    QVERIFY(cv::mean(brighter)[0] > cv::mean(input)[0] + 5);
}

// Starts at the effect stage and expects the turn to have reached the output: a quarter turn makes
// 400 x 300 into 300 x 400. With Rotate left disabled the size would stay as it was.
void TestKelmPipelines::shiftPipelineRotatesLast()
{
    CInstance shift(QStringLiteral("shiftprocess.cfg"));
    const cv::Mat input = photo(400, 300);
    shift.entity("SourceImageEntity")->addImage(input);
    CRotate* pRotate = shift.find<CRotate>("Rotate");
    pRotate->setEnabled(false);
    pRotate->setValue(90);
    pRotate->setEnabled(true);
    QCOMPARE(shift.find<CAlgorithmGlobalEffect>("AlgorithmGlobal_Effect")->execute(true), 0);
    const cv::Mat output = shift.entity("OutputImageEntity")->getImage(0);
    QCOMPARE(output.cols, 300);
    QCOMPARE(output.rows, 400);
}

// The fast-adjust view places its circle on the turned preview and sends it in the unturned
// picture's pixels (x, y) -> (H - y, x) at 90 and so on, W x H being the shown preview. The
// pipeline blurs before it turns, so the sharp zone must come out where the view showed it.
void TestKelmPipelines::shiftPipelineSharpWhereTheViewShowsIt_data()
{
    QTest::addColumn<int>("rotation");
    // One row for each quarter turn, since every angle has its own formula for the circle's
    // position.
    for (int iRotation : { 0, 90, 180, 270 })
        QTest::addRow("%d degrees", iRotation) << iRotation;
}

void TestKelmPipelines::shiftPipelineSharpWhereTheViewShowsIt()
{
    QFETCH(int, rotation);
    CInstance shift(QStringLiteral("shiftprocess.cfg"));
    // The sizes differ, so a turn that is missed or a swap of width and height shows up in the
    // output size as well.
    cv::Mat input = photo(300, 200);
    // Fine detail everywhere, so that a blur shows.
    for (int y = 0; y < input.rows; ++y)
        for (int x = 0; x < input.cols; ++x)
            input.at<cv::Vec3b>(y, x) += ((x / 2 + y / 2) % 2) ? cv::Vec3b(40, 40, 40) : cv::Vec3b(0, 0, 0);
    // The loop above lays a checkerboard of 2 x 2 pixel blocks over the photo, adding 40 to every
    // second block. cv::Vec3b additions stop at 255, so bright spots do not wrap round to dark.
    shift.entity("SourceImageEntity")->addImage(input);
    const bool bTurned = rotation == 90 || rotation == 270;
    // A quarter turn swaps the sides: the 300 x 200 source is shown as 200 x 300 at 90 and 270.
    const int W = bTurned ? input.rows : input.cols, H = bTurned ? input.cols : input.rows; // the shown preview
    // Off centre across the width, so that a turn the wrong way is noticed. At 90 the shown point
    // (66, 150) is sent as (150, 66), and at 270 as (150, 134).
    const QPoint shown(W / 3, H / 2);
    const QPoint sent = rotation == 0 ? shown
        : rotation == 90             ? QPoint(H - shown.y(), shown.x())
        : rotation == 180            ? QPoint(W - shown.x(), H - shown.y())
                                     : QPoint(shown.y(), W - shown.x());
    auto* pShift = shift.find<CAlgorithmGlobalShift>("AlgorithmGlobal_Shift");
    pShift->setEnabled(false);
    // Set in the unturned picture's pixels, because this stage works before Rotate. The checks
    // below stay 4 pixels inside 30 and 4 outside 60, clear of the edges of the transition.
    pShift->setRoundShiftParam(sent.x(), sent.y(), 30, 60, 0.01f, 1, false);
    pShift->setEnabled(true);
    CRotate* pRotate = shift.find<CRotate>("Rotate");
    pRotate->setEnabled(false);
    pRotate->setValue(rotation);
    pRotate->setEnabled(true);
    QCOMPARE(shift.find<CAlgorithmGlobalEffect>("AlgorithmGlobal_Effect")->execute(true), 0);
    const cv::Mat output = shift.entity("OutputImageEntity")->getImage(0);
    QCOMPARE(output.cols, W);
    QCOMPARE(output.rows, H);
    // What the view shows without the blur: the source turned counter-clockwise.
    cv::Mat turned;
    // Builds the reference without any blur, in the same orientation and size as the output, so
    // that both can be compared pixel by pixel.
    turnCounterClockwise(input, turned, quarterTurns(rotation));
    double dFar = 0.0, dFarSource = 0.0;
    int iFar = 0;
    // Leaves out the outermost pixels. This also keeps the read of the neighbour at x + 1 inside
    // the row.
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            const double d = std::hypot(x - shown.x(), y - shown.y());
            // Near the centre the output must match byte for byte, so even a slight blur there or
            // a circle in the wrong place fails, with the position in the message.
            if (d < 26)
                QVERIFY2(output.at<cv::Vec3b>(y, x) == turned.at<cv::Vec3b>(y, x), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            // Pixels between 26 and 64 are not judged, as sharp and blurred mix there.
            if (d > 64) {
                // Detail: the step to the right-hand neighbour.
                dFar += cv::norm(cv::Vec3d(output.at<cv::Vec3b>(y, x)) - cv::Vec3d(output.at<cv::Vec3b>(y, x + 1)));
                dFarSource += cv::norm(cv::Vec3d(turned.at<cv::Vec3b>(y, x)) - cv::Vec3d(turned.at<cv::Vec3b>(y, x + 1)));
                ++iFar;
            }
        }
    // Makes sure the far zone is large enough for the comparison to mean something. It also keeps
    // iFar from being zero in the divisions of the message below.
    QVERIFY(iFar > 1000);
    // Both sums cover the same pixels, so they compare directly without averaging. The blur has to
    // remove more than 70 percent of the neighbour-to-neighbour detail that the source has there.
    QVERIFY2(dFar < 0.3 * dFarSource, qPrintable(QStringLiteral("%1 of %2").arg(dFar / iFar).arg(dFarSource / iFar)));
}

QTEST_GUILESS_MAIN(TestKelmPipelines)
#include "test_kelm_pipelines.moc"
