#pragma once
// Directed graph with a source and a sink that computes a maximum flow and its minimum cut by
// augmenting paths found with two search trees (one hanging on each terminal). The trees survive
// from one augmentation to the next and are repaired by adopting orphans instead of being rebuilt.
//
// Nodes and arcs are records in two flat arrays addressed by index, so growing an array keeps every
// reference valid. Arcs come in pairs: arc a and its reverse ("sister") a ^ 1 lie next to each other,
// which spares a sister field in every arc record.
//
// A run's set-up of a large graph is spread over OpenCV's worker threads; the flow itself runs on
// the calling thread.

#include <cstddef>

// Called before every allocation the graph makes (and every block the segmentation takes from its
// block pool); returning false makes that allocation fail. Tests use it to exercise the
// out-of-memory path; nullptr (the default) allows everything.
using GraphAllocationHook = bool (*)(std::size_t bytes);
void setGraphAllocationHook(GraphAllocationHook hook);

// Growable list of node numbers, filled in chunks. A caller lends it to Graph::maxflow, which appends
// every node whose tree membership changed during that run (each node at most once per run).
class GraphChangedList
{
public:
    GraphChangedList() = default;
    ~GraphChangedList();
    GraphChangedList(const GraphChangedList&) = delete;
    GraphChangedList& operator=(const GraphChangedList&) = delete;

    int size() const { return m_count; }
    int operator[](int index) const;
    void clear();
    // Returns false when no memory could be had for a new chunk.
    bool append(int node);

private:
    enum { ChunkSize = 1024 };
    struct Chunk
    {
        Chunk* next;
        int items[ChunkSize];
    };
    Chunk* m_first = nullptr;
    Chunk* m_last = nullptr;
    int m_count = 0;
};

template <typename captype, typename tcaptype, typename flowtype>
class Graph
{
public:
    enum termtype { SOURCE = 0, SINK = 1 };
    typedef int node_id;
    typedef int arc_id;

    // Estimates below 16 are raised to 16. Running out of memory calls errorFunction (if any) with
    // "Not enough memory!" and throws std::bad_alloc, leaving the decision to the caller.
    Graph(int nodeEstimate, int edgeEstimate, void (*errorFunction)(const char*) = nullptr);
    ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    node_id add_node(int num = 1);
    void add_edge(node_id i, node_id j, captype cap, captype rev_cap);
    void add_tweights(node_id i, tcaptype cap_source, tcaptype cap_sink);

    flowtype maxflow(bool reuse_trees = false, GraphChangedList* changed_list = nullptr);
    termtype what_segment(node_id i, termtype default_segm = SOURCE) const
    {
        const node& n = m_nodes[i];
        if (n.parent != NO_PARENT)
            return n.is_sink ? SINK : SOURCE;
        return default_segm;
    }

    // Grids, laid down in parallel. A grid is width x height pixels in raster order, of which some
    // may be left out; the others become nodes, numbered in raster order, and every two of them that
    // are 4-neighbours are joined by a link (a pair of sister arcs). The caller numbers the grid:
    //   node[p]: the node of pixel p counted from the grid's first node, or -1 for a pixel left out;
    //   links[p]: the links of all pixels before p, for p = 0 .. width * height, where a pixel's own
    //   links go to the pixel above and then to the pixel on its left, when those are nodes.
    // add_grid reserves the nodes and arcs. set_grid_node then lays the node of pixel (i, j) down
    // with its terminal capacities and its links up and left (capacity the same both ways). Once every
    // node of the grid is laid down, the records are exactly those that add_node(nodes) followed,
    // node by node in raster order, by add_tweights(node, source, sink), add_edge(node above, node,
    // up, up) and add_edge(node on the left, node, left, left) leave, arc lists and storage order
    // included, except for the flow total: each call returns the amount add_tweights would have added
    // to it, for the caller to sum and hand to add_flow. Every record is written by exactly one node's
    // call, so nodes may be laid down in any order and from several threads at once; no other call may
    // touch the graph before the whole grid is laid down.
    struct grid
    {
        node_id first;
        arc_id firstArc;
        int width, height;
        const int* node;
        const int* links;
    };
    grid add_grid(int width, int height, const int* node, const int* links);
    tcaptype set_grid_node(const grid& g, int i, int j, tcaptype source, tcaptype sink, captype up, captype left);
    void add_flow(flowtype flow) { m_flow += flow; }

    int get_node_num() const { return m_nodeCount; }
    int get_arc_num() const { return m_arcCount; }
    // Arcs in storage order: -1 ends the walk.
    arc_id get_first_arc() const { return m_arcCount > 0 ? 0 : -1; }
    arc_id get_next_arc(arc_id a) const { return a + 1 < m_arcCount ? a + 1 : -1; }
    void get_arc_ends(arc_id a, node_id& i, node_id& j) const
    {
        i = m_arcs[a ^ 1].head;
        j = m_arcs[a].head;
    }
    tcaptype get_trcap(node_id i) const { return m_nodes[i].tr_cap; }
    void set_trcap(node_id i, tcaptype trcap) { m_nodes[i].tr_cap = trcap; }
    captype get_rcap(arc_id a) const { return m_arcs[a].r_cap; }
    void set_rcap(arc_id a, captype rcap) { m_arcs[a].r_cap = rcap; }

    // Marks a node whose capacities the caller changed, for the next run with reuse_trees.
    void mark_node(node_id i);
    void remove_from_changed_list(node_id i) { m_nodes[i].is_in_changed_list = 0; }
    // Back to no nodes, no arcs, no pool, flow 0 and no runs; the arrays keep their capacity.
    void reset();

private:
    enum : int { NONE = -1, NO_PARENT = -1, TERMINAL = -2, ORPHAN = -3 };
    enum : int { INFINITE_D = 0x7fffffff };

    // Fields that every walk up a tree reads come first, so one cache line serves a step.
    struct node
    {
        arc_id parent;        // arc to the parent, or NO_PARENT / TERMINAL / ORPHAN
        node_id parentNode;   // head of the parent arc (valid while parent is an arc)
        tcaptype tr_cap;      // > 0: residual source link; < 0: minus the residual sink link
        int TS;               // time at which DIST was last known to be right
        int DIST;             // distance to the terminal in arcs
        arc_id first;         // newest arc leaving the node, NONE without arcs
        node_id next;         // next in the active queue; itself when last; NONE when not queued
        unsigned char is_sink : 1;
        unsigned char is_marked : 1;
        unsigned char is_in_changed_list : 1;
    };

    struct arc
    {
        node_id head;
        arc_id next;  // next arc leaving the same tail node
        captype r_cap;
    };

    struct nodeptr
    {
        node_id ptr;
        nodeptr* next;
    };
    struct pool_block
    {
        enum { Size = 128 };
        pool_block* next;
        nodeptr entries[Size];
    };

    // A new node: in no tree and no queue, with the given arc list and terminal capacity.
    static void init_node(node& n, arc_id first, tcaptype tr_cap)
    {
        n.first = first;
        n.parent = NO_PARENT;
        n.parentNode = NONE;
        n.next = NONE;
        n.TS = 0;
        n.DIST = 0;
        n.is_sink = 0;
        n.is_marked = 0;
        n.is_in_changed_list = 0;
        n.tr_cap = tr_cap;
    }
    void growNodes(int needed);
    void growPath();
    void growArcs();
    [[noreturn]] void failMemory();
    [[noreturn]] void failMisuse(const char* message);

    nodeptr* newNodeptr();
    void deleteNodeptr(nodeptr* np)
    {
        np->next = m_poolFree;
        m_poolFree = np;
    }
    void releasePool();

    void set_active(node_id i)
    {
        node& n = m_nodes[i];
        if (n.next == NONE) {
            if (m_queueLast[1] != NONE)
                m_nodes[m_queueLast[1]].next = i;
            else
                m_queueFirst[1] = i;
            m_queueLast[1] = i;
            n.next = i;
        }
    }
    node_id next_active();
    void set_orphan_front(node_id i);
    void set_orphan_rear(node_id i);
    void add_to_changed_list(node_id i)
    {
        if (m_changedList && !m_nodes[i].is_in_changed_list) {
            if (!m_changedList->append(i))
                failMemory();
            m_nodes[i].is_in_changed_list = 1;
        }
    }

    void maxflow_init();
    void maxflow_reuse_trees_init();
    void augment(arc_id middle);
    void adopt_orphans();
    void drain_orphans();
    void process_orphan(node_id i)
    {
        if (m_nodes[i].is_sink)
            process_orphan_in<true>(i);
        else
            process_orphan_in<false>(i);
    }
    template <bool sinkTree>
    void process_orphan_in(node_id i);
    template <bool sinkTree>
    bool grow_from(node_id i, arc_id* middle);

    node* m_nodes = nullptr;
    int m_nodeCount = 0;
    int m_nodeCapacity = 0;
    arc* m_arcs = nullptr;
    int m_arcCount = 0;
    int m_arcCapacity = 0;

    pool_block* m_poolBlocks = nullptr;
    nodeptr* m_poolFree = nullptr;

    // Path of the current augmentation: the nodes whose parent arcs lie on it, source side then sink
    // side, so the push walks a flat list instead of chasing parents again.
    node_id* m_path = nullptr;
    int m_pathCapacity = 0;

    void (*m_errorFunction)(const char*) = nullptr;
    flowtype m_flow = 0;
    int m_maxflowIteration = 0;
    GraphChangedList* m_changedList = nullptr;

    node_id m_queueFirst[2] = {NONE, NONE};
    node_id m_queueLast[2] = {NONE, NONE};
    nodeptr* m_orphanFirst = nullptr;
    nodeptr* m_orphanLast = nullptr;
    int m_time = 0;
};

template <typename captype, typename tcaptype, typename flowtype>
inline typename Graph<captype, tcaptype, flowtype>::node_id
Graph<captype, tcaptype, flowtype>::add_node(int num)
{
    if (m_nodeCount + num > m_nodeCapacity)
        growNodes(num);
    const node_id first = m_nodeCount;
    for (int k = 0; k < num; ++k)
        init_node(m_nodes[first + k], NONE, 0);
    m_nodeCount += num;
    return first;
}

template <typename captype, typename tcaptype, typename flowtype>
inline void Graph<captype, tcaptype, flowtype>::add_edge(node_id i, node_id j, captype cap, captype rev_cap)
{
    if (m_arcCount + 2 > m_arcCapacity)
        growArcs();
    const arc_id a = m_arcCount;
    const arc_id aRev = a + 1;
    m_arcCount += 2;
    arc* arcs = m_arcs;
    node* nodes = m_nodes;
    arcs[a].head = j;
    arcs[a].next = nodes[i].first;
    arcs[a].r_cap = cap;
    nodes[i].first = a;
    arcs[aRev].head = i;
    arcs[aRev].next = nodes[j].first;
    arcs[aRev].r_cap = rev_cap;
    nodes[j].first = aRev;
}

template <typename captype, typename tcaptype, typename flowtype>
inline void Graph<captype, tcaptype, flowtype>::add_tweights(node_id i, tcaptype cap_source, tcaptype cap_sink)
{
    node& n = m_nodes[i];
    const tcaptype delta = n.tr_cap;
    if (delta > 0)
        cap_source += delta;
    else
        cap_sink -= delta;
    m_flow += (cap_source < cap_sink) ? cap_source : cap_sink;
    n.tr_cap = cap_source - cap_sink;
}

template <typename captype, typename tcaptype, typename flowtype>
inline tcaptype Graph<captype, tcaptype, flowtype>::set_grid_node(const grid& g, int i, int j, tcaptype source,
                                                                  tcaptype sink, captype up, captype left)
{
    const int w = g.width;
    const int p = i * w + j;
    const int* node = g.node;
    const int* links = g.links;
    // Pixel q's link up is the first of its own links, its link to the left the last.
    auto hasUp = [&](int q) { return q >= w && node[q] >= 0 && node[q - w] >= 0; };
    auto hasLeft = [&](int q) { return q % w != 0 && node[q] >= 0 && node[q - 1] >= 0; };
    auto upArc = [&](int q) { return g.firstArc + 2 * links[q]; };           // above -> q; sister +1
    auto leftArc = [&](int q) { return g.firstArc + 2 * (links[q + 1] - 1); };  // left -> q; sister +1
    // A node's arcs, oldest first: to the node above, to the left, to the right, below. Each list
    // runs newest first, so an arc's next is the one made before it.
    auto lastBeforeRight = [&](int q) {  // newest arc of q before its arc to the right
        return hasLeft(q) ? leftArc(q) + 1 : hasUp(q) ? upArc(q) + 1 : NONE;
    };
    auto lastBeforeDown = [&](int q) {  // newest arc of q before its arc down
        return (q + 1) % w != 0 && hasLeft(q + 1) ? leftArc(q + 1) : lastBeforeRight(q);
    };

    const node_id x = g.first + node[p];
    init_node(m_nodes[x], i < g.height - 1 && hasUp(p + w) ? upArc(p + w) : lastBeforeDown(p), source - sink);
    if (hasUp(p)) {
        arc& down = m_arcs[upArc(p)];
        down.head = x;
        down.next = lastBeforeDown(p - w);
        down.r_cap = up;
        arc& toUp = m_arcs[upArc(p) + 1];
        toUp.head = g.first + node[p - w];
        toUp.next = NONE;
        toUp.r_cap = up;
    }
    if (hasLeft(p)) {
        arc& right = m_arcs[leftArc(p)];
        right.head = x;
        right.next = lastBeforeRight(p - 1);
        right.r_cap = left;
        arc& toLeft = m_arcs[leftArc(p) + 1];
        toLeft.head = g.first + node[p - 1];
        toLeft.next = hasUp(p) ? upArc(p) + 1 : NONE;
        toLeft.r_cap = left;
    }
    return source < sink ? source : sink;
}

extern template class Graph<int, int, int>;
extern template class Graph<short, int, int>;
extern template class Graph<float, float, float>;
extern template class Graph<double, double, double>;
