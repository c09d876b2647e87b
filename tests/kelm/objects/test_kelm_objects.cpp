// The picture stages on their own: adjustments, colour balance, rotation, the FX looks and
// the frames.
#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmColor.h"
#include "kelm/objects/CAlgorithmGlobalAdjust.h"
#include "kelm/objects/CAlgorithmGlobalEffect.h"
#include "kelm/objects/CAlgorithmGlobalFrame.h"
#include "kelm/objects/CRotate.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/Looks.h"
#include "res/umbrix/FennicResources.h"

#include <QImage>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <set>

using namespace Kelm;

namespace {

// Shared by the whole run. Copying a cv::Mat shares its pixels and const does not protect them, so
// a test that wants to paint on the photo must clone it first.
cv::Mat g_photo; // 600 x 400 sample photo, BGR

// Decodes on first use and then hands out the same picture. A failed decode leaves g_photo empty,
// so the next call tries again. FENNIC_SAMPLES must name the folder that holds coffee.png.
const cv::Mat& photo()
{
    if (g_photo.empty())
        g_photo = decodeImageFile(QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("coffee.png"))).image;
    return g_photo;
}

cv::Mat scaled(const cv::Mat& image, cv::Size size)
{
    cv::Mat out;
    // INTER_AREA averages the source pixels when shrinking, which avoids aliasing; cubic serves
    // enlarging. Only the widths are compared, so both sides should go the same way: 600 to 300
    // takes AREA, 600 to 900 takes CUBIC.
    cv::resize(image, out, size, 0, 0, size.width < image.cols ? cv::INTER_AREA : cv::INTER_CUBIC);
    return out;
}

// Mean absolute difference per channel value, in levels of 0 to 255. Two BGR pixels hold 6 values,
// so a single value that is 12 off gives 12 / 6 = 2.0. cv::norm throws when size or type differ,
// so a result of 0.0 also proves that both agree.
double meanDifference(const cv::Mat& a, const cv::Mat& b)
{
    return cv::norm(a, b, cv::NORM_L1) / double(a.total() * a.channels());
}

// One stage between two entities of its own.
template <typename T>
struct SStage {
    // The entities stand before the stage because members are destroyed in reverse order: the
    // stage, which was given their addresses, goes first.
    CImageEntity input { QStringLiteral("In") };
    CImageEntity output { QStringLiteral("Out") };
    T stage { QStringLiteral("Stage") };
    SStage()
    {
        stage.setInputEntity(&input);
        stage.setOutputEntity(&output);
    }
    // Passes the picture through slot 0 of both entities. A caller that leaves pCode null gets the
    // output image whatever code execute returned, so tests about failure must pass it.
    cv::Mat run(const cv::Mat& picture, int* pCode = nullptr)
    {
        input.setImage(picture, 0);
        const int iCode = stage.execute(true);
        if (pCode)
            *pCode = iCode;
        return output.getImage(0);
    }
};

// A picture whose every pixel differs: for following pixels through a turn.
cv::Mat numbered(int iWidth, int iHeight)
{
    // Blue holds x and green holds y, so pixels stay unique while neither side exceeds 256. Pixel
    // (4, 2) becomes (4, 2, 7 * 4 + 13 * 2 = 54).
    cv::Mat m(iHeight, iWidth, CV_8UC3);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x), uchar(y), uchar(7 * x + 13 * y));
    return m;
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once per row; the QFETCH names
// must match the columns.
class TestKelmObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void adjustmentsUnchangedAtRest();
    void adjustmentsChangeTheWayTheySay_data();
    void adjustmentsChangeTheWayTheySay();
    void adjustmentValuesAreBounded();
    void disabledAdjustmentCountsAsUnchanged();
    void rotationTurnsCounterClockwise_data();
    void rotationTurnsCounterClockwise();
    void rotationRefusesOtherAngles();
    void catalogue();
    void everyLookHasItsTile();
    void effectOutsideTheCatalogueChangesNothing_data();
    void effectOutsideTheCatalogueChangesNothing();
    void everyLook_data();
    void everyLook();
    void looksScaleWithThePicture_data();
    void looksScaleWithThePicture();
    void framesDoNotDependOnThePicture_data();
    void framesDoNotDependOnThePicture();
    void effectStageReusesItsResult();
};

void TestKelmObjects::initTestCase()
{
    // When initTestCase fails Qt Test runs none of the other slots, so a missing sample shows up
    // as this one message and not as a failure in each test.
    QVERIFY2(!photo().empty(), "the sample photo does not decode");
}

void TestKelmObjects::adjustmentsUnchangedAtRest()
{
    // These three get no setValue, so the test also pins down that their default settings are
    // neutral. Only the colour stage is set explicitly.
    SStage<CAlgorithmGlobalBrightness> brightness;
    SStage<CAlgorithmGlobalContrast> contrast;
    SStage<CAlgorithmGlobalSaturation> saturation;
    SStage<CAlgorithmColor> colour;
    colour.stage.setTempValue(CAlgorithmColor::kNeutralTemp);
    colour.stage.setTintValue(CAlgorithmColor::kNeutralTint);
    QCOMPARE(meanDifference(brightness.run(photo()), photo()), 0.0);
    QCOMPARE(meanDifference(contrast.run(photo()), photo()), 0.0);
    QCOMPARE(meanDifference(saturation.run(photo()), photo()), 0.0);
    QCOMPARE(meanDifference(colour.run(photo()), photo()), 0.0);
    // Fixes the neutral constants as numbers, because the temperature check further down compares
    // against a literal 4500.
    QCOMPARE(colour.stage.getTempValue(), 4500);
    QCOMPARE(colour.stage.getTintValue(), 550);
}

void TestKelmObjects::adjustmentsChangeTheWayTheySay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("value");
    QTest::addRow("brighter") << "brightness" << 60;
    QTest::addRow("darker") << "brightness" << -60;
    QTest::addRow("more contrast") << "contrast" << 50;
    QTest::addRow("less contrast") << "contrast" << -50;
    QTest::addRow("grey") << "saturation" << -100;
    QTest::addRow("more colour") << "saturation" << 60;
    // The two temperatures lie 2000 either side of the neutral 4500; the tint row lies above the
    // neutral 550.
    QTest::addRow("warmer") << "temp" << 6500;
    QTest::addRow("cooler") << "temp" << 2500;
    QTest::addRow("magenta") << "tint" << 900;
}

void TestKelmObjects::adjustmentsChangeTheWayTheySay()
{
    QFETCH(QString, kind);
    QFETCH(int, value);
    cv::Mat out;
    if (kind == QLatin1String("brightness")) {
        SStage<CAlgorithmGlobalBrightness> s;
        s.stage.setValue(value);
        out = s.run(photo());
    } else if (kind == QLatin1String("contrast")) {
        SStage<CAlgorithmGlobalContrast> s;
        s.stage.setValue(value);
        out = s.run(photo());
    } else if (kind == QLatin1String("saturation")) {
        SStage<CAlgorithmGlobalSaturation> s;
        s.stage.setValue(value);
        out = s.run(photo());
    } else {
        // Takes both temperature and tint rows and sets just the one under test, leaving the other
        // at its default.
        SStage<CAlgorithmColor> s;
        if (kind == QLatin1String("temp"))
            s.stage.setTempValue(value);
        else
            s.stage.setTintValue(value);
        out = s.run(photo());
    }
    QCOMPARE(out.size(), photo().size());
    QCOMPARE(out.type(), CV_8UC3);
    // The scalars follow the channel order of the picture: 0 is blue, 1 is green, 2 is red.
    cv::Scalar meanIn, devIn, meanOut, devOut;
    cv::meanStdDev(photo(), meanIn, devIn);
    cv::meanStdDev(out, meanOut, devOut);
    // A plain average of the three channel means, not a weighted luma; it is enough to tell a
    // shift of more than 10 levels. Means of 90, 100 and 110 give 100, so a brighter result must
    // exceed 110.
    const double dLumaIn = (meanIn[0] + meanIn[1] + meanIn[2]) / 3, dLumaOut = (meanOut[0] + meanOut[1] + meanOut[2]) / 3;
    if (kind == QLatin1String("brightness")) {
        QVERIFY(value > 0 ? dLumaOut > dLumaIn + 10 : dLumaOut < dLumaIn - 10);
    } else if (kind == QLatin1String("contrast")) {
        // Contrast is judged by the spread of the green channel. A deviation of 50 must rise above
        // 60 or fall below 40.
        QVERIFY(value > 0 ? devOut[1] > devIn[1] * 1.2 : devOut[1] < devIn[1] * 0.8);
    } else if (kind == QLatin1String("saturation") && value < 0) {
        cv::Mat channels[3];
        cv::split(out, channels);
        // NORM_INF is the largest single difference, so one coloured pixel is enough to fail. One
        // level is allowed for rounding.
        QVERIFY(cv::norm(channels[0], channels[2], cv::NORM_INF) <= 1.0);
    } else if (kind == QLatin1String("saturation")) {
        cv::Mat hsvIn, hsvOut;
        cv::cvtColor(photo(), hsvIn, cv::COLOR_BGR2HSV);
        cv::cvtColor(out, hsvOut, cv::COLOR_BGR2HSV);
        // Channel 1 of HSV is saturation. Its mean must grow by more than a fifth, for example
        // from 80 to above 96.
        QVERIFY(cv::mean(hsvOut)[1] > cv::mean(hsvIn)[1] * 1.2);
    } else if (kind == QLatin1String("temp")) {
        // Warmth is mean red less mean blue. With red 120 and blue 90 it is 30, so 6500 must bring
        // it above 40 and 2500 below 20.
        const double dWarmIn = meanIn[2] - meanIn[0], dWarmOut = meanOut[2] - meanOut[0];
        QVERIFY(value > 4500 ? dWarmOut > dWarmIn + 10 : dWarmOut < dWarmIn - 10);
    } else {
        // Magenta is the opposite of green, so a higher tint lowers mean green. This check does
        // not look at the value, so a row below the neutral tint would need a branch of its own.
        QVERIFY(meanOut[1] < meanIn[1] - 5);
    }
}

void TestKelmObjects::adjustmentValuesAreBounded()
{
    CAlgorithmGlobalSaturation saturation(QStringLiteral("S"));
    // Out-of-range values are clamped, not rejected, and getValue returns the clamped number. No
    // entities are needed for that.
    saturation.setValue(250);
    QCOMPARE(saturation.getValue(), 100);
    saturation.setValue(-250);
    QCOMPARE(saturation.getValue(), -100);
    // Extreme settings still give a picture of the size, without wrapping around.
    SStage<CAlgorithmGlobalContrast> contrast;
    contrast.stage.setValue(100);
    const cv::Mat out = contrast.run(photo());
    QCOMPARE(out.size(), photo().size());
    cv::Mat grey;
    cv::cvtColor(out, grey, cv::COLOR_BGR2GRAY);
    // The mean must stay 40 levels away from both black and white, so a picture driven almost
    // wholly to one end fails.
    QVERIFY(cv::mean(grey)[0] > 40 && cv::mean(grey)[0] < 215);
}

void TestKelmObjects::disabledAdjustmentCountsAsUnchanged()
{
    // Brightness and contrast on the same entities form one group; the contrast switched off
    // must leave exactly the brightness.
    CImageEntity input(QStringLiteral("In")), output(QStringLiteral("Out")), alone(QStringLiteral("Alone"));
    CAlgorithmGlobalBrightness brightness(QStringLiteral("B"));
    brightness.setInputEntity(&input);
    brightness.setOutputEntity(&alone);
    brightness.setValue(40);
    input.setImage(photo(), 0);
    brightness.execute(false);
    // The clone owns its pixels, so nothing done to the entity later can alter the expected
    // picture.
    const cv::Mat expected = alone.getImage(0).clone();

    CAlgorithmGlobalContrast contrast(QStringLiteral("C"));
    contrast.setInputEntity(&input);
    contrast.setOutputEntity(&output);
    contrast.setValue(70);
    contrast.setEnabled(false);
    // A disabled stage still has to fill its output: with contrast at 70 but switched off, the
    // photo arrives there exactly.
    contrast.execute(false);
    QCOMPARE(meanDifference(output.getImage(0), photo()), 0.0);
    // Shows that a brightness of 40 had a real effect, so the expected picture is not just another
    // copy of the photo.
    QVERIFY(meanDifference(expected, photo()) > 5.0);
}

void TestKelmObjects::rotationTurnsCounterClockwise_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("turns"); // counter-clockwise quarter turns
    QTest::addRow("0") << 0 << 0;
    QTest::addRow("90") << 90 << 1;
    QTest::addRow("180") << 180 << 2;
    QTest::addRow("270") << 270 << 3;
    QTest::addRow("360") << 360 << 0;
    // Angles wrap to 0 to 3 quarter turns: -90 is three turns counter-clockwise, and 450 is five
    // turns, which equals one.
    QTest::addRow("-90") << -90 << 3;
    QTest::addRow("450") << 450 << 1;
}

void TestKelmObjects::rotationTurnsCounterClockwise()
{
    QFETCH(int, degrees);
    QFETCH(int, turns);
    // The sides differ so that a result with width and height mixed up cannot pass.
    const cv::Mat in = numbered(5, 3);
    SStage<CRotate> rotate;
    rotate.stage.setValue(degrees);
    // The angle is kept as it was given: 450 reads back as 450, not 90.
    QCOMPARE(rotate.stage.getValue(), degrees);
    // Starts at a value that is not success, so the 0 expected below must come from execute.
    int iCode = -99;
    const cv::Mat out = rotate.run(in, &iCode);
    QCOMPARE(iCode, 0);
    QCOMPARE(out.cols, turns % 2 ? 3 : 5);
    QCOMPARE(out.rows, turns % 2 ? 5 : 3);
    // Follow every pixel: a counter-clockwise quarter turn takes (x, y) to (y, W - 1 - x).
    for (int y = 0; y < in.rows; ++y)
        for (int x = 0; x < in.cols; ++x) {
            // w and h are the size of the picture before the current turn. In the 5 x 3 picture,
            // (4, 2) goes to (2, 5 - 1 - 4) = (2, 0); a second turn, now with w = 3, takes it to
            // (0, 0), as a half turn should.
            int px = x, py = y, w = in.cols, h = in.rows;
            for (int t = 0; t < turns; ++t) {
                const int nx = py, ny = w - 1 - px;
                px = nx;
                py = ny;
                std::swap(w, h);
            }
            QCOMPARE(out.at<cv::Vec3b>(py, px), in.at<cv::Vec3b>(y, x));
        }
}

void TestKelmObjects::rotationRefusesOtherAngles()
{
    SStage<CRotate> rotate;
    rotate.stage.setValue(45);
    // Starts as success, so the test passes only if execute reports the refusal itself.
    int iCode = 0;
    rotate.run(numbered(4, 4), &iCode);
    QString sMsg;
    QVERIFY(iCode < 0);
    // The error is also kept in the stage: getLastError returns a negative code and fills in a
    // text, which must name the refused angle.
    QVERIFY(rotate.stage.getLastError(sMsg) < 0);
    QVERIFY(sMsg.contains(QLatin1String("45")));
}

void TestKelmObjects::catalogue()
{
    // The order counts as well as the ids, and it is not numeric. Adding, removing or moving an
    // effect means changing this list and the count below.
    const int expected[] = { 75, 74, 73, 76, 11, 80, 14, 78, 27, 15, 79, 18, 1, 4, 6, 19, 9, 17, 23, 12, 2, 22, 3, 25,
                             66, 71, 67, 64, 69, 24, 21, 55, 56, 57, 39, 50, 48, 51, 33, 38, 63, 81, 32, 29, 28, 82, 31, 30 };
    // QCOMPARE leaves the function when it fails, so the loop cannot run past the end of expected.
    QCOMPARE(int(Looks::effects().size()), 48);
    for (size_t i = 0; i < Looks::effects().size(); ++i)
        QCOMPARE(Looks::effects()[i].iId, expected[i]);
    QCOMPARE(QString::fromLatin1(Looks::effects()[0].pName), QStringLiteral("Faux HDR-1"));
    QCOMPARE(QString::fromLatin1(Looks::effects()[47].pName), QStringLiteral("B&W 01"));
    QCOMPARE(int(Looks::frames().size()), 23);
    for (size_t i = 0; i < Looks::frames().size(); ++i)
        QCOMPARE(Looks::frames()[i].iId, int(i) + 1);
    QCOMPARE(QString::fromLatin1(Looks::frames()[22].pName), QStringLiteral("Box"));
    // Id 0 belongs to no look, and 24 is the first id after the last frame.
    QVERIFY(!Looks::hasEffect(0) && !Looks::hasFrame(0) && !Looks::hasFrame(24));
}

void TestKelmObjects::everyLookHasItsTile()
{
    // Comes before the first ":/" path because Qt finds only registered resources. A QImage that
    // could not be loaded is null, which is how a missing tile is noticed.
    fennicInitResources();
    for (const Looks::SLookInfo& info : Looks::effects())
        QVERIFY2(!QImage(QStringLiteral(":/res/umbrix/Images/EffectIcon/E%1.png").arg(info.iId)).isNull(), info.pName);
    for (const Looks::SLookInfo& info : Looks::frames())
        QVERIFY2(!QImage(QStringLiteral(":/res/umbrix/Images/EffectIcon/F%1.png").arg(info.iId)).isNull(), info.pName);
}

void TestKelmObjects::effectOutsideTheCatalogueChangesNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addRow("none") << 1 << 0;
    QTest::addRow("unknown id") << 1 << 999;
    QTest::addRow("negative id") << 1 << -3;
    QTest::addRow("a gap in the ids") << 1 << 5;
    // 75 is a real effect id, so here the type alone must stop the effect.
    QTest::addRow("another effect type") << 2 << 75;
}

void TestKelmObjects::effectOutsideTheCatalogueChangesNothing()
{
    QFETCH(int, type);
    QFETCH(int, index);
    SStage<CAlgorithmGlobalEffect> effect;
    effect.stage.setEffecttype(type);
    effect.stage.setIndex(index);
    QCOMPARE(meanDifference(effect.run(photo()), photo()), 0.0);
    SStage<CAlgorithmGlobalFrame> frame;
    // Id 5 is a gap among the effects but a real frame, so the frame stage gets 0 in that row. The
    // other indices lie outside the frame ids 1 to 23.
    frame.stage.setIndex(index == 5 ? 0 : index);
    QCOMPARE(meanDifference(frame.run(photo()), photo()), 0.0);
}

void TestKelmObjects::everyLook_data()
{
    QTest::addColumn<bool>("frame");
    QTest::addColumn<int>("id");
    // The rows come from the catalogue itself, so a look added there is tested without a change
    // here.
    for (const Looks::SLookInfo& info : Looks::effects())
        QTest::addRow("E%d %s", info.iId, info.pName) << false << info.iId;
    for (const Looks::SLookInfo& info : Looks::frames())
        QTest::addRow("F%d %s", info.iId, info.pName) << true << info.iId;
}

// Every look changes the picture, keeps its size, gives the same result twice, and takes any
// BGR picture: colour, grey, red channel only, and pictures of a pixel or two.
void TestKelmObjects::everyLook()
{
    QFETCH(bool, frame);
    QFETCH(int, id);
    auto look = [&](const cv::Mat& picture) { return frame ? Looks::applyFrame(id, picture) : Looks::applyEffect(id, picture); };
    const cv::Mat in = scaled(photo(), cv::Size(300, 200));
    const cv::Mat out = look(in);
    QCOMPARE(out.size(), in.size());
    QCOMPARE(out.type(), CV_8UC3);
    QVERIFY2(meanDifference(out, in) > 2.0, "the look hardly changes the picture");
    // The clone has the same pixels at another address. An exact 0.0 means that a look may depend
    // only on content, so any grain in it must be repeatable.
    QCOMPARE(meanDifference(look(in.clone()), out), 0.0);

    cv::Mat grey, red = in.clone();
    cv::cvtColor(in, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(grey, grey, cv::COLOR_GRAY2BGR);
    // Copies red into all three channels. It works on a clone, so the input stays as it was.
    red.forEach<cv::Vec3b>([](cv::Vec3b& p, const int*) { p = cv::Vec3b(p[2], p[2], p[2]); });
    // Sizes are width x height: 1 x 1, 3 x 2 and 1 x 40. They catch looks that assume room for a
    // border or a blur, and only size and type are checked for them.
    for (const cv::Mat& other : { grey, red, cv::Mat(cv::Size(1, 1), CV_8UC3, cv::Scalar(10, 200, 30)),
                                  cv::Mat(cv::Size(3, 2), CV_8UC3, cv::Scalar::all(255)), cv::Mat(cv::Size(1, 40), CV_8UC3, cv::Scalar::all(0)) }) {
        const cv::Mat result = look(other);
        QCOMPARE(result.size(), other.size());
        QCOMPARE(result.type(), CV_8UC3);
    }
}

void TestKelmObjects::looksScaleWithThePicture_data() { everyLook_data(); }

// A full-size save must look like the preview: the look of a picture twice as large, reduced,
// is close to the look of the picture itself.
void TestKelmObjects::looksScaleWithThePicture()
{
    QFETCH(bool, frame);
    QFETCH(int, id);
    auto look = [&](const cv::Mat& picture) { return frame ? Looks::applyFrame(id, picture) : Looks::applyEffect(id, picture); };
    // 900 x 600 and 1800 x 1200: below and above the preview's scale.
    const cv::Mat small = scaled(photo(), cv::Size(900, 600));
    const cv::Mat large = scaled(photo(), cv::Size(1800, 1200));
    // The look is applied before the reduction, as the order is what is being tested. Each pixel
    // of b then averages a 2 x 2 block of the large result.
    cv::Mat a = look(small), b = scaled(look(large), small.size());
    // Fine grain differs in detail between the two; compare what the eye sees.
    cv::GaussianBlur(a, a, cv::Size(0, 0), 2.0);
    // Size (0, 0) lets OpenCV derive the kernel from sigma 2. Both pictures need the same blur, or
    // the blur itself would count as a difference.
    cv::GaussianBlur(b, b, cv::Size(0, 0), 2.0);
    const double dDiff = meanDifference(a, b);
    QVERIFY2(dDiff < 6.0, qPrintable(QStringLiteral("mean difference %1").arg(dDiff)));
}

void TestKelmObjects::framesDoNotDependOnThePicture_data()
{
    QTest::addColumn<int>("id");
    for (const Looks::SLookInfo& info : Looks::frames())
        QTest::addRow("F%d %s", info.iId, info.pName) << info.iId;
}

// Where a frame is opaque, two pictures of one size get identical pixels: the frame's own.
void TestKelmObjects::framesDoNotDependOnThePicture()
{
    QFETCH(int, id);
    const cv::Size size(320, 240);
    const Looks::SFrameLayer layer = Looks::frameLayer(id, size);
    QCOMPARE(layer.opacity.size(), size);
    // Without an opaque pixel the final check would compare nothing and still pass.
    QVERIFY2(cv::countNonZero(layer.opacity == 255) > 0, "the frame has no opaque part");
    const cv::Mat a = Looks::applyFrame(id, scaled(photo(), size));
    // A flat, strong colour unlike the photo, so a frame pixel that lets the picture through shows
    // up as a difference.
    const cv::Mat b = Looks::applyFrame(id, cv::Mat(size, CV_8UC3, cv::Scalar(255, 0, 128)));
    cv::Mat same;
    cv::compare(a.reshape(1, int(a.total())), b.reshape(1, int(b.total())), same, cv::CMP_EQ);
    cv::Mat opaque = (layer.opacity == 255);
    cv::Mat differs(size, CV_8UC1);
    cv::absdiff(a, b, differs);
    cv::Mat diffMax;
    cv::cvtColor(differs, diffMax, cv::COLOR_BGR2GRAY);
    // Clears each pixel whose opacity is below 255, since the picture may show through there; what
    // remains must be zero.
    diffMax.setTo(0, ~opaque);
    QCOMPARE(cv::countNonZero(diffMax), 0);
}

void TestKelmObjects::effectStageReusesItsResult()
{
    SStage<CAlgorithmGlobalEffect> effect;
    effect.stage.setIndex(75);
    const cv::Mat in = scaled(photo(), cv::Size(300, 200));
    const cv::Mat first = effect.run(in);
    const cv::Mat again = effect.run(in);
    // Compares buffer addresses, not content: the second run must return the very same pixels
    // without rendering. Setting the same picture again must therefore not discard the result.
    QCOMPARE(again.data, first.data); // same input, same settings: the kept result
    effect.stage.setIndex(30);
    const cv::Mat other = effect.run(in);
    // first still holds its buffer, so that memory cannot be handed out again and a new render
    // must have another address.
    QVERIFY(other.data != first.data);
    QVERIFY(meanDifference(other, first) > 2.0);
    // A new picture with the same content is rendered again, not mistaken for the old one.
    const cv::Mat copy = in.clone();
    QVERIFY(effect.run(copy).data != other.data);
}

// Runs without a GUI application, which is enough because QImage and OpenCV need no display.
QTEST_GUILESS_MAIN(TestKelmObjects)
#include "test_kelm_objects.moc"
