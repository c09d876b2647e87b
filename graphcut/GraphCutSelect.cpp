/*
 * Turns a mask of painted 0/1 pixels over a three-byte colour image into a feathered selection
 * written back into the same mask. graphCutSelect drives the steps in a fixed order: bounding box,
 * crops, parameters, pixel classes, colour models, graph, cut, feathering. The steps hand results
 * on through module state instead of arguments, so each relies on the earlier ones having run, and
 * two calls must not overlap. Small tables and the model centres come from a bump arena, the
 * images from the block pool, and releaseWorkingState gives up both. Inside a step, bands of rows
 * or columns run in parallel, writing separate rows, columns or slots.
 */
#include "graphcut/GraphCutSelect.h"

#include "graphcut/BlockPool.h"
#include "graphcut/ColorKMeans.h"
#include "graphcut/ColourSearch.h"
#include "graphcut/GraphCutSteps.h"
#include "graphcut/ParallelBands.h"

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
// Rounded up to a multiple of 16, so the payload sits a multiple of 16 bytes past malloc's
// pointer; with 8-byte pointers the 24-byte struct takes 32.
constexpr std::size_t kArenaHeader = (sizeof(ArenaBlock) + 15) & ~std::size_t(15);

ArenaBlock* g_arenaFirst = nullptr;
ArenaBlock* g_arenaLast = nullptr;
// The block that small requests are cut from. It can differ from g_arenaLast, because an oversized
// block is appended to the list without becoming current.
ArenaBlock* g_arenaCurrent = nullptr;

SeedBox g_box;
SegmentParams g_params;
PooledImage g_cropMask, g_cropColour, g_columnSums, g_rowSums, g_cut;
PooledImage g_nodeFlags, g_pixelNode, g_linksBefore;  // the graph's numbering of the box
// Both arrays live in the arena and cover the interior only: entry 0 belongs to column or row a of
// the box. They are null when the box has no interior in that direction.
unsigned* g_columnTotals = nullptr;
unsigned* g_rowTotals = nullptr;
unsigned char g_foregroundSamples[3 * MaxSamplesPerList];
unsigned char g_backgroundSamples[3 * MaxSamplesPerList];
// The centres of these models point into the arena, so they are valid no longer than its blocks.
ColourModel g_foreground, g_background;
CentreSet g_foregroundSearch, g_backgroundSearch;
std::unique_ptr<SegmentGraph> g_graph;
StepTimings g_timings;

using Clock = std::chrono::steady_clock;
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Appends a block with `size` usable bytes, header not counted. A failed malloc becomes
// std::bad_alloc, which graphCutSelect turns into a return of 0.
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
    // Gives 1 for 2 samples, 15 for 31, then 4 for 32 to 63 and 8 for 64. The result stays between
    // 1 and n, as ColorKMeans requires.
    return n < 32 ? n / 2 : (n / 32) * 4;
}

// Clears model and search before anything else, so fewer than two samples leave a search without
// centres, whose minDistance is 4,294,967,295. In that case `milliseconds` keeps the value it had.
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
    // The clusters die with kmeans at the end of this function and carry a member count between
    // the colours. The copy outlives them and packs the centres three bytes apart, the layout
    // CentreSet::assign expects.
    auto* centres = static_cast<unsigned char*>(arenaAlloc(3 * std::size_t(k)));
    for (int j = 0; j < k; ++j)
        std::memcpy(centres + 3 * j, kmeans.centre(unsigned(j)).centre, 3);
    model.centres = centres;
    model.k = k;
    search.assign(centres, k);
    milliseconds = millisecondsSince(start);
}

// At most 3 * 255 * 255 = 195,075, so an int holds it easily.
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
    // Drops whatever blocks are still there; pointers from earlier arenaAlloc calls are dead after
    // this.
    freeArena();
    g_arenaCurrent = newArenaBlock(ArenaBlockSize);
}

void* arenaAlloc(std::size_t n)
{
    // Rounding to 16 keeps the next allocation aligned: 20 bytes take 32. A request of 0 takes
    // nothing, so its pointer may equal that of the next allocation.
    n = (n + 15) & ~std::size_t(15);
    if (!g_arenaCurrent)
        g_arenaCurrent = newArenaBlock(ArenaBlockSize);
    if (n > ArenaBlockSize) {
        // An oversized request gets a block of exactly its size, marked full. The current block
        // stays current, so its remaining space is still used by later small requests.
        ArenaBlock* own = newArenaBlock(n);
        own->used = n;
        return reinterpret_cast<unsigned char*>(own) + kArenaHeader;
    }
    // The unused tail of the old block is given up until freeArena. A fresh block is sure to fit
    // the request, since n is at most ArenaBlockSize here.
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
    // Both must be cleared with the list: newArenaBlock links through g_arenaLast and arenaAlloc
    // reads g_arenaCurrent, and either would otherwise touch freed memory.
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
    // Each band of rows finds its own rows and columns of 1 and its bad values; the bands are then
    // met in order, which gives the box of one scan from the top.
    struct Band
    {
        // A band without a 1 keeps top at -1, left at mask.cols and right at -1, so it cannot
        // affect the merge.
        int left, right, top, bottom;
        bool bad;
    };
    enum { MaxBands = 64 };
    // Keeps the number of bands within the array: 1,000 rows give bands of 16 rows and 63 slots,
    // 100 rows give bands of 8 and 13 slots.
    const int grain = std::max(8, (mask.rows + MaxBands - 1) / MaxBands);
    Band bands[MaxBands];
    inBands(mask.rows, grain, [&](int begin, int end) {
        Band b{mask.cols, -1, -1, -1, false};
        for (int i = begin; i < end; ++i) {
            const unsigned char* row = mask.ptr<unsigned char>(i);
            int first = -1, last = -1;
            for (int j = 0; j < mask.cols; ++j) {
                const unsigned char v = row[j];
                if (v == 1) {
                    if (first < 0)
                        first = j;
                    last = j;
                } else if (v != 0) {
                    b.bad = true;
                }
            }
            if (first >= 0) {
                if (b.top < 0)
                    b.top = i;
                b.bottom = i;
                b.left = std::min(b.left, first);
                b.right = std::max(b.right, last);
            }
        }
        // The slot number relies on inBands handing out ranges that begin at multiples of grain,
        // one per slot. The merge below reads each slot up to mask.rows, so each must have been
        // filled.
        bands[begin / grain] = b;
    });
    int left = mask.cols, right = -1, top = -1, bottom = -1;
    bool bad = false;
    for (int k = 0; k * grain < mask.rows; ++k) {
        const Band& b = bands[k];
        bad = bad || b.bad;
        if (b.top >= 0) {
            if (top < 0)
                top = b.top;
            bottom = b.bottom;
            left = std::min(left, b.left);
            right = std::max(right, b.right);
        }
    }
    // A single value other than 0 or 1 rejects the mask even if it has painted pixels. The box is
    // reset, and graphCutSelect then returns 0 with the mask as it was.
    if (bad || top < 0) {
        g_box = SeedBox();
        return false;
    }
    g_box.x = left;
    g_box.y = top;
    // Both edges belong to the box, hence the + 1: left 3 and right 7 give a width of 5.
    g_box.w = right - left + 1;
    g_box.h = bottom - top + 1;
    return true;
}

namespace {

// The crop must already have its final size and the element type of src, and the box must lie
// inside src. Rows are copied one by one because the two images have different strides.
void copyBox(const cv::Mat& src, int x, int y, cv::Mat& crop)
{
    const std::size_t rowBytes = std::size_t(crop.cols) * src.elemSize();
    inBands(crop.rows, rowsPerBand(crop.cols, 32768), [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            std::memcpy(crop.ptr(i), src.ptr(y + i) + std::size_t(x) * src.elemSize(), rowBytes);
    });
}

} // namespace

cv::Mat cropImage(const cv::Mat& src, int x, int y, int w, int h)
{
    // Allocated by OpenCV and not by the block pool, so the result belongs to the caller and
    // survives releaseWorkingState.
    cv::Mat crop = createImage(w, h, src.depth(), src.channels());
    copyBox(src, x, y, crop);
    return crop;
}

// Needs a box found by maskBoundingBox. Afterwards (i, j) means the same pixel in both crops,
// which the later steps rely on when they read class and colour side by side.
void cropToSeedBox(const cv::Mat& color, const cv::Mat& mask)
{
    g_cropMask.create(g_box.h, g_box.w, mask.type());
    copyBox(mask, g_box.x, g_box.y, g_cropMask.mat);
    g_cropColour.create(g_box.h, g_box.w, color.type());
    copyBox(color, g_box.x, g_box.y, g_cropColour.mat);
}

void setSegmentParams()
{
    const unsigned w = unsigned(g_box.w), h = unsigned(g_box.h);
    // Integer divisions round down. A 640 x 480 box gives c = 4, a = 55, r = 4 + 4 = 8 and s = 6 +
    // 3 = 9; a box under 100 pixels each way gives c = 0, a = 15, r = 4 and s = 3. The cap on c
    // limits a to 95.
    g_params.c = std::min(std::min(w, h) / 100u, 8u);
    g_params.a = 10 * g_params.c + 15;
    g_params.r = w * h / 65536u + 4;
    g_params.s = w * h / 49152u + 3;
    const int a = int(g_params.a);
    // A side of 2 * a pixels or fewer has no interior, as with 30 pixels and a = 15. The totals
    // array stays null then, and no pixel can become SureForeground.
    const int rows = g_box.h - 2 * a, cols = g_box.w - 2 * a;
    g_rowTotals = rows > 0 ? static_cast<unsigned*>(arenaAlloc(sizeof(unsigned) * std::size_t(rows))) : nullptr;
    g_columnTotals = cols > 0 ? static_cast<unsigned*>(arenaAlloc(sizeof(unsigned) * std::size_t(cols))) : nullptr;
}

// ---- classification ----

void columnPrefixSums()
{
    const int w = g_box.w, h = g_box.h, a = int(g_params.a);
    // The block is not cleared and only columns a to w - a - 1 are written. The rest hold leftover
    // data, which is harmless because classifyMaskPixels reads this image in those columns only.
    g_columnSums.create(h, w, CV_16UC1);
    if (w <= 2 * a)
        return;
    const cv::Mat& mask = g_cropMask.mat;
    cv::Mat& sums = g_columnSums.mat;
    // Columns are independent: bands of 64 columns run down all rows.
    inBands(w - 2 * a, 64, [&](int begin, int end) {
        const int j0 = a + begin, j1 = a + end;
        const unsigned char* m = mask.ptr<unsigned char>(0);
        std::uint16_t* c = sums.ptr<std::uint16_t>(0);
        for (int j = j0; j < j1; ++j)
            c[j] = m[j] != 0;
        for (int i = 1; i < h; ++i) {
            m = mask.ptr<unsigned char>(i);
            const std::uint16_t* above = sums.ptr<std::uint16_t>(i - 1);
            c = sums.ptr<std::uint16_t>(i);
            // Each entry counts the painted pixels of its column from row 0 down to and including
            // its own row, so a difference of two entries counts a vertical run without walking
            // it.
            for (int j = j0; j < j1; ++j)
                c[j] = std::uint16_t(above[j] + (m[j] != 0));
        }
        const std::uint16_t* last = sums.ptr<std::uint16_t>(h - 1);
        for (int j = j0; j < j1; ++j)
            g_columnTotals[j - a] = last[j];
    });
}

void rowPrefixSums()
{
    const int w = g_box.w, h = g_box.h, a = int(g_params.a);
    g_rowSums.create(h, w, CV_16UC1);
    const cv::Mat& mask = g_cropMask.mat;
    cv::Mat& sums = g_rowSums.mat;
    inBands(h - 2 * a, rowsPerBand(w, 32768), [&](int begin, int end) {
        for (int i = a + begin; i < a + end; ++i) {
            const unsigned char* m = mask.ptr<unsigned char>(i);
            std::uint16_t* r = sums.ptr<std::uint16_t>(i);
            unsigned sum = 0;
            // Runs over the full width, unlike the column sums, because the test at an interior
            // pixel also reads the sums a columns to either side. Rows outside the interior are
            // left unwritten.
            for (int j = 0; j < w; ++j) {
                sum += m[j] != 0;
                r[j] = std::uint16_t(sum);
            }
            g_rowTotals[i - a] = sum;
        }
    });
}

void classifyMaskPixels()
{
    columnPrefixSums();
    rowPrefixSums();
    const int w = g_box.w, h = g_box.h;
    const int a = int(g_params.a), half = a / 2;
    // A run of a pixels may contain up to two unpainted ones: with a = 15, 13 painted are enough.
    const unsigned runMin = g_params.a - 2;
    // The classes go to a map of their own while every band reads the untouched 0/1 crop (the rule
    // only asks whether a pixel is painted, which its class keeps); the map then takes the crop's
    // place.
    PooledImage classes;
    classes.create(h, w, CV_8UC1);
    const cv::Mat& painted = g_cropMask.mat;
    // Offset in bytes of half a margin of rows. As half is less than a, the four diagonal probes
    // of an interior pixel stay inside the crop. sumStep counts 16-bit elements instead, to suit
    // the pointers it is added to.
    const std::ptrdiff_t diagonal = std::ptrdiff_t(half) * std::ptrdiff_t(painted.step);
    const std::ptrdiff_t sumStep = std::ptrdiff_t(g_columnSums.mat.step / sizeof(std::uint16_t));

    inBands(h, rowsPerBand(w, 16384), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const unsigned char* m = painted.ptr<unsigned char>(i);
            unsigned char* out = classes.mat.ptr<unsigned char>(i);
            const bool rowInside = i >= a && i < h - a;
            for (int j = 0; j < w; ++j) {
                // Unpainted pixels of the box are background for good, so the cut decides only
                // among painted ones.
                if (!m[j]) {
                    out[j] = SureBackground;
                    continue;
                }
                unsigned char cls = Undecided;
                if (rowInside && j >= a && j < w - a) {
                    const std::uint16_t* c = g_columnSums.mat.ptr<std::uint16_t>(i) + j;
                    const std::uint16_t* r = g_rowSums.mat.ptr<std::uint16_t>(i) + j;
                    const unsigned char* px = m + j;
                    // up and left include the pixel itself, down and right do not.
                    const unsigned up = c[0], left = r[0];
                    const unsigned down = g_columnTotals[j - a] - up;
                    const unsigned right = g_rowTotals[i - a] - left;
                    // A pixel is sure foreground when each of the four directions holds at least a
                    // painted pixels in total, the a nearest of them are nearly unbroken, and the
                    // four diagonal probes are painted. With a = 15, r[0] - r[-15] counts columns
                    // j - 14 to j and r[15] - r[0] counts j + 1 to j + 15.
                    if (up >= g_params.a && down >= g_params.a && left >= g_params.a && right >= g_params.a
                        && unsigned(r[0] - r[-a]) >= runMin && unsigned(r[a] - r[0]) >= runMin
                        && unsigned(c[0] - c[-std::ptrdiff_t(a) * sumStep]) >= runMin
                        && unsigned(c[std::ptrdiff_t(a) * sumStep] - c[0]) >= runMin && px[diagonal + half]
                        && px[diagonal - half] && px[-diagonal + half] && px[-diagonal - half])
                        cls = SureForeground;
                }
                out[j] = cls;
            }
        }
    });
    // From here on g_cropMask holds classes instead of 0/1. The painted crop moves into the local
    // image, whose block is handed back on return.
    g_cropMask.swap(classes);
}

// ---- colour models ----

void sampleSeedColors()
{
    const Clock::time_point start = Clock::now();
    const int w = g_box.w, h = g_box.h, s = int(g_params.s);
    int nF = 0, nB = 0;
    // Samples a grid with spacing s: the 640 x 480 box with s = 9 visits 54 x 72 = 3,888 pixels.
    // Undecided ones are passed over, and a full list keeps its first samples in raster order and
    // ignores later ones.
    for (int i = 0; i < h; i += s) {
        const unsigned char* m = g_cropMask.mat.ptr<unsigned char>(i);
        const unsigned char* colour = g_cropColour.mat.ptr<unsigned char>(i);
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

// Each capacity is the relative distance to the opposite model, so the closer model pulls harder:
// dF = 3 and dB = 1 give source 0.25 and sink 0.75. A model without centres counts as a distance
// of about 65,536, which leaves nearly all the weight to the other; without any centres both get
// 0.5.
void undecidedWeights(const unsigned char* colour, float* sourceCap, float* sinkCap)
{
    const float dF = float(std::sqrt(double(minSeedDistance(colour, SureForeground))));
    const float dB = float(std::sqrt(double(minSeedDistance(colour, SureBackground))));
    const float sum = dF + dB;
    // Happens when the colour is a centre of both models; dividing would give NaN capacities.
    if (sum == 0.0f) {
        *sourceCap = 0.5f;
        *sinkCap = 0.5f;
    } else {
        *sourceCap = dB / sum;
        *sinkCap = dF / sum;
    }
}

// ---- graph and cut ----

namespace {

// Which pixels of a row of the class map become nodes of the graph (1) and which are left out (0).
// A sure pixel whose four neighbours in the box are all of its own class is left out, its side
// known: its terminal weight (10,000) is more than twice what its four links could ever carry
// (4 x 338), so it stays a root of its terminal's search tree for the whole flow, and so do its
// neighbours. No search grows into it or out of it to anywhere, no path runs through it, and it is
// never an orphan; leaving it and its links out only leaves out steps that change nothing, so every
// other pixel is cut exactly as with the whole grid.
void nodeFlagsOfRow(const cv::Mat& classes, int i, unsigned char* flags)
{
    const int w = classes.cols;
    const unsigned char* c = classes.ptr<unsigned char>(i);
    // A missing neighbour is compared as the pixel itself.
    const unsigned char* up = i > 0 ? classes.ptr<unsigned char>(i - 1) : c;
    const unsigned char* down = i + 1 < classes.rows ? classes.ptr<unsigned char>(i + 1) : c;
    auto flag = [&](int j, unsigned char left, unsigned char right) {
        const unsigned char v = c[j];
        // The comparisons are joined with | and not ||, which yields 0 or 1 without branching on
        // each neighbour.
        return static_cast<unsigned char>((v == Undecided) | (up[j] != v) | (down[j] != v) | (left != v) | (right != v));
    };
    // A one-column box has no side neighbours, and the general code would read c[1] and c[-1].
    if (w == 1) {
        flags[0] = flag(0, c[0], c[0]);
        return;
    }
    flags[0] = flag(0, c[0], c[1]);
    for (int j = 1; j < w - 1; ++j)
        flags[j] = flag(j, c[j - 1], c[j + 1]);
    flags[w - 1] = flag(w - 1, c[w - 2], c[w - 1]);
}

} // namespace

void buildGraph()
{
    const int w = g_box.w, h = g_box.h;
    const cv::Mat& classes = g_cropMask.mat;
    const int grain = rowsPerBand(w, 16384);

    // Number the grid: which pixels are nodes, each node's number and the links before each pixel,
    // counted per row on all threads and then summed up row after row.
    g_nodeFlags.create(h, w, CV_8UC1);
    g_pixelNode.create(h, w, CV_32SC1);
    // One entry more than there are pixels: set_grid_node reads links[p + 1] to find a pixel's
    // last link, even for the last pixel.
    g_linksBefore.create(1, w * h + 1, CV_32SC1);
    const cv::Mat& isNode = g_nodeFlags.mat;
    // Counts are stored one place up, so that after summing entry i holds what comes before row i
    // and entry h the total: rows with 3, 0 and 5 nodes become 0, 3, 3, 8.
    std::vector<int> rowNodes(std::size_t(h) + 1, 0), rowLinks(std::size_t(h) + 1, 0);
    inBands(h, grain, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            nodeFlagsOfRow(classes, i, g_nodeFlags.mat.ptr<unsigned char>(i));
    });
    // A separate pass, because it reads the flags of the row above, which at a band's first row
    // belong to another band. The flags must all be written before it starts.
    inBands(h, grain, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const unsigned char* flags = isNode.ptr<unsigned char>(i);
            const unsigned char* above = i > 0 ? isNode.ptr<unsigned char>(i - 1) : nullptr;
            int nodes = 0, links = 0;
            for (int j = 0; j < w; ++j)
                if (flags[j]) {
                    ++nodes;
                    // Counting only links up and left counts each link once, at its later pixel,
                    // in the numbering that Graph::grid asks for.
                    links += (above && above[j]) + (j > 0 && flags[j - 1]);
                }
            rowNodes[std::size_t(i) + 1] = nodes;
            rowLinks[std::size_t(i) + 1] = links;
        }
    });
    for (int i = 0; i < h; ++i) {
        rowNodes[std::size_t(i) + 1] += rowNodes[std::size_t(i)];
        rowLinks[std::size_t(i) + 1] += rowLinks[std::size_t(i)];
    }
    // Indexing the whole image from row 0 works because PooledImage::create lays rows down without
    // padding.
    int* nodeOf = g_pixelNode.mat.ptr<int>(0);
    int* linksBefore = g_linksBefore.mat.ptr<int>(0);
    inBands(h, grain, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const unsigned char* flags = isNode.ptr<unsigned char>(i);
            const unsigned char* above = i > 0 ? isNode.ptr<unsigned char>(i - 1) : nullptr;
            int node = rowNodes[std::size_t(i)], links = rowLinks[std::size_t(i)];
            for (int j = 0; j < w; ++j) {
                const int p = i * w + j;
                linksBefore[p] = links;
                nodeOf[p] = flags[j] ? node++ : -1;
                if (flags[j])
                    links += (above && above[j]) + (j > 0 && flags[j - 1]);
            }
        }
    });
    linksBefore[w * h] = rowLinks[std::size_t(h)];

    // The estimates are exact, so no array ever grows.
    g_graph.reset();
    // Without an error function, running out of memory arrives simply as std::bad_alloc.
    g_graph.reset(new SegmentGraph(rowNodes[std::size_t(h)], rowLinks[std::size_t(h)], nullptr));
    SegmentGraph& graph = *g_graph;
    // The grid borrows nodeOf and linksBefore, so both images must stay in place until the last
    // set_grid_node call.
    const SegmentGraph::grid grid = graph.add_grid(w, h, nodeOf, linksBefore);
    std::vector<float> rowFlow(static_cast<std::size_t>(h), 0.0f);

    // Bands of rows lay their nodes and arcs down side by side: every weight is a function of the
    // pixels alone, and the graph's records land where the raster-order calls would put them.
    inBands(h, grain, [&](int begin, int end) {
        // Undecided pixels of a colour already seen reuse its weights: photos repeat colours a lot.
        struct CachedWeights
        {
            // Adding 1 keeps black, (0, 0, 0), apart from an empty slot; white becomes 2^24 and
            // still fits.
            std::uint32_t key;  // colour + 1, 0 when empty
            float source, sink;
        };
        constexpr unsigned kCacheBits = 12;
        // 4,096 slots of 12 bytes, 48 KB of stack for each band. Having its own cache spares a
        // band any locking.
        CachedWeights cache[std::size_t(1) << kCacheBits];
        std::memset(cache, 0, sizeof cache);

        for (int i = begin; i < end; ++i) {
            const unsigned char* cls = classes.ptr<unsigned char>(i);
            const unsigned char* flags = isNode.ptr<unsigned char>(i);
            const unsigned char* colour = g_cropColour.mat.ptr<unsigned char>(i);
            // Row 0 has no row above; the pointer merely needs a valid value there, as the upward
            // capacity is 0.
            const unsigned char* above = i > 0 ? g_cropColour.mat.ptr<unsigned char>(i - 1) : colour;
            float flow = 0.0f;
            for (int j = 0; j < w; ++j) {
                // A left-out pixel has node number -1, and set_grid_node would write to a record
                // outside the grid.
                if (!flags[j])
                    continue;
                const unsigned char* p = colour + 3 * j;
                float source, sink;
                if (cls[j] == SureForeground) {
                    source = 10000.0f;
                    sink = 0.0f;
                } else if (cls[j] == SureBackground) {
                    source = 0.0f;
                    sink = 10000.0f;
                } else {
                    const std::uint32_t key = (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16) + 1;
                    // The top 12 bits of the product pick the slot. Two colours sharing a slot
                    // overwrite each other, which costs a recomputation but cannot give wrong
                    // weights, since the full key is compared.
                    CachedWeights& slot = cache[(key * 2654435761u) >> (32 - kCacheBits)];
                    if (slot.key != key) {
                        undecidedWeights(p, &slot.source, &slot.sink);
                        slot.key = key;
                    }
                    source = slot.source;
                    sink = slot.sink;
                }
                // Equal colours get 338, a squared distance of 1 gives 169 and one of 337 gives 1,
                // so the cut is cheapest along strong colour edges. The + 1 avoids dividing by
                // zero. A capacity towards a left-out neighbour is ignored by set_grid_node, which
                // has no link for it.
                const float up = i > 0 ? 338.0f / float(squaredDistance(above + 3 * j, p) + 1) : 0.0f;
                const float left = j > 0 ? 338.0f / float(squaredDistance(p - 3, p) + 1) : 0.0f;
                flow += graph.set_grid_node(grid, i, j, source, sink, up, left);
            }
            rowFlow[std::size_t(i)] = flow;
        }
    });
    // The flow total is not used by the cut; rows add up in order so it does not depend on threads.
    float flow = 0.0f;
    for (const float f : rowFlow)
        flow += f;
    graph.add_flow(flow);
}

void cutGraph()
{
    const int w = g_box.w, h = g_box.h;
    g_cut.create(h, w, CV_8UC1);
    SegmentGraph& graph = *g_graph;
    const Clock::time_point start = Clock::now();
    graph.maxflow(false, nullptr);
    g_timings.maxflow = millisecondsSince(start);
    // Pixels left out of the graph keep the side of their class.
    inBands(h, rowsPerBand(w, 32768), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const int* nodeOf = g_pixelNode.mat.ptr<int>(i);
            const unsigned char* cls = g_cropMask.mat.ptr<unsigned char>(i);
            unsigned char* out = g_cut.mat.ptr<unsigned char>(i);
            // Writes 1 for foreground and 0 for background, which featherMask adds up. A node that
            // ends in neither search tree takes the default, SOURCE, and so counts as foreground.
            for (int j = 0; j < w; ++j)
                out[j] = nodeOf[j] >= 0 ? graph.what_segment(nodeOf[j], SegmentGraph::SOURCE) == SegmentGraph::SOURCE
                                        : cls[j] == SureForeground;
        }
    });
    // The flow is read out by now, so the graph's memory is freed before feathering allocates its
    // own.
    g_graph.reset();
}

// ---- feathering ----

int featherMask(cv::Mat& mask)
{
    const int w = g_box.w, h = g_box.h;
    // The window is 2 * r - 1 pixels wide and high, reaching half = r - 1 to each side: 15 x 15 =
    // 225 cells for r = 8.
    const int r = int(g_params.r), half = r - 1;
    const int full = featherMaximum(g_params.r);
    const int stored = std::min(full, 255);
    // Feather box, relative to the seed box.
    const int fy0 = std::max(-r, -g_box.y), fy1 = std::min(h + r, mask.rows - g_box.y);
    // Clipped so that no write leaves the image: with the box at x = 3 and r = 8 the range starts
    // at -3, image column 0.
    const int fx0 = std::max(-r, -g_box.x), fx1 = std::min(w + r, mask.cols - g_box.x);
    const cv::Mat& cut = g_cut.mat;

    // Bands of output rows, each with its own running column sums. Every allocation comes before the
    // mask is touched.
    const int rows = fy1 - fy0;
    // Each band first adds up 2 * r - 1 rows to fill its window; at least 4 * r rows per band keep
    // that start-up cost in proportion.
    const int grain = std::max(rowsPerBand(w, 65536), 4 * r);
    const int bandCount = (rows + grain - 1) / grain;
    // w column sums followed by w + 1 prefix sums.
    const std::size_t perBand = 2 * std::size_t(w) + 1;
    std::vector<int> scratch(perBand * std::size_t(std::max(bandCount, 1)));
    // The stored value of every window sum: ceil(S / 2), scaled into 8 bits when M exceeds 255.
    const int windowCells = (2 * r - 1) * (2 * r - 1);
    std::vector<unsigned char> storedOf(std::size_t(windowCells) + 1);
    for (int sum = 0; sum <= windowCells; ++sum) {
        // Rounds up, so a sum of 5 gives 3 and a single selected cell still gives 1. The scaling
        // below rounds up too and so keeps non-zero values non-zero.
        int v = sum / 2 + sum % 2;
        if (full > 255)
            v = (v * 255 + full - 1) / full;
        storedOf[std::size_t(sum)] = static_cast<unsigned char>(v);
    }

    // The user's strokes are gone from here on. Anything that may throw belongs above this line,
    // because graphCutSelect reports failure on the understanding that the mask is unchanged.
    mask.setTo(0);
    inBands(rows, grain, [&](int begin, int end) {
        int* columnSum = scratch.data() + perBand * std::size_t(begin / grain);
        int* prefix = columnSum + w;
        std::fill(columnSum, columnSum + w, 0);
        prefix[0] = 0;
        auto addRow = [&](int row, int sign) {
            // Rows outside the box count as unselected, so windows hanging over its edge need no
            // special case.
            if (row < 0 || row >= h)
                return;
            const unsigned char* c = cut.ptr<unsigned char>(row);
            for (int j = 0; j < w; ++j)
                columnSum[j] += sign * c[j];
        };
        const int y0 = fy0 + begin, y1 = fy0 + end;
        for (int row = y0 - half; row <= y0 + half; ++row)
            addRow(row, 1);
        for (int y = y0; y < y1; ++y) {
            // The window moves down by adding the row that enters and subtracting the one that
            // leaves, so the cost per row does not grow with r. The band's first row is skipped
            // because its window was just filled.
            if (y > y0) {
                addRow(y + half, 1);
                addRow(y - half - 1, -1);
            }
            for (int j = 0; j < w; ++j)
                prefix[j + 1] = prefix[j] + columnSum[j];
            // Shifted to the box's left edge, so x may be negative as far as fx0.
            unsigned char* out = mask.ptr<unsigned char>(g_box.y + y) + g_box.x;
            for (int x = fx0; x < fx1; ++x) {
                const int lo = std::max(0, x - half), hi = std::min(w - 1, x + half);
                // prefix[k] is the sum of the first k columns, so the difference covers lo to hi
                // inclusive. Beside the box the window can miss it entirely: x = -8 with half = 7
                // gives hi = -1 and lo = 0, hence the sum 0.
                out[x] = storedOf[std::size_t(lo <= hi ? prefix[hi + 1] - prefix[lo] : 0)];
            }
        }
    });
    return stored;
}

// Can be called at any stage, even after a step failed halfway, since releasing something empty
// does nothing. Box, parameters and timings are kept.
void releaseWorkingState()
{
    g_graph.reset();
    g_cropMask.release();
    g_cropColour.release();
    g_columnSums.release();
    g_rowSums.release();
    g_cut.release();
    g_nodeFlags.release();
    g_pixelNode.release();
    g_linksBefore.release();
    g_columnTotals = g_rowTotals = nullptr;
    g_foreground = ColourModel();
    g_background = ColourModel();
    g_foregroundSearch.assign(nullptr, 0);
    g_backgroundSearch.assign(nullptr, 0);
    // Comes after the totals and models have been reset, so none of them is left pointing into
    // freed blocks.
    freeArena();
}

// ---- state access and small utilities ----

const SeedBox& seedBox() { return g_box; }
const SegmentParams& segmentParams() { return g_params; }
// Holds the 0/1 crop until classifyMaskPixels has run, and is empty after releaseWorkingState.
const cv::Mat& classMap() { return g_cropMask.mat; }
const cv::Mat& croppedColour() { return g_cropColour.mat; }
const cv::Mat& columnSums() { return g_columnSums.mat; }
const cv::Mat& rowSums() { return g_rowSums.mat; }
const unsigned* columnTotals() { return g_columnTotals; }
const unsigned* rowTotals() { return g_rowTotals; }
const ColourModel& foregroundModel() { return g_foreground; }
const ColourModel& backgroundModel() { return g_background; }
// Null before buildGraph and again once cutGraph has read the result.
SegmentGraph* segmentGraph() { return g_graph.get(); }
const cv::Mat& cutMap() { return g_cut.mat; }
const cv::Mat& pixelNodes() { return g_pixelNode.mat; }
const StepTimings& lastStepTimings() { return g_timings; }

// Coordinates outside the image read as 0. With several channels this is the first byte of the
// pixel.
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
    // cv::Mat takes rows before columns, the reverse of this function's parameters. The pixels are
    // not initialised.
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

// Returns 0 with the mask unchanged for unsuitable images, a mask without a usable box, or an
// allocation failure. Otherwise the mask is overwritten and the result is featherMask's value.
int graphCutSelect(const cv::Mat& color, cv::Mat& mask)
{
    using namespace graphcut;
    // Leaves before the timings are reset, so lastStepTimings still describes the previous call.
    if (color.type() != CV_8UC3 || mask.type() != CV_8UC1 || color.size() != mask.size() || mask.empty())
        return 0;
    g_timings = StepTimings();
    const Clock::time_point start = Clock::now();
    // The arena, block pool images and graph report exhaustion as std::bad_alloc, OpenCV's own
    // allocations as cv::Exception; both lead to the same clean-up below.
    try {
        initArena();
        if (!maskBoundingBox(mask)) {
            releaseWorkingState();
            return 0;
        }
        cropToSeedBox(color, mask);
        // Needs the arena for its totals arrays and the box for its sizes, and must precede
        // classification, which uses both.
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
