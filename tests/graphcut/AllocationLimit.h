#pragma once
// Makes the graph's allocations fail from a chosen one on, to walk the out-of-memory paths.

#include "graphcut/Graph.h"

#include <cstddef>

namespace allocation_limit {

inline int g_allowed = -1;  // allocations still allowed; -1: no limit
inline int g_made = 0;      // allocations asked for since the last start()

inline bool hook(std::size_t)
{
    ++g_made;
    if (g_allowed == 0)
        return false;
    if (g_allowed > 0)
        --g_allowed;
    return true;
}

// Lets `allowed` allocations through and fails the next ones (-1: none fail, only counted).
inline void start(int allowed)
{
    g_allowed = allowed;
    g_made = 0;
    setGraphAllocationHook(hook);
}

inline void stop()
{
    setGraphAllocationHook(nullptr);
}

} // namespace allocation_limit
