/*
 * Replaces the global operator new and new[], plain and nothrow, so that each call adds one to a
 * single atomic counter before taking its block from malloc, and the matching deletes hand blocks
 * straight to free. allocationCount reads the counter, so a caller subtracts two readings to get
 * the allocations made between them.
 */
#include "bench/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed ordering is enough because only the total is read, never used to order other memory.
std::atomic<uint64_t> allocations{0};

void* countedAllocate(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request still asks malloc for one byte, so a successful new of size 0 gives a
    // distinct block.
    return std::malloc(size ? size : 1);
}

void* countedAllocateOrThrow(std::size_t size)
{
    if (void* block = countedAllocate(size))
        return block;
    throw std::bad_alloc();
}

} // namespace

uint64_t allocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    return countedAllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return countedAllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
