#include "platform/picture_memory.h"

#include <sys/mman.h>

#include <new>

namespace {

// Below this the heap is as quick, and a huge page would be mostly unused.
constexpr size_t HUGE_PAGE = size_t{2} << 20;

struct UnmapS {
    size_t length;
    void operator()(uint8_t* block) const { munmap(block, length); }
};

// Mapped with room to spare, then trimmed to a huge-page boundary at both
// ends: only aligned ranges can be backed by huge pages.
uint8_t* mapAligned(size_t length)
{
    const size_t spare = length + HUGE_PAGE;
    void* mapped = mmap(nullptr, spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<uint8_t*>(mapped);
    const auto address = reinterpret_cast<uintptr_t>(start);
    const size_t head = (HUGE_PAGE - address % HUGE_PAGE) % HUGE_PAGE;
    if (head > 0)
        munmap(start, head);
    const size_t tail = spare - head - length;
    if (tail > 0)
        munmap(start + head + length, tail);
    return start + head;
}

} // namespace

std::shared_ptr<uint8_t[]> allocatePictureMemory(size_t size)
{
    if (size == 0)
        return nullptr;
    if (size >= HUGE_PAGE) {
        const size_t length = (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        if (uint8_t* block = mapAligned(length)) {
#ifdef MADV_HUGEPAGE
            madvise(block, length, MADV_HUGEPAGE); // advice only: plain pages if refused
#endif
            return std::shared_ptr<uint8_t[]>(block, UnmapS{length});
        }
    }
    uint8_t* block = new (std::nothrow) uint8_t[size];
    if (!block)
        return nullptr;
    return std::shared_ptr<uint8_t[]>(block);
}
