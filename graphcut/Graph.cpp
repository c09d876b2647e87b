/*
 * Computes a maximum flow by growing a source tree and a sink tree towards each other over arcs
 * with residual capacity. maxflow() takes active nodes from a queue and grow_from() extends their
 * tree; where the trees meet, augment() pushes flow along the path and makes cut-off nodes
 * orphans, which adopt_orphans() re-attaches or frees before growth goes on. Arc a has its reverse
 * at a ^ 1. A node's parent is the arc leading to its parent node or a marker for root, orphan or
 * free; tr_cap is positive for source capacity, negative for sink capacity.
 */
#include "graphcut/Graph.h"

#include "graphcut/BlockPool.h"
#include "graphcut/ParallelBands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Small allocations ask the same hook as pool blocks, so a test can make them fail too. What comes
// from here is released with std::free, not through the pool.
void* graphMalloc(std::size_t bytes)
{
    return graphcut::blockAllowed(bytes) ? std::malloc(bytes) : nullptr;
}

// Node and arc arrays come from the segmentation's block pool: on a cache line, so no 32-byte node
// record straddles two lines, large ones on huge pages, and a graph of the same size in the next
// call reuses memory that is already faulted in.
void* graphAllocArray(std::size_t bytes)
{
    return graphcut::takeBlock(bytes);
}

// Moves an array to a larger block; the old block stays untouched when that fails.
void* graphGrowArray(void* old, std::size_t oldBytes, std::size_t bytes)
{
    void* p = graphAllocArray(bytes);
    if (p && old) {
        std::memcpy(p, old, oldBytes);
        graphcut::giveBackBlock(old);
    }
    return p;
}

} // namespace

void setGraphAllocationHook(GraphAllocationHook hook)
{
    graphcut::setBlockHook(hook);
}

// ---------------------------------------------------------------------------------------------
// GraphChangedList

GraphChangedList::~GraphChangedList()
{
    clear();
}

// Walks the chunk chain from the start, so a lookup costs one step per full chunk before the
// index. The index is not checked and must be below the count.
int GraphChangedList::operator[](int index) const
{
    const Chunk* c = m_first;
    while (index >= ChunkSize) {
        c = c->next;
        index -= ChunkSize;
    }
    return c->items[index];
}

void GraphChangedList::clear()
{
    while (m_first) {
        Chunk* next = m_first->next;
        std::free(m_first);
        m_first = next;
    }
    m_last = nullptr;
    m_count = 0;
}

// A new chunk is needed when the count is a multiple of ChunkSize, which includes the empty list.
// When the allocation fails the list is left as it was and false is returned.
bool GraphChangedList::append(int node)
{
    const int slot = m_count % ChunkSize;
    if (slot == 0) {
        auto* chunk = static_cast<Chunk*>(graphMalloc(sizeof(Chunk)));
        if (!chunk)
            return false;
        chunk->next = nullptr;
        if (m_last)
            m_last->next = chunk;
        else
            m_first = chunk;
        m_last = chunk;
    }
    m_last->items[slot] = node;
    ++m_count;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Graph: construction, growth, errors

template <typename captype, typename tcaptype, typename flowtype>
Graph<captype, tcaptype, flowtype>::Graph(int nodeEstimate, int edgeEstimate, void (*errorFunction)(const char*))
    : m_errorFunction(errorFunction)
{
    if (nodeEstimate < 16)
        nodeEstimate = 16;
    if (edgeEstimate < 16)
        edgeEstimate = 16;
    // The arc array is requested only once the node array is there. It has twice the edge
    // estimate, since an edge is stored as two arcs.
    m_nodes = static_cast<node*>(graphAllocArray(sizeof(node) * std::size_t(nodeEstimate)));
    if (m_nodes)
        m_arcs = static_cast<arc*>(graphAllocArray(sizeof(arc) * 2 * std::size_t(edgeEstimate)));
    if (!m_nodes || !m_arcs) {
        // A destructor does not run for an object whose constructor throws, so the node block has
        // to be handed back here.
        graphcut::giveBackBlock(m_nodes);
        m_nodes = nullptr;
        failMemory();
    }
    m_nodeCapacity = nodeEstimate;
    m_arcCapacity = 2 * edgeEstimate;
}

template <typename captype, typename tcaptype, typename flowtype>
Graph<captype, tcaptype, flowtype>::~Graph()
{
    releasePool();
    graphcut::giveBackBlock(m_nodes);
    graphcut::giveBackBlock(m_arcs);
    std::free(m_path);
}

// The error function is told first. If it returns, the exception still leaves, so callers may rely
// on not coming back from here.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::failMemory()
{
    if (m_errorFunction)
        m_errorFunction("Not enough memory!");
    throw std::bad_alloc();
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::failMisuse(const char* message)
{
    if (m_errorFunction)
        m_errorFunction(message);
    std::exit(1);
}

// Grows by half, or straight to what is needed if that is more: capacity 16 with 16 nodes and 20
// more gives 36, not 24. The array moves, so node pointers held across this call dangle while node
// ids stay valid. On failure the old array and capacity remain in place.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::growNodes(int needed)
{
    int capacity = m_nodeCapacity + m_nodeCapacity / 2;
    if (capacity < m_nodeCount + needed)
        capacity = m_nodeCount + needed;
    auto* nodes = static_cast<node*>(
        graphGrowArray(m_nodes, sizeof(node) * std::size_t(m_nodeCount), sizeof(node) * std::size_t(capacity)));
    if (!nodes)
        failMemory();
    m_nodes = nodes;
    m_nodeCapacity = capacity;
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::growArcs()
{
    int capacity = m_arcCapacity + m_arcCapacity / 2;
    // Keeps the capacity even so that an arc and its reverse fit together: 162 grows to 243 and is
    // rounded up to 244.
    capacity += capacity & 1;
    auto* arcs = static_cast<arc*>(
        graphGrowArray(m_arcs, sizeof(arc) * std::size_t(m_arcCount), sizeof(arc) * std::size_t(capacity)));
    if (!arcs)
        failMemory();
    m_arcs = arcs;
    m_arcCapacity = capacity;
}

// Called by augment() in the middle of recording a path, so the entries written so far must be
// carried over. The path is full at that moment, which is why the whole old capacity is copied.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::growPath()
{
    const int capacity = m_pathCapacity ? 2 * m_pathCapacity : 1024;
    auto* path = static_cast<node_id*>(graphMalloc(sizeof(node_id) * std::size_t(capacity)));
    if (!path)
        failMemory();
    if (m_path) {
        std::memcpy(path, m_path, sizeof(node_id) * std::size_t(m_pathCapacity));
        std::free(m_path);
    }
    m_path = path;
    m_pathCapacity = capacity;
}

template <typename captype, typename tcaptype, typename flowtype>
typename Graph<captype, tcaptype, flowtype>::nodeptr* Graph<captype, tcaptype, flowtype>::newNodeptr()
{
    if (!m_poolFree) {
        auto* block = static_cast<pool_block*>(graphMalloc(sizeof(pool_block)));
        if (!block)
            failMemory();
        block->next = m_poolBlocks;
        m_poolBlocks = block;
        // Threaded from the last entry to the first, so that the free list hands the entries out
        // in memory order.
        for (int k = pool_block::Size - 1; k >= 0; --k) {
            block->entries[k].next = m_poolFree;
            m_poolFree = &block->entries[k];
        }
    }
    nodeptr* np = m_poolFree;
    m_poolFree = np->next;
    return np;
}

// Frees the blocks behind the orphan list entries, so no orphan may be waiting, or the caller must
// clear the list ends as reset() does. The free list points into the same blocks and is emptied
// with them.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::releasePool()
{
    while (m_poolBlocks) {
        pool_block* next = m_poolBlocks->next;
        std::free(m_poolBlocks);
        m_poolBlocks = next;
    }
    m_poolFree = nullptr;
}

// Reserves consecutive node and arc ranges for a pixel grid and returns where they start. No node
// or arc record is written here. links needs one entry more than there are pixels, because
// links[pixels] is read as the number of links; a grid without pixels reads neither table.
template <typename captype, typename tcaptype, typename flowtype>
typename Graph<captype, tcaptype, flowtype>::grid
Graph<captype, tcaptype, flowtype>::add_grid(int width, int height, const int* node, const int* links)
{
    const int pixels = width > 0 && height > 0 ? width * height : 0;
    int nodes = 0;
    // Searches back for the last pixel that has a node; an entry of -1 yields 0 and the search
    // goes on. For node = {0, -1, 1, -1} it stops at the third entry with 2 nodes. This needs the
    // numbers to ascend with the pixels.
    for (int p = pixels - 1; p >= 0 && nodes == 0; --p)
        nodes = node[p] + 1;  // the last node's number, plus one
    const int arcs = pixels > 0 ? 2 * links[pixels] : 0;
    if (m_nodeCount + nodes > m_nodeCapacity)
        growNodes(nodes);
    // One step adds only half the capacity, so a large grid may need several.
    while (m_arcCount + arcs > m_arcCapacity)
        growArcs();
    const grid g{m_nodeCount, m_arcCount, width, height, node, links};
    m_nodeCount += nodes;
    m_arcCount += arcs;
    return g;
}

// Queues a node for the next maxflow() with reuse_trees, which reads the second queue and
// re-examines the node's terminal capacity. The mark makes its neighbours leave it alone until its
// own turn comes.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::mark_node(node_id i)
{
    set_active(i);
    m_nodes[i].is_marked = 1;
}

// Empties the graph but keeps the node, arc and path arrays for the next use. With the iteration
// count back at 0, the next maxflow() must not ask for tree reuse.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::reset()
{
    m_nodeCount = 0;
    m_arcCount = 0;
    releasePool();
    m_flow = 0;
    m_maxflowIteration = 0;
    m_queueFirst[0] = m_queueFirst[1] = NONE;
    m_queueLast[0] = m_queueLast[1] = NONE;
    m_orphanFirst = m_orphanLast = nullptr;
    m_time = 0;
}

// ---------------------------------------------------------------------------------------------
// Queues and orphans

template <typename captype, typename tcaptype, typename flowtype>
typename Graph<captype, tcaptype, flowtype>::node_id Graph<captype, tcaptype, flowtype>::next_active()
{
    node* nodes = m_nodes;
    for (;;) {
        node_id i = m_queueFirst[0];
        if (i == NONE) {
            // The first queue ran dry: the second one (nodes activated meanwhile) takes its place.
            i = m_queueFirst[1];
            m_queueFirst[0] = i;
            m_queueLast[0] = m_queueLast[1];
            m_queueFirst[1] = m_queueLast[1] = NONE;
            if (i == NONE)
                return NONE;
        }
        // The last node of a queue links to itself, so NONE in next can mean that a node is not
        // queued. A node that lost its parent while waiting is dropped here instead of being
        // searched for and removed earlier.
        node& n = nodes[i];
        if (n.next == i)
            m_queueFirst[0] = m_queueLast[0] = NONE;
        else
            m_queueFirst[0] = n.next;
        n.next = NONE;
        if (n.parent != NO_PARENT)
            return i;
    }
}

// Overwrites the parent arc with the ORPHAN marker, so a caller that still needs that arc has to
// read it beforehand.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::set_orphan_front(node_id i)
{
    m_nodes[i].parent = ORPHAN;
    nodeptr* np = newNodeptr();
    np->ptr = i;
    np->next = m_orphanFirst;
    m_orphanFirst = np;
    if (!m_orphanLast)
        m_orphanLast = np;
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::set_orphan_rear(node_id i)
{
    m_nodes[i].parent = ORPHAN;
    nodeptr* np = newNodeptr();
    np->ptr = i;
    np->next = nullptr;
    if (m_orphanLast)
        m_orphanLast->next = np;
    else
        m_orphanFirst = np;
    m_orphanLast = np;
}

// ---------------------------------------------------------------------------------------------
// Initialisation of a run

// Nodes with a terminal link become roots of their tree and join the second active queue in node
// order. Large graphs are set up in chunks on several threads, each chaining its own roots; the
// chains are then joined in chunk order, which gives the very queue of a single pass.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::maxflow_init()
{
    m_queueFirst[0] = m_queueFirst[1] = NONE;
    m_queueLast[0] = m_queueLast[1] = NONE;
    m_orphanFirst = m_orphanLast = nullptr;
    m_time = 0;

    node* nodes = m_nodes;
    enum { ChunkNodes = 16384, MaxChunks = 256 };
    // A million nodes make 62 chunks of 16,384. Above 256 * 16,384 nodes the chunks get larger
    // instead of more numerous: 5,000,000 nodes make 256 chunks of up to 19,532, so the chain
    // arrays are never overrun.
    const int chunkNodes = std::max<int>(ChunkNodes, (m_nodeCount + MaxChunks - 1) / MaxChunks);
    const int chunks = (m_nodeCount + chunkNodes - 1) / chunkNodes;
    node_id chainFirst[MaxChunks], chainLast[MaxChunks];
    graphcut::inBands(m_nodeCount, chunkNodes, [&](node_id begin, node_id end) {
        node_id first = NONE, last = NONE;
        for (node_id i = begin; i < end; ++i) {
            // A chunk writes only its own nodes and its own chain ends, so the threads need no
            // lock.
            node& n = nodes[i];
            n.next = NONE;
            n.is_marked = 0;
            n.is_in_changed_list = 0;
            n.TS = 0;
            if (n.tr_cap > 0 || n.tr_cap < 0) {
                n.is_sink = n.tr_cap < 0;
                n.parent = TERMINAL;
                n.DIST = 1;
                if (last != NONE)
                    nodes[last].next = i;
                else
                    first = i;
                last = i;
            } else {
                n.parent = NO_PARENT;
            }
        }
        // Closes the chain with the self-link that marks a queue's end. Joining the chains below
        // overwrites it, except in the last chain that has nodes.
        if (last != NONE)
            nodes[last].next = last;
        chainFirst[begin / chunkNodes] = first;
        chainLast[begin / chunkNodes] = last;
    });
    for (int c = 0; c < chunks; ++c) {
        if (chainFirst[c] == NONE)
            continue;
        if (m_queueLast[1] != NONE)
            nodes[m_queueLast[1]].next = chainFirst[c];
        else
            m_queueFirst[1] = chainFirst[c];
        m_queueLast[1] = chainLast[c];
    }
}

// Repairs the trees of the previous run around the marked nodes instead of rebuilding them. Each
// marked node is activated again and its role decided from tr_cap; nodes that lose their parent
// through this become orphans and are settled at the end, once the roots are in place.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::maxflow_reuse_trees_init()
{
    node* nodes = m_nodes;
    const arc* arcs = m_arcs;

    // The marked nodes wait in the second queue (mark_node put them there).
    node_id i = m_queueFirst[1];
    m_queueFirst[0] = m_queueFirst[1] = NONE;
    m_queueLast[0] = m_queueLast[1] = NONE;
    m_orphanFirst = m_orphanLast = nullptr;
    // Makes the stamps of the previous run outdated, so that the adoption below checks origins
    // anew.
    ++m_time;

    while (i != NONE) {
        node& n = nodes[i];
        // The link is read before the node is queued again, because set_active() reuses the same
        // field for the new queue.
        node_id following = n.next;
        if (following == i)
            following = NONE;
        n.next = NONE;
        n.is_marked = 0;
        set_active(i);

        // No terminal capacity is left, so the node cannot be a root. If it was in a tree it has
        // to find a new parent; a free node stays free.
        if (n.tr_cap == 0) {
            if (n.parent != NO_PARENT)
                set_orphan_rear(i);
            i = following;
            continue;
        }

        if (n.tr_cap > 0) {
            // The node was free or in the sink tree and now joins the source tree. Its former
            // children can no longer hang from it, and sink-tree neighbours it can send flow to
            // become active, since a path may now run between them. A node already in the source
            // tree keeps its children and only becomes a root.
            if (n.parent == NO_PARENT || n.is_sink) {
                n.is_sink = 0;
                for (arc_id a = n.first; a != NONE; a = arcs[a].next) {
                    const node_id j = arcs[a].head;
                    node& nj = nodes[j];
                    if (!nj.is_marked) {
                        if (nj.parent == (a ^ 1))
                            set_orphan_rear(j);
                        if (nj.parent != NO_PARENT && nj.is_sink && arcs[a].r_cap > 0)
                            set_active(j);
                    }
                }
                add_to_changed_list(i);
            }
        } else {
            // The mirror case for the sink tree: the border test looks at the reverse arc, because
            // flow would come from the neighbour to this node.
            if (n.parent == NO_PARENT || !n.is_sink) {
                n.is_sink = 1;
                for (arc_id a = n.first; a != NONE; a = arcs[a].next) {
                    const node_id j = arcs[a].head;
                    node& nj = nodes[j];
                    if (!nj.is_marked) {
                        if (nj.parent == (a ^ 1))
                            set_orphan_rear(j);
                        if (nj.parent != NO_PARENT && !nj.is_sink && arcs[a ^ 1].r_cap > 0)
                            set_active(j);
                    }
                }
                add_to_changed_list(i);
            }
        }
        n.parent = TERMINAL;
        n.TS = m_time;
        n.DIST = 1;
        i = following;
    }

    // Front to back, including orphans appended while processing.
    drain_orphans();
}

// ---------------------------------------------------------------------------------------------
// Augmentation and adoption

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::augment(arc_id middle)
{
    node* nodes = m_nodes;
    arc* arcs = m_arcs;

    // Bottleneck along source root -> ... -> middle -> ... -> sink root, recording the path.
    int count = 0;
    // Only ever replaced by something smaller, so a terminal capacity of a wider type fits when it
    // is taken over.
    captype bottleneck = arcs[middle].r_cap;
    node_id i = arcs[middle ^ 1].head;
    for (;;) {
        const arc_id a = nodes[i].parent;
        if (a == TERMINAL)
            break;
        if (count == m_pathCapacity)
            growPath();
        m_path[count++] = i;
        // In the source tree flow runs from parent to child, against the parent arc, so the
        // reverse arc limits it. The sink half below uses the parent arc itself.
        if (bottleneck > arcs[a ^ 1].r_cap)
            bottleneck = arcs[a ^ 1].r_cap;
        i = nodes[i].parentNode;
    }
    const node_id sourceRoot = i;
    const int sourceCount = count;
    if (bottleneck > nodes[i].tr_cap)
        bottleneck = nodes[i].tr_cap;
    i = arcs[middle].head;
    for (;;) {
        const arc_id a = nodes[i].parent;
        if (a == TERMINAL)
            break;
        if (count == m_pathCapacity)
            growPath();
        m_path[count++] = i;
        if (bottleneck > arcs[a].r_cap)
            bottleneck = arcs[a].r_cap;
        i = nodes[i].parentNode;
    }
    const node_id sinkRoot = i;
    if (bottleneck > -nodes[i].tr_cap)
        bottleneck = -nodes[i].tr_cap;

    // Push it; nodes cut off from their parents become orphans, the last one found in front.
    const node_id* path = m_path;
    arcs[middle ^ 1].r_cap += bottleneck;
    arcs[middle].r_cap -= bottleneck;
    for (int k = 0; k < sourceCount; ++k) {
        const node_id v = path[k];
        const arc_id a = nodes[v].parent;
        arcs[a].r_cap += bottleneck;
        arcs[a ^ 1].r_cap -= bottleneck;
        // The bottleneck was copied from one of these capacities, and subtracting it there leaves
        // exactly zero, in floating point too. The zero tests therefore catch at least one
        // saturated link.
        if (!arcs[a ^ 1].r_cap)
            set_orphan_front(v);
    }
    nodes[sourceRoot].tr_cap -= bottleneck;
    if (!nodes[sourceRoot].tr_cap)
        set_orphan_front(sourceRoot);
    for (int k = sourceCount; k < count; ++k) {
        const node_id v = path[k];
        const arc_id a = nodes[v].parent;
        arcs[a ^ 1].r_cap += bottleneck;
        arcs[a].r_cap -= bottleneck;
        if (!arcs[a].r_cap)
            set_orphan_front(v);
    }
    nodes[sinkRoot].tr_cap += bottleneck;
    if (!nodes[sinkRoot].tr_cap)
        set_orphan_front(sinkRoot);

    m_flow += bottleneck;
}

// Processes the orphan list front to back until it is empty, orphans appended meanwhile included.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::drain_orphans()
{
    while (nodeptr* np = m_orphanFirst) {
        m_orphanFirst = np->next;
        if (!m_orphanFirst)
            m_orphanLast = nullptr;
        // The node id is read before the entry is given back, since processing the orphan may take
        // entries for new orphans.
        const node_id i = np->ptr;
        deleteNodeptr(np);
        process_orphan(i);
    }
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::adopt_orphans()
{
    while (nodeptr* first = m_orphanFirst) {
        // Detach the first orphan from the rest; it and the orphans it gives rise to (appended at the
        // rear of this short list) are processed before the rest.
        nodeptr* rest = first->next;
        first->next = nullptr;
        m_orphanLast = first;
        drain_orphans();
        // Puts the set-aside orphans back. Their last entry is not tracked, which is harmless
        // because the next round sets m_orphanLast again before anything is appended.
        m_orphanFirst = rest;
        m_orphanLast = nullptr;
    }
}

// An orphan of the source tree looks for a new parent among its source-tree neighbours that can
// send it flow (sister arc with residual capacity); one of the sink tree among neighbours it can send
// flow to (arc with residual capacity). The nearest neighbour with a valid origin wins.
template <typename captype, typename tcaptype, typename flowtype>
template <bool sinkTree>
void Graph<captype, tcaptype, flowtype>::process_orphan_in(node_id i)
{
    node* nodes = m_nodes;
    const arc* arcs = m_arcs;
    const int now = m_time;
    arc_id bestArc = NONE;
    int bestDist = INFINITE_D;

    for (arc_id a0 = nodes[i].first; a0 != NONE; a0 = arcs[a0].next) {
        if (!arcs[sinkTree ? a0 : a0 ^ 1].r_cap)
            continue;
        node_id j = arcs[a0].head;
        // A neighbour counts only if it is in the same tree; a free node may still carry the side
        // it last belonged to, so its parent is tested as well.
        if (bool(nodes[j].is_sink) != sinkTree || nodes[j].parent == NO_PARENT)
            continue;
        // Distance of j to its origin; an orphan on the way means j has none.
        int d = 0;
        for (;;) {
            node& nj = nodes[j];
            // A node stamped with the current time has already been traced to a root in this
            // round, so its stored distance finishes the walk early.
            if (nj.TS == now) {
                d += nj.DIST;
                break;
            }
            const arc_id a = nj.parent;
            ++d;
            if (a == TERMINAL) {
                nj.TS = now;
                nj.DIST = 1;
                break;
            }
            if (a == ORPHAN) {
                d = INFINITE_D;
                break;
            }
            j = nj.parentNode;
        }
        if (d < INFINITE_D) {
            if (d < bestDist) {
                bestArc = a0;
                bestDist = d;
            }
            // Stores the distances found on the way, so later walks stop sooner. If j hangs
            // directly below a root, d is 2: j gets 2, the root already has 1, and the orphan
            // adopted by j gets 3.
            for (j = arcs[a0].head; nodes[j].TS != now; j = nodes[j].parentNode) {
                nodes[j].TS = now;
                nodes[j].DIST = d--;
            }
        }
    }

    // With no parent found this stores NONE, which the rest of the code has to read as NO_PARENT:
    // the node is now free.
    nodes[i].parent = bestArc;
    if (bestArc != NONE) {
        nodes[i].parentNode = arcs[bestArc].head;
        nodes[i].TS = now;
        nodes[i].DIST = bestDist + 1;
        return;
    }
    // The node leaves its tree. Neighbours in that tree that could reach it are activated, so they
    // may claim it again later, and its own children become orphans in turn.
    add_to_changed_list(i);
    for (arc_id a0 = nodes[i].first; a0 != NONE; a0 = arcs[a0].next) {
        const node_id j = arcs[a0].head;
        const arc_id a = nodes[j].parent;
        if (bool(nodes[j].is_sink) != sinkTree || a == NO_PARENT)
            continue;
        if (arcs[sinkTree ? a0 : a0 ^ 1].r_cap)
            set_active(j);
        // Roots and orphans can hold an outdated parentNode, so it counts only when parent is a
        // real arc, which is never negative.
        if (a >= 0 && nodes[j].parentNode == i)
            set_orphan_rear(j);
    }
}

// Grows the tree of node i over its residual arcs. Returns true with the middle arc (oriented from
// the source tree to the sink tree) when a neighbour of the other tree is reached.
template <typename captype, typename tcaptype, typename flowtype>
template <bool sinkTree>
bool Graph<captype, tcaptype, flowtype>::grow_from(node_id i, arc_id* middle)
{
    node* nodes = m_nodes;
    const arc* arcs = m_arcs;
    // A node never re-parents itself, so its own stamp and distance stay put during the walk.
    const int ts = nodes[i].TS;
    const int dist = nodes[i].DIST;
    for (arc_id a = nodes[i].first; a != NONE; a = arcs[a].next) {
        // The source tree grows along arcs that can carry flow away from i, the sink tree along
        // arcs whose reverse can carry flow towards i.
        if (!arcs[sinkTree ? a ^ 1 : a].r_cap)
            continue;
        const node_id j = arcs[a].head;
        node& nj = nodes[j];
        if (nj.parent == NO_PARENT) {
            nj.is_sink = sinkTree;
            // The parent arc points from child to parent, hence the reverse of the arc just
            // followed.
            nj.parent = a ^ 1;
            nj.parentNode = i;
            nj.TS = ts;
            nj.DIST = dist + 1;
            set_active(j);
            add_to_changed_list(j);
        } else if (bool(nj.is_sink) != sinkTree) {
            *middle = sinkTree ? a ^ 1 : a;
            return true;
        } else if (nj.TS <= ts && nj.DIST > dist) {
            // The neighbour is in the same tree but no nearer to its root, so it moves below i,
            // which keeps paths short. A neighbour stamped later than i is left alone, as its
            // distance is more recent.
            nj.parent = a ^ 1;
            nj.parentNode = i;
            nj.TS = ts;
            nj.DIST = dist + 1;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The flow

template <typename captype, typename tcaptype, typename flowtype>
flowtype Graph<captype, tcaptype, flowtype>::maxflow(bool reuse_trees, GraphChangedList* changed_list)
{
    m_changedList = changed_list;
    if (m_maxflowIteration == 0 && reuse_trees)
        failMisuse("reuse_trees cannot be used in the first call to maxflow()!");
    if (changed_list && !reuse_trees)
        failMisuse("changed_list cannot be used without reuse_trees!");

    if (reuse_trees)
        maxflow_reuse_trees_init();
    else
        maxflow_init();

    node_id current = NONE;
    for (;;) {
        node* nodes = m_nodes;
        node_id i = current;
        if (i != NONE) {
            // Takes back the self-link set after the last augmentation. The node is tried again
            // because it may have more paths, unless adoption has set it free.
            nodes[i].next = NONE;
            if (nodes[i].parent == NO_PARENT)
                i = NONE;
        }
        if (i == NONE) {
            i = next_active();
            if (i == NONE)
                break;
        }

        arc_id middle = NONE;
        const bool found = nodes[i].is_sink ? grow_from<true>(i, &middle) : grow_from<false>(i, &middle);

        // Has to come before adoption: a stamp equal to m_time is taken as proof of a root, and
        // the coming augmentation can invalidate what earlier stamps vouched for.
        ++m_time;

        if (found) {
            m_nodes[i].next = i;  // stays active, so nothing queues it during the augmentation
            current = i;
            augment(middle);
            adopt_orphans();
        } else {
            current = NONE;
        }
    }

    // The orphan list is empty by now, so its entries can go. Runs that reuse trees keep them for
    // the next call and release them only at every 64th iteration count.
    if (!reuse_trees || (m_maxflowIteration % 64) == 0)
        releasePool();
    ++m_maxflowIteration;
    return m_flow;
}

// The template bodies are in this file, so other translation units can link only against these
// four type combinations. Another one needs its own line here.
template class Graph<int, int, int>;
template class Graph<short, int, int>;
template class Graph<float, float, float>;
template class Graph<double, double, double>;
