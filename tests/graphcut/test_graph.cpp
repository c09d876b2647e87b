// The max-flow graph against an independent shortest-augmenting-path solver on random graphs, and
// the cases its users rely on: merged terminal weights, graphs without arcs, growth past the
// estimates, reused trees, running out of memory and the misuse messages.

#include "graphcut/Graph.h"

#include "tests/graphcut/AllocationLimit.h"
#include "tests/graphcut/PlainThreadsBackend.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <deque>
#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// A plain max-flow on an adjacency matrix with the source as node n and the sink as node n + 1.
struct ReferenceFlow
{
    int n;
    // Indexed [from][to], with n + 2 rows and columns. run() changes it in place, and
    // reachesSink() reads what run() left behind.
    std::vector<std::vector<double>> cap;  // residual capacities

    explicit ReferenceFlow(int nodes) : n(nodes), cap(std::size_t(nodes + 2), std::vector<double>(std::size_t(nodes + 2), 0.0)) {}
    // Adds to the matrix instead of assigning, so several edges between the same two nodes act as
    // one with the summed capacity.
    void edge(int i, int j, double c, double rc)
    {
        cap[i][j] += c;
        cap[j][i] += rc;
    }
    void terminals(int i, double source, double sink)
    {
        cap[n][i] += source;
        cap[i][n + 1] += sink;
    }
    // Finds a shortest path by breadth-first search, pushes as much as its narrowest arc takes,
    // and repeats until the sink can no longer be reached. The capacities are used up on the way,
    // so a second call would find no more flow.
    double run()
    {
        const int s = n, t = n + 1, total = n + 2;
        double flow = 0;
        for (;;) {
            // Holds the node each node was reached from, with -1 for not reached. The source
            // points to itself, so the search does not enter it again.
            std::vector<int> from(std::size_t(total), -1);
            from[s] = s;
            std::deque<int> queue{s};
            while (!queue.empty() && from[t] < 0) {
                const int u = queue.front();
                queue.pop_front();
                // The bound of 1e-9 treats tiny remainders of fractional subtractions as
                // saturated; otherwise the search could go on pushing rounding dust.
                for (int v = 0; v < total; ++v)
                    if (from[v] < 0 && cap[u][v] > 1e-9) {
                        from[v] = u;
                        queue.push_back(v);
                    }
            }
            if (from[t] < 0)
                return flow;
            // Walks back from the sink to find the smallest residual capacity on the path; that is
            // the amount pushed.
            double push = 1e300;
            for (int v = t; v != s; v = from[v])
                push = std::min(push, cap[from[v]][v]);
            // What an arc loses its reverse gains, so that a later path can undo a poor choice by
            // flowing back.
            for (int v = t; v != s; v = from[v]) {
                cap[from[v]][v] -= push;
                cap[v][from[v]] += push;
            }
            flow += push;
        }
    }
    // Nodes that can still send flow to the sink: the sink side of every maximum flow.
    std::vector<bool> reachesSink() const
    {
        const int t = n + 1, total = n + 2;
        std::vector<bool> seen(std::size_t(total), false);
        seen[t] = true;
        std::deque<int> queue{t};
        while (!queue.empty()) {
            const int v = queue.front();
            queue.pop_front();
            for (int u = 0; u < total; ++u)
                if (!seen[u] && cap[u][v] > 1e-9) {
                    seen[u] = true;
                    queue.push_back(u);
                }
        }
        return seen;
    }
};

struct RandomGraph
{
    int nodes;
    // Capacities are small whole numbers, so the flow is exact in short, int, float and double
    // alike and can be compared for equality.
    struct E { int i, j, c, rc; };
    std::vector<E> edges;
    std::vector<std::pair<int, int>> tweights;  // per node, possibly several calls
    // Runs parallel to tweights: pair k belongs to node tweightNode[k].
    std::vector<int> tweightNode;
};

// The same seed gives the same graph, so a test can load it into several graph types. Needs at
// least two nodes, or the step away from a self-loop would lead back to the same node.
RandomGraph makeGraph(unsigned seed, int nodes, int edges)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> node(0, nodes - 1), cap(0, 9), term(0, 12);
    RandomGraph g;
    g.nodes = nodes;
    for (int e = 0; e < edges; ++e) {
        int i = node(rng), j = node(rng);
        if (i == j)
            j = (i + 1) % nodes;
        g.edges.push_back({i, j, cap(rng), cap(rng)});
    }
    // The first calls cover every node once and the extra half hit random nodes again: 40 nodes
    // get 60 calls. This exercises the merging of repeated terminal weights.
    for (int k = 0; k < nodes + nodes / 2; ++k) {
        g.tweightNode.push_back(k < nodes ? k : node(rng));
        // One draw decides whether there is a weight (5 to 12 of the range 0 to 12) and a second
        // draw gives its size, so many terminal weights are zero.
        g.tweights.emplace_back(term(rng) - 4 > 0 ? term(rng) : 0, term(rng) - 4 > 0 ? term(rng) : 0);
    }
    return g;
}

template <typename G>
void load(G& graph, const RandomGraph& g)
{
    // Nodes and arcs interleave, so both arrays grow past the estimates while references are held.
    int added = 0;
    // Both ends must exist before the edge is added: if the first edge joins 5 and 2, nodes 0 to 5
    // are made first.
    for (const auto& e : g.edges) {
        while (added <= std::max(e.i, e.j)) {
            graph.add_node();
            ++added;
        }
        graph.add_edge(e.i, e.j, e.c, e.rc);
    }
    // Nodes numbered above every edge end have not been made yet, and the terminal weights below
    // need them.
    if (added < g.nodes)
        graph.add_node(g.nodes - added);
    for (std::size_t k = 0; k < g.tweights.size(); ++k)
        graph.add_tweights(g.tweightNode[k], g.tweights[k].first, g.tweights[k].second);
}

// Builds the matrix solver from the same edges and terminal calls that load() gives the graph. It
// is not run yet; the caller does that before asking for the sink side.
ReferenceFlow reference(const RandomGraph& g)
{
    ReferenceFlow ref(g.nodes);
    for (const auto& e : g.edges)
        ref.edge(e.i, e.j, e.c, e.rc);
    for (std::size_t k = 0; k < g.tweights.size(); ++k)
        ref.terminals(g.tweightNode[k], g.tweights[k].first, g.tweights[k].second);
    return ref;
}

// Kept between tests, so each test that compares it clears it first.
std::vector<std::string> g_messages;
void recordMessage(const char* message)
{
    g_messages.emplace_back(message);
}

// Adds no newline, because the parent process compares the whole of standard error with the
// expected message.
void printMessage(const char* message)
{
    std::fprintf(stderr, "%s", message);
}

// Run as "test_graph --misuse reuse|changed": misuses maxflow, which ends the process.
int misuse(const char* kind)
{
    // Static, so that the exit inside maxflow leaves no leak for a leak checker to report.
    static Graph<int, int, int> graph(2, 1, printMessage);
    static GraphChangedList changed;
    graph.add_node(2);
    // A list of changed nodes without reuse is one misuse; any other kind asks for reuse before a
    // first run has built trees.
    if (std::strcmp(kind, "changed") == 0)
        graph.maxflow(false, &changed);
    else
        graph.maxflow(true);
    // Reached only if maxflow() returns after all. The parent expects exit code 1, so 99 makes its
    // test fail.
    return 99;
}

using FloatGraph = Graph<float, float, float>;
using IntGraph = Graph<int, int, int>;

} // namespace

class TestGraph : public QObject
{
    Q_OBJECT

private:
    // Loads one random graph into a graph of type G and into the matrix solver, then compares the
    // flow value and the side of each node. Nodes in no tree are asked for with SOURCE as default,
    // which matches the reference: there a node is on the sink side only if it can still reach the
    // sink.
    template <typename G>
    void checkAgainstReference(unsigned seed, int nodes, int edges)
    {
        const RandomGraph g = makeGraph(seed, nodes, edges);
        G graph(0, 0);  // raised to 16 of each, far below what follows
        load(graph, g);
        ReferenceFlow ref = reference(g);
        const double expected = ref.run();
        QCOMPARE(double(graph.maxflow()), expected);
        const std::vector<bool> sinkSide = ref.reachesSink();
        for (int i = 0; i < nodes; ++i)
            QVERIFY2((graph.what_segment(i, G::SOURCE) == G::SINK) == sinkSide[i],
                     qPrintable(QString("node %1 of seed %2").arg(i).arg(seed)));
    }

private slots:
    void agreesWithReference_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("edges");
        QTest::newRow("sparse") << 1u << 40 << 60;
        QTest::newRow("dense") << 2u << 30 << 200;
        QTest::newRow("larger") << 3u << 120 << 400;
        QTest::newRow("chain-like") << 4u << 80 << 90;
        QTest::newRow("more") << 5u << 60 << 240;
    }
    void agreesWithReference()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, nodes);
        QFETCH(int, edges);
        // Each type gets the same graph, since the seed fixes it; only the capacity and flow types
        // differ.
        checkAgainstReference<Graph<int, int, int>>(seed, nodes, edges);
        checkAgainstReference<Graph<short, int, int>>(seed, nodes, edges);
        checkAgainstReference<Graph<float, float, float>>(seed, nodes, edges);
        checkAgainstReference<Graph<double, double, double>>(seed, nodes, edges);
    }

    // A grid like the selection's, with fractional weights: same sink side as the reference.
    void gridWithFractionalWeights()
    {
        const int w = 12, h = 9;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        // The second number is the count of links in the grid: for 12 x 9 it is 216 - 21 = 195,
        // made of 99 horizontal and 96 vertical ones.
        Graph<float, float, float> graph(w * h, 2 * w * h - w - h);
        graph.add_node(w * h);
        ReferenceFlow ref(w * h);
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j) {
                const int n = i * w + j;
                // The two left columns are tied strongly to the source and the two right ones to
                // the sink, so the cut has to run somewhere between them.
                const float s = j < 2 ? 10000.0f : u(rng), t = j >= w - 2 ? 10000.0f : u(rng);
                graph.add_tweights(n, s, t);
                ref.terminals(n, s, t);
                if (i > 0) {
                    // Gives link weights from 338 down to about 0.11; the + 1 keeps the divisor
                    // from being zero.
                    const float q = 338.0f / float(int(u(rng) * 3000) + 1);
                    graph.add_edge(n - w, n, q, q);
                    ref.edge(n - w, n, q, q);
                }
                if (j > 0) {
                    const float q = 338.0f / float(int(u(rng) * 3000) + 1);
                    graph.add_edge(n - 1, n, q, q);
                    ref.edge(n - 1, n, q, q);
                }
            }
        const double flow = graph.maxflow();
        // The graph adds up in float and the reference in double, so the totals agree only within
        // a tolerance. The sides must still match exactly.
        QVERIFY(std::abs(flow - ref.run()) < 1e-3);
        const std::vector<bool> sinkSide = ref.reachesSink();
        for (int n = 0; n < w * h; ++n)
            QCOMPARE(graph.what_segment(n) == FloatGraph::SINK, bool(sinkSide[n]));
    }

    // A grid laid down node by node in any order, from several threads, leaves the records of the
    // raster-order calls: the same arcs in the same storage order, and a flow run that pushes the
    // very same amounts (every residual capacity equal to the bit) and cuts the same way.
    void gridLaidDownLikeRasterCalls_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("leftOut");  // pixels left out, in tenths
        QTest::addColumn<int>("before");   // nodes in the graph before the grid
        QTest::newRow("40 x 30, whole") << 40 << 30 << 0 << 0;
        QTest::newRow("40 x 30, holes") << 40 << 30 << 3 << 0;
        QTest::newRow("40 x 30, mostly left out") << 40 << 30 << 8 << 0;
        QTest::newRow("one row") << 17 << 1 << 2 << 0;
        QTest::newRow("one column") << 1 << 23 << 2 << 0;
        QTest::newRow("one node") << 1 << 1 << 0 << 0;
        // A pick runs from 0 to 9 and so is below 10 each time: no pixel gets a node, and the grid
        // adds nothing to the three nodes before it.
        QTest::newRow("every pixel left out") << 6 << 5 << 10 << 3;
        QTest::newRow("after other nodes") << 25 << 19 << 2 << 7;
    }
    void gridLaidDownLikeRasterCalls()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, leftOut);
        QFETCH(int, before);
        std::mt19937 rng(unsigned(w * 131 + h * 7 + leftOut));
        std::uniform_int_distribution<int> pick(0, 9);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const int n = w * h;
        const std::size_t count = std::size_t(n);
        // Weights with ties and zeros, strong terminals on the left and right columns.
        std::vector<float> source(count), sink(count), up(count), left(count);
        // The extra last entry of links holds the total, so the links of pixel k number links[k +
        // 1] - links[k].
        std::vector<int> node(count), links(count + 1);
        int nodes = 0, made = 0;
        for (int k = 0; k < n; ++k) {
            const int i = k / w, j = k % w;
            source[k] = j == 0 ? 10000.0f : pick(rng) < 2 ? 0.0f : u(rng);
            // With a single column the left and right edge are the same pixels; the width test
            // keeps them from being tied strongly to both terminals.
            sink[k] = j == w - 1 && w > 1 ? 10000.0f : pick(rng) < 2 ? 0.0f : u(rng);
            up[k] = pick(rng) < 3 ? 338.0f : 338.0f / float(pick(rng) * 40 + 1);
            left[k] = pick(rng) < 3 ? 338.0f : 338.0f / float(pick(rng) * 40 + 1);
            // Counts the links made before this pixel, each link belonging to its lower or right
            // end. A whole 2 x 2 grid gives 0, 0, 1, 2 and a total of 4. That fixes a pixel's
            // place among the arcs without knowing when its neighbours are laid down.
            links[k] = made;
            // Numbers the kept pixels in raster order from 0, not counting the nodes already in
            // the graph; -1 marks a pixel left out.
            node[k] = pick(rng) < leftOut ? -1 : nodes++;
            // The upper and left neighbours were decided earlier in this loop. The row and column
            // tests come first, so no index falls before the array or wraps to the row above.
            if (node[k] >= 0)
                made += (i > 0 && node[k - w] >= 0) + (j > 0 && node[k - 1] >= 0);
        }
        links[count] = made;
        // Gives both graphs the same earlier nodes, a chain of arcs and one terminal weight, so
        // that the grid's node and arc numbers do not start at 0. With no earlier nodes it must
        // return before touching node 0.
        auto prelude = [&](FloatGraph& g) {
            if (before == 0)
                return;
            g.add_node(before);
            for (int k = 1; k < before; ++k)
                g.add_edge(k - 1, k, 1.5f, 0.5f);
            g.add_tweights(0, 3.0f, 0.0f);
        };

        FloatGraph raster(before + nodes, 0);  // arcs grow past the estimate on the way
        prelude(raster);
        raster.add_node(nodes);
        for (int k = 0; k < n; ++k) {
            const int i = k / w, j = k % w;
            if (node[k] < 0)
                continue;
            const int x = before + node[k];
            raster.add_tweights(x, source[k], sink[k]);
            // The link from above goes in before the one from the left. The arc-by-arc comparison
            // below depends on this order.
            if (i > 0 && node[k - w] >= 0)
                raster.add_edge(before + node[k - w], x, up[k], up[k]);
            if (j > 0 && node[k - 1] >= 0)
                raster.add_edge(before + node[k - 1], x, left[k], left[k]);
        }

        FloatGraph laid(0, 0);
        prelude(laid);
        // Reserves the nodes and arcs in one call, before the threads start; they then only fill
        // in records. The node numbers passed are relative to the grid, and grid.first is where
        // they begin in the graph.
        const FloatGraph::grid grid = laid.add_grid(w, h, node.data(), links.data());
        QCOMPARE(grid.first, before);
        std::vector<int> order;
        for (int k = 0; k < n; ++k)
            if (node[k] >= 0)
                order.push_back(k);
        // Shuffled so that a pixel is often laid down before its upper or left neighbour, and by
        // another thread.
        std::shuffle(order.begin(), order.end(), rng);
        // One slot per pixel, so each thread writes to elements no other thread touches and needs
        // no lock.
        std::vector<float> share(count, 0.0f);
        auto layRange = [&](std::size_t begin, std::size_t end) {
            for (std::size_t t = begin; t < end; ++t) {
                const int k = order[t];
                share[k] = laid.set_grid_node(grid, k / w, k % w, source[k], sink[k], up[k], left[k]);
            }
        };
        std::vector<std::thread> threads;
        // The three ranges meet without gap or overlap: 10 pixels split into 0-3, 3-6 and 6-10,
        // each end excluded. With no pixels all three are empty.
        for (std::size_t t = 0; t < 3; ++t)
            threads.emplace_back(layRange, order.size() * t / 3, order.size() * (t + 1) / 3);
        for (std::thread& t : threads)
            t.join();
        // Added up in pixel order after the threads have ended. A float sum depends on its order,
        // so summing inside the threads could change the last bits from run to run.
        float flow = 0.0f;
        for (const float f : share)
            flow += f;
        laid.add_flow(flow);

        QCOMPARE(laid.get_node_num(), raster.get_node_num());
        QCOMPARE(laid.get_arc_num(), raster.get_arc_num());
        // Compared before maxflow(), which changes the residual capacities: this checks what was
        // laid down, the loops further on check what the run made of it.
        for (int a = 0; a < raster.get_arc_num(); ++a) {
            int i1, j1, i2, j2;
            raster.get_arc_ends(a, i1, j1);
            laid.get_arc_ends(a, i2, j2);
            QVERIFY2(i1 == i2 && j1 == j2 && raster.get_rcap(a) == laid.get_rcap(a), qPrintable(QString("arc %1").arg(a)));
        }
        for (int k = 0; k < before + nodes; ++k)
            QCOMPARE(laid.get_trcap(k), raster.get_trcap(k));

        const float rasterFlow = raster.maxflow(), laidFlow = laid.maxflow();
        // Compares the bytes, which is stricter than ==: that would accept 0.0 and -0.0 as equal.
        QVERIFY(std::memcmp(&rasterFlow, &laidFlow, sizeof(float)) == 0);
        for (int a = 0; a < raster.get_arc_num(); ++a) {
            const float x = raster.get_rcap(a), y = laid.get_rcap(a);
            QVERIFY2(std::memcmp(&x, &y, sizeof(float)) == 0, qPrintable(QString("residual of arc %1").arg(a)));
        }
        for (int k = 0; k < before + nodes; ++k) {
            const float x = raster.get_trcap(k), y = laid.get_trcap(k);
            QVERIFY(std::memcmp(&x, &y, sizeof(float)) == 0);
            QCOMPARE(laid.what_segment(k, FloatGraph::SINK), raster.what_segment(k, FloatGraph::SINK));
        }
    }

    void tweightsMerge()
    {
        Graph<int, int, int> graph(1, 0);
        graph.add_node();
        graph.add_tweights(0, 3, 1);
        // Of 3 from the source and 1 to the sink, 1 flows straight through and 2 are left on the
        // source side.
        QCOMPARE(graph.get_trcap(0), 2);
        QCOMPARE(graph.maxflow(), 1);
        Graph<int, int, int> merged(1, 0);
        merged.add_node();
        merged.add_tweights(0, 3, 1);
        merged.add_tweights(0, 0, 4);
        // The 2 left over meet 4 to the sink: 2 more flow through, giving 3 in all, and -2 stands
        // for the 2 left on the sink side.
        QCOMPARE(merged.get_trcap(0), -2);
        QCOMPARE(merged.maxflow(), 3);
        QCOMPARE(merged.what_segment(0), IntGraph::SINK);
    }

    void graphWithoutArcs()
    {
        Graph<float, float, float> graph(4, 0);
        QCOMPARE(graph.add_node(4), 0);
        graph.add_tweights(0, 5.0f, 2.0f);
        graph.add_tweights(1, 1.0f, 7.0f);
        graph.add_tweights(2, 0.5f, 0.5f);
        // Without arcs each node can pass on only the smaller of its two weights.
        QCOMPARE(graph.maxflow(), 2.0f + 1.0f + 0.5f);
        QCOMPARE(graph.get_arc_num(), 0);
        QCOMPARE(graph.get_first_arc(), -1);
        QCOMPARE(graph.what_segment(0), FloatGraph::SOURCE);
        QCOMPARE(graph.what_segment(1), FloatGraph::SINK);
        // Equal weights cancel: in no tree, so the caller's default decides. Node 3 had none at all.
        QCOMPARE(graph.get_trcap(2), 0.0f);
        for (int n : {2, 3}) {
            QCOMPARE(graph.what_segment(n, FloatGraph::SOURCE), FloatGraph::SOURCE);
            QCOMPARE(graph.what_segment(n, FloatGraph::SINK), FloatGraph::SINK);
        }
    }

    void arcWalkAndAccessors()
    {
        Graph<int, int, int> graph(3, 2);
        graph.add_node(3);
        graph.add_edge(0, 1, 4, 5);
        graph.add_edge(2, 1, 6, 7);
        QCOMPARE(graph.get_node_num(), 3);
        QCOMPARE(graph.get_arc_num(), 4);
        std::vector<std::pair<int, int>> ends;
        for (int a = graph.get_first_arc(); a != -1; a = graph.get_next_arc(a)) {
            int i, j;
            graph.get_arc_ends(a, i, j);
            ends.emplace_back(i, j);
        }
        // Each edge makes two neighbouring arcs, forward then reverse, so arc 1 is the reverse of
        // the first edge and starts with its capacity of 5.
        QCOMPARE(ends, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {2, 1}, {1, 2}}));
        QCOMPARE(graph.get_rcap(1), 5);
        graph.set_rcap(1, 9);
        QCOMPARE(graph.get_rcap(1), 9);
        graph.set_trcap(2, -3);
        QCOMPARE(graph.get_trcap(2), -3);
        graph.reset();
        QCOMPARE(graph.get_node_num(), 0);
        QCOMPARE(graph.get_arc_num(), 0);
        graph.add_node(2);
        graph.add_tweights(0, 2, 0);
        graph.add_tweights(1, 0, 2);
        graph.add_edge(0, 1, 1, 0);
        // After the reset the old arcs and weights must not count: 2 come in and 2 may go out, but
        // the new arc between them carries only 1.
        QCOMPARE(graph.maxflow(), 1);
    }

    // Changing terminal weights and rerunning on the kept trees gives the fresh result, and every
    // node that changed sides is reported.
    void reusedTrees()
    {
        for (unsigned seed : {11u, 12u, 13u}) {
            RandomGraph g = makeGraph(seed, 50, 150);
            Graph<int, int, int> graph(50, 150);
            load(graph, g);
            // The first run has to come before the reusing one, as it builds the trees that are
            // kept.
            graph.maxflow();
            std::vector<int> before;
            for (int i = 0; i < 50; ++i)
                before.push_back(graph.what_segment(i));
            std::mt19937 rng(seed);
            std::uniform_int_distribution<int> node(0, 49), cap(0, 15);
            for (int k = 0; k < 12; ++k) {
                // The new weights add to those the node already has; they do not replace them. The
                // same node may be drawn more than once.
                const int i = node(rng), s = cap(rng), t = cap(rng);
                graph.add_tweights(i, s, t);
                graph.mark_node(i);
                // Recorded here too, so that the reference solves old and new weights together
                // from scratch. The rerun must therefore return the total flow, not just the gain.
                g.tweightNode.push_back(i);
                g.tweights.emplace_back(s, t);
            }
            GraphChangedList changed;
            const int flow = graph.maxflow(true, &changed);
            ReferenceFlow ref = reference(g);
            QCOMPARE(double(flow), ref.run());
            const std::vector<bool> sinkSide = ref.reachesSink();
            std::vector<bool> listed(50, false);
            for (int k = 0; k < changed.size(); ++k)
                listed[changed[k]] = true;
            // Each node that changed sides must be in the list; extra entries for unchanged nodes
            // are accepted.
            for (int i = 0; i < 50; ++i) {
                const int now = graph.what_segment(i);
                QCOMPARE(now == IntGraph::SINK, bool(sinkSide[i]));
                if (now != before[i])
                    QVERIFY2(listed[i], qPrintable(QString("node %1 changed sides unlisted").arg(i)));
            }
        }
    }

    void outOfMemory_data()
    {
        QTest::addColumn<int>("allowed");
        QTest::newRow("node array") << 0;
        QTest::newRow("arc array") << 1;
    }
    void outOfMemory()
    {
        QFETCH(int, allowed);
        g_messages.clear();
        allocation_limit::start(allowed);
        bool thrown = false;
        try {
            Graph<float, float, float> graph(100, 100, recordMessage);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        // Lifted before the checks, which need memory themselves.
        allocation_limit::stop();
        QVERIFY(thrown);
        QCOMPARE(g_messages, std::vector<std::string>{"Not enough memory!"});
    }

    void failedGrowthKeepsGraph()
    {
        // All 16 places for nodes are filled below, so one more node forces the array to grow
        // while allocations are refused.
        Graph<int, int, int> graph(16, 16, recordMessage);
        graph.add_node(16);
        graph.add_tweights(3, 5, 0);
        graph.add_tweights(4, 0, 5);
        graph.add_edge(3, 4, 2, 0);
        g_messages.clear();
        allocation_limit::start(0);
        bool thrown = false;
        try {
            graph.add_node();
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        allocation_limit::stop();
        QVERIFY(thrown);
        QCOMPARE(g_messages, std::vector<std::string>{"Not enough memory!"});
        QCOMPARE(graph.get_node_num(), 16);
        // The old nodes, weights and arc still work: 5 come in and 5 may go out, but the arc from
        // 3 to 4 carries 2.
        QCOMPARE(graph.maxflow(), 2);
    }

    void misuseEndsTheProcess_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("reuse on first run") << "reuse" << "reuse_trees cannot be used in the first call to maxflow()!";
        QTest::newRow("changed list without reuse") << "changed" << "changed_list cannot be used without reuse_trees!";
    }
    void misuseEndsTheProcess()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QProcess child;
        // The misuse ends the whole process, so it runs in a second copy of this program; the link
        // under /proc leads to the running executable.
        child.start(QFileInfo("/proc/self/exe").symLinkTarget(), {"--misuse", kind});
        QVERIFY(child.waitForFinished(30000));
        const QString said = QString::fromLocal8Bit(child.readAllStandardError());
        // A crash would also end the child, so a normal exit is checked before the exit code.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 1, qPrintable(said));
        QCOMPARE(said, message);
    }
};

int main(int argc, char** argv)
{
    // The child branch comes before Qt Test sees the arguments, since --misuse is no option of
    // Qt's.
    if (argc == 3 && std::strcmp(argv[1], "--misuse") == 0)
        return misuse(argv[2]);
    plain_threads::installForSanitizer();
    TestGraph test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_graph.moc"
