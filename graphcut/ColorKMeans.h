#pragma once
// Lloyd's K-means over three-byte colours: the colour models of the graph-cut selection.

#include "graphcut/ColourSearch.h"

#include <vector>

class ColorKMeans
{
public:
    struct Cluster
    {
        unsigned char centre[3];  // in the samples' byte order
        int memberCount;
    };

    // The stop rule: a run ends after four iterations in a row whose total fell by at most 3 (a
    // rise, taken as an unsigned difference, is a large fall and starts the count again).
    class StopRule
    {
    public:
        // Feeds one iteration's total; true when the run should end.
        bool onTotal(unsigned total);

    private:
        int m_quiet = 0;
        bool m_havePrevious = false;
        unsigned m_previous = 0;
    };

    // samples: n colours of three bytes, borrowed; 1 <= k <= n. Centre j starts as sample (n / k) * j.
    ColorKMeans(const unsigned char* samples, int n, unsigned k);

    // Iterates until four iterations in a row each lowered the total by at most 3.
    void run();
    const Cluster& centre(unsigned j) const { return m_clusters[j]; }
    unsigned clusterCount() const { return unsigned(m_clusters.size()); }
    // Iterations the last run() made.
    int iterations() const { return m_iterations; }

    // One assignment pass: every sample joins its nearest centre (the lowest index among equally near
    // ones). Returns the sum of the samples' smallest squared distances.
    unsigned assignSamples();
    // One update pass: each centre moves to its members' mean, rounded half up per byte; a cluster
    // without members goes to (0, 0, 0). Member counts are reset for the next assignment.
    void updateCentres();

private:
    const unsigned char* m_samples;
    int m_sampleCount;
    std::vector<Cluster> m_clusters;
    // Cluster of every sample from the last assignment. Walking the samples in order visits each
    // cluster's members in the order they joined, so this stands for the per-cluster member lists.
    std::vector<int> m_label;
    std::vector<float> m_sums;
    graphcut::CentreSet m_search;
    int m_iterations = 0;
};
