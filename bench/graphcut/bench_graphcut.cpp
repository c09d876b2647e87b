// Speed, memory and quality of the automatic selection on a real photo, beside cv::grabCut (one
// iteration, same picture and seed) and the max-flow of cv::detail::GCGraph on the same graph.
//
// Picture: coffee.png scaled (2.44 across, 1.95 down) so that the seed box is 1024 x 768, the
// largest box the canvas hands over at 4:3, and cut to the 1024 columns of the box (1024 x 781).
// Ground truth: the outline of the cup with its saucer and spoon, traced by hand on the 600 x 400
// original. Seed: the ground truth grown by 20 px all round, as a generous brush paints past the
// edges.
//
// Peak memory: the growth of getrusage's ru_maxrss across the first call (made before anything else
// big is allocated), cross-checked with VmHWM after resetting it through /proc/self/clear_refs.

#include "graphcut/GraphCutSelect.h"
#include "graphcut/GraphCutSteps.h"

#include <QImage>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/detail/gcgraph.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Outline of cup, saucer and spoon in coffee.png (600 x 400), clockwise from the cup's rim.
const int kOutline[][2] = {
    {205, 41}, {217, 33}, {240, 23}, {267, 18}, {290, 17}, {317, 19}, {343, 25}, {367, 37}, {383, 53},
    {393, 66}, {400, 72}, {412, 67}, {422, 75}, {420, 92}, {417, 105}, {422, 110}, {430, 116}, {437, 122},
    {444, 129}, {450, 137}, {456, 146}, {461, 155}, {466, 163}, {470, 172}, {474, 182}, {476, 192},
    {478, 203}, {479, 215}, {479, 228}, {478, 240}, {477, 250}, {475, 260}, {471, 270}, {468, 280},
    {464, 290}, {458, 300}, {452, 310}, {444, 320}, {436, 330}, {428, 338}, {420, 344}, {410, 349},
    {400, 357}, {390, 363}, {380, 368}, {370, 373}, {360, 377}, {350, 380}, {340, 383}, {330, 385},
    {320, 387}, {310, 388}, {300, 389}, {280, 389}, {260, 388}, {250, 387}, {240, 385}, {230, 383},
    {220, 380}, {200, 374}, {190, 370}, {180, 365}, {170, 360}, {160, 354}, {150, 347}, {140, 340},
    {129, 330}, {119, 320}, {111, 310}, {104, 300}, {97, 290}, {92, 280}, {87, 270}, {83, 260},
    {80, 250}, {78, 240}, {78, 230}, {76, 220}, {77, 210}, {77, 200}, {78, 190}, {81, 180}, {83, 170},
    {86, 160}, {91, 150}, {96, 140}, {104, 130}, {110, 120}, {120, 110}, {130, 100}, {143, 90},
    {150, 87}, {165, 79}, {175, 75}, {180, 68}, {185, 62}, {192, 54}};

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

cv::Mat toMat(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    cv::Mat bgr(rgb.height(), rgb.width(), CV_8UC3);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* s = rgb.constScanLine(y);
        uchar* d = bgr.ptr<uchar>(y);
        for (int x = 0; x < rgb.width(); ++x) {
            d[3 * x] = s[3 * x + 2];
            d[3 * x + 1] = s[3 * x + 1];
            d[3 * x + 2] = s[3 * x];
        }
    }
    return bgr;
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

// grabCut, one iteration: painted pixels probably foreground, the rest background. Median time of 3.
double grabCutMedian(const cv::Mat& picture, const cv::Mat& seed, cv::Mat& selected)
{
    std::vector<double> times;
    cv::Mat grab;
    for (int k = 0; k < 3; ++k) {
        grab = cv::Mat(seed.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
        grab.setTo(cv::GC_PR_FGD, seed);
        cv::Mat bgdModel, fgdModel;
        const Clock::time_point t = Clock::now();
        cv::grabCut(picture, grab, cv::Rect(), bgdModel, fgdModel, 1, cv::GC_INIT_WITH_MASK);
        times.push_back(msSince(t));
    }
    selected = (grab == cv::GC_FGD) | (grab == cv::GC_PR_FGD);
    return median(times);
}

// The selection at its half level (where the rim's alpha crosses the middle); median time of 5.
double selectionMedian(const cv::Mat& picture, const cv::Mat& seed, cv::Mat& selected)
{
    std::vector<double> times;
    cv::Mat mask;
    int full = 0;
    for (int k = 0; k < 5; ++k) {
        mask = seed.clone();
        full = graphCutSelect(picture, mask);
        times.push_back(graphcut::lastStepTimings().total);
    }
    selected = mask * 2 >= full;
    return median(times);
}

} // namespace

// With a folder argument, also writes the ground truth, the seed and both selections there as PNG.
int main(int argc, char** argv)
{
    const QImage source(QStringLiteral(FENNIC_SAMPLES_DIR "/coffee.png"));
    if (source.isNull() || source.width() != 600 || source.height() != 400) {
        std::fprintf(stderr, "cannot read coffee.png from %s\n", FENNIC_SAMPLES_DIR);
        return 1;
    }
    // Scale so that the outline grown by the brush margin spans exactly 1024 x 768.
    const int margin = 20;
    int minX = 600, maxX = 0, minY = 400, maxY = 0;
    for (const auto& p : kOutline) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    const double sx = double(1024 - 2 * margin) / (maxX - minX + 1);
    const double sy = double(768 - 2 * margin) / (maxY - minY + 1);
    cv::Mat big;
    cv::resize(toMat(source), big, cv::Size(int(600 * sx + 0.5), int(400 * sy + 0.5)), 0, 0, cv::INTER_LINEAR);

    // Ground truth and seed on the scaled picture.
    std::vector<cv::Point> outline;
    for (const auto& p : kOutline)
        outline.emplace_back(int(p[0] * sx + 0.5), int(p[1] * sy + 0.5));
    cv::Mat truthBig = cv::Mat::zeros(big.size(), CV_8UC1);
    cv::fillPoly(truthBig, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(1), cv::LINE_8);
    const cv::Rect objectBox = cv::boundingRect(truthBig);
    const int rx = (1024 - objectBox.width) / 2, ry = (768 - objectBox.height) / 2;
    cv::Mat seedBig;
    cv::dilate(truthBig, seedBig, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * rx + 1, 2 * ry + 1)));
    // An odd remainder: one more pixel of brush to the right and below.
    cv::Rect seedRect = cv::boundingRect(seedBig);
    if (seedRect.width < 1024)
        seedBig(cv::Rect(1, 0, seedBig.cols - 1, seedBig.rows)) |= seedBig(cv::Rect(0, 0, seedBig.cols - 1, seedBig.rows)).clone();
    if (seedRect.height < 768)
        seedBig(cv::Rect(0, 1, seedBig.cols, seedBig.rows - 1)) |= seedBig(cv::Rect(0, 0, seedBig.cols, seedBig.rows - 1)).clone();
    seedRect = cv::boundingRect(seedBig);
    const cv::Rect view(seedRect.x, 0, 1024, big.rows);
    const cv::Mat picture = big(view).clone();
    const cv::Mat truth = truthBig(view).clone();
    const cv::Mat seed = seedBig(view).clone();
    big.release();
    truthBig.release();
    seedBig.release();

    std::printf("picture %d x %d, seed box %d x %d, painted %d px, object %d px\n", picture.cols, picture.rows,
                seedRect.width, seedRect.height, cv::countNonZero(seed), cv::countNonZero(truth));

    // First call: peak memory.
    cv::Mat mask = seed.clone();
    const bool peakReset = resetPeak();
    const long rssBefore = statusKiB("VmRSS:");
    const long maxRssBefore = maxRssKiB();
    const int full = graphCutSelect(picture, mask);
    const long maxRssAfter = maxRssKiB();
    const long hwmAfter = statusKiB("VmHWM:");
    if (full == 0) {
        std::fprintf(stderr, "graphCutSelect refused the seed\n");
        return 1;
    }

    // Timed repeats.
    const int runs = 7;
    std::vector<graphcut::StepTimings> timings;
    for (int k = 0; k < runs; ++k) {
        mask = seed.clone();
        graphCutSelect(picture, mask);
        timings.push_back(graphcut::lastStepTimings());
    }
    auto step = [&](double graphcut::StepTimings::*field) {
        std::vector<double> v;
        for (const auto& t : timings)
            v.push_back(t.*field);
        return median(v);
    };
    const double ourTotal = step(&graphcut::StepTimings::total);

    cv::Mat grabSelected;
    const double grabTime = grabCutMedian(picture, seed, grabSelected);

    // Quality: the feathered result at its half level (where the rim's alpha crosses the middle), any
    // selected value, and the hard cut before feathering.
    cv::Mat halfSelected = mask * 2 >= full;
    cv::Mat anySelected = mask > 0;
    cv::Mat truthSet = truth > 0;

    // The same graph for both max-flow solvers.
    using namespace graphcut;
    std::vector<double> ourFlow, theirFlow;
    long mismatched = 0, nodes = 0;
    ColourModel background, foreground;
    double cutIoU = 0;
    for (int k = 0; k < 3; ++k) {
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
        Clock::time_point t = Clock::now();
        reference.maxFlow();
        theirFlow.push_back(msSince(t));
        std::vector<unsigned char> theirs(static_cast<std::size_t>(nodes));
        for (int i = 0; i < nodes; ++i)
            theirs[std::size_t(i)] = reference.inSourceSegment(i);
        cutGraph();
        ourFlow.push_back(lastStepTimings().maxflow);
        mismatched = 0;
        const cv::Mat& cut = cutMap();
        for (int i = 0; i < nodes; ++i)
            mismatched += (cut.data[i] != 0) != (theirs[std::size_t(i)] != 0);
        cv::Mat hard = cv::Mat::zeros(seed.size(), CV_8UC1);
        cut.copyTo(hard(cv::Rect(seedBox().x, seedBox().y, seedBox().w, seedBox().h)));
        cutIoU = iou(hard > 0, truthSet);
        background = backgroundModel();
        foreground = foregroundModel();
        releaseWorkingState();
    }

    std::printf("\nstep times (median of %d runs, ms)\n", runs);
    std::printf("  classification      %8.2f\n", step(&StepTimings::classification));
    std::printf("  sampling            %8.2f\n", step(&StepTimings::sampling));
    std::printf("  k-means background  %8.2f  (%d samples, %d centres)\n", step(&StepTimings::kmeansBackground),
                background.samples, background.k);
    std::printf("  k-means foreground  %8.2f  (%d samples, %d centres)\n", step(&StepTimings::kmeansForeground),
                foreground.samples, foreground.k);
    std::printf("  graph build         %8.2f\n", step(&StepTimings::graphBuild));
    std::printf("  max-flow            %8.2f\n", step(&StepTimings::maxflow));
    std::printf("  feathering          %8.2f\n", step(&StepTimings::feathering));
    std::printf("  total               %8.2f\n", ourTotal);
    std::printf("\npeak memory of the first call: ru_maxrss +%.1f MB, VmHWM - VmRSS %s%.1f MB\n",
                (maxRssAfter - maxRssBefore) / 1024.0, peakReset ? "" : "(no reset) ",
                (hwmAfter - rssBefore) / 1024.0);
    std::printf("\ncv::grabCut, 1 iteration: %8.2f ms  -> graphCutSelect / grabCut = %.3f (target <= 0.1)\n",
                grabTime, ourTotal / grabTime);
    std::printf("IoU with ground truth: grabCut %.4f | ours: half level %.4f, any value %.4f, cut %.4f\n",
                iou(grabSelected, truthSet), iou(halfSelected, truthSet), iou(anySelected, truthSet), cutIoU);
    std::printf("\nmax-flow on the same graph (%ld nodes), median of 3: GCGraph<float> %.2f ms, ours %.2f ms"
                " -> ours / GCGraph = %.3f (target <= 1)\n",
                nodes, median(theirFlow), median(ourFlow), median(ourFlow) / median(theirFlow));
    std::printf("nodes on different sides of the two cuts: %ld\n", mismatched);

    // A much wider stroke, 48 px past the edges all round (clipped by the picture), for comparison.
    cv::Mat wide;
    cv::dilate(truth, wide, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(97, 97)));
    cv::Mat wideOurs, wideGrab;
    const double wideOurTime = selectionMedian(picture, wide, wideOurs);
    const StepTimings wideSteps = lastStepTimings();
    const double wideGrabTime = grabCutMedian(picture, wide, wideGrab);
    std::printf("\nwider stroke (48 px past the edges): ours %.2f ms, grabCut %.2f ms -> %.3f; IoU ours %.4f, grabCut %.4f\n",
                wideOurTime, wideGrabTime, wideOurTime / wideGrabTime, iou(wideOurs, truthSet), iou(wideGrab, truthSet));
    std::printf("  its last run: classification %.2f, k-means %.2f + %.2f, graph build %.2f, max-flow %.2f, feathering %.2f ms\n",
                wideSteps.classification, wideSteps.kmeansBackground, wideSteps.kmeansForeground, wideSteps.graphBuild,
                wideSteps.maxflow, wideSteps.feathering);

    if (argc > 1) {
        const std::string dir = argv[1];
        writeOverlay(picture, truthSet, dir + "/truth.png");
        writeOverlay(picture, seed, dir + "/seed.png");
        writeOverlay(picture, halfSelected, dir + "/ours.png");
        writeOverlay(picture, grabSelected, dir + "/grabcut.png");
        writeOverlay(picture, wideOurs, dir + "/wide-ours.png");
        writeOverlay(picture, wideGrab, dir + "/wide-grabcut.png");
    }
    return 0;
}
