/*
 * Checks the bytes the chunk writer produces and the statuses it returns. beginChunk writes a
 * header of identifier, version and size, and the size, counting the header, is filled in when the
 * chunk ends. Values are written little-endian, and strings carry a 16-bit length prefix. Errors
 * stay in status() until the next open, and close ends any chunks still open. The file writer must
 * produce the memory writer's exact bytes and must report failed writes.
 */
#include "chunk/chunk_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "chunk/chunk_test_support.h"
#include "plugin/class_id.h"

namespace {

TEST(ChunkWriter, WritesHeadersWithPatchedSizesAndLittleEndianValues)
{
    MemoryChunkWriterC writer;
    ASSERT_EQ(writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    writer.beginChunk(0x2000, 0x10000);
    writer.beginChunk(0x1000, 1);
    writer.writeString("ab");
    writer.writeI32(-2);
    writer.writeF32(1.0f);
    writer.writeClassId(ClassIdC(0, 10000));
    // Two chunks are open at this point.
    EXPECT_EQ(writer.depth(), 2);
    writer.endChunk();
    writer.beginChunk(0x1001, 2);
    writer.endChunk();
    writer.endChunk();
    EXPECT_EQ(writer.close(), CHUNK_OK);

    RawBytes expected;
    // 56 = the 12-byte header of 0x2000, plus 0x1000 at 32, plus 0x1001 at 12.
    expected.magic().header(0x2000, 0x10000, 12 + 32 + 12);
    // 32 = 12 + 2 + 2 for "ab" + 4 + 4 + 8. The value -2 is stored as 0xFFFFFFFE, 1.0f as its IEEE
    // bits 0x3F800000, and the class id as its two numbers in order.
    expected.header(0x1000, 1, 32).u16(2).text("ab").u32(0xFFFFFFFE).u32(0x3F800000).u32(0).u32(10000);
    expected.header(0x1001, 2, 12);
    EXPECT_EQ(writer.data(), expected.bytes);
}

TEST(ChunkWriter, CutsStringsToTheRequestedAndTheStoredMaximum)
{
    struct Case {
        const char* label;
        std::string text;
        size_t maxLength;
        size_t stored;
    };
    // The stored length is the smallest of the text length, maxLength and 65535, the most a 16-bit
    // prefix holds. For example, 70000 characters with a maximum of 100000 keep 65535.
    const Case cases[] = {
        {"cut to max", "hello", 3, 3},
        {"document names", std::string(300, 'n'), 255, 255},
        {"shorter than max", "hi", 255, 2},
        {"empty", "", 255, 0},
        {"16-bit length", std::string(70000, 't'), 100000, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryChunkWriterC writer;
        // No magic is given, so the data holds only what the case writes.
        writer.openMemory("", 0);
        ASSERT_EQ(writer.writeString(c.text, c.maxLength), CHUNK_OK);
        const auto& data = writer.data();
        ASSERT_EQ(data.size(), 2 + c.stored);
        // The length prefix is read back little-endian.
        EXPECT_EQ(size_t{data[0]} | (size_t{data[1]} << 8), c.stored);
        EXPECT_EQ(std::string(data.begin() + 2, data.end()), c.text.substr(0, c.stored));
    }

    MemoryChunkWriterC writer;
    writer.openMemory("", 0);
    const std::string longText(70000, 'z');
    ASSERT_EQ(writer.writeString(longText.c_str()), CHUNK_OK);
    EXPECT_EQ(writer.data().size(), 2u + 65535u) << "zero-terminated overload caps at 65535 as well";
}

TEST(ChunkWriter, ErrorsAreStickyUntilReopened)
{
    MemoryChunkWriterC writer;
    EXPECT_EQ(writer.write("x", 1), CHUNK_NOT_OPEN) << "writing before openMemory";
    EXPECT_EQ(writer.beginChunk(1, 1), CHUNK_NOT_OPEN);

    ASSERT_EQ(writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    // Ending a chunk when none is open records the error in status. From then on begins and writes
    // are refused, and the data keeps only the magic.
    EXPECT_EQ(writer.endChunk(), CHUNK_NOT_OPEN) << "endChunk with nothing open";
    EXPECT_EQ(writer.status(), CHUNK_NOT_OPEN);
    EXPECT_EQ(writer.beginChunk(1, 1), CHUNK_NOT_OPEN);
    EXPECT_EQ(writer.writeU32(5), CHUNK_NOT_OPEN);
    EXPECT_EQ(writer.data().size(), DOCUMENT_MAGIC_LENGTH) << "nothing written after the error";

    // Opening again clears the recorded error.
    ASSERT_EQ(writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    EXPECT_EQ(writer.status(), CHUNK_OK);
    EXPECT_EQ(writer.beginChunk(1, 1), CHUNK_OK);
}

TEST(ChunkWriter, CloseEndsChunksStillOpen)
{
    MemoryChunkWriterC writer;
    writer.openMemory("", 0);
    writer.beginChunk(1, 0);
    writer.beginChunk(2, 0);
    writer.writeU8(7);
    EXPECT_EQ(writer.close(), CHUNK_OK);
    EXPECT_EQ(writer.depth(), 0);

    RawBytes expected;
    // Sizes are filled in by close: chunk 2 is 12 + 1 = 13, and chunk 1 is 12 + 13 = 25.
    expected.header(1, 0, 25).header(2, 0, 13).fill(1, 7);
    EXPECT_EQ(writer.data(), expected.bytes);
}

TEST(ChunkWriter, FileVariantWritesTheSameBytesAsTheMemoryVariant)
{
    MemoryChunkWriterC memory;
    memory.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    writeSampleTree(memory);
    ASSERT_EQ(memory.close(), CHUNK_OK);

    TempFile file("chunk_writer_same_bytes.zvx");
    ChunkWriterC writer;
    ASSERT_EQ(writer.open(file.path(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    // Refused while already open; the first open keeps working, as the matching bytes at the end
    // show.
    EXPECT_EQ(writer.open(file.path(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_NOT_OPEN) << "already open";
    writeSampleTree(writer);
    ASSERT_EQ(writer.close(), CHUNK_OK);
    EXPECT_EQ(file.read(), memory.data());
}

TEST(ChunkWriter, FileVariantReportsFailures)
{
    ChunkWriterC missingDirectory;
    EXPECT_EQ(missingDirectory.open("no-such-directory/x.zvx", DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH),
              CHUNK_NOT_OPEN);

    ChunkWriterC full;
    // The device accepts the open, but writes into it fail, so close must not return OK.
    if (full.open("/dev/full", DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH) != CHUNK_OK)
        GTEST_SKIP() << "no /dev/full";
    full.beginChunk(1, 1);
    const std::string block(1 << 16, 'x');
    full.write(block.data(), block.size());
    full.endChunk();
    EXPECT_NE(full.close(), CHUNK_OK) << "a disk-full write must not look like success";
}

} // namespace
