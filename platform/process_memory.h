#pragma once

#include <cstdint>

// The most memory the process has held resident since it started, in bytes
// (0 where the system does not say).
std::uint64_t peakResidentBytes();

// Page faults the process has taken since it started, on every thread,
// those served from memory and those that read the disk (0 where the system
// does not say).
std::uint64_t pageFaultCount();

// Lets the heap keep the blocks a frame frees for the next frame. Call once,
// before the renderer loads; false where the allocator cannot be told.
bool keepFrameMemoryInHeap();
