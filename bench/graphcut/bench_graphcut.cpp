// Speed, memory and quality of the automatic selection on a real photo, beside cv::grabCut (one
// iteration, same picture and seed) and the max-flow of cv::detail::GCGraph on the same graph.
//
// Scenes (tests/graphcut/CoffeeScene.h): coffee.png scaled to 0.25, 0.5 and 0.8 megapixels with the
// cup painted past its outline by a margin that grows with the scale, and the benchmark's own scene,
// the photo scaled so that the seed box is 1024 x 768 (the largest box the canvas hands over at 4:3)
// and cut to the box's 1024 columns. Ground truth: the outline of the cup with its saucer and spoon,
// traced by hand.
//
// The machine is shared and noisy, so ours and grabCut run by turns (which goes first alternates)
// and the verdict is the median of the per-round ratios; the first, cold call of each scene is
// reported on its own and kept out of the rounds.
//
// Peak memory: the growth of getrusage's ru_maxrss across the very first call, cross-checked with
// VmHWM after resetting it through /proc/self/clear_refs; memory kept after the call: VmRSS.
//
// Usage: bench_graphcut [rounds] [folder]: rounds per scene (default 5); with a folder, also writes
// the ground truth, the seed and both selections of the benchmark's scene there as PNG.

#include "graphcut/GraphCutSelect.h"
#include "graphcut/GraphCutSteps.h"

#include "tests/graphcut/CoffeeScene.h"

#include <QImage>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/detail/gcgraph.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long maxRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long statusKiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

bool resetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return bool(out);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double iou(const cv::Mat& a, const cv::Mat& b)
{
    const double inter = cv::countNonZero(a & b);
    const double uni = cv::countNonZero(a | b);
    return uni > 0 ? inter / uni : 0.0;
}

// Writes the picture with the selection's outside darkened, for looking at a result.
void writeOverlay(const cv::Mat& picture, const cv::Mat& selected, const std::string& path)
{
    QImage out(picture.cols, picture.rows, QImage::Format_RGB32);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* p = picture.ptr<uchar>(y);
        const uchar* s = selected.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x) {
            const int k = s[x] ? 1 : 4;
            out.setPixel(x, y, qRgb(p[3 * x + 2] / k, p[3 * x + 1] / k, p[3 * x] / k));
        }
    }
    out.save(QString::fromStdString(path));
}

// One selection; `selected` gets its half level (where the rim's alpha crosses the middle).
double runOurs(const cv::Mat& picture, const cv::Mat& seed, cv::Mat& selected)
{
    cv::Mat mask = seed.clone();
    const Clock::time_point t = Clock::now();
    const int full = graphCutSelect(picture, mask);
    const double ms = msSince(t);
    selected = mask * 2 >= std::max(full, 1);
    return ms;
}

// grabCut, one iteration: painted pixels probably foreground, the rest background.
double runGrabCut(const cv::Mat& picture, const cv::Mat& seed, cv::Mat& selected)
{
    cv::Mat grab(seed.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    grab.setTo(cv::GC_PR_FGD, seed);
    cv::Mat bgdModel, fgdModel;
    const Clock::time_point t = Clock::now();
    cv::grabCut(picture, grab, cv::Rect(), bgdModel, fgdModel, 1, cv::GC_INIT_WITH_MASK);
    const double ms = msSince(t);
    selected = (grab == cv::GC_FGD) | (grab == cv::GC_PR_FGD);
    return ms;
}

struct ByTurns
{
    double cold = 0;  // our first call on the scene
    std::vector<double> ours, theirs, ratios;
    std::vector<graphcut::StepTimings> steps;
    cv::Mat oursSelected, theirsSelected;
};

ByTurns byTurns(const cv::Mat& picture, const cv::Mat& seed, int rounds)
{
    ByTurns r;
    r.cold = runOurs(picture, seed, r.oursSelected);
    for (int k = 0; k < rounds; ++k) {
        double ours = 0, theirs = 0;
        if (k % 2 == 0) {
            ours = runOurs(picture, seed, r.oursSelected);
            r.steps.push_back(graphcut::lastStepTimings());
            theirs = runGrabCut(picture, seed, r.theirsSelected);
        } else {
            theirs = runGrabCut(picture, seed, r.theirsSelected);
            ours = runOurs(picture, seed, r.oursSelected);
            r.steps.push_back(graphcut::lastStepTimings());
        }
        r.ours.push_back(ours);
        r.theirs.push_back(theirs);
        r.ratios.push_back(ours / theirs);
    }
    return r;
}

void printByTurns(const char* name, const cv::Mat& picture, const cv::Mat& seed, const cv::Mat& truth,
                  const ByTurns& r, double target)
{
    const cv::Rect box = cv::boundingRect(seed);
    const double ratio = median(r.ratios);
    char verdict[32] = "(no target)";
    if (target > 0)
        std::snprintf(verdict, sizeof verdict, "<= %.2f %s", target, ratio <= target ? "met" : "MISSED");
    std::printf("%-21s %4d x %-4d box %4d x %-4d  ours %7.2f ms (cold %7.2f)  grabCut %8.2f ms  ratio %.4f"
                " [%.4f .. %.4f] %-12s IoU ours %.4f grabCut %.4f\n",
                name, picture.cols, picture.rows, box.width, box.height, median(r.ours), r.cold, median(r.theirs),
                ratio, *std::min_element(r.ratios.begin(), r.ratios.end()),
                *std::max_element(r.ratios.begin(), r.ratios.end()), verdict, iou(r.oursSelected, truth > 0),
                iou(r.theirsSelected, truth > 0));
}

double stepMedian(const std::vector<graphcut::StepTimings>& steps, double graphcut::StepTimings::*field)
{
    std::vector<double> v;
    for (const auto& t : steps)
        v.push_back(t.*field);
    return median(v);
}

// Our max-flow and GCGraph's on the same graph, by turns; returns the nodes the two cuts disagree on.
long maxflowByTurns(const cv::Mat& picture, const cv::Mat& seed, int rounds, std::vector<double>& ours,
                    std::vector<double>& theirs, long& nodes)
{
    using namespace graphcut;
    long mismatched = 0;
    for (int k = 0; k < rounds; ++k) {
        initArena();
        maskBoundingBox(seed);
        cropToSeedBox(picture, seed);
        setSegmentParams();
        classifyMaskPixels();
        sampleSeedColors();
        buildGraph();
        SegmentGraph* g = segmentGraph();
        nodes = g->get_node_num();
        cv::detail::GCGraph<float> reference(unsigned(g->get_node_num()), unsigned(g->get_arc_num()));
        for (int i = 0; i < g->get_node_num(); ++i) {
            reference.addVtx();
            const float t = g->get_trcap(i);
            reference.addTermWeights(i, t > 0 ? t : 0.0f, t < 0 ? -t : 0.0f);
        }
        for (int a = 0; a < g->get_arc_num(); a += 2) {
            int i, j;
            g->get_arc_ends(a, i, j);
            reference.addEdges(i, j, g->get_rcap(a), g->get_rcap(a + 1));
        }
        auto runTheirs = [&] {
            const Clock::time_point t = Clock::now();
            reference.maxFlow();
            theirs.push_back(msSince(t));
        };
        if (k % 2 == 1)
            runTheirs();
        cutGraph();
        ours.push_back(lastStepTimings().maxflow);
        if (k % 2 == 0)
            runTheirs();
        // Pixels left out of the graph are cut by their class in both.
        mismatched = 0;
        const cv::Mat& cut = cutMap();
        const cv::Mat& node = pixelNodes();
        const cv::Mat& classes = classMap();
        for (int p = 0; p < int(cut.total()); ++p) {
            const int n = node.ptr<int>(0)[p];
            const bool theirs = n >= 0 ? reference.inSourceSegment(n) : classes.data[p] == SureForeground;
            mismatched += (cut.data[p] != 0) != theirs;
        }
        releaseWorkingState();
    }
    return mismatched;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const cv::Mat coffee = coffee_scene::loadBgr(QStringLiteral(FENNIC_SAMPLES_DIR "/coffee.png"));
    if (coffee.cols != 600 || coffee.rows != 400) {
        std::fprintf(stderr, "cannot read coffee.png from %s\n", FENNIC_SAMPLES_DIR);
        return 1;
    }
    const coffee_scene::Scene main = coffee_scene::seedBox1024(coffee);

    // The very first call: peak memory, and what stays resident after it.
    cv::Mat mask = main.seed.clone();
    const bool peakReset = resetPeak();
    const long rssBefore = statusKiB("VmRSS:");
    const long maxRssBefore = maxRssKiB();
    const Clock::time_point first = Clock::now();
    const int full = graphCutSelect(main.picture, mask);
    const double firstMs = msSince(first);
    const long maxRssAfter = maxRssKiB();
    const long hwmAfter = statusKiB("VmHWM:");
    const long rssAfter = statusKiB("VmRSS:");
    if (full == 0) {
        std::fprintf(stderr, "graphCutSelect refused the seed\n");
        return 1;
    }
    std::printf("benchmark scene: picture %d x %d, painted %d px, object %d px\n", main.picture.cols,
                main.picture.rows, cv::countNonZero(main.seed), cv::countNonZero(main.truth));
    std::printf("first call of the process: %.2f ms; peak memory ru_maxrss +%.1f MB, VmHWM - VmRSS %s%.1f MB;"
                " kept resident after it %.1f MB\n",
                firstMs, (maxRssAfter - maxRssBefore) / 1024.0, peakReset ? "" : "(no reset) ",
                (hwmAfter - rssBefore) / 1024.0, (rssAfter - rssBefore) / 1024.0);

    std::printf("\nours / cv::grabCut (1 iteration), by turns, %d rounds per scene (median, [min .. max])\n", rounds);
    struct Sized
    {
        const char* name;
        double megapixels;
    };
    const Sized sizes[] = {{"0.25 MP", 0.25}, {"0.5 MP", 0.5}, {"0.8 MP", 0.8}};
    for (const Sized& s : sizes) {
        const coffee_scene::Scene scene = coffee_scene::ofArea(coffee, s.megapixels);
        const ByTurns r = byTurns(scene.picture, scene.seed, rounds);
        printByTurns(s.name, scene.picture, scene.seed, scene.truth, r, 0.07);
    }
    const ByTurns mainRun = byTurns(main.picture, main.seed, rounds);
    printByTurns("1024 x 768 seed box", main.picture, main.seed, main.truth, mainRun, 0.05);
    const cv::Mat wide = coffee_scene::widerSeed(main);
    const ByTurns wideRun = byTurns(main.picture, wide, rounds);
    printByTurns("wider stroke (48 px)", main.picture, wide, main.truth, wideRun, 0);

    using graphcut::StepTimings;
    std::printf("\nstep times of the benchmark scene (median of %d, ms)\n", rounds);
    const std::vector<StepTimings>& st = mainRun.steps;
    std::printf("  classification %7.2f | sampling %5.2f | k-means %5.2f + %5.2f | graph build %7.2f |"
                " max-flow %7.2f | feathering %6.2f | total %7.2f\n",
                stepMedian(st, &StepTimings::classification), stepMedian(st, &StepTimings::sampling),
                stepMedian(st, &StepTimings::kmeansBackground), stepMedian(st, &StepTimings::kmeansForeground),
                stepMedian(st, &StepTimings::graphBuild), stepMedian(st, &StepTimings::maxflow),
                stepMedian(st, &StepTimings::feathering), stepMedian(st, &StepTimings::total));
    const std::vector<StepTimings>& wt = wideRun.steps;
    std::printf("  wider stroke:  classification %.2f, graph build %.2f, max-flow %.2f, feathering %.2f, total %.2f\n",
                stepMedian(wt, &StepTimings::classification), stepMedian(wt, &StepTimings::graphBuild),
                stepMedian(wt, &StepTimings::maxflow), stepMedian(wt, &StepTimings::feathering),
                stepMedian(wt, &StepTimings::total));

    std::vector<double> ourFlow, theirFlow;
    long nodes = 0;
    const long mismatched = maxflowByTurns(main.picture, main.seed, std::max(3, rounds), ourFlow, theirFlow, nodes);
    std::printf("\nmax-flow on the same graph (%ld nodes), by turns: GCGraph<float> %.2f ms, ours %.2f ms"
                " -> ours / GCGraph = %.3f; nodes on different sides of the two cuts: %ld\n",
                nodes, median(theirFlow), median(ourFlow), median(ourFlow) / median(theirFlow), mismatched);

    if (argc > 2) {
        const std::string dir = argv[2];
        writeOverlay(main.picture, main.truth, dir + "/truth.png");
        writeOverlay(main.picture, main.seed, dir + "/seed.png");
        writeOverlay(main.picture, mainRun.oursSelected, dir + "/ours.png");
        writeOverlay(main.picture, mainRun.theirsSelected, dir + "/grabcut.png");
        writeOverlay(main.picture, wideRun.oursSelected, dir + "/wide-ours.png");
        writeOverlay(main.picture, wideRun.theirsSelected, dir + "/wide-grabcut.png");
    }
    return 0;
}
