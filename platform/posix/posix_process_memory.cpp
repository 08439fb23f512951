#include "platform/process_memory.h"

#include <malloc.h>
#include <sys/resource.h>

namespace {

// The largest block glibc will take from the heap rather than map on its own
// (its ceiling for the threshold on 64-bit systems).
constexpr int HEAP_BLOCK_LIMIT = 32 * 1024 * 1024;
// The heap is never given back: its high-water mark is what the frames need.
constexpr int NEVER_TRIM = 0x7fffffff;

} // namespace

std::uint64_t peakResidentBytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0)
        return 0;
    // Linux counts kibibytes.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024u;
}

std::uint64_t pageFaultCount()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_minflt < 0 || usage.ru_majflt < 0)
        return 0;
    return static_cast<std::uint64_t>(usage.ru_minflt) + static_cast<std::uint64_t>(usage.ru_majflt);
}

bool keepFrameMemoryInHeap()
{
    // The software renderer allocates buffers for every draw in proportion
    // to its corners (megabytes for a mesh of 100 000 triangles) and frees
    // them when the draw is done. By default glibc maps such blocks from the
    // system one by one and unmaps them on free, and gives the top of the
    // heap back once it is large: every frame then faults the same pages in
    // afresh, which in a virtual machine costs more than drawing them.
    // Served from a heap that keeps its pages, the frames after the first
    // take no fault; the price is that the process keeps its peak size.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, HEAP_BLOCK_LIMIT) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, NEVER_TRIM) == 1;
    return mapped && trimmed;
}
