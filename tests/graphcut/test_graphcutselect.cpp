// The automatic selection: refused masks, the worked parameter examples, single pixels and thin
// strokes, the class rule and the feathering against plain re-computations, a synthetic object whose
// edge the selection must find, and running out of memory with the user's strokes kept.

#include "graphcut/BlockPool.h"
#include "graphcut/GraphCutSelect.h"
#include "graphcut/GraphCutSteps.h"

#include "tests/graphcut/AllocationLimit.h"
#include "tests/graphcut/PlainThreadsBackend.h"

#include <QImage>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <random>

using namespace graphcut;

namespace {

// Setting the state of OpenCV's generator before each draw makes the picture depend on the
// arguments alone, so tests can run in any order and two calls with the same seed give equal
// pictures.
cv::Mat noisyPicture(int w, int h, cv::Scalar base, unsigned seed)
{
    cv::Mat picture(h, w, CV_8UC3, base);
    cv::Mat noise(h, w, CV_8UC3);
    cv::theRNG().state = seed;
    cv::randn(noise, cv::Scalar(0, 0, 0), cv::Scalar(12, 12, 12));
    cv::Mat signedNoise;
    noise.convertTo(signedNoise, CV_16SC3);
    // The sum is taken in 16 bits so that a bright base plus noise cannot wrap; the conversion
    // back to 8 bits holds it at 255.
    cv::Mat sum;
    picture.convertTo(sum, CV_16SC3);
    sum += signedNoise;
    sum.convertTo(picture, CV_8UC3);
    return picture;
}

// A red disc of radius 80 on a green, noisy ground.
struct DiscScene
{
    cv::Mat picture;
    cv::Point centre{200, 150};
    int radius = 80;
    DiscScene()
    {
        // Colours are in blue, green, red order. Ground and disc use different seeds, so their
        // noise is not the same pattern, and only the pixels under the 0/1 disc mask are taken
        // from the second picture.
        picture = noisyPicture(400, 300, cv::Scalar(40, 110, 60), 5);
        const cv::Mat disc = noisyPicture(400, 300, cv::Scalar(60, 60, 200), 9);
        cv::Mat inside = cv::Mat::zeros(300, 400, CV_8UC1);
        cv::circle(inside, centre, radius, cv::Scalar(1), cv::FILLED);
        disc.copyTo(picture, inside);
    }
    // The user's strokes as a 0/1 disc that overshoots the true edge by margin pixels. With margin
    // 30 it has radius 110 and covers rows 40 to 260, still inside the 300 rows.
    cv::Mat seed(int margin) const
    {
        cv::Mat m = cv::Mat::zeros(picture.size(), CV_8UC1);
        cv::circle(m, centre, radius + margin, cv::Scalar(1), cv::FILLED);
        return m;
    }
    double distance(int x, int y) const { return std::hypot(x - centre.x, y - centre.y); }
};

// Size and type are compared first because the element-wise comparison after them needs matching
// matrices. countNonZero takes one channel, so this is for masks and not for colour pictures.
bool sameMat(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

// The class rule counted out directly on the 0/1 crop.
unsigned char plainClass(const cv::Mat& m, int i, int j, int a)
{
    const int w = m.cols, h = m.rows;
    auto p = [&](int y, int x) { return int(m.at<unsigned char>(y, x) != 0); };
    // The order of the tests matters: an unpainted pixel is sure background even in the outer
    // band, while a painted pixel less than a away from the crop's edge stays undecided whatever
    // surrounds it.
    if (!p(i, j))
        return SureBackground;
    if (i < a || i >= h - a || j < a || j >= w - a)
        return Undecided;
    // Both helpers count painted pixels over an inclusive range and do not ask that they be
    // contiguous, so holes lower the count without ending the run. The band test above keeps the
    // short ranges used below inside the crop.
    auto colRun = [&](int y0, int y1) { int n = 0; for (int y = y0; y <= y1; ++y) n += p(y, j); return n; };
    auto rowRun = [&](int x0, int x1) { int n = 0; for (int x = x0; x <= x1; ++x) n += p(i, x); return n; };
    const int half = a / 2;
    // Each direction needs at least a painted pixels out to the crop's edge, and the nearest a
    // pixels may have at most two holes. The pixel itself counts to the left and upward only. With
    // a = 15 that means 13 of the nearest 15, and the four diagonal probes sit 7 pixels away in
    // both directions.
    const bool sure = colRun(0, i) >= a && colRun(i + 1, h - 1) >= a && rowRun(0, j) >= a && rowRun(j + 1, w - 1) >= a
        && rowRun(j - a + 1, j) >= a - 2 && rowRun(j + 1, j + a) >= a - 2 && colRun(i - a + 1, i) >= a - 2
        && colRun(i + 1, i + a) >= a - 2 && p(i + half, j + half) && p(i + half, j - half) && p(i - half, j + half)
        && p(i - half, j - half);
    return sure ? SureForeground : Undecided;
}

// Runs the first steps by hand in the order they depend on each other: the box comes before the
// crop, and the crop and parameters before the classes. The results stay in the shared working
// state, where the tests read them. A failed QVERIFY here leaves only this helper, not the calling
// test.
void runStepsUpToClasses(const cv::Mat& picture, const cv::Mat& mask)
{
    initArena();
    QVERIFY(maskBoundingBox(mask));
    cropToSeedBox(picture, mask);
    setSegmentParams();
    classifyMaskPixels();
}

} // namespace

class TestGraphCutSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { plain_threads::installForSanitizer(); }
    // Qt Test calls this after each data row, also when a failed check has returned early, so no
    // row starts with the working state of the one before it.
    void cleanup() { releaseWorkingState(); }

    void refusedMasksStayUntouched_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("nothing painted") << 0;
        QTest::newRow("a 2 among the strokes") << 1;
        QTest::newRow("four-channel picture") << 2;
        QTest::newRow("16-bit mask") << 3;
        QTest::newRow("sizes differ") << 4;
    }
    void refusedMasksStayUntouched()
    {
        QFETCH(int, kind);
        cv::Mat picture = noisyPicture(120, 90, cv::Scalar(90, 90, 90), 1);
        cv::Mat mask = cv::Mat::zeros(90, 120, CV_8UC1);
        if (kind != 0)
            cv::rectangle(mask, cv::Rect(20, 20, 50, 40), cv::Scalar(1), cv::FILLED);
        // The 2 lies outside the painted rectangle, which ends at column 69 and row 59, so it is
        // found only if the whole mask is checked and not just the strokes.
        if (kind == 1)
            mask.at<unsigned char>(85, 110) = 2;
        if (kind == 2)
            cv::cvtColor(picture, picture, cv::COLOR_BGR2BGRA);
        if (kind == 3)
            mask.convertTo(mask, CV_16UC1);
        if (kind == 4)
            picture = picture(cv::Rect(0, 0, 119, 90)).clone();
        // A deep copy, because a plain assignment would share the pixels and the comparison after
        // the call would compare the mask with itself.
        const cv::Mat before = mask.clone();
        QCOMPARE(graphCutSelect(picture, mask), 0);
        QVERIFY(sameMat(mask, before));

        // The refusal leaves nothing behind: a sound call right after works.
        cv::Mat good = cv::Mat::zeros(90, 120, CV_8UC1);
        good.at<unsigned char>(40, 60) = 1;
        // One painted pixel gives a 1 x 1 box and r = 4, so the value returned is 2 * 16 - 2 * 4 +
        // 1 = 25.
        QCOMPARE(graphCutSelect(noisyPicture(120, 90, cv::Scalar(90, 90, 90), 1), good), 25);
    }

    void singlePixel_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("inside") << 30 << 20;
        QTest::newRow("first row and column") << 0 << 0;
        QTest::newRow("last corner") << 63 << 47;
    }
    void singlePixel()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        cv::Mat mask = cv::Mat::zeros(48, 64, CV_8UC1);
        mask.at<unsigned char>(y, x) = 1;
        QCOMPARE(graphCutSelect(noisyPicture(64, 48, cv::Scalar(10, 200, 30), 2), mask), 25);
        // The box is read after the selection has returned: the working state outlives the call
        // until releaseWorkingState in cleanup.
        QCOMPARE(seedBox().w, 1);
        QCOMPARE(seedBox().h, 1);
        QCOMPARE(seedBox().x, x);
        QCOMPARE(seedBox().y, y);
        // The pixel is in no tree and so selected; the 7 x 7 window spreads it at value 1.
        for (int i = 0; i < 48; ++i)
            for (int j = 0; j < 64; ++j)
                QCOMPARE(int(mask.at<unsigned char>(i, j)), (std::abs(i - y) <= 3 && std::abs(j - x) <= 3) ? 1 : 0);
    }

    void workedParameters_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("returned");
        QTest::newRow("200 x 150") << 200 << 150 << 25 << 4 << 3 << 25;
        QTest::newRow("640 x 480") << 640 << 480 << 55 << 8 << 9 << 113;
        QTest::newRow("800 x 600") << 800 << 600 << 75 << 11 << 12 << 221;
        // With r = 16 the feather maximum is 2 * 256 - 32 + 1 = 481, more than a mask byte can
        // hold, so the call returns 255. The 800 x 600 row, with r = 11 and 221, still fits.
        QTest::newRow("1024 x 768, M 481 held as 255") << 1024 << 768 << 85 << 16 << 19 << 255;
        QTest::newRow("1024 x 1024, border capped") << 1024 << 1024 << 95 << 20 << 24 << 255;
        QTest::newRow("99 wide") << 99 << 300 << 15 << 4 << 3 << 25;
    }
    void workedParameters()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, a);
        QFETCH(int, r);
        QFETCH(int, s);
        QFETCH(int, returned);
        // The picture leaves 20 pixels round the box where the limit of 1024 allows it. A box 1024
        // wide fills the picture from side to side, so there the feathering is also cut off at the
        // picture's edges.
        const int pw = std::min(1024, w + 40), ph = std::min(1024, h + 40);
        const cv::Rect box((pw - w) / 2, (ph - h) / 2, w, h);
        cv::Mat mask = cv::Mat::zeros(ph, pw, CV_8UC1);
        mask(box).setTo(1);
        QCOMPARE(graphCutSelect(noisyPicture(pw, ph, cv::Scalar(70, 120, 170), 3), mask), returned);
        QCOMPARE(seedBox().w, w);
        QCOMPARE(seedBox().h, h);
        QCOMPARE(int(segmentParams().a), a);
        QCOMPARE(int(segmentParams().r), r);
        QCOMPARE(int(segmentParams().s), s);
        // The formula is half the full window, rounded up: a window 2r - 1 wide holds (2r - 1) *
        // (2r - 1) pixels. For r = 4 that is 49, and (49 + 1) / 2 = 25.
        QCOMPARE(featherMaximum(segmentParams().r), 2 * r * r - 2 * r + 1);
        // Nothing outside the seed box grown by r.
        const cv::Rect grown = cv::Rect(box.x - r, box.y - r, w + 2 * r, h + 2 * r) & cv::Rect(0, 0, pw, ph);
        cv::Mat outside = mask.clone();
        outside(grown).setTo(0);
        QCOMPARE(cv::countNonZero(outside), 0);
        // The largest mask value must equal the returned one, which shows that somewhere in the
        // box a whole window was selected and that callers can use the returned value as full
        // strength.
        double maxValue = 0;
        cv::minMaxLoc(mask, nullptr, &maxValue);
        QCOMPARE(int(maxValue), returned);
    }

    void classRule_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("size");
        QTest::newRow("a = 15") << 1u << 90;
        QTest::newRow("a = 25") << 2u << 160;
        QTest::newRow("a = 35") << 3u << 260;
    }
    void classRule()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, size);
        std::mt19937 rng(seed);
        // Blob radii start at 5 and the rectangle heights below are a third of such a length, so
        // even the smallest rectangle is one row high and cuts something out.
        std::uniform_int_distribution<int> pos(0, size - 1), len(5, size / 2);
        cv::Mat mask = cv::Mat::zeros(size, size, CV_8UC1);
        for (int k = 0; k < 6; ++k)
            cv::ellipse(mask, cv::Point(pos(rng), pos(rng)), cv::Size(len(rng), len(rng)), pos(rng), 0, 360, cv::Scalar(1), cv::FILLED);
        // The rectangles are drawn after the ellipses, so they leave holes and notches in the
        // painted area. These put the counted runs and their allowance of two missing pixels to
        // the test.
        for (int k = 0; k < 4; ++k)
            cv::rectangle(mask, cv::Rect(pos(rng) / 2, pos(rng) / 2, len(rng), len(rng) / 3), cv::Scalar(0), cv::FILLED);
        runStepsUpToClasses(noisyPicture(size, size, cv::Scalar(1, 2, 3), 4), mask);
        const SeedBox box = seedBox();
        // The rule is counted on the crop and not on the whole mask, since the outer band and the
        // long runs are measured from the edges of the seed box.
        const cv::Mat crop = mask(cv::Rect(box.x, box.y, box.w, box.h));
        const int a = int(segmentParams().a);
        int sure = 0;
        for (int i = 0; i < box.h; ++i)
            for (int j = 0; j < box.w; ++j) {
                const unsigned char expected = plainClass(crop, i, j, a);
                sure += expected == SureForeground;
                QCOMPARE(int(classMap().at<unsigned char>(i, j)), int(expected));
            }
        // Guards against an empty success: if the random mask had no sure foreground at all, the
        // comparisons above would pass without trying the rule's hardest branch.
        QVERIFY(sure > 0);
    }

    // A stroke thinner than 2a has no sure foreground: no foreground samples, no foreground model.
    void thinStroke()
    {
        const cv::Mat picture = noisyPicture(400, 120, cv::Scalar(30, 80, 200), 6);
        cv::Mat mask = cv::Mat::zeros(120, 400, CV_8UC1);
        // The stroke is 20 thick and nearly level, so a column crosses about 20 painted pixels.
        // Sure foreground needs a of them above and a below, which is 30 for a = 15.
        cv::line(mask, cv::Point(40, 40), cv::Point(360, 80), cv::Scalar(1), 20);
        runStepsUpToClasses(picture, mask);
        QCOMPARE(int(segmentParams().a), 15);
        QCOMPARE(cv::countNonZero(classMap() == SureForeground), 0);
        sampleSeedColors();
        QCOMPARE(foregroundModel().samples, 0);
        QCOMPARE(foregroundModel().k, 0);
        QVERIFY(backgroundModel().k > 0);
        const unsigned char any[3] = {1, 2, 3};
        // With no centres to search, the distance stays at the largest unsigned value for whatever
        // colour is asked about.
        QCOMPARE(minSeedDistance(any, SureForeground), 4294967295u);
        // The steps run by hand above are dropped so that the full selection starts from nothing.
        releaseWorkingState();
        // 400 * 60 is 24000, and divided by 65536 in whole numbers it gives 0. So r is 4 and the
        // expected value is 25.
        QCOMPARE(graphCutSelect(picture, mask), featherMaximum(4 + 400u * 60u / 65536u));
    }

    // Undecided pixels of the background's very colour all go to the sink: nothing is kept.
    void cutKeepsNothing()
    {
        const cv::Mat picture(200, 260, CV_8UC3, cv::Scalar(128, 128, 128));
        cv::Mat mask = cv::Mat::zeros(200, 260, CV_8UC1);
        // The two arms make an L, so the seed box also holds a large unpainted area. That area
        // supplies the background samples, in the same grey as the strokes.
        mask(cv::Rect(20, 20, 200, 16)).setTo(1);
        mask(cv::Rect(20, 20, 16, 160)).setTo(1);
        // The value returned is the feather maximum for the box, not the largest value in the
        // mask. An empty selection therefore gives 25 and can be told apart from a refusal, which
        // gives 0.
        QCOMPARE(graphCutSelect(picture, mask), 25);
        QCOMPARE(cv::countNonZero(mask), 0);
    }

    void seedDistanceAndWeights()
    {
        const DiscScene scene;
        runStepsUpToClasses(scene.picture, scene.seed(30));
        sampleSeedColors();
        const ColourModel& fg = foregroundModel();
        QVERIFY(fg.k > 0);
        // Below 32 samples there is one centre for every two, above that four for every full 32.
        // So 20 samples give 10 centres, and 100 give 3 * 4 = 12.
        QCOMPARE(fg.k, fg.samples < 32 ? fg.samples / 2 : (fg.samples / 32) * 4);
        std::mt19937 rng(8);
        std::uniform_int_distribution<int> byte(0, 255);
        for (int t = 0; t < 2000; ++t) {
            unsigned char c[3];
            for (unsigned char& v : c)
                v = static_cast<unsigned char>(byte(rng));
            if (t < fg.k)  // the centres themselves: distance 0
                std::memcpy(c, fg.centres + 3 * t, 3);
            unsigned best = 4294967295u;
            // A plain search over all centres, three packed bytes each, gives the smallest
            // distance that minSeedDistance has to match exactly.
            for (int j = 0; j < fg.k; ++j)
                best = std::min(best, unsigned(colorDistance(c, fg.centres + 3 * j)));
            QCOMPARE(minSeedDistance(c, SureForeground), best);
            float source = 0, sink = 0;
            undecidedWeights(c, &source, &sink);
            const float dF = float(std::sqrt(double(best)));
            const float dB = float(std::sqrt(double(minSeedDistance(c, SureBackground))));
            // Each weight grows with the distance to the other side's colours. With dF = 30 and dB
            // = 10 the source gets 0.25 and the sink 0.75, pulling the pixel to the background. A
            // colour that is a centre of both models would give 0 / 0, so it gets one half each.
            QCOMPARE(source, dF + dB == 0.0f ? 0.5f : dB / (dF + dB));
            QCOMPARE(sink, dF + dB == 0.0f ? 0.5f : dF / (dF + dB));
        }
    }

    void featheringWindowSums_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("M 25, box at the picture's edge") << 160 << 120;
        QTest::newRow("M 265 held in 8 bits") << 1024 << 512;
    }
    void featheringWindowSums()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        // In the large row the picture is held at 1024 wide and the ellipse touches both sides.
        // Its box of 1024 x 513 gives r = 4 + 8 = 12, and so a maximum of 288 - 24 + 1 = 265.
        const int pw = std::min(1024, w + 30), ph = h + 30;
        cv::Mat picture = noisyPicture(pw, ph, cv::Scalar(40, 110, 60), 7);
        cv::Mat mask = cv::Mat::zeros(ph, pw, CV_8UC1);
        cv::ellipse(mask, cv::Point(pw - w / 2 - 1, h / 2 + 2), cv::Size(w / 2, h / 2), 0, 0, 360, cv::Scalar(1), cv::FILLED);
        cv::circle(picture, cv::Point(pw - w / 2, h / 2), h / 3, cv::Scalar(200, 30, 90), cv::FILLED);
        runStepsUpToClasses(picture, mask);
        sampleSeedColors();
        buildGraph();
        cutGraph();
        const SeedBox box = seedBox();
        cv::Mat cut = cv::Mat::zeros(ph, pw, CV_8UC1);
        // The cut is only as large as the seed box. It is placed in a matrix of the picture's size
        // because the windows also reach pixels outside the box.
        cutMap().copyTo(cut(cv::Rect(box.x, box.y, box.w, box.h)));
        const int full = featherMaximum(segmentParams().r);
        const int returned = featherMask(mask);
        QCOMPARE(returned, std::min(full, 255));

        const int r = int(segmentParams().r), half = r - 1;
        cv::Mat sums;
        // The integral has one row and one column more than the cut, and entry (y, x) sums what
        // lies above and to the left of it. That is why x1 and y1 below are one past the window's
        // end.
        cv::integral(cut, sums, CV_32S);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const int x0 = std::max(0, x - half), x1 = std::min(pw, x + half + 1);
                const int y0 = std::max(0, y - half), y1 = std::min(ph, y + half + 1);
                const int s = sums.at<int>(y1, x1) - sums.at<int>(y0, x1) - sums.at<int>(y1, x0) + sums.at<int>(y0, x0);
                int v = (s + 1) / 2;
                if (full > 255)
                    v = (v * 255 + full - 1) / full;
                QCOMPARE(int(mask.at<unsigned char>(y, x)), v);
            }
    }

    // The selection lands on the disc's edge: fully selected well inside, nothing well outside.
    void endToEndFindsTheEdge_data()
    {
        QTest::addColumn<int>("margin");
        // Much wider strokes put sure foreground past a round object's edge along the diagonals (the
        // class rule looks along rows and columns only), which the cut then keeps, as it should.
        QTest::newRow("painted 12 px past the edge") << 12;
        QTest::newRow("painted 20 px past the edge") << 20;
    }
    void endToEndFindsTheEdge()
    {
        QFETCH(int, margin);
        const DiscScene scene;
        cv::Mat mask = scene.seed(margin);
        const int full = graphCutSelect(scene.picture, mask);
        // This holds because the boxes here are small: 201 x 201 for margin 20 still gives r = 4,
        // so the maximum of 25 is not cut down to 255.
        QCOMPARE(full, featherMaximum(segmentParams().r));
        const int r = int(segmentParams().r);
        int wrongHalf = 0;
        for (int y = 0; y < mask.rows; ++y)
            for (int x = 0; x < mask.cols; ++x) {
                const double d = scene.distance(x, y);
                const int v = mask.at<unsigned char>(y, x);
                // The window reaches r - 1 pixels, so mixed values belong only near the edge. With
                // radius 80 and r = 4, everything up to 74.5 from the centre must be full and
                // everything from 85.5 on must be 0.
                if (d <= scene.radius - r - 1.5)
                    QCOMPARE(v, full);
                if (d >= scene.radius + r + 1.5)
                    QCOMPARE(v, 0);
                if (std::abs(d - scene.radius) > 1.5)
                    wrongHalf += (2 * v >= full) != (d < scene.radius);
            }
        QCOMPARE(wrongHalf, 0);
    }

    void repeatedCallsAgree()
    {
        const DiscScene scene;
        cv::Mat first = scene.seed(20);
        const int m1 = graphCutSelect(scene.picture, first);
        // A selection with a smaller box in between overwrites the shared working state, so
        // anything it left behind would show up in the third call.
        cv::Mat other = scene.seed(5);
        graphCutSelect(scene.picture, other);
        cv::Mat again = scene.seed(20);
        QCOMPARE(graphCutSelect(scene.picture, again), m1);
        QVERIFY(sameMat(first, again));
    }

    // The working memory a call hands back stays for the next call, which takes all of it again.
    void workingMemoryKeptBetweenCalls()
    {
        if (!blockPoolKeeps())
            QSKIP("this build hands every block straight back");
        // Blocks kept from earlier tests would be counted too, so the pool is emptied before
        // anything is measured.
        releaseKeptBlocks();
        cv::Mat picture = noisyPicture(900, 700, cv::Scalar(40, 110, 60), 10);
        cv::circle(picture, cv::Point(450, 350), 250, cv::Scalar(60, 60, 200), cv::FILLED);
        cv::Mat seed = cv::Mat::zeros(700, 900, CV_8UC1);
        cv::ellipse(seed, cv::Point(450, 350), cv::Size(400, 300), 0, 0, 360, cv::Scalar(1), cv::FILLED);
        cv::Mat first = seed.clone();
        const int full = graphCutSelect(picture, first);
        const std::size_t kept = keptBlockBytes();
        QVERIFY(kept >= (std::size_t(4) << 20));  // at least the crops and the graph's numbering
        cv::Mat second = seed.clone();
        QCOMPARE(graphCutSelect(picture, second), full);
        // An unchanged count means that the second call found all its memory among the kept
        // blocks. More would mean it had allocated beside them, and less that some had not come
        // back.
        QCOMPARE(keptBlockBytes(), kept);
        QVERIFY(sameMat(first, second));
        releaseKeptBlocks();
        QCOMPARE(keptBlockBytes(), std::size_t(0));
    }

    // Running out of memory at any allocation of the graph (node and arc arrays, the augmentation
    // path, the orphan pool blocks) or of the working images returns 0 and keeps the strokes; the
    // next call is whole again.
    void outOfMemoryKeepsStrokes()
    {
        QImage photo(QString::fromLocal8Bit(qgetenv("FENNIC_SAMPLES")) + "/coffee.png");
        QVERIFY(!photo.isNull());
        photo = photo.scaled(300, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
        cv::Mat picture(200, 300, CV_8UC3);
        // Copied row by row, 300 pixels of 3 bytes each, because a QImage and a matrix may pad
        // their rows differently.
        for (int y = 0; y < 200; ++y)
            std::memcpy(picture.ptr(y), photo.constScanLine(y), 900);
        cv::Mat strokes = cv::Mat::zeros(200, 300, CV_8UC1);
        cv::ellipse(strokes, cv::Point(140, 102), cv::Size(112, 100), 0, 0, 360, cv::Scalar(1), cv::FILLED);

        // A first run without a limit only counts the allocations, which tells the loop below how
        // many places there are to fail.
        allocation_limit::start(-1);
        cv::Mat expected = strokes.clone();
        const int full = graphCutSelect(picture, expected);
        allocation_limit::stop();
        QVERIFY(full > 0);
        const int allocations = allocation_limit::g_made;
        QVERIFY2(allocations >= 4, "node and arc arrays, path and at least one pool block");

        // Each round lets exactly this many allocations succeed and fails the next one. With 4 in
        // all, the rounds allow 0 to 3, and allowing 4 would let the call succeed.
        for (int allowed = 0; allowed < allocations; ++allowed) {
            cv::Mat mask = strokes.clone();
            allocation_limit::start(allowed);
            const int result = graphCutSelect(picture, mask);
            // The limit is lifted before any check, so the allocations of the test macros and of
            // the comparison are neither refused nor counted.
            allocation_limit::stop();
            QCOMPARE(allocation_limit::g_made, allowed + 1);  // failed at the intended one, then gave up
            QCOMPARE(result, 0);
            QVERIFY(sameMat(mask, strokes));
            QCOMPARE(arenaBlockCount(), 0);
            QCOMPARE(segmentGraph(), nullptr);
        }
        cv::Mat mask = strokes.clone();
        QCOMPARE(graphCutSelect(picture, mask), full);
        QVERIFY(sameMat(mask, expected));
    }
};

// No application object is created, since nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestGraphCutSelect)
#include "test_graphcutselect.moc"
