#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "device_test_support.h"

// Counts C++ allocations of the whole test program while a frame runs. The
// driver's own C allocations are not counted: the frame path of the device is
// what must not allocate.
namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// Every other form allocates with malloc too: a form left to the sanitizer's
// allocator would be freed by the delete below (the driver's compiler uses
// the nothrow and array forms), which it reports as a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }

// GCC takes the replaced pair for a mismatch when it inlines them into each other.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace {

class FrameAllocationTest : public HeadlessDeviceTest {};

TEST_F(FrameAllocationTest, FramesAllocateNothing)
{
    Owned<OpenGLDeviceC> device = openWindowed(64, 48);
    setLayout(*device, 64, 48);
    OpenGLViewportC& viewport = device->viewport();
    auto frame = [&] {
        device->activate();
        device->beginFrame();
        device->clear(CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL | CLEAR_EXTRA, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0);
        device->saveState();
        viewport.setOrtho({{8, 8}, {40, 40}}, 0, 1, 1, 0, -1, 1);
        viewport.setPerspective({{0, 0}, {64, 48}}, 60.0f, 1.0f, 1.0f, 100.0f);
        (void)viewport.layoutToClient({1, 2});
        device->restoreState();
        device->endFrame();
        device->flush();
        device->setSize(0, 0, 64, 48);
    };
    frame(); // the driver may prepare its state on first use
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 10; ++i)
        frame();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

} // namespace
