// Colour K-means: rounding, ties, empty clusters, one colour, the stop rule, and on random colour
// lists up to the largest the selection makes, the very centres of a plain member-list version.

#include "graphcut/ColorKMeans.h"

#include <QtTest>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Colours = std::vector<unsigned char>;

// The rules written out plainly: member lists, a linear nearest-centre scan, float means.
struct PlainKMeans
{
    std::vector<std::array<unsigned char, 3>> centres;
    int iterations = 0;

    // Runs the whole clustering at once: seed the centres, then assign, update and test the total
    // until four quiet rounds in a row. Needs 1 <= k <= n, since k divides n and every centre
    // starts on a sample.
    PlainKMeans(const Colours& samples, int n, unsigned k)
    {
        for (unsigned j = 0; j < k; ++j) {
            // The division comes first and drops the remainder: 31 samples and 15 centres give a
            // step of 2, so samples 0, 2 and so on up to 28 are the starting colours.
            const unsigned s = (unsigned(n) / k) * j;
            centres.push_back({samples[3 * s], samples[3 * s + 1], samples[3 * s + 2]});
        }
        unsigned previous = 0;
        bool havePrevious = false;
        int quiet = 0;
        for (;;) {
            std::vector<std::vector<int>> members(k);
            unsigned total = 0;
            for (int s = 0; s < n; ++s) {
                // Starts above the largest possible distance, 3 * 255 * 255 = 195075, so centre 0
                // is taken first.
                unsigned best = 4294967295u;
                unsigned bestIndex = 0;
                for (unsigned j = 0; j < k; ++j) {
                    int d = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int diff = int(samples[3 * s + c]) - int(centres[j][c]);
                        d += diff * diff;
                    }
                    // Strictly less, so a centre at equal distance does not displace an earlier
                    // one.
                    if (unsigned(d) < best) {
                        best = unsigned(d);
                        bestIndex = j;
                    }
                }
                members[bestIndex].push_back(s);
                total += best;
            }
            for (unsigned j = 0; j < k; ++j)
                for (int c = 0; c < 3; ++c) {
                    // An empty cluster turns black here, which also avoids dividing by a member
                    // count of zero.
                    if (members[j].empty()) {
                        centres[j][c] = 0;
                        continue;
                    }
                    // Each sample is divided before it is added. The float result depends on that
                    // and on the order of the members, so summing first could round to another
                    // centre.
                    float m = 0.0f;
                    for (int s : members[j])
                        m += float(samples[3 * s + c]) / float(members[j].size());
                    // Rounds half up: a whole part f and a fraction r give f + 2r, cut to f or f +
                    // 1. A mean of 10.5 gives 21 - 10 = 11; a mean of 10.25 gives 20.5 - 10 =
                    // 10.5, cut to 10.
                    centres[j][c] = static_cast<unsigned char>(int(2.0f * m - std::floor(m)));
                }
            ++iterations;
            // The subtraction is unsigned, so a rise wraps to a huge number and fails the test;
            // falls of 0 to 3 count as quiet. The first round has no earlier total to compare
            // with.
            if (havePrevious && previous - total <= 3u) {
                if (++quiet == 4)
                    return;
            } else {
                quiet = 0;
            }
            previous = total;
            havePrevious = true;
        }
    }
};

Colours colours(std::initializer_list<int> bytes)
{
    Colours out;
    for (int b : bytes)
        out.push_back(static_cast<unsigned char>(b));
    return out;
}

QByteArray centreText(const ColorKMeans& km, unsigned j)
{
    const unsigned char* c = km.centre(j).centre;
    return QByteArray::number(c[0]) + "," + QByteArray::number(c[1]) + "," + QByteArray::number(c[2]);
}

} // namespace

class TestColorKMeans : public QObject
{
    Q_OBJECT

private slots:
    void twoSamplesRoundHalfUp()
    {
        const Colours s = colours({10, 0, 255, 11, 3, 254});
        ColorKMeans km(s.data(), 2, 1);
        km.run();
        QCOMPARE(centreText(km, 0), QByteArray("11,2,255"));  // 10.5, 1.5 and 254.5 round up
    }

    void initialCentresSpreadOverTheList()
    {
        const Colours s = colours({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7});
        ColorKMeans km(s.data(), 7, 3);  // 7 / 3 = 2: samples 0, 2 and 4
        QCOMPARE(centreText(km, 0), QByteArray("1,1,1"));
        QCOMPARE(centreText(km, 1), QByteArray("3,3,3"));
        QCOMPARE(centreText(km, 2), QByteArray("5,5,5"));
    }

    void tieGoesToTheLowerIndex()
    {
        // Centres are samples 0..5; sample 6 lies 10 from centre 2 and 10 from centre 5.
        const Colours s = colours({0, 200, 0, 0, 0, 200, 100, 0, 0, 200, 200, 200, 0, 100, 100, 120, 0, 0, 110, 0, 0});
        ColorKMeans km(s.data(), 7, 6);
        km.assignSamples();
        // The centres have not moved yet, so centre 2 holds its own sample and sample 6, whose
        // squared distance is 100 to both.
        QCOMPARE(km.centre(2).memberCount, 2);
        QCOMPARE(km.centre(5).memberCount, 1);
    }

    void emptyClusterGoesBlackAndAttractsDarkSamples()
    {
        // Samples 0 and 2 are equal, so both start at the same colour and cluster 0 takes everything.
        const Colours s = colours({200, 200, 200, 10, 10, 10, 200, 200, 200, 190, 190, 190});
        ColorKMeans km(s.data(), 4, 2);
        // Both centres sit at 200: the sample at 10 costs 3 * 190 * 190 and the one at 190 costs 3
        // * 10 * 10.
        QCOMPARE(km.assignSamples(), 3u * 36100u + 300u);
        QCOMPARE(km.centre(1).memberCount, 0);
        km.updateCentres();
        QCOMPARE(centreText(km, 0), QByteArray("150,150,150"));
        QCOMPARE(centreText(km, 1), QByteArray("0,0,0"));
        // The sample at 10 is now 3 * 100 = 300 from black but 3 * 140 * 140 = 58800 from the
        // centre at 150.
        km.assignSamples();
        QCOMPARE(km.centre(1).memberCount, 1);  // the dark sample
        QCOMPARE(km.centre(0).memberCount, 3);
    }

    void oneColour()
    {
        Colours s;
        for (int k = 0; k < 40; ++k)
            s.insert(s.end(), {90, 60, 30});
        // All four centres start on the same colour, so the ties send every sample to cluster 0
        // and the others go black.
        ColorKMeans km(s.data(), 40, 4);
        km.run();
        QCOMPARE(centreText(km, 0), QByteArray("90,60,30"));
        for (unsigned j = 1; j < 4; ++j)
            QCOMPARE(centreText(km, j), QByteArray("0,0,0"));
        QCOMPARE(km.iterations(), 5);  // the first total has nothing to compare with, then 4 quiet ones
    }

    void stopRule_data()
    {
        QTest::addColumn<QList<unsigned>>("totals");
        QTest::addColumn<int>("stopsAfter");  // 0: never within the list
        QTest::newRow("steady") << QList<unsigned>{50, 50, 50, 50, 50} << 5;
        QTest::newRow("small falls") << QList<unsigned>{100, 97, 94, 91, 88} << 5;
        // Two falls of 1, then the fall of 4 clears the count; the next four falls of 1 end at the
        // eighth total.
        QTest::newRow("a fall of 4 restarts") << QList<unsigned>{100, 99, 98, 94, 93, 92, 91, 90} << 8;
        QTest::newRow("a rise restarts") << QList<unsigned>{100, 99, 98, 99, 98, 97, 96, 95} << 8;
        QTest::newRow("rises never count") << QList<unsigned>{10, 11, 12, 13, 14, 15} << 0;
    }
    void stopRule()
    {
        QFETCH(QList<unsigned>, totals);
        QFETCH(int, stopsAfter);
        ColorKMeans::StopRule rule;
        // Counted from 1, so that 0 can mean the rule never fired.
        int stopped = 0;
        for (int k = 0; k < totals.size() && !stopped; ++k)
            if (rule.onTotal(totals[k]))
                stopped = k + 1;
        QCOMPARE(stopped, stopsAfter);
    }

    void sameCentresAsPlainRules_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("palette");  // 0: any colour; else that many base colours with noise
        QTest::newRow("31 samples, 15 centres") << 1u << 31 << 0;
        QTest::newRow("32 samples, 4 centres") << 2u << 32 << 0;
        QTest::newRow("few colours") << 3u << 500 << 5;
        QTest::newRow("noisy photo-like") << 4u << 2000 << 12;
        QTest::newRow("largest list") << 5u << 6350 << 40;
    }
    void sameCentresAsPlainRules()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, n);
        QFETCH(int, palette);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> byte(0, 255), noise(-6, 6);
        std::vector<std::array<int, 3>> bases;
        for (int p = 0; p < palette; ++p)
            bases.push_back({byte(rng), byte(rng), byte(rng)});
        Colours s;
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < 3; ++c) {
                // Samples take the base colours in turn, each channel with its own noise. The
                // clamp below matters for bases near 0 or 255, where the noise would otherwise
                // wrap a dark value to a bright one.
                const int v = palette ? bases[std::size_t(k) % bases.size()][c] + noise(rng) : byte(rng);
                s.push_back(static_cast<unsigned char>(std::clamp(v, 0, 255)));
            }
        // Below 32 samples, half as many centres: 31 gives 15. From 32 on, four for each full 32:
        // 6350 / 32 = 198, so 792 centres.
        const unsigned k = n < 32 ? unsigned(n / 2) : unsigned(n / 32) * 4;
        ColorKMeans km(s.data(), n, k);
        km.run();
        PlainKMeans plain(s, n, k);
        QCOMPARE(km.iterations(), plain.iterations);
        for (unsigned j = 0; j < k; ++j)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(int(km.centre(j).centre[c]), int(plain.centres[j][c]));
    }
};

QTEST_APPLESS_MAIN(TestColorKMeans)
#include "test_colorkmeans.moc"
