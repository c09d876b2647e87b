// The adjustments of the full-parameter save and the jobs: identity at their neutral values,
// the direction of each, geometry that scales with the picture, regions and splices.
#include "kelm/CImageEntity.h"
#include "kelm/CObjectFactory.h"
#include "kelm/objects/CAlgorithmGlobalSplice.h"
#include "kelm/objects/CAlgorithmGlobalVignet.h"
#include "kelm/objects/CAlgorithmImageBlend.h"
#include "kelm/objects/CAlgorithmToneMapping.h"
#include "kelm/objects/CROIMaker.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/Radiance.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <memory>

using namespace Kelm;

namespace {

// Decoded on the first call and kept for the whole run. Without the sample folder in the
// environment the picture is empty, and initTestCase() stops the run there. Several tests rely on
// its size of 600 x 400.
const cv::Mat& photo()
{
    static const cv::Mat picture =
        decodeImageFile(QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("coffee.png"))).image;
    return picture;
}

// A dark textured left half and a bright textured right half.
cv::Mat twoRegions()
{
    // The texture is a checkerboard of 6-pixel squares: 20 and 34 on the left, 220 and 227 on the
    // right. The halves lie about 196 levels apart, which leaves tone mapping plenty of room to
    // bring them closer. The split at x = 200 matches the 0.5 used by the region() checks.
    cv::Mat m(200, 400, CV_8UC3);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) {
            const int t = ((x / 6 + y / 6) % 2) * 14;
            const int v = x < 200 ? 20 + t : 220 + t / 2;
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(v), uchar(v), uchar(v));
        }
    return m;
}

// The photo with grain.
cv::Mat noisy()
{
    // The noise is signed 16-bit because half of it is negative. The fixed seed gives the same
    // grain on each run, and the sum is saturated to 0..255 when it is stored as 8-bit.
    cv::Mat noise(photo().size(), CV_16SC3), out;
    cv::RNG rng(7);
    rng.fill(noise, cv::RNG::NORMAL, 0, 12);
    cv::add(photo(), noise, out, cv::noArray(), CV_8UC3);
    return out;
}

// Black vertical lines on white.
cv::Mat lineChart()
{
    // Lines stand at x = 10, 50 and so on up to 570. Only the last falls in the 40 columns that
    // lastLineAt() searches, 560 to 599; the one before it is at 530.
    cv::Mat chart(300, 600, CV_8UC3, cv::Scalar::all(240));
    for (int x = 10; x < chart.cols; x += 40)
        cv::line(chart, cv::Point(x, 0), cv::Point(x, chart.rows), cv::Scalar::all(10), 2);
    return chart;
}

// A name that matches none of the cases gives the plain photo, so a misspelt name in a data row
// does not fail here.
cv::Mat pictureNamed(const QString& sName)
{
    if (sName == QLatin1String("regions"))
        return twoRegions();
    if (sName == QLatin1String("noisy"))
        return noisy();
    if (sName == QLatin1String("chart"))
        return lineChart();
    if (sName == QLatin1String("flat")) {
        // The photo with its contrast halved.
        cv::Mat flat;
        // Maps 0..255 to about 64..192, centred on mid-grey, so there is room at both ends for the
        // contrast to grow again.
        photo().convertTo(flat, CV_8UC3, 0.5, 64);
        return flat;
    }
    return photo();
}

// One object of the engine's factory between two entities of its own, set up from
// "key=value" words as a pipeline file would.
struct SStage {
    // Both entities are declared before the stage and therefore outlive it, as the stage is given
    // their addresses.
    CImageEntity input { QStringLiteral("In") };
    CImageEntity output { QStringLiteral("Out") };
    std::unique_ptr<CBaseObject> stage;
    QString sError;

    // A class the factory does not know, or a setting the stage refuses, leaves text in sError,
    // and the settings after the refused one are not applied. Check sError before run() where the
    // class or settings come from a table, because run() uses the stage without a null check.
    SStage(const QString& sClass, const QString& sSettings)
        : stage(CObjectFactory::instance().create(sClass, QStringLiteral("Stage")))
    {
        if (!stage) {
            sError = QStringLiteral("no class ") + sClass;
            return;
        }
        stage->setInputEntity(&input);
        stage->setOutputEntity(&output);
        // Spaces separate the settings, so a value cannot contain one. An empty string gives no
        // settings at all and leaves the stage at its defaults.
        for (const QString& sSetting : sSettings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Splits at the first equals sign: "points=128:175" becomes the key "points" and the
            // value "128:175".
            const int iEq = sSetting.indexOf(QLatin1Char('='));
            if (!stage->setProperty(sSetting.left(iEq), sSetting.mid(iEq + 1), sError))
                return;
        }
    }
    // May be called repeatedly on one stage, with settings changed in between. Only picture 0 of
    // the input is set, so further pictures added beforehand take part as well; spliceStage() uses
    // this to splice two.
    cv::Mat run(const cv::Mat& picture, int* pCode = nullptr)
    {
        input.setImage(picture, 0);
        const int iCode = stage->execute(true);
        if (pCode)
            *pCode = iCode;
        return output.getImage(0);
    }
};

// An empty mask means the whole picture. With a mask, only the pixels where it is non-zero count.
double meanLuma(const cv::Mat& bgr, const cv::Mat& mask = cv::Mat())
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return cv::mean(grey, mask)[0];
}

// The picture's darkest and brightest quarter, by its own luminance.
std::pair<cv::Mat, cv::Mat> tonalMasks(const cv::Mat& bgr)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // Sorting the luminances gives the quartiles by position: for the photo's 240000 pixels they
    // are entries 60000 and 180000. Pixels equal to a quartile are included, so a mask can cover
    // more than a quarter of the picture.
    std::vector<uchar> v(grey.begin<uchar>(), grey.end<uchar>());
    std::sort(v.begin(), v.end());
    const int iLow = v[v.size() / 4], iHigh = v[v.size() * 3 / 4];
    return { grey <= iLow, grey >= iHigh };
}

// Mean strength of the finest detail of the luminance.
double detail(const cv::Mat& bgr)
{
    cv::Mat grey, lap;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // The Laplacian has both signs, hence the signed 16-bit result. Without the absolute value
    // below, light and dark edges would cancel out in the mean.
    cv::Laplacian(grey, lap, CV_16S);
    return cv::mean(cv::abs(lap))[0];
}

// The result is in levels of 0..255 per channel value. Both pictures must have the same size and
// type, which cv::norm requires.
double meanDifference(const cv::Mat& a, const cv::Mat& b)
{
    return cv::norm(a, b, cv::NORM_L1) / double(a.total() * a.channels());
}

// Where the last line lies in channel k of the row through the middle, near the right edge:
// the darkness-weighted mean column of the line.
double lastLineAt(const cv::Mat& chart, int k)
{
    // Pixels of 200 or brighter weigh nothing, so the background of 240 drops out, while a line
    // pixel of 10 weighs 190. The weighting gives fractions of a pixel: equally dark columns 570
    // and 571 yield 570.5. With no dark pixel in the window the result is 0 / 0, not a number, and
    // the shift checks fail.
    const int y = chart.rows / 2;
    double dSum = 0, dWeight = 0;
    for (int x = chart.cols - 40; x < chart.cols; ++x) {
        const double w = std::max(0.0, 200.0 - chart.at<cv::Vec3b>(y, x)[k]);
        dSum += w * x;
        dWeight += w;
    }
    return dSum / dWeight;
}

// Takes the corners as fractions of the picture, so one call fits any size: 0 to 0.1 of 600 x 400
// is 60 x 40 pixels. The result is a view of the same pixels, not a copy.
cv::Mat region(const cv::Mat& bgr, double x0, double y0, double x1, double y1)
{
    return bgr(cv::Rect(int(bgr.cols * x0), int(bgr.rows * y0), int(bgr.cols * (x1 - x0)), int(bgr.rows * (y1 - y0))));
}

} // namespace

class TestKelmAdjustments : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the other tests, which could only report misleading errors
    // on an empty photo.
    void initTestCase() { QVERIFY2(!photo().empty(), "the sample photo does not decode"); }

    void identityAtNeutralValues_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("settings");
        QTest::newRow("exposure 0") << "CAlgorithmExposure" << "value=0";
        QTest::newRow("white and black 0") << "CAlgorithmWhiteBlackPoint" << "white=0 black=0";
        QTest::newRow("curve without points") << "CAlgorithmCurve" << "";
        QTest::newRow("curve on the diagonal") << "CAlgorithmCurve" << "points=0:0,64:64,200:200,255:255";
        QTest::newRow("light and dark 0") << "CAlgorithmLightDark" << "dark=0 light=0";
        // This row and the next show that a zero amount or a zero radius is each enough to switch
        // the stage off, whatever the other settings say.
        QTest::newRow("sharpen amount 0") << "CAlgorithmSmoothAndSharp" << "amount=0 radius=3 threshold=5";
        QTest::newRow("sharpen radius 0") << "CAlgorithmSmoothAndSharp" << "amount=80 radius=0";
        QTest::newRow("noise 0") << "CAlgorithmNoise" << "value=0";
        QTest::newRow("aberration 0") << "CAlgorithmAberration" << "red=0 blue=0";
        QTest::newRow("lens amount 0") << "CAlgorithmLensCorrection" << "amount=0 midpoint=20";
        QTest::newRow("vignette 0") << "CAlgorithmGlobalVignet" << "index=0";
        // An index that belongs to no vignette is expected to leave the picture alone and return
        // 0, not to fail.
        QTest::newRow("vignette unknown") << "CAlgorithmGlobalVignet" << "index=99";
        QTest::newRow("enhance off (-1)") << "CAlgorithmImageEnhance" << "value=-1";
        QTest::newRow("enhance 0") << "CAlgorithmImageEnhance" << "value=0";
        QTest::newRow("blend 0") << "CAlgorithmImageBlend" << "value=0";
        // In these three rows the strength of the chosen type is left out while another type's
        // strength is 60. The picture must stay the same, so only the chosen type's own strength
        // may count, and its default must be neutral.
        QTest::newRow("tone mapping LTB 0") << "CAlgorithmToneMapping" << "type=0 ltblocallighting=45 ltestrength=60";
        QTest::newRow("tone mapping LTE 0") << "CAlgorithmToneMapping" << "type=1 ltefilllight=80 ltbstrength=60";
        QTest::newRow("tone mapping FTC 0") << "CAlgorithmToneMapping" << "type=2 ltbstrength=60";
        QTest::newRow("merge of one picture") << "CAlgorithmMerge" << "alignment=true antighost=true";
        QTest::newRow("no region") << "CROIMaker" << "";
        QTest::newRow("end") << "CAlgorithmGlobalEnd" << "savethread=true";
        QTest::newRow("colour never set (a zero block)") << "CAlgorithmColor" << "temp=0 tint=0";
    }

    void identityAtNeutralValues()
    {
        QFETCH(QString, cls);
        QFETCH(QString, settings);
        SStage s(cls, settings);
        QVERIFY2(s.sError.isEmpty(), qPrintable(s.sError));
        // Starts at a failure value, so the check for 0 cannot pass on a code that was never set.
        int iCode = -1;
        const cv::Mat out = s.run(photo(), &iCode);
        QCOMPARE(iCode, 0);
        QCOMPARE(out.size(), photo().size());
        QCOMPARE(out.type(), CV_8UC3);
        // The largest single difference must be 0, so one channel value off by one level fails the
        // row. The size and type are checked first because the norm needs them equal.
        QCOMPARE(cv::norm(out, photo(), cv::NORM_INF), 0.0);
    }

    // The expect words choose the branch in directionOfEachAdjustment(), some by their beginning
    // or ending, so a new wording needs a branch there. The picture is chosen to give the effect
    // something to act on: grain for noise reduction, lines for aberration, low contrast for
    // enhance.
    void directionOfEachAdjustment_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("expect");
        QTest::newRow("exposure up") << "CAlgorithmExposure" << "value=50" << "photo" << "brighter";
        QTest::newRow("exposure down") << "CAlgorithmExposure" << "value=-50" << "photo" << "darker";
        QTest::newRow("white point up") << "CAlgorithmWhiteBlackPoint" << "white=60" << "photo" << "lights brighter";
        QTest::newRow("white point down") << "CAlgorithmWhiteBlackPoint" << "white=-60" << "photo" << "lights darker";
        // The sign runs against that of the white point: raising the black point darkens the dark
        // tones, lowering it lifts them.
        QTest::newRow("black point up") << "CAlgorithmWhiteBlackPoint" << "black=60" << "photo" << "darks darker";
        QTest::newRow("black point down") << "CAlgorithmWhiteBlackPoint" << "black=-60" << "photo" << "darks brighter";
        QTest::newRow("curve lifted") << "CAlgorithmCurve" << "points=128:175" << "photo" << "brighter";
        QTest::newRow("curve lowered") << "CAlgorithmCurve" << "points=128:80" << "photo" << "darker";
        QTest::newRow("dark up") << "CAlgorithmLightDark" << "dark=80" << "photo" << "darks brighter";
        QTest::newRow("dark down") << "CAlgorithmLightDark" << "dark=-80" << "photo" << "darks darker";
        QTest::newRow("light up") << "CAlgorithmLightDark" << "light=80" << "photo" << "lights brighter";
        QTest::newRow("light down") << "CAlgorithmLightDark" << "light=-80" << "photo" << "lights darker";
        QTest::newRow("sharpen") << "CAlgorithmSmoothAndSharp" << "amount=80 radius=2" << "photo" << "more detail";
        QTest::newRow("sharpen above a threshold") << "CAlgorithmSmoothAndSharp" << "amount=80 radius=2 threshold=8" << "photo" << "more detail";
        QTest::newRow("smooth") << "CAlgorithmSmoothAndSharp" << "amount=-80 radius=2" << "photo" << "less detail";
        QTest::newRow("noise reduction") << "CAlgorithmNoise" << "value=60" << "noisy" << "less detail";
        QTest::newRow("red enlarged") << "CAlgorithmAberration" << "red=100" << "chart" << "red outwards";
        QTest::newRow("red shrunk") << "CAlgorithmAberration" << "red=-100" << "chart" << "red inwards";
        QTest::newRow("blue enlarged") << "CAlgorithmAberration" << "blue=100" << "chart" << "blue outwards";
        QTest::newRow("blue shrunk") << "CAlgorithmAberration" << "blue=-100" << "chart" << "blue inwards";
        QTest::newRow("lens brightens corners") << "CAlgorithmLensCorrection" << "amount=80 midpoint=30" << "photo" << "corners brighter";
        QTest::newRow("lens darkens corners") << "CAlgorithmLensCorrection" << "amount=-80 midpoint=30" << "photo" << "corners darker";
        QTest::newRow("enhance") << "CAlgorithmImageEnhance" << "value=80" << "flat" << "more contrast";
        QTest::newRow("tone mapping LTB") << "CAlgorithmToneMapping" << "type=0 ltbstrength=80 ltblocallighting=45" << "regions" << "regions closer";
        QTest::newRow("tone mapping LTE") << "CAlgorithmToneMapping" << "type=1 ltestrength=80" << "regions" << "regions closer";
        QTest::newRow("tone mapping FTC") << "CAlgorithmToneMapping" << "type=2 ftcstrength=80" << "regions" << "regions closer";
        QTest::newRow("unknown type is LTB") << "CAlgorithmToneMapping" << "type=7 ltbstrength=80" << "regions" << "regions closer";
        // One row for each vignette the class lists, so a vignette added there is tested without a
        // change here.
        for (const CAlgorithmGlobalVignet::SVignetInfo& v : CAlgorithmGlobalVignet::vignets())
            QTest::addRow("vignette %d %s", v.iIndex, v.pName) << "CAlgorithmGlobalVignet" << QStringLiteral("index=%1").arg(v.iIndex) << "photo"
                                                               << "edges only";
    }

    void directionOfEachAdjustment()
    {
        QFETCH(QString, cls);
        QFETCH(QString, settings);
        QFETCH(QString, picture);
        QFETCH(QString, expect);
        const cv::Mat in = pictureNamed(picture);
        SStage s(cls, settings);
        QVERIFY2(s.sError.isEmpty(), qPrintable(s.sError));
        int iCode = -1;
        const cv::Mat out = s.run(in, &iCode);
        QCOMPARE(iCode, 0);
        QCOMPARE(out.size(), in.size());
        QCOMPARE(out.type(), CV_8UC3);
        // The masks come from the input and are used on both pictures, so the same pixels are
        // compared before and after even when their tones change.
        const auto masks = tonalMasks(in);
        const double dDarkChange = meanLuma(out, masks.first) - meanLuma(in, masks.first);
        const double dLightChange = meanLuma(out, masks.second) - meanLuma(in, masks.second);
        const QByteArray what = QStringLiteral("darks %1, lights %2").arg(dDarkChange).arg(dLightChange).toUtf8();
        if (expect == QLatin1String("brighter")) {
            QVERIFY2(meanLuma(out) > meanLuma(in) + 8, what);
        } else if (expect == QLatin1String("darker")) {
            QVERIFY2(meanLuma(out) < meanLuma(in) - 8, what);
        } else if (expect == QLatin1String("lights brighter")) {
            // The lights must move by more than 6 levels and clearly more than the darks. If they
            // rise by 12, the darks may change by at most about 9.2 in either direction. The next
            // three branches apply the same rule with sign or tone reversed.
            QVERIFY2(dLightChange > 6 && dLightChange > 1.3 * std::abs(dDarkChange), what);
        } else if (expect == QLatin1String("lights darker")) {
            QVERIFY2(dLightChange < -6 && -dLightChange > 1.3 * std::abs(dDarkChange), what);
        } else if (expect == QLatin1String("darks brighter")) {
            QVERIFY2(dDarkChange > 6 && dDarkChange > 1.3 * std::abs(dLightChange), what);
        } else if (expect == QLatin1String("darks darker")) {
            QVERIFY2(dDarkChange < -6 && -dDarkChange > 1.3 * std::abs(dLightChange), what);
        } else if (expect == QLatin1String("more detail")) {
            QVERIFY(detail(out) > detail(in) * 1.3);
        } else if (expect == QLatin1String("less detail")) {
            QVERIFY(detail(out) < detail(in) * 0.7);
        } else if (expect.endsWith(QLatin1String("wards"))) {
            // The channel's last line moves towards the edge (outwards) or the centre against green.
            const int k = expect.startsWith(QLatin1String("red")) ? 2 : 0;
            // Measured against green, the channel the aberration settings leave alone. Pixels are
            // stored as BGR, hence 2 for red, 0 for blue and 1 for green.
            const double dShift = lastLineAt(out, k) - lastLineAt(out, 1);
            QVERIFY2(expect.endsWith(QLatin1String("outwards")) ? dShift > 0.5 : dShift < -0.5, qPrintable(QString::number(dShift)));
            // Green must not move at all; otherwise the shift above could come from moving the
            // reference and not the channel under test.
            QCOMPARE(lastLineAt(out, 1), lastLineAt(in, 1));
        } else if (expect.startsWith(QLatin1String("corners"))) {
            // The top left tenth, 60 x 40 pixels of the photo, stands for the corners. The check
            // after it wants the tenth around the centre unchanged to the last level.
            const double dCorner = meanLuma(region(out, 0, 0, 0.1, 0.1)) - meanLuma(region(in, 0, 0, 0.1, 0.1));
            QVERIFY(expect.endsWith(QLatin1String("brighter")) ? dCorner > 10 : dCorner < -10);
            QCOMPARE(meanDifference(region(out, 0.45, 0.45, 0.55, 0.55), region(in, 0.45, 0.45, 0.55, 0.55)), 0.0);
        } else if (expect == QLatin1String("more contrast")) {
            cv::Scalar m, devIn, devOut;
            cv::meanStdDev(in, m, devIn);
            cv::meanStdDev(out, m, devOut);
            // Only the green channel's spread is compared. It must grow by more than 30 percent.
            QVERIFY(devOut[1] > devIn[1] * 1.3);
        } else if (expect == QLatin1String("regions closer")) {
            // Tone mapping brings the dark and the bright half nearer, keeping their texture.
            const double dGapIn = meanLuma(region(in, 0.5, 0, 1, 1)) - meanLuma(region(in, 0, 0, 0.5, 1));
            const double dGapOut = meanLuma(region(out, 0.5, 0, 1, 1)) - meanLuma(region(out, 0, 0, 0.5, 1));
            QVERIFY2(dGapOut < dGapIn - 15, qPrintable(QStringLiteral("%1 -> %2").arg(dGapIn).arg(dGapOut)));
            // The area lies well inside the dark half, away from the step at 0.5, so that the step
            // does not count as detail. At least half of the texture must survive; flattening the
            // half to one grey would also close the gap.
            QVERIFY(detail(region(out, 0.1, 0.1, 0.4, 0.9)) > 0.5 * detail(region(in, 0.1, 0.1, 0.4, 0.9)));
        } else if (expect == QLatin1String("edges only")) {
            QVERIFY(meanDifference(region(out, 0, 0, 0.08, 0.08), region(in, 0, 0, 0.08, 0.08)) > 3);
            // The centre may drift by a little under one level on average, whereas the corner has
            // to change by more than 3.
            QVERIFY(meanDifference(region(out, 0.47, 0.47, 0.53, 0.53), region(in, 0.47, 0.47, 0.53, 0.53)) < 1.0);
        } else {
            QFAIL("unknown expectation");
        }
    }

    // A value beyond the range has to give exactly the picture of the nearest limit: 500 acts as
    // 100, and the lens pair -300 and 900 as -100 and 100.
    void valuesAreClipped()
    {
        SStage exposure(QStringLiteral("CAlgorithmExposure"), QStringLiteral("value=500"));
        SStage most(QStringLiteral("CAlgorithmExposure"), QStringLiteral("value=100"));
        QCOMPARE(cv::norm(exposure.run(photo()), most.run(photo()), cv::NORM_INF), 0.0);
        SStage lens(QStringLiteral("CAlgorithmLensCorrection"), QStringLiteral("amount=-300 midpoint=900"));
        SStage lensMost(QStringLiteral("CAlgorithmLensCorrection"), QStringLiteral("amount=-100 midpoint=100"));
        QCOMPARE(cv::norm(lens.run(photo()), lensMost.run(photo()), cv::NORM_INF), 0.0);
        // Exposure rolls off into white: +100 still leaves the highlights their order.
        const cv::Mat bright = most.run(photo());
        // The mean stays below 250, so the strongest exposure has not pushed the whole photo to
        // white.
        QVERIFY(meanLuma(bright) < 250);
    }

    // These are effects with an extent in space, such as a radius, a shift or a falloff. The
    // settings are far from neutral, so that the change is large enough to compare a mismatch
    // with.
    void geometryScalesWithThePicture_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("settings");
        QTest::newRow("light and dark") << "CAlgorithmLightDark" << "dark=80 light=-80";
        QTest::newRow("sharpen") << "CAlgorithmSmoothAndSharp" << "amount=80 radius=4";
        QTest::newRow("smooth") << "CAlgorithmSmoothAndSharp" << "amount=-80 radius=4";
        QTest::newRow("aberration") << "CAlgorithmAberration" << "red=100 blue=-100";
        QTest::newRow("lens") << "CAlgorithmLensCorrection" << "amount=80 midpoint=20";
        QTest::newRow("vignette blur") << "CAlgorithmGlobalVignet" << "index=7";
        QTest::newRow("vignette spotlight") << "CAlgorithmGlobalVignet" << "index=8";
        QTest::newRow("enhance") << "CAlgorithmImageEnhance" << "value=100";
        QTest::newRow("tone mapping LTE") << "CAlgorithmToneMapping" << "type=1 ltestrength=100 ltefilllight=50";
    }

    void geometryScalesWithThePicture()
    {
        // A save at twice the preview's size, reduced, looks like the preview.
        QFETCH(QString, cls);
        QFETCH(QString, settings);
        cv::Mat big, reduced;
        // The big copy is 1200 x 800. A radius kept at a fixed number of pixels would reach only
        // half as far on it, and the reduced result would then differ from the preview.
        cv::resize(photo(), big, photo().size() * 2, 0, 0, cv::INTER_CUBIC);
        // Each size has a stage of its own, so nothing kept from one run can affect the other.
        SStage small(cls, settings), large(cls, settings);
        const cv::Mat preview = small.run(photo());
        cv::resize(large.run(big), reduced, photo().size(), 0, 0, cv::INTER_AREA);
        const double dChange = meanDifference(preview, photo());
        const double dMismatch = meanDifference(preview, reduced);
        // The mismatch allowed grows with the effect: a change of 10 levels permits 4.0. The
        // constant 0.5 covers the rounding and resampling that remain when the effect is small.
        QVERIFY2(dMismatch < 0.35 * dChange + 0.5, qPrintable(QStringLiteral("change %1, mismatch %2").arg(dChange).arg(dMismatch)));
    }

    void blendMixesTheOriginalIn()
    {
        CImageEntity original(QStringLiteral("Original"));
        cv::Mat other;
        photo().convertTo(other, CV_8UC3, 0.5);
        original.addImage(other);
        SStage s(QStringLiteral("CAlgorithmImageBlend"), QStringLiteral("value=100"));
        // The setter belongs to the derived class, hence the cast from the base pointer that
        // SStage holds.
        dynamic_cast<CAlgorithmImageBlend*>(s.stage.get())->setBlendEntity(&original);
        // At 100 only the blended-in picture remains, exact to the last level.
        QCOMPARE(cv::norm(s.run(photo()), other, cv::NORM_INF), 0.0);
        dynamic_cast<CAlgorithmImageBlend*>(s.stage.get())->setValue(50);
        const cv::Mat half = s.run(photo());
        // Means are compared, with a tolerance of one level, because halving and rounding each
        // pixel need not give the exact average.
        QVERIFY(std::abs(meanLuma(half) - (meanLuma(photo()) + meanLuma(other)) / 2) < 1.0);
        // The original is scaled to the result's size; the middle picture of a bracket counts.
        cv::Mat smaller;
        cv::resize(other, smaller, other.size() / 2);
        // The stage was given the entity's address, so the new pictures take effect without
        // setting it again. The outer two are the photo itself; choosing either of them would
        // return the photo and not the enlarged dark picture expected below.
        original.clearImages();
        original.addImage(photo());
        original.addImage(smaller);
        original.addImage(photo());
        dynamic_cast<CAlgorithmImageBlend*>(s.stage.get())->setValue(100);
        cv::Mat enlarged;
        cv::resize(smaller, enlarged, photo().size(), 0, 0, cv::INTER_LINEAR);
        QCOMPARE(cv::norm(s.run(photo()), enlarged, cv::NORM_INF), 0.0);
    }

    void toneMappingOfRadiance()
    {
        // A radiance picture always becomes 8-bit; strength 0 scales its brightest half
        // percent to white, and the operators keep the order of the light.
        cv::Mat radiance(100, 300, CV_32FC3);
        // Twelve doublings from left to right: 2^-6, about 0.016, at x = 0, then 1 at x = 150 and
        // about 54 at x = 294. The colour is constant down each column, so one row is enough to
        // sample.
        for (int x = 0; x < radiance.cols; ++x)
            radiance.col(x).setTo(cv::Scalar::all(std::pow(2.0, -6.0 + 12.0 * x / radiance.cols)));
        for (int iType = 0; iType < 3; ++iType) {
            for (int iStrength : { 0, 60 }) {
                CAlgorithmToneMapping::SSettings settings;
                settings.iType = iType;
                // All three strengths are set alike, so whichever operator the type selects gets
                // the strength under test.
                settings.iLTBStrength = settings.iLTEStrength = settings.iFTCStrength = iStrength;
                const cv::Mat out = CAlgorithmToneMapping::apply(radiance, settings);
                QCOMPARE(out.type(), CV_8UC3);
                QCOMPARE(out.size(), radiance.size());
                const int iLeft = out.at<cv::Vec3b>(50, 5)[1], iMiddle = out.at<cv::Vec3b>(50, 150)[1], iRight = out.at<cv::Vec3b>(50, 294)[1];
                // Dark, middle and bright columns must keep their order, strictly, at strength 0
                // and at 60. Clipping two of them to the same level would fail.
                QVERIFY2(iLeft < iMiddle && iMiddle < iRight, qPrintable(QStringLiteral("%1 %2 %3").arg(iLeft).arg(iMiddle).arg(iRight)));
                QVERIFY(iRight >= 240);
            }
        }
        // A picture without contrast, which Mantiuk's operator refuses, is mapped plainly.
        CAlgorithmToneMapping::SSettings lte;
        lte.iType = CAlgorithmToneMapping::TYPE_LTE;
        lte.iLTEStrength = 80;
        const cv::Mat flat(50, 50, CV_8UC3, cv::Scalar::all(120));
        // Even at strength 80 a uniform grey of 120 has to come back as 120, with no exception
        // thrown.
        QCOMPARE(cv::norm(CAlgorithmToneMapping::apply(flat, lte), flat, cv::NORM_INF), 0.0);
    }

    void sRGBLevelsSurviveTheLinearRoundTrip()
    {
        // The first two channels run through all 256 levels in opposite directions, and the third
        // covers 0 to 127, so the colours are mixed and not only greys.
        cv::Mat levels(1, 256, CV_8UC3);
        for (int v = 0; v < 256; ++v)
            levels.at<cv::Vec3b>(0, v) = cv::Vec3b(uchar(v), uchar(255 - v), uchar(v / 2));
        QCOMPARE(cv::norm(Radiance::toSrgb8(Radiance::toLinear(levels)), levels, cv::NORM_INF), 0.0);
        // An exposure of 0 must be as exact as the plain conversion, without any loss from
        // rounding.
        QCOMPARE(cv::norm(Radiance::exposed(Radiance::toLinear(levels), 0.0), levels, cv::NORM_INF), 0.0);
    }

    void regionCutAndScaled()
    {
        SStage s(QStringLiteral("CROIMaker"), QString());
        auto* pMaker = dynamic_cast<CROIMaker*>(s.stage.get());
        // The region counts only while this switch is on; the last check of this test turns it off
        // and gets the whole picture back although a region is still set.
        pMaker->needSetRoI(true);
        // The four numbers are x, y, width and height, as the matching cv::Rect below shows.
        pMaker->setROI(QVector4D(100, 50, 200, 100));
        cv::Mat out = s.run(photo());
        QCOMPARE(out.size(), cv::Size(200, 100));
        QCOMPARE(cv::norm(out, photo()(cv::Rect(100, 50, 200, 100)), cv::NORM_INF), 0.0);
        // A working size on the output entity scales the region to it.
        s.output.setWidth(100);
        // The region of 200 x 100 is reduced to the 100 x 50 asked for. Setting both back to 0
        // below ends the scaling.
        s.output.setHeight(50);
        out = s.run(photo());
        QCOMPARE(out.size(), cv::Size(100, 50));
        // Kept inside the picture; a region that misses it fails with a sentence.
        s.output.setWidth(0);
        s.output.setHeight(0);
        // Reaches past the right and bottom edges. Of the 400 x 400 asked for, 600 - 500 by 400 -
        // 300 remains, which is 100 x 100.
        pMaker->setROI(QVector4D(500, 300, 400, 400));
        QCOMPARE(s.run(photo()).size(), cv::Size(100, 100));
        // Starts at x = 700, beyond the width of 600, so nothing of it is left to cut out.
        pMaker->setROI(QVector4D(700, 10, 50, 50));
        int iCode = 0;
        s.run(photo(), &iCode);
        QCOMPARE(iCode, -1);
        QString sMsg;
        s.stage->getLastError(sMsg);
        QVERIFY(sMsg.contains(QStringLiteral("outside the 600 x 400 picture")));
        pMaker->needSetRoI(false);
        QCOMPARE(s.run(photo()).size(), photo().size());
    }

    void spliceLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QSize>("size");
        // Three pictures: 600 x 400, 300 x 200, 600 x 400.
        QTest::newRow("horizontal") << "Horizontal" << "" << QSize(300 + 300 + 300, 200);
        // The pictures are brought to the smallest height, 200, and are then 300 wide each.
        // Spacing adds two gaps and a border on both sides: 900 + 20 + 20 = 940 by 220. The small
        // first letter also shows that case does not matter.
        QTest::newRow("horizontal, spacing") << "horizontal" << "spacing=10" << QSize(900 + 2 * 10 + 2 * 10, 200 + 2 * 10);
        // At a width of 150 each picture is 100 high, since all three have the same proportions.
        QTest::newRow("vertical") << "Vertical" << "width=150" << QSize(150, 100 * 3);
        // Three pictures in two columns need two rows, so 2 * 100 by 2 * 80; the unfilled cell
        // still takes its space.
        QTest::newRow("grid") << "Grid" << "columns=2 cellwidth=100 cellheight=80" << QSize(200, 160);
        // The margin is added outside the given size on each side: 300 + 2 * 5 by 100 + 2 * 5.
        QTest::newRow("feature") << "Feature" << "width=300 height=100 margin=5" << QSize(310, 110);
    }

    void spliceLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(QString, params);
        QFETCH(QSize, size);
        cv::Mat half;
        cv::resize(photo(), half, photo().size() / 2, 0, 0, cv::INTER_AREA);
        // Splits the words as SStage does, but into a map, because the layout function is called
        // directly without a stage. Empty params give an empty map and so the layout's defaults.
        QMap<QString, QString> map;
        for (const QString& s : params.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            map.insert(s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));
        QString sError;
        const cv::Mat out = CAlgorithmGlobalSplice::splice({ photo(), half, photo() }, layout, map, sError);
        QVERIFY2(sError.isEmpty(), qPrintable(sError));
        QCOMPARE(QSize(out.cols, out.rows), size);
    }

    void spliceStage()
    {
        CImageEntity work(QStringLiteral("Work"));
        SStage s(QStringLiteral("CAlgorithmGlobalSplice"), QStringLiteral("layout=Horizontal"));
        auto* pSplice = dynamic_cast<CAlgorithmGlobalSplice*>(s.stage.get());
        pSplice->setWorkEntity(&work);
        // Two pictures are added, and run() then sets the first one again, so the splice has two
        // and the result is 2 * 600 wide.
        s.input.addImage(photo());
        s.input.addImage(photo());
        int iCode = -1;
        cv::Mat out = s.run(photo(), &iCode);
        QCOMPARE(iCode, 0);
        QCOMPARE(out.size(), cv::Size(1200, 400));
        // Image id 2 puts the working picture (a region) in the place of the second picture.
        const cv::Mat grey(400, 300, CV_8UC3, cv::Scalar::all(128));
        // Same height as the photo, so it is placed without scaling: the width becomes 600 + 300,
        // and the grey can be compared exactly from x = 600 on.
        work.addImage(grey);
        pSplice->setImageID(2);
        out = s.run(photo(), &iCode);
        QCOMPARE(out.size(), cv::Size(900, 400));
        QCOMPARE(cv::norm(out(cv::Rect(600, 0, 300, 400)), grey, cv::NORM_INF), 0.0);
        // Unknown layouts and unreadable files fail with a sentence.
        pSplice->setSpliceName(QStringLiteral("Spiral"));
        s.run(photo(), &iCode);
        QCOMPARE(iCode, -1);
        QString sMsg;
        s.stage->getLastError(sMsg);
        QVERIFY(sMsg.contains(QStringLiteral("Unknown splice layout \"Spiral\"")));
        // Back to a known layout, so that the failure that follows comes from the file and not
        // from the name.
        pSplice->setSpliceName(QStringLiteral("Grid"));
        pSplice->setQMap({ { QStringLiteral("files"), QStringLiteral("/no/such/picture.jpg") } });
        s.run(photo(), &iCode);
        // Only the sign is checked, as the exact code for an unreadable file is not the point
        // here; the message has to name the file.
        QVERIFY(iCode < 0);
        s.stage->getLastError(sMsg);
        QVERIFY(sMsg.contains(QStringLiteral("picture.jpg")));
    }
};

QTEST_GUILESS_MAIN(TestKelmAdjustments)
#include "test_kelm_adjustments.moc"
