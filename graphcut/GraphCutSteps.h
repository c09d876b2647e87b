#pragma once
// The steps of graphCutSelect and the module state they share, open to tests and benchmarks.
// graphCutSelect runs them in this order:
//   initArena, maskBoundingBox, cropToSeedBox, setSegmentParams, classifyMaskPixels,
//   sampleSeedColors, buildGraph, cutGraph, featherMask, releaseWorkingState.

#include "graphcut/Graph.h"

#include <opencv2/core.hpp>

#include <cstddef>

namespace graphcut {

using SegmentGraph = Graph<float, float, float>;

struct SeedBox
{
    int x = 0, y = 0, w = 0, h = 0;
};

struct SegmentParams
{
    unsigned c = 0;       // min(w, h) / 100, capped at 8
    unsigned a = 0;       // border: 10c + 15
    unsigned r = 0;       // feather radius: wh / 65,536 + 4
    unsigned s = 0;       // sampling step: wh / 49,152 + 3
};

// Classes of the class map (the cropped mask rewritten in place).
enum SeedClass : unsigned char { SureBackground = 0, Undecided = 1, SureForeground = 2 };

struct ColourModel
{
    const unsigned char* centres = nullptr;  // k colours of three bytes, from the arena
    int k = 0;
    int samples = 0;
};

// Milliseconds spent in each step of the last graphCutSelect call that got that far.
struct StepTimings
{
    double classification = 0, sampling = 0, kmeansBackground = 0, kmeansForeground = 0;
    double graphBuild = 0, maxflow = 0, feathering = 0, total = 0;
};

enum : std::size_t { ArenaBlockSize = 524272 };
enum : int { MaxSamplesPerList = 7200 };

// Scratch arena: blocks of 524,272 bytes (a larger request gets a block of its own size); nothing is
// freed singly. Allocation failures throw std::bad_alloc.
void initArena();
void* arenaAlloc(std::size_t n);
void freeArena();
// Number of blocks in the arena's list (0 once it is released).
int arenaBlockCount();

// Finds the seed box (pixels of value 1). False when there is none or the mask holds another value.
bool maskBoundingBox(const cv::Mat& mask);
cv::Mat cropImage(const cv::Mat& src, int x, int y, int w, int h);
// Crops mask and colour picture to the seed box into the module state (class map, cropped colour).
void cropToSeedBox(const cv::Mat& color, const cv::Mat& mask);
// Working parameters from the seed box; takes the row and column totals from the arena.
void setSegmentParams();
// Prefix sums of painted pixels: columns a <= j < w - a over all rows, rows a <= i < h - a over all
// columns (CV_16UC1 images of the crop's size), with the 32-bit totals.
void columnPrefixSums();
void rowPrefixSums();
// Rewrites the cropped mask into the class map.
void classifyMaskPixels();
// Samples on the s grid and clusters both colour models (background first).
void sampleSeedColors();
// Smallest squared distance from colour to the centres of a model (SureForeground or
// SureBackground); 4,294,967,295 when the model has no centre.
unsigned minSeedDistance(const unsigned char* colour, SeedClass model);
// Terminal weights of an undecided pixel of that colour.
void undecidedWeights(const unsigned char* colour, float* sourceCap, float* sinkCap);
// The graph over the box: one node per pixel except sure pixels surrounded by their own class,
// whose side is known (they are cut as their class says).
void buildGraph();
// Max-flow, then the selection (1 on the source side, 0 elsewhere) into the box-sized cut map.
void cutGraph();
// Clears mask and writes the feathered cut map into it; returns the value of a fully selected pixel.
int featherMask(cv::Mat& mask);
// Releases crops, prefix sums, models, graph and arena.
void releaseWorkingState();

// The module state.
const SeedBox& seedBox();
const SegmentParams& segmentParams();
const cv::Mat& classMap();          // the cropped mask: 0/1 after cropping, classes after classifying
const cv::Mat& croppedColour();
const cv::Mat& columnSums();
const cv::Mat& rowSums();
const unsigned* columnTotals();     // w - 2a of them (none when not positive)
const unsigned* rowTotals();        // h - 2a of them
const ColourModel& foregroundModel();
const ColourModel& backgroundModel();
SegmentGraph* segmentGraph();       // between buildGraph and cutGraph
const cv::Mat& pixelNodes();        // after buildGraph: each box pixel's node (CV_32SC1), -1 when left out
const cv::Mat& cutMap();            // after cutGraph: 1 for selected box pixels
const StepTimings& lastStepTimings();

// Unused by the selection; kept as small utilities of the module.
unsigned char maskPixelAt(const cv::Mat& image, int x, int y);  // 0 outside the image
int colorDistance(const unsigned char* a, const unsigned char* b);
cv::Mat createImage(int width, int height, int depth, int channels);  // pixels not cleared
cv::Mat cloneImage(const cv::Mat& image);
void releaseImage(cv::Mat& image);

// Feather maximum for radius r: ceil((2r - 1)^2 / 2).
inline int featherMaximum(unsigned r)
{
    return int(2 * r * r - 2 * r + 1);
}

} // namespace graphcut
