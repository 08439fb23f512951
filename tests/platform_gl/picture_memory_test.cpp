#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/picture_memory.h"

// Blocks below, at and across the huge-page size: every byte can be written
// and read back, the block is freed through its own deleter (the sanitizer
// run sees a wrong unmap length or a heap block given to munmap), and copies
// of the pointer share it.
TEST(PictureMemory, EveryByteOfEverySizeIsUsable)
{
    constexpr size_t MIB = size_t{1} << 20;
    for (size_t size : {size_t{2}, size_t{4096}, 2 * MIB - 1, 2 * MIB, 3 * MIB + 1, 8 * MIB}) {
        std::shared_ptr<uint8_t[]> block = allocatePictureMemory(size);
        ASSERT_TRUE(block) << size;
        std::memset(block.get(), 0xA5, size);
        block[size - 1] = 0x5A;
        std::shared_ptr<uint8_t[]> shared = block;
        block.reset();
        EXPECT_EQ(shared[0], 0xA5) << size;
        EXPECT_EQ(shared[size - 1], 0x5A) << size;
    }
}

TEST(PictureMemory, NothingForAnEmptyBlock)
{
    EXPECT_FALSE(allocatePictureMemory(0));
}
