#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/process_memory.h"
#include "platform/renderer_threads.h"

namespace {

// A frame of the renderer at its limit: several blocks of megabytes, freed
// together at the end of the draw. With glibc's defaults the freed top of
// the heap outgrows the trim threshold and goes back to the system, so
// every round faults its pages in again.
void frameOfLargeBlocks()
{
    constexpr std::size_t BLOCK = 6u << 20;
    void* blocks[3] = {};
    for (void*& block : blocks) {
        block = std::malloc(BLOCK);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, BLOCK);
    }
    for (void* block : blocks)
        std::free(block);
}

TEST(FrameMemory, LargeBlocksFreedByOneFrameServeTheNextWithoutPageFaults)
{
    if (ZX_SANITIZED_ALLOCATOR)
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    ASSERT_TRUE(keepFrameMemoryInHeap());
    frameOfLargeBlocks();
    frameOfLargeBlocks();
    const std::uint64_t before = pageFaultCount();
    frameOfLargeBlocks();
    // 18 MiB faulted in afresh would be some 4600 faults.
    EXPECT_LT(pageFaultCount() - before, 100u);
}

TEST(RendererThreads, OneMoreThanTheCoresUpToTheRenderersCeiling)
{
    struct Case {
        int cores;
        int threads;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 3}, Case{4, 5}, Case{15, 16}, Case{64, 16}})
        EXPECT_EQ(rendererThreadsFor(c.cores), c.threads) << c.cores << " cores";
}

TEST(RendererThreads, TheUsersOwnSettingStands)
{
    const char* saved = std::getenv("LP_NUM_THREADS");
    const std::string previous = saved ? saved : "";
    setenv("LP_NUM_THREADS", "7", 1);
    EXPECT_EQ(chooseRendererThreads(), 7);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
    if (saved)
        setenv("LP_NUM_THREADS", previous.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}

} // namespace
