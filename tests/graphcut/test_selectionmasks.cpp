// The automatic selection's results pinned: every mask below was recorded from the selection as it
// stood before its set-up was pooled and its graph built in parallel. Speed work must leave each one
// bit for bit as it was; a changed checksum means a changed selection.

#include "graphcut/GraphCutSelect.h"

#include "tests/graphcut/CoffeeScene.h"
#include "tests/graphcut/PlainThreadsBackend.h"

#include <QtTest>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <random>

namespace {

// The folder with the sample pictures comes from the environment, so the tests that load them need
// FENNIC_SAMPLES to be set.
QString samplePath(const char* name)
{
    return QString::fromLocal8Bit(qgetenv("FENNIC_SAMPLES")) + QLatin1Char('/') + QLatin1String(name);
}

// Base and noise are added as signed 16-bit values, so the noise goes both ways, and only the last
// conversion clamps to 0 to 255. The fixed generator state makes the picture repeatable. The
// recorded checksums depend on it, so neither the state nor the draw may change.
cv::Mat noisyPicture(int w, int h, cv::Scalar base, double sigma, unsigned seed)
{
    cv::Mat sum(h, w, CV_16SC3, base);
    cv::Mat noise(h, w, CV_16SC3);
    cv::theRNG().state = seed;
    cv::randn(noise, cv::Scalar(0, 0, 0), cv::Scalar(sigma, sigma, sigma));
    sum += noise;
    cv::Mat picture;
    sum.convertTo(picture, CV_8UC3);
    return picture;
}

// Random filled ellipses with rectangles cut out of them.
cv::Mat blobs(cv::Size size, unsigned seed, int count)
{
    // The shapes depend on the order in which numbers are drawn from this one generator. An added,
    // dropped or moved draw shifts all that follow and so changes the mask and its recorded
    // checksum.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(0, size.width - 1), y(0, size.height - 1);
    std::uniform_int_distribution<int> len(5, std::min(size.width, size.height) / 2), angle(0, 179);
    cv::Mat m = cv::Mat::zeros(size, CV_8UC1);
    for (int k = 0; k < count; ++k)
        cv::ellipse(m, cv::Point(x(rng), y(rng)), cv::Size(len(rng), len(rng)), angle(rng), 0, 360, cv::Scalar(1), cv::FILLED);
    // There are half as many rectangles as ellipses, rounded down: 7 ellipses get 3. They come
    // last so that they cut into the finished shapes.
    for (int k = 0; k < count / 2; ++k)
        cv::rectangle(m, cv::Rect(x(rng), y(rng), len(rng), len(rng) / 3), cv::Scalar(0), cv::FILLED);
    return m;
}

// Takes the running hash and returns it continued over n more bytes, so several pieces can be
// chained into one sum. The multiplication wraps at 64 bits, which is well defined for unsigned
// values, and n = 0 returns h unchanged.
std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < n; ++k)
        h = (h ^ p[k]) * 1099511628211ull;
    return h;
}

// Checksum of the returned value, the size and every mask byte.
std::uint64_t checksum(int returned, const cv::Mat& mask)
{
    std::uint64_t h = 14695981039346656037ull;
    // Width and height go in first, so two masks with the same bytes but different shapes give
    // different sums. The integers are hashed as they lie in memory, which ties the recorded sums
    // to their size and byte order.
    const int head[3] = {returned, mask.cols, mask.rows};
    h = fnv1a(h, head, sizeof head);
    // Row by row, because a matrix may have padding between its rows, and those bytes must not
    // enter the sum.
    for (int y = 0; y < mask.rows; ++y)
        h = fnv1a(h, mask.ptr(y), std::size_t(mask.cols));
    return h;
}

struct Case
{
    cv::Mat picture, seed;
};

// The names must match the recorded table letter for letter. An unknown name gives a case with an
// empty picture, which the test rejects. The three sample pictures are loaded once, at the first
// call, whichever scene is asked for.
Case makeCase(const QString& name)
{
    static const cv::Mat coffee = coffee_scene::loadBgr(samplePath("coffee.png"));
    static const cv::Mat cat = coffee_scene::loadBgr(samplePath("chelsea.png"));
    static const cv::Mat astronaut = coffee_scene::loadBgr(samplePath("astronaut.png"));
    Case c;
    if (name == "coffee, 1024 x 768 seed box" || name == "coffee, wider stroke") {
        const coffee_scene::Scene s = coffee_scene::seedBox1024(coffee);
        c.picture = s.picture;
        c.seed = name.contains("wider") ? coffee_scene::widerSeed(s) : s.seed;
    } else if (name == "coffee, 0.25 MP") {
        const coffee_scene::Scene s = coffee_scene::ofArea(coffee, 0.25);
        c.picture = s.picture;
        c.seed = s.seed;
    } else if (name == "coffee, 0.5 MP, tight stroke") {
        // The scale applies to each side, hence the root of the ratio of the areas: 500000 /
        // 240000 is about 2.08, which gives a factor of about 1.44.
        const coffee_scene::Scene s = coffee_scene::scaled(coffee, std::sqrt(0.5e6 / 240000.0), 6);
        c.picture = s.picture;
        c.seed = s.seed;
    } else if (name == "coffee, 300 x 200 ellipse") {
        cv::resize(coffee, c.picture, cv::Size(300, 200), 0, 0, cv::INTER_AREA);
        c.seed = cv::Mat::zeros(200, 300, CV_8UC1);
        cv::ellipse(c.seed, cv::Point(140, 102), cv::Size(112, 100), 0, 0, 360, cv::Scalar(1), cv::FILLED);
    } else if (name == "cat, face and a whisker stroke") {
        // This assignment shares the pixels of the static picture. Drawing into it would alter
        // every later scene made from the same sample, so the scenes that draw into their picture
        // build their own first.
        c.picture = cat;
        c.seed = cv::Mat::zeros(c.picture.size(), CV_8UC1);
        cv::ellipse(c.seed, cv::Point(230, 160), cv::Size(150, 135), 0, 0, 360, cv::Scalar(1), cv::FILLED);
        // The thin stroke pulls the seed box to the left, from column 80 where the ellipse begins
        // to about column 10, and with it enlarges the area from which the parameters follow.
        cv::line(c.seed, cv::Point(10, 250), cv::Point(200, 235), cv::Scalar(1), 18);
    } else if (name == "astronaut, strokes on the picture's edges") {
        c.picture = astronaut;
        c.seed = cv::Mat::zeros(c.picture.size(), CV_8UC1);
        cv::ellipse(c.seed, cv::Point(225, 100), cv::Size(90, 100), 0, 0, 360, cv::Scalar(1), cv::FILLED);
        // The two thick strokes run to the corner and to the far edges, so the seed box is the
        // whole picture and there is no unpainted margin round it.
        cv::line(c.seed, cv::Point(0, 0), cv::Point(90, 240), cv::Scalar(1), 50);
        cv::line(c.seed, cv::Point(370, 511), cv::Point(511, 380), cv::Scalar(1), 70);
    } else if (name == "astronaut, ring round the picture") {
        c.picture = astronaut;
        c.seed = cv::Mat::zeros(c.picture.size(), CV_8UC1);
        cv::ellipse(c.seed, cv::Point(256, 256), cv::Size(256, 256), 0, 0, 360, cv::Scalar(1), cv::FILLED);
        // The hole puts unpainted pixels in the middle of the strokes, not just outside them.
        cv::circle(c.seed, cv::Point(300, 330), 60, cv::Scalar(0), cv::FILLED);
    } else if (name == "noise, random blobs") {
        c.picture = noisyPicture(500, 380, cv::Scalar(90, 120, 150), 40, 11);
        cv::circle(c.picture, cv::Point(250, 190), 120, cv::Scalar(30, 200, 60), cv::FILLED);
        c.seed = blobs(c.picture.size(), 12, 7);
    } else if (name == "noise, 1024 x 1024 box") {
        c.picture = noisyPicture(1024, 1024, cv::Scalar(70, 120, 170), 12, 3);
        cv::ellipse(c.picture, cv::Point(512, 500), cv::Size(380, 300), 20, 0, 360, cv::Scalar(200, 60, 40), cv::FILLED);
        c.seed = cv::Mat::zeros(1024, 1024, CV_8UC1);
        cv::ellipse(c.seed, cv::Point(512, 512), cv::Size(512, 512), 0, 0, 360, cv::Scalar(1), cv::FILLED);
    } else if (name == "one colour, nothing kept") {
        c.picture = cv::Mat(200, 260, CV_8UC3, cv::Scalar(128, 128, 128));
        c.seed = cv::Mat::zeros(200, 260, CV_8UC1);
        c.seed(cv::Rect(20, 20, 200, 16)).setTo(1);
        c.seed(cv::Rect(20, 20, 16, 160)).setTo(1);
    } else if (name == "single pixel") {
        c.picture = noisyPicture(64, 48, cv::Scalar(10, 200, 30), 12, 2);
        c.seed = cv::Mat::zeros(48, 64, CV_8UC1);
        c.seed.at<unsigned char>(0, 0) = 1;
    }
    return c;
}

} // namespace

class TestSelectionMasks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { plain_threads::installForSanitizer(); }
    // Every scene on OpenCV's threads as they come; some again with the work on the calling thread
    // alone, as the split of the work must not show in the result.
    void masksAsRecorded_data()
    {
        struct Recorded
        {
            const char* scene;
            int returned;
            quint64 sum;
            bool alsoOnOneThread;
        };
        // The second value is the feather maximum for the scene's box, held at 255, and not a
        // count of pixels: 61 belongs to r = 6, as 72 - 12 + 1, and 41 to r = 5.
        static const Recorded recorded[] = {
            {"coffee, 1024 x 768 seed box", 255, 0x962d63f071538716ull, true},
            {"coffee, wider stroke", 255, 0x62349cc0297e8333ull, false},
            {"coffee, 0.25 MP", 61, 0x8e65d12ed86a6149ull, false},
            {"coffee, 0.5 MP, tight stroke", 113, 0xb8ca140de7afd145ull, false},
            {"coffee, 300 x 200 ellipse", 25, 0x11e4fa80d15427f4ull, false},
            {"cat, face and a whisker stroke", 41, 0x93ce1fc452455499ull, true},
            {"astronaut, strokes on the picture's edges", 113, 0x1aff319fc942a421ull, false},
            {"astronaut, ring round the picture", 113, 0x8c705e0956e5f774ull, true},
            {"noise, random blobs", 61, 0xcc5bf8f8b706b997ull, true},
            {"noise, 1024 x 1024 box", 255, 0x561ac8fcbe488624ull, false},
            {"one colour, nothing kept", 25, 0x04ebd0ebfa56e99bull, false},
            {"single pixel", 25, 0xa05ea1249e6c4f7cull, false},
        };
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("returned");
        QTest::addColumn<quint64>("sum");
        // A thread count of 0 means that OpenCV's own setting is left alone.
        for (const Recorded& r : recorded)
            QTest::newRow(r.scene) << QString::fromLatin1(r.scene) << 0 << r.returned << r.sum;
        for (const Recorded& r : recorded)
            if (r.alsoOnOneThread)
                QTest::addRow("%s, one thread", r.scene) << QString::fromLatin1(r.scene) << 1 << r.returned << r.sum;
    }
    void masksAsRecorded()
    {
        QFETCH(QString, scene);
        QFETCH(int, threads);
        QFETCH(int, returned);
        QFETCH(quint64, sum);
        const Case c = makeCase(scene);
        // Stops here if a sample picture could not be loaded or the scene's name is not known to
        // makeCase.
        QVERIFY(!c.picture.empty());
        cv::Mat mask = c.seed.clone();
        const int before = cv::getNumThreads();
        if (threads > 0)
            cv::setNumThreads(threads);
        const int got = graphCutSelect(c.picture, mask);
        // Restored before the check, because a failed QVERIFY2 returns at once and would leave the
        // following rows on one thread.
        cv::setNumThreads(before);
        const std::uint64_t gotSum = checksum(got, mask);
        // On failure the message gives the sum as 16 hex digits, the form used in the table, along
        // with the pixel count, which hints at how far the selection moved.
        QVERIFY2(got == returned && gotSum == sum,
                 qPrintable(QStringLiteral("returned %1, checksum 0x%2, %3 pixels selected")
                                .arg(got)
                                .arg(gotSum, 16, 16, QLatin1Char('0'))
                                .arg(cv::countNonZero(mask))));
    }
};

// Runs without an application object; the tests need only Qt's core classes and OpenCV.
QTEST_APPLESS_MAIN(TestSelectionMasks)
#include "test_selectionmasks.moc"
