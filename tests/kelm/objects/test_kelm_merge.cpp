// Merging bracketed exposures: detail of a scene wider than one exposure kept in its dark and
// its bright part, the radiance picture's light, alignment and ghost removal.
#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmMerge.h"
#include "kelm/objects/CAlgorithmToneMapping.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/Radiance.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

using namespace Kelm;

namespace {

// A scene of about 13 stops: a textured dark left half (linear light 0.0004 to 0.0008) and a
// textured bright right half (2 to 4); no single exposure holds both. Along the bottom a band
// of all the light in between, as a real scene has its middle tones. The halves are tinted
// (exposure fusion weighs colour).
cv::Mat wideScene()
{
    cv::Mat scene(260, 480, CV_32FC3);
    for (int y = 0; y < scene.rows; ++y)
        for (int x = 0; x < scene.cols; ++x) {
            const float t = ((x / 8 + y / 8) % 2) ? 2.0f : 1.0f;
            const float v = y >= 240 ? float(0.0005 * std::pow(8000.0, x / 479.0)) : (x < 240 ? 0.0004f * t : 2.0f * t);
            scene.at<cv::Vec3f>(y, x) = x < 240 ? cv::Vec3f(0.7f * v, 0.9f * v, 1.2f * v) : cv::Vec3f(1.2f * v, 0.9f * v, 0.7f * v);
        }
    return scene;
}

std::vector<cv::Mat> bracketOf(const cv::Mat& scene, std::initializer_list<double> stops)
{
    std::vector<cv::Mat> exposures;
    for (double d : stops)
        exposures.push_back(Radiance::exposed(scene, d));
    return exposures;
}

// Texture of a region: the spread of its luminance levels.
double texture(const cv::Mat& bgr, const cv::Rect& r)
{
    cv::Mat grey;
    cv::cvtColor(bgr(r), grey, cv::COLOR_BGR2GRAY);
    cv::Scalar mean, dev;
    cv::meanStdDev(grey, mean, dev);
    return dev[0];
}

const cv::Rect kDark(20, 20, 200, 200);
const cv::Rect kBright(260, 20, 200, 200);

double meanDifference(const cv::Mat& a, const cv::Mat& b)
{
    return cv::norm(a, b, cv::NORM_L1) / double(a.total() * a.channels());
}

const cv::Mat& photo()
{
    static const cv::Mat picture =
        decodeImageFile(QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("coffee.png"))).image;
    return picture;
}

// The photo as a scene whose light falls by eight stops from left to right.
cv::Mat photoScene()
{
    cv::Mat scene = Radiance::toLinear(photo());
    for (int x = 0; x < scene.cols; ++x)
        scene.col(x) *= std::pow(2.0, 4.0 - 8.0 * x / scene.cols);
    return scene;
}

} // namespace

class TestKelmMerge : public QObject
{
    Q_OBJECT
private slots:
    void mergeKeepsDetailInDarkAndBright_data()
    {
        // The merge as the jobs make it (fused), and then tone-mapped as the tone-mapping job
        // does with the engine client's values.
        QTest::addColumn<int>("type");
        QTest::newRow("fused") << -1;
        QTest::newRow("fused, LTB 58") << 0;
        QTest::newRow("fused, LTE 42") << 1;
        QTest::newRow("fused, FTC 58") << 2;
    }

    void mergeKeepsDetailInDarkAndBright()
    {
        QFETCH(int, type);
        // Given in no particular order.
        const std::vector<cv::Mat> exposures = bracketOf(wideScene(), { 4.0, -4.0, 0.0 });
        const cv::Mat& middle = exposures[2];
        QVERIFY(texture(middle, kDark) < 1.0);
        QVERIFY(texture(middle, kBright) < 1.0);
        // The best any one exposure shows of each region.
        const double dBestDark = texture(exposures[0], kDark), dBestBright = texture(exposures[1], kBright);
        QVERIFY(dBestDark > 5.0 && dBestBright > 5.0);

        cv::Mat merged = CAlgorithmMerge::merge(exposures, CAlgorithmMerge::SOptions());
        QCOMPARE(merged.size(), middle.size());
        QCOMPARE(merged.type(), CV_8UC3);
        if (type >= 0) {
            const int toneValues[6] = { type, 58, 45, 42, 0, 58 };
            merged = CAlgorithmToneMapping::apply(merged, CAlgorithmToneMapping::SSettings::ofToneValues(toneValues));
        }
        const double dDark = texture(merged, kDark), dBright = texture(merged, kBright);
        QVERIFY2(dDark > 0.4 * dBestDark && dBright > 0.4 * dBestBright,
                 qPrintable(QStringLiteral("dark %1 of %2, bright %3 of %4").arg(dDark).arg(dBestDark).arg(dBright).arg(dBestBright)));
        cv::Mat grey;
        cv::cvtColor(merged, grey, cv::COLOR_BGR2GRAY);
        QVERIFY(cv::mean(grey(kDark))[0] < cv::mean(grey(kBright))[0]);
    }

    void radianceHoldsTheSceneLight()
    {
        // In the light of the middle exposure: its levels' light where it is well exposed, and
        // the ratio of the two halves as in the scene.
        const cv::Mat scene = wideScene();
        CAlgorithmMerge::SOptions options;
        options.bHDR = true;
        const cv::Mat radiance = CAlgorithmMerge::merge(bracketOf(scene, { -4.0, 0.0, 4.0 }), options);
        const double dDark = cv::mean(radiance(kDark))[1], dBright = cv::mean(radiance(kBright))[1];
        const double dSceneDark = cv::mean(scene(kDark))[1], dSceneBright = cv::mean(scene(kBright))[1];
        QVERIFY2(std::abs(std::log2(dBright / dDark) - std::log2(dSceneBright / dSceneDark)) < 0.5,
                 qPrintable(QStringLiteral("%1 against %2").arg(dBright / dDark).arg(dSceneBright / dSceneDark)));
        QVERIFY(std::abs(std::log2(dBright / dSceneBright)) < 0.5);
        // The exposures' relative light is measured from the pictures.
        const std::vector<cv::Mat> photoBracket = bracketOf(Radiance::toLinear(photo()), { -1.0, 1.0 });
        QVERIFY(std::abs(CAlgorithmMerge::relativeExposure(photoBracket[0], photoBracket[1]) - 4.0) < 0.4);
    }

    void fusionFollowsOpenCVsFusion()
    {
        // The finest levels formed here, the rest by OpenCV: close to OpenCV's fusion throughout.
        const std::vector<cv::Mat> exposures = bracketOf(photoScene(), { -2.0, 0.0, 2.0 });
        cv::Mat theirs, theirs8;
        cv::createMergeMertens()->process(exposures, theirs);
        theirs.convertTo(theirs8, CV_8UC3, 255.0);
        const cv::Mat ours = CAlgorithmMerge::merge(exposures, CAlgorithmMerge::SOptions());
        QVERIFY2(meanDifference(ours, theirs8) < 3.0, qPrintable(QString::number(meanDifference(ours, theirs8))));
    }

    void alignmentUndoesAShift()
    {
        const std::vector<cv::Mat> steady = bracketOf(photoScene(), { -2.0, 0.0, 2.0 });
        std::vector<cv::Mat> shaken = steady;
        shaken[2] = cv::Mat();
        const cv::Matx23d move(1, 0, 6, 0, 1, -4);
        cv::warpAffine(steady[2], shaken[2], move, steady[2].size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
        CAlgorithmMerge::SOptions options;
        const cv::Mat reference = CAlgorithmMerge::merge(steady, options);
        const cv::Rect inner(20, 20, reference.cols - 40, reference.rows - 40);
        const double dUnaligned = meanDifference(CAlgorithmMerge::merge(shaken, options)(inner), reference(inner));
        options.bAlign = true;
        const double dAligned = meanDifference(CAlgorithmMerge::merge(shaken, options)(inner), reference(inner));
        QVERIFY2(dAligned < 0.25 * dUnaligned && dAligned < 1.5, qPrintable(QStringLiteral("%1 / %2").arg(dAligned).arg(dUnaligned)));
    }

    void ghostRemovalShowsAMovingThingOnce()
    {
        // A dark square that stands in the bright exposure only (it walked away).
        const cv::Mat scene = photoScene();
        std::vector<cv::Mat> exposures = bracketOf(scene, { -2.0, 0.0, 2.0 });
        const cv::Rect square(260, 150, 80, 80);
        exposures[2](square).setTo(cv::Scalar(30, 40, 200));
        const cv::Mat clean = CAlgorithmMerge::merge(bracketOf(scene, { -2.0, 0.0, 2.0 }), CAlgorithmMerge::SOptions());
        CAlgorithmMerge::SOptions options;
        const double dGhost = meanDifference(CAlgorithmMerge::merge(exposures, options)(square), clean(square));
        options.bAntiGhost = true;
        const cv::Mat deghosted = CAlgorithmMerge::merge(exposures, options);
        const double dRemoved = meanDifference(deghosted(square), clean(square));
        QVERIFY2(dRemoved < 0.3 * dGhost, qPrintable(QStringLiteral("%1 / %2").arg(dRemoved).arg(dGhost)));
        // Elsewhere the picture stays what it was.
        const cv::Rect away(20, 20, 150, 100);
        QVERIFY(meanDifference(deghosted(away), clean(away)) < 1.0);
    }

    void stageMergesTheEntitysPictures()
    {
        CImageEntity input(QStringLiteral("In")), output(QStringLiteral("Out"));
        CAlgorithmMerge merge(QStringLiteral("AlgorithmMerge"));
        merge.setInputEntity(&input);
        merge.setOutputEntity(&output);
        for (const cv::Mat& e : bracketOf(wideScene(), { -4.0, 0.0, 4.0 }))
            input.addImage(e);
        QCOMPARE(merge.execute(true), 0);
        QCOMPARE(output.getImage(0).type(), CV_8UC3);
        merge.setIsSaveHDR(true);
        QCOMPARE(merge.execute(true), 0);
        QCOMPARE(output.getImage(0).type(), CV_32FC3);
        // A single picture with the HDR output: its light.
        input.clearImages();
        input.addImage(photo());
        QCOMPARE(merge.execute(true), 0);
        QCOMPARE(cv::norm(Radiance::toSrgb8(output.getImage(0)), photo(), cv::NORM_INF), 0.0);
        // Exposures of different sizes cannot be merged.
        cv::Mat half;
        cv::resize(photo(), half, photo().size() / 2);
        input.addImage(half);
        QCOMPARE(merge.execute(true), -1);
        QString sMsg;
        merge.getLastError(sMsg);
        QVERIFY(sMsg.contains(QStringLiteral("different sizes (600 x 400 and 300 x 200)")));
        // Nothing to merge: nothing out.
        input.clearImages();
        QCOMPARE(merge.execute(true), 0);
        QCOMPARE(output.getImageCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestKelmMerge)
#include "test_kelm_merge.moc"
