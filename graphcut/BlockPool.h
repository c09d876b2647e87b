#pragma once
// Large working blocks of the segmentation, kept mapped between calls. Every call still sets its
// state up afresh and hands its blocks back at its end, but a handed-back block stays with the
// process, so the next call reuses pages that are already faulted in (and huge where the kernel
// allows) instead of having the kernel zero tens of megabytes again.
//
// Small requests go to malloc. Blocks are 64-byte aligned; large ones start on a 2 MB boundary.
// Not thread-safe: taken and handed back by the segmentation's calling thread only.

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstddef>
#include <new>

namespace graphcut {

// Called before every block is taken (and before the graph's own small allocations); returning
// false makes that allocation fail. Tests use it to walk the out-of-memory paths; nullptr (the
// default) allows everything.
using BlockHook = bool (*)(std::size_t bytes);
void setBlockHook(BlockHook hook);
bool blockAllowed(std::size_t bytes);

// nullptr when the memory cannot be had. Contents are unspecified (a reused block keeps old data).
void* takeBlock(std::size_t bytes);
// Hands a block of takeBlock back (nullptr is ignored). Large blocks are kept for reuse, up to a
// bound on the memory kept; beyond it they go back to the system.
void giveBackBlock(void* block);
// Returns every kept block that is not in use to the system.
void releaseKeptBlocks();
// Bytes of large blocks currently kept and not in use.
std::size_t keptBlockBytes();
// False in builds that hand every block straight back (under the address sanitizer, so that it
// sees each block come and go).
bool blockPoolKeeps();

// The block pool's owner of one block, for state that lives between the steps of a call.
class PooledBlock
{
public:
    PooledBlock() = default;
    ~PooledBlock() { reset(); }
    PooledBlock(const PooledBlock&) = delete;
    PooledBlock& operator=(const PooledBlock&) = delete;

    // Takes a block of at least `bytes` (the one held is handed back first); false when none.
    bool take(std::size_t bytes);
    void reset();
    void* get() const { return m_block; }
    void swap(PooledBlock& other)
    {
        void* mine = m_block;
        m_block = other.m_block;
        other.m_block = mine;
    }

private:
    void* m_block = nullptr;
};

// An image whose pixels come from the block pool, so that they stay faulted in between calls.
struct PooledImage
{
    PooledBlock block;
    cv::Mat mat;  // a header over the block, or empty

    // Throws std::bad_alloc when no block can be had. Pixels are not cleared.
    void create(int rows, int cols, int type)
    {
        const std::size_t step = std::size_t(cols) * CV_ELEM_SIZE(type);
        mat.release();
        if (!block.take(std::max<std::size_t>(1, step * std::size_t(rows))))
            throw std::bad_alloc();
        mat = cv::Mat(rows, cols, type, block.get(), step);
    }
    void release()
    {
        mat.release();
        block.reset();
    }
    void swap(PooledImage& other)
    {
        std::swap(mat, other.mat);
        block.swap(other.block);
    }
};

} // namespace graphcut
