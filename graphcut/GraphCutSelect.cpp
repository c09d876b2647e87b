#include "graphcut/GraphCutSelect.h"

#include "graphcut/ColorKMeans.h"
#include "graphcut/ColourSearch.h"
#include "graphcut/GraphCutSteps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace graphcut {

namespace {

// ---- module state: set up afresh by every call, released at its end ----

struct ArenaBlock
{
    ArenaBlock* next;
    std::size_t size;
    std::size_t used;
};
constexpr std::size_t kArenaHeader = (sizeof(ArenaBlock) + 15) & ~std::size_t(15);

ArenaBlock* g_arenaFirst = nullptr;
ArenaBlock* g_arenaLast = nullptr;
ArenaBlock* g_arenaCurrent = nullptr;

SeedBox g_box;
SegmentParams g_params;
cv::Mat g_cropMask, g_cropColour, g_columnSums, g_rowSums, g_cut;
unsigned* g_columnTotals = nullptr;
unsigned* g_rowTotals = nullptr;
unsigned char g_foregroundSamples[3 * MaxSamplesPerList];
unsigned char g_backgroundSamples[3 * MaxSamplesPerList];
ColourModel g_foreground, g_background;
CentreSet g_foregroundSearch, g_backgroundSearch;
std::unique_ptr<SegmentGraph> g_graph;
StepTimings g_timings;

using Clock = std::chrono::steady_clock;
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

ArenaBlock* newArenaBlock(std::size_t size)
{
    auto* block = static_cast<ArenaBlock*>(std::malloc(kArenaHeader + size));
    if (!block)
        throw std::bad_alloc();
    block->next = nullptr;
    block->size = size;
    block->used = 0;
    if (g_arenaLast)
        g_arenaLast->next = block;
    else
        g_arenaFirst = block;
    g_arenaLast = block;
    return block;
}

// The number of centres for n samples (n >= 2).
int centreCount(int n)
{
    return n < 32 ? n / 2 : (n / 32) * 4;
}

void buildModel(const unsigned char* samples, int n, ColourModel& model, CentreSet& search, double& milliseconds)
{
    model = ColourModel();
    model.samples = n;
    search.assign(nullptr, 0);
    if (n < 2)
        return;
    const Clock::time_point start = Clock::now();
    const int k = centreCount(n);
    ColorKMeans kmeans(samples, n, unsigned(k));
    kmeans.run();
    auto* centres = static_cast<unsigned char*>(arenaAlloc(3 * std::size_t(k)));
    for (int j = 0; j < k; ++j)
        std::memcpy(centres + 3 * j, kmeans.centre(unsigned(j)).centre, 3);
    model.centres = centres;
    model.k = k;
    search.assign(centres, k);
    milliseconds = millisecondsSince(start);
}

inline int squaredDistance(const unsigned char* p, const unsigned char* q)
{
    const int d0 = int(p[0]) - int(q[0]);
    const int d1 = int(p[1]) - int(q[1]);
    const int d2 = int(p[2]) - int(q[2]);
    return d0 * d0 + d1 * d1 + d2 * d2;
}

} // namespace

// ---- arena ----

void initArena()
{
    freeArena();
    g_arenaCurrent = newArenaBlock(ArenaBlockSize);
}

void* arenaAlloc(std::size_t n)
{
    n = (n + 15) & ~std::size_t(15);
    if (!g_arenaCurrent)
        g_arenaCurrent = newArenaBlock(ArenaBlockSize);
    if (n > ArenaBlockSize) {
        ArenaBlock* own = newArenaBlock(n);
        own->used = n;
        return reinterpret_cast<unsigned char*>(own) + kArenaHeader;
    }
    if (g_arenaCurrent->size - g_arenaCurrent->used < n)
        g_arenaCurrent = newArenaBlock(ArenaBlockSize);
    void* p = reinterpret_cast<unsigned char*>(g_arenaCurrent) + kArenaHeader + g_arenaCurrent->used;
    g_arenaCurrent->used += n;
    return p;
}

void freeArena()
{
    while (g_arenaFirst) {
        ArenaBlock* next = g_arenaFirst->next;
        std::free(g_arenaFirst);
        g_arenaFirst = next;
    }
    g_arenaLast = g_arenaCurrent = nullptr;
}

int arenaBlockCount()
{
    int count = 0;
    for (const ArenaBlock* b = g_arenaFirst; b; b = b->next)
        ++count;
    return count;
}

// ---- box, crops, parameters ----

bool maskBoundingBox(const cv::Mat& mask)
{
    int left = mask.cols, right = -1, top = -1, bottom = -1;
    bool bad = false;
    for (int i = 0; i < mask.rows; ++i) {
        const unsigned char* row = mask.ptr<unsigned char>(i);
        int first = -1, last = -1;
        for (int j = 0; j < mask.cols; ++j) {
            const unsigned char v = row[j];
            if (v == 1) {
                if (first < 0)
                    first = j;
                last = j;
            } else if (v != 0) {
                bad = true;
            }
        }
        if (first >= 0) {
            if (top < 0)
                top = i;
            bottom = i;
            left = std::min(left, first);
            right = std::max(right, last);
        }
    }
    if (bad || top < 0) {
        g_box = SeedBox();
        return false;
    }
    g_box.x = left;
    g_box.y = top;
    g_box.w = right - left + 1;
    g_box.h = bottom - top + 1;
    return true;
}

cv::Mat cropImage(const cv::Mat& src, int x, int y, int w, int h)
{
    cv::Mat crop = createImage(w, h, src.depth(), src.channels());
    const std::size_t rowBytes = std::size_t(w) * src.elemSize();
    for (int i = 0; i < h; ++i)
        std::memcpy(crop.ptr(i), src.ptr(y + i) + std::size_t(x) * src.elemSize(), rowBytes);
    return crop;
}

void cropToSeedBox(const cv::Mat& color, const cv::Mat& mask)
{
    g_cropMask = cropImage(mask, g_box.x, g_box.y, g_box.w, g_box.h);
    g_cropColour = cropImage(color, g_box.x, g_box.y, g_box.w, g_box.h);
}

void setSegmentParams()
{
    const unsigned w = unsigned(g_box.w), h = unsigned(g_box.h);
    g_params.c = std::min(std::min(w, h) / 100u, 8u);
    g_params.a = 10 * g_params.c + 15;
    g_params.r = w * h / 65536u + 4;
    g_params.s = w * h / 49152u + 3;
    const int a = int(g_params.a);
    const int rows = g_box.h - 2 * a, cols = g_box.w - 2 * a;
    g_rowTotals = rows > 0 ? static_cast<unsigned*>(arenaAlloc(sizeof(unsigned) * std::size_t(rows))) : nullptr;
    g_columnTotals = cols > 0 ? static_cast<unsigned*>(arenaAlloc(sizeof(unsigned) * std::size_t(cols))) : nullptr;
}

// ---- classification ----

void columnPrefixSums()
{
    const int w = g_box.w, h = g_box.h, a = int(g_params.a);
    g_columnSums.create(h, w, CV_16UC1);
    if (w <= 2 * a)
        return;
    const unsigned char* m = g_cropMask.ptr<unsigned char>(0);
    std::uint16_t* c = g_columnSums.ptr<std::uint16_t>(0);
    for (int j = a; j < w - a; ++j)
        c[j] = m[j] != 0;
    for (int i = 1; i < h; ++i) {
        m = g_cropMask.ptr<unsigned char>(i);
        const std::uint16_t* above = g_columnSums.ptr<std::uint16_t>(i - 1);
        c = g_columnSums.ptr<std::uint16_t>(i);
        for (int j = a; j < w - a; ++j)
            c[j] = std::uint16_t(above[j] + (m[j] != 0));
    }
    const std::uint16_t* last = g_columnSums.ptr<std::uint16_t>(h - 1);
    for (int j = a; j < w - a; ++j)
        g_columnTotals[j - a] = last[j];
}

void rowPrefixSums()
{
    const int w = g_box.w, h = g_box.h, a = int(g_params.a);
    g_rowSums.create(h, w, CV_16UC1);
    for (int i = a; i < h - a; ++i) {
        const unsigned char* m = g_cropMask.ptr<unsigned char>(i);
        std::uint16_t* r = g_rowSums.ptr<std::uint16_t>(i);
        unsigned sum = 0;
        for (int j = 0; j < w; ++j) {
            sum += m[j] != 0;
            r[j] = std::uint16_t(sum);
        }
        g_rowTotals[i - a] = sum;
    }
}

void classifyMaskPixels()
{
    columnPrefixSums();
    rowPrefixSums();
    const int w = g_box.w, h = g_box.h;
    const int a = int(g_params.a), half = a / 2;
    const unsigned runMin = g_params.a - 2;
    const std::ptrdiff_t diagonal = std::ptrdiff_t(half) * std::ptrdiff_t(g_cropMask.step);
    const std::size_t sumStep = g_columnSums.step / sizeof(std::uint16_t);

    for (int i = 0; i < h; ++i) {
        unsigned char* m = g_cropMask.ptr<unsigned char>(i);
        const bool rowInside = i >= a && i < h - a;
        for (int j = 0; j < w; ++j) {
            if (!m[j])
                continue;  // not painted: sure background
            unsigned char cls = Undecided;
            if (rowInside && j >= a && j < w - a) {
                const std::uint16_t* c = g_columnSums.ptr<std::uint16_t>(i) + j;
                const std::uint16_t* r = g_rowSums.ptr<std::uint16_t>(i) + j;
                const unsigned char* px = m + j;
                const unsigned up = c[0], left = r[0];
                const unsigned down = g_columnTotals[j - a] - up;
                const unsigned right = g_rowTotals[i - a] - left;
                if (up >= g_params.a && down >= g_params.a && left >= g_params.a && right >= g_params.a
                    && unsigned(r[0] - r[-a]) >= runMin && unsigned(r[a] - r[0]) >= runMin
                    && unsigned(c[0] - c[-std::ptrdiff_t(a) * std::ptrdiff_t(sumStep)]) >= runMin
                    && unsigned(c[std::ptrdiff_t(a) * std::ptrdiff_t(sumStep)] - c[0]) >= runMin
                    && px[diagonal + half] && px[diagonal - half] && px[-diagonal + half]
                    && px[-diagonal - half])
                    cls = SureForeground;
            }
            m[j] = cls;
        }
    }
}

// ---- colour models ----

void sampleSeedColors()
{
    const Clock::time_point start = Clock::now();
    const int w = g_box.w, h = g_box.h, s = int(g_params.s);
    int nF = 0, nB = 0;
    for (int i = 0; i < h; i += s) {
        const unsigned char* m = g_cropMask.ptr<unsigned char>(i);
        const unsigned char* colour = g_cropColour.ptr<unsigned char>(i);
        for (int j = 0; j < w; j += s) {
            if (m[j] == SureForeground && nF < MaxSamplesPerList) {
                std::memcpy(g_foregroundSamples + 3 * nF, colour + 3 * j, 3);
                ++nF;
            } else if (m[j] == SureBackground && nB < MaxSamplesPerList) {
                std::memcpy(g_backgroundSamples + 3 * nB, colour + 3 * j, 3);
                ++nB;
            }
        }
    }
    g_timings.sampling = millisecondsSince(start);
    buildModel(g_backgroundSamples, nB, g_background, g_backgroundSearch, g_timings.kmeansBackground);
    buildModel(g_foregroundSamples, nF, g_foreground, g_foregroundSearch, g_timings.kmeansForeground);
}

unsigned minSeedDistance(const unsigned char* colour, SeedClass model)
{
    return (model == SureForeground ? g_foregroundSearch : g_backgroundSearch).minDistance(colour);
}

void undecidedWeights(const unsigned char* colour, float* sourceCap, float* sinkCap)
{
    const float dF = float(std::sqrt(double(minSeedDistance(colour, SureForeground))));
    const float dB = float(std::sqrt(double(minSeedDistance(colour, SureBackground))));
    const float sum = dF + dB;
    if (sum == 0.0f) {
        *sourceCap = 0.5f;
        *sinkCap = 0.5f;
    } else {
        *sourceCap = dB / sum;
        *sinkCap = dF / sum;
    }
}

// ---- graph and cut ----

void buildGraph()
{
    const int w = g_box.w, h = g_box.h;
    g_graph.reset();
    g_graph.reset(new SegmentGraph(w * h, 2 * w * h - w - h, nullptr));
    SegmentGraph& graph = *g_graph;
    graph.add_node(w * h);

    // Undecided pixels of a colour already seen reuse its weights: photos repeat colours a lot.
    struct CachedWeights
    {
        std::uint32_t key;  // colour + 1, 0 when empty
        float source, sink;
    };
    constexpr unsigned kCacheBits = 15;
    std::vector<CachedWeights> cache(std::size_t(1) << kCacheBits, CachedWeights{0, 0.0f, 0.0f});
    std::vector<float> upWeights(static_cast<std::size_t>(w)), leftWeights(static_cast<std::size_t>(w));

    for (int i = 0; i < h; ++i) {
        const unsigned char* cls = g_cropMask.ptr<unsigned char>(i);
        const unsigned char* colour = g_cropColour.ptr<unsigned char>(i);
        const unsigned char* above = i > 0 ? g_cropColour.ptr<unsigned char>(i - 1) : colour;
        for (int j = 0; j < w; ++j)
            upWeights[j] = 338.0f / float(squaredDistance(above + 3 * j, colour + 3 * j) + 1);
        for (int j = 1; j < w; ++j)
            leftWeights[j] = 338.0f / float(squaredDistance(colour + 3 * (j - 1), colour + 3 * j) + 1);

        const int rowNode = i * w;
        for (int j = 0; j < w; ++j) {
            const int node = rowNode + j;
            if (cls[j] == SureForeground) {
                graph.add_tweights(node, 10000.0f, 0.0f);
            } else if (cls[j] == SureBackground) {
                graph.add_tweights(node, 0.0f, 10000.0f);
            } else {
                const unsigned char* p = colour + 3 * j;
                const std::uint32_t key = (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16) + 1;
                CachedWeights& slot = cache[(key * 2654435761u) >> (32 - kCacheBits)];
                if (slot.key != key) {
                    undecidedWeights(p, &slot.source, &slot.sink);
                    slot.key = key;
                }
                graph.add_tweights(node, slot.source, slot.sink);
            }
            if (i > 0)
                graph.add_edge(node - w, node, upWeights[j], upWeights[j]);
            if (j > 0)
                graph.add_edge(node - 1, node, leftWeights[j], leftWeights[j]);
        }
    }
}

void cutGraph()
{
    const int w = g_box.w, h = g_box.h;
    g_cut.create(h, w, CV_8UC1);
    SegmentGraph& graph = *g_graph;
    const Clock::time_point start = Clock::now();
    graph.maxflow(false, nullptr);
    g_timings.maxflow = millisecondsSince(start);
    for (int i = 0; i < h; ++i) {
        unsigned char* out = g_cut.ptr<unsigned char>(i);
        for (int j = 0; j < w; ++j)
            out[j] = graph.what_segment(i * w + j, SegmentGraph::SOURCE) == SegmentGraph::SOURCE;
    }
    g_graph.reset();
}

// ---- feathering ----

int featherMask(cv::Mat& mask)
{
    const int w = g_box.w, h = g_box.h;
    const int r = int(g_params.r), half = r - 1;
    const int full = featherMaximum(g_params.r);
    const int stored = std::min(full, 255);
    // Feather box, relative to the seed box.
    const int fy0 = std::max(-r, -g_box.y), fy1 = std::min(h + r, mask.rows - g_box.y);
    const int fx0 = std::max(-r, -g_box.x), fx1 = std::min(w + r, mask.cols - g_box.x);

    // Every allocation comes before the mask is touched.
    std::vector<int> columnSum(std::size_t(w), 0);
    std::vector<int> prefix(std::size_t(w) + 1, 0);

    auto addRow = [&](int row, int sign) {
        if (row < 0 || row >= h)
            return;
        const unsigned char* c = g_cut.ptr<unsigned char>(row);
        for (int j = 0; j < w; ++j)
            columnSum[j] += sign * c[j];
    };

    mask.setTo(0);
    for (int row = fy0 - half; row <= fy0 + half; ++row)
        addRow(row, 1);
    for (int y = fy0; y < fy1; ++y) {
        if (y > fy0) {
            addRow(y + half, 1);
            addRow(y - half - 1, -1);
        }
        for (int j = 0; j < w; ++j)
            prefix[j + 1] = prefix[j] + columnSum[j];
        unsigned char* out = mask.ptr<unsigned char>(g_box.y + y) + g_box.x;
        for (int x = fx0; x < fx1; ++x) {
            const int lo = std::max(0, x - half), hi = std::min(w - 1, x + half);
            const int sum = lo <= hi ? prefix[hi + 1] - prefix[lo] : 0;
            int v = sum / 2 + sum % 2;
            if (full > 255)
                v = (v * 255 + full - 1) / full;
            out[x] = static_cast<unsigned char>(v);
        }
    }
    return stored;
}

void releaseWorkingState()
{
    g_graph.reset();
    g_cropMask.release();
    g_cropColour.release();
    g_columnSums.release();
    g_rowSums.release();
    g_cut.release();
    g_columnTotals = g_rowTotals = nullptr;
    g_foreground = ColourModel();
    g_background = ColourModel();
    g_foregroundSearch.assign(nullptr, 0);
    g_backgroundSearch.assign(nullptr, 0);
    freeArena();
}

// ---- state access and small utilities ----

const SeedBox& seedBox() { return g_box; }
const SegmentParams& segmentParams() { return g_params; }
const cv::Mat& classMap() { return g_cropMask; }
const cv::Mat& croppedColour() { return g_cropColour; }
const cv::Mat& columnSums() { return g_columnSums; }
const cv::Mat& rowSums() { return g_rowSums; }
const unsigned* columnTotals() { return g_columnTotals; }
const unsigned* rowTotals() { return g_rowTotals; }
const ColourModel& foregroundModel() { return g_foreground; }
const ColourModel& backgroundModel() { return g_background; }
SegmentGraph* segmentGraph() { return g_graph.get(); }
const cv::Mat& cutMap() { return g_cut; }
const StepTimings& lastStepTimings() { return g_timings; }

unsigned char maskPixelAt(const cv::Mat& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.cols || y >= image.rows)
        return 0;
    return image.ptr<unsigned char>(y)[std::size_t(x) * image.elemSize()];
}

int colorDistance(const unsigned char* a, const unsigned char* b)
{
    return squaredDistance(a, b);
}

cv::Mat createImage(int width, int height, int depth, int channels)
{
    return cv::Mat(height, width, CV_MAKETYPE(depth, channels));
}

cv::Mat cloneImage(const cv::Mat& image)
{
    return image.clone();
}

void releaseImage(cv::Mat& image)
{
    image.release();
}

} // namespace graphcut

int graphCutSelect(const cv::Mat& color, cv::Mat& mask)
{
    using namespace graphcut;
    if (color.type() != CV_8UC3 || mask.type() != CV_8UC1 || color.size() != mask.size() || mask.empty())
        return 0;
    g_timings = StepTimings();
    const Clock::time_point start = Clock::now();
    try {
        initArena();
        if (!maskBoundingBox(mask)) {
            releaseWorkingState();
            return 0;
        }
        cropToSeedBox(color, mask);
        setSegmentParams();

        Clock::time_point t = Clock::now();
        classifyMaskPixels();
        g_timings.classification = millisecondsSince(t);

        sampleSeedColors();

        t = Clock::now();
        buildGraph();
        g_timings.graphBuild = millisecondsSince(t);

        cutGraph();

        t = Clock::now();
        const int full = featherMask(mask);
        g_timings.feathering = millisecondsSince(t);

        releaseWorkingState();
        g_timings.total = millisecondsSince(start);
        return full;
    } catch (const std::bad_alloc&) {
    } catch (const cv::Exception&) {
    }
    // Out of memory before the mask was touched: report it, keep the user's strokes.
    releaseWorkingState();
    return 0;
}
