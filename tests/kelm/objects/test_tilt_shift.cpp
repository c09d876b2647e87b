// The tilt-shift blur ("AlgorithmGlobal_Shift") on its own: what must stay sharp and what must
// blur for both shapes and every style, the shapes that blur nothing, the final flag, the save's
// frame, and a full-size render that looks like the preview.
#include "kelm/CImageEntity.h"
#include "kelm/objects/CAlgorithmGlobalShift.h"
#include "kelm/objects/ImageDecoder.h"
#include "kelm/objects/TiltShift.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <set>

using namespace Kelm;

namespace {

// The sample photo at 480 x 320 with a fine checker pattern over it, so that every part of it
// has detail a blur removes.
const cv::Mat& picture()
{
    static const cv::Mat s_picture = [] {
        const SDecodeResult decoded = decodeImageFile(QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("coffee.png")));
        cv::Mat photo;
        if (decoded.iCode < 0)
            return photo;
        cv::resize(decoded.image, photo, cv::Size(480, 320), 0, 0, cv::INTER_AREA);
        for (int y = 0; y < photo.rows; ++y)
            for (int x = 0; x < photo.cols; ++x) {
                const int d = ((x / 3 + y / 3) % 2) ? 35 : -35;
                cv::Vec3b& p = photo.at<cv::Vec3b>(y, x);
                for (int c = 0; c < 3; ++c)
                    p[c] = cv::saturate_cast<uchar>(p[c] + d);
            }
        return photo;
    }();
    return s_picture;
}

// The stage between two entities of its own.
struct SShift {
    CImageEntity input { QStringLiteral("In") };
    CImageEntity output { QStringLiteral("Out") };
    CAlgorithmGlobalShift stage { QStringLiteral("AlgorithmGlobal_Shift") };
    SShift()
    {
        stage.setInputEntity(&input);
        stage.setOutputEntity(&output);
    }
    cv::Mat run(const cv::Mat& in)
    {
        input.setImage(in, 0);
        return stage.execute(true) == 0 ? output.getImage(0) : cv::Mat();
    }
};

// A shape as the engine takes it: kind, six geometry values, strength, style.
struct SShape {
    bool bLine;
    int g[6];
};

void apply(CAlgorithmGlobalShift& stage, const SShape& shape, float fStrength, int iStyle, bool bFinal = true)
{
    if (shape.bLine)
        stage.setLineShiftParam(shape.g[0], shape.g[1], shape.g[2], shape.g[3], shape.g[4], shape.g[5], fStrength, iStyle, bFinal);
    else
        stage.setRoundShiftParam(shape.g[0], shape.g[1], shape.g[2], shape.g[3], fStrength, iStyle, bFinal);
}

TiltShift::CZone zoneOf(const SShape& shape)
{
    const int* g = shape.g;
    return shape.bLine ? TiltShift::CZone::line(g[0], g[1], g[2], g[3], g[4], g[5]) : TiltShift::CZone::circle(g[0], g[1], g[2], g[3]);
}

// Mean of |picture - its slight blur| over the pixels of the mask: the picture's fine detail.
double detail(const cv::Mat& image, const cv::Mat& mask)
{
    cv::Mat soft, diff;
    cv::GaussianBlur(image, soft, cv::Size(0, 0), 1.2);
    cv::absdiff(image, soft, diff);
    return cv::mean(diff, mask)[0];
}

// Pixels closer to the zone than dInside (when above 0) or farther than dOutside (when above 0).
cv::Mat maskOf(const TiltShift::CZone& zone, cv::Size size, double dInside, double dOutside)
{
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const double d = zone.distance(x, y);
            if ((dInside > 0 && d < dInside) || (dOutside > 0 && d > dOutside))
                mask.at<uchar>(y, x) = 255;
        }
    return mask;
}

double meanDifference(const cv::Mat& a, const cv::Mat& b)
{
    return cv::norm(a, b, cv::NORM_L1) / double(a.total() * a.channels());
}

// The shapes the tests use, on a 480 x 320 picture.
const SShape kCircle { false, { 240, 160, 50, 100, 0, 0 } };
const SShape kCornerCircle { false, { 60, 50, 40, 90, 0, 0 } };
const SShape kLevelLine { true, { -1760, 160, 2240, 160, 30, 90 } };
const SShape kUprightLine { true, { 240, -1840, 240, 2160, 30, 90 } };
const SShape kSlantedLine { true, { 100, 60, 380, 230, 25, 75 } };
const SShape kFarLine { true, { -7760, -4000, 8240, 4300, 25, 75 } }; // points 8000 pixels away, as the save scales them

} // namespace

Q_DECLARE_METATYPE(SShape)

class TestTiltShift : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!picture().empty(), "the sample photo does not decode"); }

    void styles()
    {
        const std::vector<TiltShift::SStyle>& all = TiltShift::styles();
        QCOMPARE(int(all.size()), TiltShift::kStyleCount);
        std::set<QString> names;
        for (size_t i = 0; i < all.size(); ++i) {
            QCOMPARE(all[i].iId, int(i) + 1);
            QCOMPARE(TiltShift::styleOf(all[i].iId).iId, all[i].iId);
            names.insert(QLatin1String(all[i].pName));
        }
        QCOMPARE(int(names.size()), TiltShift::kStyleCount);
        // An unknown style is plain lens blur, not a failure.
        for (int iUnknown : { 0, -3, 13, 1000 })
            QCOMPARE(TiltShift::styleOf(iUnknown).iId, 1);
        SShift a, b;
        apply(a.stage, kCircle, 0.01f, 0);
        apply(b.stage, kCircle, 0.01f, 1);
        QCOMPARE(meanDifference(a.run(picture()), b.run(picture())), 0.0);
    }

    // Shapes that blur nothing hand the picture on untouched, in every style.
    void degenerateShapesChangeNothing_data()
    {
        QTest::addColumn<SShape>("shape");
        QTest::addColumn<float>("strength");
        QTest::newRow("circle off (eight zeros)") << SShape { false, { 0, 0, 0, 0, 0, 0 } } << 0.0f;
        QTest::newRow("line off (1 and nine zeros)") << SShape { true, { 0, 0, 0, 0, 0, 0 } } << 0.0f;
        QTest::newRow("circle of strength 0") << kCircle << 0.0f;
        QTest::newRow("line of strength 0") << kSlantedLine << 0.0f;
        QTest::newRow("negative strength") << kCircle << -0.01f;
        QTest::newRow("circle 0/0 at strength") << SShape { false, { 0, 0, 0, 0, 0, 0 } } << 0.01f;
        QTest::newRow("inner radius 0") << SShape { false, { 240, 160, 0, 100, 0, 0 } } << 0.01f;
        QTest::newRow("negative radii") << SShape { false, { 240, 160, -50, -10, 0, 0 } } << 0.01f;
        QTest::newRow("inner equal to outer") << SShape { false, { 240, 160, 80, 80, 0, 0 } } << 0.01f;
        QTest::newRow("inner beyond outer") << SShape { false, { 240, 160, 90, 40, 0, 0 } } << 0.01f;
        QTest::newRow("line, both points at 0,0") << SShape { true, { 0, 0, 0, 0, 30, 90 } } << 0.01f;
        QTest::newRow("line through one point") << SShape { true, { 200, 100, 200, 100, 30, 90 } } << 0.01f;
        QTest::newRow("line width 0") << SShape { true, { 0, 160, 480, 160, 0, 90 } } << 0.01f;
        QTest::newRow("line widths equal") << SShape { true, { 0, 160, 480, 160, 60, 60 } } << 0.01f;
        QTest::newRow("blur below a pixel") << kCircle << 0.0001f;
    }
    void degenerateShapesChangeNothing()
    {
        QFETCH(SShape, shape);
        QFETCH(float, strength);
        for (int iStyle = 1; iStyle <= TiltShift::kStyleCount; ++iStyle) {
            SShift shift;
            apply(shift.stage, shape, strength, iStyle);
            const cv::Mat out = shift.run(picture());
            QVERIFY2(!out.empty() && out.size() == picture().size(), qPrintable(QString::number(iStyle)));
            QCOMPARE(cv::norm(out, picture(), cv::NORM_INF), 0.0);
        }
    }

    // Within the inner edge nothing changes (the graded styles change colour only, as over the
    // whole picture); beyond the outer edge the detail is gone.
    void sharpInsideBlurredOutside_data()
    {
        QTest::addColumn<SShape>("shape");
        QTest::addColumn<int>("style");
        QTest::addColumn<float>("strength");
        const struct {
            const char* pName;
            SShape shape;
        } shapes[] = { { "circle", kCircle }, { "circle at a corner", kCornerCircle }, { "level line", kLevelLine },
                       { "upright line", kUprightLine }, { "slanted line", kSlantedLine }, { "line through far points", kFarLine } };
        for (const auto& shape : shapes)
            for (const TiltShift::SStyle& style : TiltShift::styles())
                QTest::addRow("%s, %s", shape.pName, style.pName) << shape.shape << style.iId << 0.01f;
        QTest::newRow("circle, weakest aperture") << kCircle << 1 << 0.003f;
        QTest::newRow("slanted line, weakest aperture, bokeh") << kSlantedLine << 2 << 0.003f;
    }
    void sharpInsideBlurredOutside()
    {
        QFETCH(SShape, shape);
        QFETCH(int, style);
        QFETCH(float, strength);
        const TiltShift::CZone zone = zoneOf(shape);
        // The grade alone: the same style with the whole picture inside the sharp zone.
        SShift gradeOnly;
        apply(gradeOnly.stage, SShape { false, { 240, 160, 100000, 100001, 0, 0 } }, strength, style);
        const cv::Mat graded = gradeOnly.run(picture());
        const bool bGraded = !TiltShift::styleOf(style).grade.isNeutral();
        QCOMPARE(cv::norm(graded, picture(), cv::NORM_INF) == 0.0, !bGraded);

        SShift shift;
        apply(shift.stage, shape, strength, style);
        const cv::Mat out = shift.run(picture());
        QCOMPARE(out.size(), picture().size());
        const cv::Mat inside = maskOf(zone, out.size(), zone.inner() - 0.5, 0);
        const cv::Mat outside = maskOf(zone, out.size(), 0, zone.outer() + 1.0);
        QVERIFY(cv::countNonZero(inside) > 500 && cv::countNonZero(outside) > 5000);
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.cols; ++x)
                if (inside.at<uchar>(y, x))
                    QVERIFY2(out.at<cv::Vec3b>(y, x) == graded.at<cv::Vec3b>(y, x), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        const double dBefore = detail(graded, outside), dAfter = detail(out, outside);
        QVERIFY2(dAfter < 0.35 * dBefore, qPrintable(QStringLiteral("detail %1 of %2").arg(dAfter).arg(dBefore)));
    }

    // Drags and releases send final 0: that render must be the final one.
    void finalFlagDoesNotChangeTheLook()
    {
        for (const SShape& shape : { kCircle, kSlantedLine }) {
            SShift final, draft;
            apply(final.stage, shape, 0.007f, 2, true);
            apply(draft.stage, shape, 0.007f, 2, false);
            QCOMPARE(cv::norm(final.run(picture()), draft.run(picture()), cv::NORM_INF), 0.0);
        }
    }

    // The same settings over the same picture give the kept result; the final flag alone does
    // not render again; a new strength does.
    void keepsItsResult()
    {
        SShift shift;
        apply(shift.stage, kCircle, 0.005f, 3, true);
        const cv::Mat first = shift.run(picture());
        apply(shift.stage, kCircle, 0.005f, 3, false);
        QCOMPARE(shift.run(picture()).data, first.data);
        apply(shift.stage, kCircle, 0.007f, 3, false);
        QVERIFY(shift.run(picture()).data != first.data);
    }

    // The save's frame: the whole file at scale 1 is the plain render; a frame twice the
    // picture's size seen at half scale is the same picture and renders alike.
    void saveFrameMapsTheGeometry()
    {
        SShift plain, framed, half;
        apply(plain.stage, kSlantedLine, 0.01f, 4);
        apply(framed.stage, kSlantedLine, 0.01f, 4);
        framed.stage.doSaveROIScale(0, 0, picture().cols, picture().rows, 1.0, 0);
        QVERIFY(framed.stage.hasSaveROI());
        const cv::Mat expected = plain.run(picture());
        QCOMPARE(cv::norm(framed.run(picture()), expected, cv::NORM_INF), 0.0);
        const int* g = kSlantedLine.g;
        half.stage.setLineShiftParam(2 * g[0], 2 * g[1], 2 * g[2], 2 * g[3], 2 * g[4], 2 * g[5], 0.01f, 4, true);
        half.stage.doSaveROIScale(0, 0, 2 * picture().cols, 2 * picture().rows, 0.5, 0);
        QCOMPARE(cv::norm(half.run(picture()), expected, cv::NORM_INF), 0.0);
        // A frame without area goes back to the picture's own pixels.
        half.stage.doSaveROIScale(0, 0, 0, 0, 1.0, 0);
        QVERIFY(!half.stage.hasSaveROI());
        // A crop (the full-parameter save's region): the geometry of the whole frame lands in
        // the crop's pixels, its sharp centre at the circle's centre less the crop's corner.
        const cv::Rect crop(120, 60, 240, 200);
        SShift cropped;
        apply(cropped.stage, kCircle, 0.01f, 0);
        cropped.stage.doSaveROIScale(crop.x, crop.y, crop.width, crop.height, 1.0, 90);
        const cv::Mat part = picture()(crop).clone();
        const cv::Mat out = cropped.run(part);
        const cv::Point centre(kCircle.g[0] - crop.x, kCircle.g[1] - crop.y);
        const cv::Rect inner(centre - cv::Point(20, 20), cv::Size(40, 40));
        QCOMPARE(cv::norm(out(inner), part(inner), cv::NORM_INF), 0.0);
        QVERIFY(cv::norm(out(cv::Rect(0, 0, 20, 20)), part(cv::Rect(0, 0, 20, 20)), cv::NORM_L1) > 0.0);
    }

    // The file at three times the preview's size, its geometry scaled alike, reduced again
    // looks like the preview.
    void fullSizeLooksLikeThePreview_data()
    {
        QTest::addColumn<SShape>("shape");
        QTest::addColumn<int>("style");
        for (const TiltShift::SStyle& style : TiltShift::styles()) {
            QTest::addRow("circle, %s", style.pName) << kCircle << style.iId;
            QTest::addRow("slanted line, %s", style.pName) << kSlantedLine << style.iId;
        }
    }
    void fullSizeLooksLikeThePreview()
    {
        QFETCH(SShape, shape);
        QFETCH(int, style);
        constexpr int kFactor = 3;
        static const cv::Mat s_large = [] {
            const SDecodeResult decoded = decodeImageFile(QDir(qEnvironmentVariable("FENNIC_SAMPLES")).filePath(QStringLiteral("rocket.jpg")));
            cv::Mat large;
            cv::resize(decoded.image, large, cv::Size(480 * kFactor, 320 * kFactor), 0, 0, cv::INTER_CUBIC);
            return large;
        }();
        cv::Mat preview;
        cv::resize(s_large, preview, cv::Size(480, 320), 0, 0, cv::INTER_AREA);
        SShape big = shape;
        for (int& v : big.g)
            v *= kFactor;
        SShift small, full;
        apply(small.stage, shape, 0.01f, style);
        apply(full.stage, big, 0.01f, style);
        const cv::Mat previewLook = small.run(preview);
        cv::Mat fullLook;
        cv::resize(full.run(s_large), fullLook, preview.size(), 0, 0, cv::INTER_AREA);
        const double dApart = meanDifference(previewLook, fullLook);
        const double dBlur = meanDifference(previewLook, preview);
        QVERIFY2(dApart < 2.0 && dApart < 0.25 * dBlur, qPrintable(QStringLiteral("%1 apart, the blur changes %2").arg(dApart).arg(dBlur)));
    }
};

QTEST_GUILESS_MAIN(TestTiltShift)
#include "test_tilt_shift.moc"
