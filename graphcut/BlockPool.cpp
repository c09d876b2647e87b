#include "graphcut/BlockPool.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define GRAPHCUT_POOL_KEEPS 0  // the address sanitizer sees every block come and go
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRAPHCUT_POOL_KEEPS 0
#endif
#endif
#if !defined(GRAPHCUT_POOL_KEEPS) && defined(__linux__)
#define GRAPHCUT_POOL_KEEPS 1
#endif
#ifndef GRAPHCUT_POOL_KEEPS
#define GRAPHCUT_POOL_KEEPS 0
#endif

namespace graphcut {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

BlockHook g_hook = nullptr;

void* smallBlock(std::size_t bytes)
{
    void* p = nullptr;
    return posix_memalign(&p, 64, bytes ? bytes : 1) == 0 ? p : nullptr;
}

#if GRAPHCUT_POOL_KEEPS

// Requests from 1 MB up are mapped on their own, in whole 2 MB pages.
constexpr std::size_t kLargeFrom = std::size_t(1) << 20;
// At most this much stays mapped and unused between calls (a 1024 x 1024 box needs about 90 MB).
constexpr std::size_t kKeepAtMost = std::size_t(160) << 20;
// A kept block serves a request only if it is not much larger, so one big block is not spent on
// a small request that a fresh mapping serves as well.
constexpr std::size_t kSlack = std::size_t(4) << 20;

struct Large
{
    void* base = nullptr;
    std::size_t size = 0;
    bool inUse = false;
    unsigned long lastUse = 0;
};
constexpr int kSlots = 32;
Large g_large[kSlots];
unsigned long g_clock = 0;

void* mapAligned(std::size_t size)
{
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + size + kHugePage;
    if (end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
    // Huge pages cut the cost of faulting the block in and the TLB misses while the flow walks it.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void unmapSlot(Large& slot)
{
    munmap(slot.base, slot.size);
    slot = Large();
}

// Unmaps the longest-unused free blocks until at most `budget` bytes stay kept.
void trimKept(std::size_t budget)
{
    for (;;) {
        std::size_t kept = 0;
        Large* oldest = nullptr;
        for (Large& slot : g_large)
            if (slot.base && !slot.inUse) {
                kept += slot.size;
                if (!oldest || slot.lastUse < oldest->lastUse)
                    oldest = &slot;
            }
        if (kept <= budget || !oldest)
            return;
        unmapSlot(*oldest);
    }
}

#endif

} // namespace

void setBlockHook(BlockHook hook)
{
    g_hook = hook;
}

bool blockAllowed(std::size_t bytes)
{
    return !g_hook || g_hook(bytes);
}

void* takeBlock(std::size_t bytes)
{
    if (!blockAllowed(bytes))
        return nullptr;
#if GRAPHCUT_POOL_KEEPS
    if (bytes < kLargeFrom)
        return smallBlock(bytes);
    const std::size_t size = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    Large* best = nullptr;
    for (Large& slot : g_large)
        if (slot.base && !slot.inUse && slot.size >= size && slot.size <= 2 * size + kSlack
            && (!best || slot.size < best->size || (slot.size == best->size && slot.lastUse > best->lastUse)))
            best = &slot;  // the smallest that fits; of equal ones the last handed back, warmest in cache
    if (!best) {
        Large* empty = nullptr;
        for (Large& slot : g_large)
            if (!slot.base) {
                empty = &slot;
                break;
            }
        if (!empty) {
            trimKept(0);  // every slot taken: drop what is kept to make room
            for (Large& slot : g_large)
                if (!slot.base) {
                    empty = &slot;
                    break;
                }
            if (!empty)
                return nullptr;
        }
        void* base = mapAligned(size);
        if (!base)
            return nullptr;
        empty->base = base;
        empty->size = size;
        best = empty;
    }
    best->inUse = true;
    best->lastUse = ++g_clock;
    return best->base;
#else
    return smallBlock(bytes);
#endif
}

void giveBackBlock(void* block)
{
    if (!block)
        return;
#if GRAPHCUT_POOL_KEEPS
    for (Large& slot : g_large)
        if (slot.base == block) {
            slot.inUse = false;
            slot.lastUse = ++g_clock;
            trimKept(kKeepAtMost);
            return;
        }
#endif
    std::free(block);
}

void releaseKeptBlocks()
{
#if GRAPHCUT_POOL_KEEPS
    trimKept(0);
#endif
}

std::size_t keptBlockBytes()
{
    std::size_t kept = 0;
#if GRAPHCUT_POOL_KEEPS
    for (const Large& slot : g_large)
        if (slot.base && !slot.inUse)
            kept += slot.size;
#endif
    return kept;
}

bool blockPoolKeeps()
{
    return GRAPHCUT_POOL_KEEPS != 0;
}

bool PooledBlock::take(std::size_t bytes)
{
    reset();
    m_block = takeBlock(bytes);
    return m_block != nullptr;
}

void PooledBlock::reset()
{
    giveBackBlock(m_block);
    m_block = nullptr;
}

} // namespace graphcut
