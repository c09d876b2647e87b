/*
 * Groups three-byte samples into k clusters by repeating two passes until the summed squared
 * distance hardly falls any more. run() calls assignSamples(), which labels the samples and counts
 * each cluster's members, and then updateCentres(), which turns labels and counts into new means
 * and zeroes the counts. The passes share m_label and memberCount, so they have to alternate,
 * starting with an assignment.
 */
#include "graphcut/ColorKMeans.h"

#include "graphcut/ParallelBands.h"

#include <algorithm>
#include <cmath>

ColorKMeans::ColorKMeans(const unsigned char* samples, int n, unsigned k)
    : m_samples(samples), m_sampleCount(n), m_clusters(k), m_label(std::size_t(n), 0), m_sums(3 * std::size_t(k))
{
    // Spreads the starting centres through the samples: 10 samples and 3 clusters give a spacing
    // of 3, so samples 0, 3 and 6. A k of 0 would divide by zero here.
    const unsigned spacing = unsigned(n) / k;
    for (unsigned j = 0; j < k; ++j) {
        const unsigned char* s = samples + 3 * std::size_t(spacing * j);
        m_clusters[j].centre[0] = s[0];
        m_clusters[j].centre[1] = s[1];
        m_clusters[j].centre[2] = s[2];
        m_clusters[j].memberCount = 0;
    }
}

unsigned ColorKMeans::assignSamples()
{
    const unsigned k = clusterCount();
    std::vector<unsigned char> centres(3 * std::size_t(k));
    for (unsigned j = 0; j < k; ++j)
        for (int c = 0; c < 3; ++c)
            centres[3 * j + c] = m_clusters[j].centre[c];
    m_search.assign(centres.data(), int(k));

    // Every sample's nearest centre on its own: bands of samples search side by side (small runs in
    // one band, where handing out work would cost more than it saves). The total is an unsigned sum,
    // the same in any order; the counts follow from the labels.
    enum { BandSamples = 256, MaxBands = 64, BandDistances = 65536 };
    // For 100,000 samples and 64 clusters a band gets 1563 samples, which makes 64 bands; rounding
    // the division up keeps the number of bands within bandTotal.
    const int bandSamples = std::size_t(m_sampleCount) * k < BandDistances
        ? std::max(1, m_sampleCount)
        : std::max<int>(BandSamples, (m_sampleCount + MaxBands - 1) / MaxBands);
    const int bands = (m_sampleCount + bandSamples - 1) / bandSamples;
    unsigned bandTotal[MaxBands] = {};
    graphcut::inBands(m_sampleCount, bandSamples, [&](int begin, int end) {
        unsigned total = 0;
        for (int s = begin; s < end; ++s) {
            int nearest = 0;
            total += m_search.nearest(m_samples + 3 * std::size_t(s), &nearest);
            m_label[s] = nearest;
        }
        bandTotal[begin / bandSamples] = total;
    });
    unsigned total = 0;
    for (int b = 0; b < bands; ++b)
        total += bandTotal[b];
    // Clusters are shared between bands, so members are counted after the bands have finished. The
    // counts add to what is there and must be zero on entry.
    for (int s = 0; s < m_sampleCount; ++s)
        ++m_clusters[m_label[s]].memberCount;
    return total;
}

void ColorKMeans::updateCentres()
{
    const unsigned k = clusterCount();
    std::fill(m_sums.begin(), m_sums.end(), 0.0f);
    // Single-precision sums of byte / count, member by member in joining order.
    for (int s = 0; s < m_sampleCount; ++s) {
        const int j = m_label[s];
        const float count = float(m_clusters[j].memberCount);
        const unsigned char* colour = m_samples + 3 * std::size_t(s);
        float* sum = &m_sums[3 * std::size_t(j)];
        sum[0] += float(colour[0]) / count;
        sum[1] += float(colour[1]) / count;
        sum[2] += float(colour[2]) / count;
    }
    for (unsigned j = 0; j < k; ++j) {
        Cluster& cluster = m_clusters[j];
        for (int c = 0; c < 3; ++c) {
            if (cluster.memberCount > 0) {
                const float m = m_sums[3 * j + c];
                // 2m - floor(m) rounds halves up: 12.5 gives 13, 12.49 gives 12.
                cluster.centre[c] = static_cast<unsigned char>(int(2.0f * m - std::floor(m)));
            } else {
                cluster.centre[c] = 0;
            }
        }
        cluster.memberCount = 0;
    }
}

// Totals of 1000, 998, 997, 997 and 996 fall by 2, 1, 0 and 1, so the fifth call returns true. The
// first call has nothing to compare with, so a run takes at least five iterations.
bool ColorKMeans::StopRule::onTotal(unsigned total)
{
    bool stop = false;
    if (m_havePrevious && m_previous - total <= 3u)
        stop = ++m_quiet == 4;
    else
        m_quiet = 0;
    m_previous = total;
    m_havePrevious = true;
    return stop;
}

void ColorKMeans::run()
{
    StopRule rule;
    m_iterations = 0;
    for (;;) {
        const unsigned total = assignSamples();
        updateCentres();
        ++m_iterations;
        if (rule.onTotal(total))
            return;
    }
}
