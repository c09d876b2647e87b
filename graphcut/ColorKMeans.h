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

    // samples: n colours of three bytes, borrowed; 1 <= k <= n. Centre j starts as sample (n / k) * j.
    ColorKMeans(const unsigned char* samples, int n, unsigned k);

    // Iterates until four iterations in a row each lowered the total by at most 3.
    void run();
    const Cluster& centre(unsigned j) const { return m_clusters[j]; }
    unsigned clusterCount() const { return unsigned(m_clusters.size()); }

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
};
