/*
 * Checks the chunk reader against documents built by the writer and by hand with RawBytes, and
 * runs each parameterised test once over an in-memory byte view and once over a temporary file. A
 * document is a magic string followed by chunks. Each chunk is a 12-byte header of identifier,
 * version and a size that counts the header, then data that may hold child chunks. A caller opens
 * a chunk, reads fields or walks its children until openChunk answers CHUNK_END, then closes it.
 * Errors such as a read past the data stay in status() and come back from later calls.
 */
#include "chunk/chunk_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "chunk/chunk_test_support.h"
#include "chunk/chunk_writer.h"
#include "plugin/class_id.h"

namespace {

// Selects the byte source behind the reader; the suite is instantiated with both values.
enum class Variant { Memory, File };

// Every behaviour the loaders rely on holds for both byte sources.
class ChunkReaderTest : public testing::TestWithParam<Variant> {
protected:
    // Replaces the reader on each call, so a test may open several documents in turn. The bytes
    // are copied into the fixture because the memory reader is handed a pointer into them; bytes_
    // is declared before reader_, so it is destroyed after the reader.
    int open(const std::vector<uint8_t>& bytes)
    {
        bytes_ = bytes;
        if (GetParam() == Variant::Memory) {
            auto memory = std::make_unique<MemoryChunkReaderC>(nullptr);
            int result = memory->openMemory(bytes_.data(), bytes_.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
            reader_ = std::move(memory);
            return result;
        }
        // The file variant writes the same bytes to the per-test temporary file, then opens that
        // file by path.
        file_.write(bytes_);
        reader_ = std::make_unique<ChunkReaderC>(nullptr);
        return reader_->open(file_.path(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    }

    // Produces the writer's image of writeSampleTree, magic included, for the round trip.
    static std::vector<uint8_t> sampleDocument()
    {
        MemoryChunkWriterC writer;
        writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        writeSampleTree(writer);
        writer.close();
        return writer.data();
    }

    ChunkReaderC& reader() { return *reader_; }

private:
    std::vector<uint8_t> bytes_;
    std::unique_ptr<ChunkReaderC> reader_;
    // Named after the running test, so each test and each variant gets a file of its own.
    TempFile file_{fileName()};

    static std::string fileName()
    {
        // For parameterised tests the name carries a suffix after a slash, e.g.
        // "MagicMustMatchByteForByte/File"; replacing the slash keeps it a single file name.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return "chunk_reader_" + name + ".zvx";
    }
};

INSTANTIATE_TEST_SUITE_P(Variants, ChunkReaderTest, testing::Values(Variant::Memory, Variant::File),
                         [](const testing::TestParamInfo<Variant>& variant) {
                             return variant.param == Variant::Memory ? "Memory" : "File";
                         });

// dataSize excludes the 12-byte header. An ASSERT here leaves only this helper, so the calling
// test carries on after a failed open.
void expectChunk(ChunkReaderC& reader, uint32_t id, uint32_t version, uint32_t dataSize, int depth)
{
    ASSERT_EQ(reader.openChunk(), CHUNK_OK);
    EXPECT_EQ(reader.chunkId(), id);
    EXPECT_EQ(reader.chunkVersion(), version);
    EXPECT_EQ(reader.chunkSize(), dataSize);
    EXPECT_EQ(reader.depth(), depth);
}

TEST_P(ChunkReaderTest, ReadsBackTheWritersNestedTree)
{
    ASSERT_EQ(open(sampleDocument()), CHUNK_OK);
    ChunkReaderC& r = reader();
    // Before any chunk is opened the reader is at depth 0 and reports identifier 0.
    EXPECT_EQ(r.depth(), 0);
    EXPECT_EQ(r.chunkId(), 0u);

    // 31 data bytes holding 0 to 30, written one byte at a time.
    expectChunk(r, 0x3000, 0x10001, 31, 1);
    uint8_t bytes[31];
    ASSERT_EQ(r.read(bytes, sizeof bytes), CHUNK_OK);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[30], 30);
    EXPECT_EQ(r.closeChunkAndCheckEnd(), CHUNK_OK);

    // 42 data bytes: two empty children of 12 each plus 0x6002 at 12 + 6. Children come back in
    // stored order, not sorted by identifier.
    expectChunk(r, 0x6000, 0x10000, 42, 1);
    expectChunk(r, 0x6001, 1, 0, 2);
    EXPECT_EQ(r.closeChunk(), CHUNK_OK);
    expectChunk(r, 0x6003, 1, 0, 2);
    EXPECT_EQ(r.closeChunk(), CHUNK_OK);
    expectChunk(r, 0x6002, 1, 6, 2);
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    EXPECT_EQ(r.readU16(u16), CHUNK_OK);
    EXPECT_EQ(r.readU32(u32), CHUNK_OK);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(r.closeChunkAndCheckEnd(), CHUNK_OK);
    // The children of 0x6000 are exhausted. CHUNK_END leaves 0x6000 open, so the next call is what
    // closes it.
    EXPECT_EQ(r.openChunk(), CHUNK_END);
    EXPECT_EQ(r.closeChunkAndCheckEnd(), CHUNK_OK);

    // 60 data bytes: 0x1000 at 12 + 22 (a 2 + 4 byte string, an i32, an f32 and an 8-byte class
    // id) plus 0x2001 at 12 + 14.
    expectChunk(r, 0x2000, 0x10000, 60, 1);
    expectChunk(r, 0x1000, 1, 22, 2);
    std::string name;
    int32_t i32 = 0;
    float f32 = 0;
    ClassIdC id;
    EXPECT_EQ(r.readString(name), CHUNK_OK);
    EXPECT_EQ(r.readI32(i32), CHUNK_OK);
    EXPECT_EQ(r.readF32(f32), CHUNK_OK);
    EXPECT_EQ(r.readClassId(id), CHUNK_OK);
    EXPECT_EQ(name, "name");
    EXPECT_EQ(i32, -640);
    EXPECT_EQ(f32, 0.5f);
    EXPECT_EQ(id, ClassIdC(0, 10000));
    EXPECT_EQ(r.closeChunkAndCheckEnd(), CHUNK_OK);
    expectChunk(r, 0x2001, 2, 14, 2);
    expectChunk(r, 0x2002, 3, 2, 3);
    char empty[8];
    // Pre-filled so that a missing terminator would show as 'x'.
    std::memset(empty, 'x', sizeof empty);
    EXPECT_EQ(r.readString(empty, sizeof empty), CHUNK_OK);
    EXPECT_STREQ(empty, "") << "an empty string still gets its terminator";

    // The last chunks end exactly at the end of the data: closing them sets
    // the end mark, and every level's loop then ends with "end of list".
    EXPECT_EQ(r.closeChunkAndCheckEnd(), CHUNK_OK);
    EXPECT_EQ(r.status(), CHUNK_END);
    EXPECT_EQ(r.openChunk(), CHUNK_END);
    // Unlike the close of 0x6000 above, this close answers CHUNK_END because the end mark is set.
    // That is the status walk() below passes up for a complete document.
    EXPECT_EQ(r.closeChunkAndCheckEnd(), CHUNK_END);
}

TEST_P(ChunkReaderTest, EmptyChunkAndUnreadDataAreSkippedOnClose)
{
    RawBytes doc;
    doc.magic();
    // Header sizes include the header: 12 is an empty chunk, and 12 + 4 + 12 holds a u32 and then
    // a 12-byte child header.
    doc.header(0x10, 1, 12);                      // empty
    doc.header(0x11, 1, 12 + 4 + 12).u32(1);      // a field and a child nobody reads
    doc.header(0x99, 1, 12);
    doc.header(0x12, 1, 12 + 4).u32(0x01020304); // the sibling after them
    ASSERT_EQ(open(doc.bytes), CHUNK_OK);
    ChunkReaderC& r = reader();

    expectChunk(r, 0x10, 1, 0, 1);
    EXPECT_EQ(r.openChunk(), CHUNK_END) << "an empty chunk has no children";
    EXPECT_EQ(r.closeChunk(), CHUNK_OK);

    // Only one of the 16 data bytes is read. closeChunk must skip the other three and the nested
    // 0x99 chunk to land on 0x12.
    expectChunk(r, 0x11, 1, 16, 1);
    uint8_t first = 0;
    EXPECT_EQ(r.readU8(first), CHUNK_OK);
    EXPECT_EQ(r.closeChunk(), CHUNK_OK);

    expectChunk(r, 0x12, 1, 4, 1);
    uint32_t value = 0;
    EXPECT_EQ(r.readU32(value), CHUNK_OK);
    EXPECT_EQ(value, 0x01020304u);
    // All 4 bytes have been read, so the chunk is consumed and openChunk answers end of list from
    // the position alone.
    const uint64_t consumedAt = r.position();
    EXPECT_EQ(r.openChunk(), CHUNK_END) << "consumed chunk: end of list";
    EXPECT_EQ(r.position(), consumedAt) << "without reading";
    EXPECT_EQ(r.status(), CHUNK_OK);
}

TEST_P(ChunkReaderTest, ReadsMayCrossTheChunkEndButNotTheData)
{
    RawBytes doc;
    // Chunk 1 holds 4 data bytes and is followed by chunk 2's 12-byte header, so the data ends 28
    // bytes after the magic.
    doc.magic().header(0x1, 1, 16).u32(7).header(0x2, 1, 12);
    ASSERT_EQ(open(doc.bytes), CHUNK_OK);
    ChunkReaderC& r = reader();

    expectChunk(r, 0x1, 1, 4, 1);
    uint8_t bytes[8];
    // Eight bytes from a 4-byte chunk: the last four come from chunk 2's header, which is still
    // inside the data.
    EXPECT_EQ(r.read(bytes, sizeof bytes), CHUNK_OK) << "loaders guard their own chunk ends";
    EXPECT_EQ(r.closeChunk(), CHUNK_OK) << "back to the chunk's end";
    expectChunk(r, 0x2, 1, 0, 1);

    // Chunk 2 is the last thing in the data, so 20 bytes cannot be read and the error is recorded.
    uint8_t tooMany[20];
    EXPECT_EQ(r.read(tooMany, sizeof tooMany), CHUNK_READ_ERROR);
    EXPECT_EQ(r.status(), CHUNK_READ_ERROR);
    EXPECT_EQ(r.closeChunk(), CHUNK_READ_ERROR) << "sticky";
    EXPECT_EQ(r.openChunk(), CHUNK_READ_ERROR);
    uint32_t value = 0;
    EXPECT_EQ(r.readU32(value), CHUNK_READ_ERROR);
}

TEST_P(ChunkReaderTest, OperationsThatNeedAnOpenChunkAnswerNothingOpen)
{
    RawBytes doc;
    doc.magic().header(0x1, 1, 16).u32(7);
    ASSERT_EQ(open(doc.bytes), CHUNK_OK);
    ChunkReaderC& r = reader();
    uint32_t value = 0;
    char text[4];
    // At depth 0 no chunk is open, so reads and closes are refused without changing status.
    EXPECT_EQ(r.readU32(value), CHUNK_NOT_OPEN);
    EXPECT_EQ(r.readString(text, sizeof text), CHUNK_NOT_OPEN);
    EXPECT_EQ(r.closeChunk(), CHUNK_NOT_OPEN);
    EXPECT_EQ(r.closeChunkAndCheckEnd(), CHUNK_NOT_OPEN);
    EXPECT_EQ(r.status(), CHUNK_OK) << "not sticky";

    // After close the reader has no source at all, so even openChunk is refused.
    EXPECT_EQ(r.close(), CHUNK_OK);
    EXPECT_EQ(r.openChunk(), CHUNK_NOT_OPEN);
}

TEST_P(ChunkReaderTest, MagicMustMatchByteForByte)
{
    const std::string magic(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    struct Case {
        const char* label;
        std::string bytes;
        int expected;
    };
    const Case cases[] = {
        {"empty", "", CHUNK_WRONG_FORMAT},
        {"shorter", magic.substr(0, 13), CHUNK_WRONG_FORMAT},
        {"last byte differs", magic.substr(0, 13) + "Y", CHUNK_WRONG_FORMAT},
        {"lower case", "zorvi|corvalux", CHUNK_WRONG_FORMAT},
        {"magic alone", magic, CHUNK_OK},
        {"magic and more", magic + std::string(12, '\0'), CHUNK_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RawBytes doc;
        // Each case reopens through the fixture. This replaces the reader and, in the file
        // variant, rewrites the same temporary file.
        doc.text(c.bytes);
        EXPECT_EQ(open(doc.bytes), c.expected);
        if (c.expected == CHUNK_WRONG_FORMAT) {
            EXPECT_EQ(reader().openChunk(), CHUNK_NOT_OPEN) << "a wrong magic leaves the reader closed";
        }
    }
}

// Sizes that would make the reader seek backwards, stand still or leave its
// parent or the data: the chunk is refused and the refusal is sticky.
TEST_P(ChunkReaderTest, RejectsChunkSizesThatLie)
{
    struct Case {
        const char* label;
        RawBytes doc;
        int depthOfBadChunk;
    };
    auto nested = [](uint32_t childSize) {
        RawBytes doc;
        doc.magic().header(0x2000, 1, 12 + 12 + 4).header(0x1000, 1, childSize).u32(0);
        doc.header(0x3000, 1, 12); // a sibling that a lying child could reach into
        return doc;
    };
    // Sizes 0 and 11 end before the chunk's data starts, and 40 needs more than the 32 bytes
    // present. In the nested cases the 0x2000 parent has 16 data bytes, so a child of 20 reaches
    // into the 0x3000 sibling and one of 1000 leaves the data.
    const Case cases[] = {
        {"size zero", RawBytes().magic().header(1, 1, 0).fill(8), 1},
        {"size below the header", RawBytes().magic().header(1, 1, 11).fill(8), 1},
        {"size past the data", RawBytes().magic().header(1, 1, 40).fill(20), 1},
        {"size of 4 GiB", RawBytes().magic().header(1, 1, 0xFFFFFFFF).fill(20), 1},
        {"child size zero", nested(0), 2},
        {"child past its parent", nested(20), 2},
        {"child past the data", nested(1000), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(open(c.doc.bytes), CHUNK_OK);
        ChunkReaderC& r = reader();
        // Opens the ancestors first, which for the nested cases is the 0x2000 parent.
        for (int level = 1; level < c.depthOfBadChunk; ++level)
            ASSERT_EQ(r.openChunk(), CHUNK_OK);
        // The refused chunk is never pushed, so depth stays at the parent's level and every later
        // call repeats the error.
        EXPECT_EQ(r.openChunk(), CHUNK_READ_ERROR);
        EXPECT_EQ(r.depth(), c.depthOfBadChunk - 1) << "nothing pushed";
        EXPECT_EQ(r.status(), CHUNK_READ_ERROR);
        EXPECT_EQ(r.openChunk(), CHUNK_READ_ERROR);
        EXPECT_EQ(r.closeChunkAndCheckEnd(), CHUNK_READ_ERROR);
    }
}

TEST_P(ChunkReaderTest, StringsAreBoundedByTheCallersBuffer)
{
    struct Case {
        const char* label;
        std::string stored;
        size_t bufferSize;
        int expected;
        const char* text;
    };
    const Case cases[] = {
        {"fits with terminator", "abc", 4, CHUNK_OK, "abc"},
        {"no room for the terminator", "abc", 3, CHUNK_READ_ERROR, ""},
        {"far too long", std::string(300, 's'), 256, CHUNK_READ_ERROR, ""},
        {"empty", "", 1, CHUNK_OK, ""},
        {"no buffer at all", "", 0, CHUNK_READ_ERROR, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RawBytes doc;
        // Chunk size 12 + 2 + length: a 16-bit length prefix, then the characters with no
        // terminator stored.
        doc.magic().header(1, 1, static_cast<uint32_t>(12 + 2 + c.stored.size()));
        doc.u16(static_cast<uint16_t>(c.stored.size())).text(c.stored);
        ASSERT_EQ(open(doc.bytes), CHUNK_OK);
        ASSERT_EQ(reader().openChunk(), CHUNK_OK);

        // Sixteen guard bytes of 'g' past the size given to readString catch any write beyond it.
        std::vector<char> buffer(c.bufferSize + 16, 'g');
        EXPECT_EQ(reader().readString(buffer.data(), c.bufferSize), c.expected);
        // Failing cases that have a buffer expect an empty string, so a terminator is written at
        // the start even on refusal. With no buffer nothing can be written, so nothing is checked.
        if (c.text) {
            EXPECT_STREQ(buffer.data(), c.text);
        }
        for (size_t i = c.bufferSize; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 'g') << "written past the buffer at " << i;
        // A success leaves status OK; a refused string becomes a sticky read error.
        EXPECT_EQ(reader().status(), c.expected);
    }
}

TEST_P(ChunkReaderTest, TruncatedStringIsAReadError)
{
    RawBytes doc;
    // The prefix claims 10 characters but only two are present. Crossing a chunk end is allowed,
    // so the failure comes from running out of data.
    doc.magic().header(1, 1, 12 + 2 + 2).u16(10).text("ab");
    ASSERT_EQ(open(doc.bytes), CHUNK_OK);
    ASSERT_EQ(reader().openChunk(), CHUNK_OK);
    std::string text = "kept";
    // The std::string overload leaves its argument untouched when it fails.
    EXPECT_EQ(reader().readString(text), CHUNK_READ_ERROR);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(reader().status(), CHUNK_READ_ERROR);
}

TEST(MemoryChunkReader, LastByteNeverStartsAChunk)
{
    RawBytes doc;
    // One stray byte follows a complete chunk.
    doc.magic().header(1, 1, 12).fill(1);
    MemoryChunkReaderC r(nullptr);
    ASSERT_EQ(r.openMemory(doc.bytes.data(), doc.bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    ASSERT_EQ(r.openChunk(), CHUNK_OK);
    EXPECT_EQ(r.closeChunk(), CHUNK_OK);
    // closeChunk lands on the chunk's end with only the stray byte left, and openChunk reports end
    // of data instead of reading a header from it.
    EXPECT_EQ(r.position(), doc.bytes.size() - 1);
    EXPECT_EQ(r.openChunk(), CHUNK_END_OF_DATA);

    // The same holds after a plain closeChunk of a chunk ending at the data
    // size: the seek stops one byte short and the top level sees the end.
    RawBytes exact;
    exact.magic().header(1, 1, 12);
    // openMemory is accepted again without a close in between, unlike the file reader's open.
    ASSERT_EQ(r.openMemory(exact.bytes.data(), exact.bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    ASSERT_EQ(r.openChunk(), CHUNK_OK);
    EXPECT_EQ(r.closeChunk(), CHUNK_OK);
    EXPECT_EQ(r.position(), exact.bytes.size() - 1);
    EXPECT_EQ(r.openChunk(), CHUNK_END_OF_DATA);

    RawBytes magicOnly;
    magicOnly.magic();
    ASSERT_EQ(r.openMemory(magicOnly.bytes.data(), magicOnly.bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH),
              CHUNK_OK);
    // A magic with nothing after it holds no chunks at all.
    EXPECT_EQ(r.openChunk(), CHUNK_END_OF_DATA);
    EXPECT_EQ(r.open("anything", DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_NOT_OPEN) << "no files";
}

// Walks every chunk the way loaders do: leaves (identifiers below 0x2000)
// are read to their end, containers are walked recursively.
int walk(ChunkReaderC& r)
{
    // Holds the status that ended this level: CHUNK_END for a list that ran out normally, or the
    // first error. A nested CHUNK_END is a container's normal end, and the container is then
    // closed.
    int result;
    while ((result = r.openChunk()) == CHUNK_OK) {
        if (r.chunkId() >= 0x2000) {
            result = walk(r);
            if (result != CHUNK_OK && result != CHUNK_END)
                return result;
        } else {
            // Reads exactly the chunk's data, so the close that follows has nothing to skip.
            std::vector<uint8_t> data(r.chunkSize());
            if ((result = r.read(data.data(), data.size())) != CHUNK_OK)
                return result;
        }
        if ((result = r.closeChunkAndCheckEnd()) != CHUNK_OK)
            return result;
    }
    return result;
}

TEST(MemoryChunkReader, TruncationAtEveryOffsetEndsWithAStatus)
{
    RawBytes doc;
    doc.magic();
    // Records the offset after the magic and after each top-level chunk; a cut at such an offset
    // leaves only whole chunks.
    std::vector<size_t> boundaries{doc.bytes.size()};
    doc.header(0x10, 1, 12 + 3).fill(3);
    boundaries.push_back(doc.bytes.size());
    // A container of 12 + 12 + 14: an empty child and a child holding one u16.
    doc.header(0x2000, 1, 12 + 12 + 14).header(0x11, 1, 12).header(0x12, 1, 14).u16(0);
    boundaries.push_back(doc.bytes.size());
    doc.header(0x13, 1, 20).fill(8);
    boundaries.push_back(doc.bytes.size());
    auto isBoundary = [&](size_t n) {
        return std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end();
    };

    for (size_t n = 0; n <= doc.bytes.size(); ++n) {
        SCOPED_TRACE("truncated to " + std::to_string(n));
        // The copy holds exactly n bytes, so the reader sees nothing past the cut.
        std::vector<uint8_t> cut(doc.bytes.begin(), doc.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        MemoryChunkReaderC r(nullptr);
        int opened = r.openMemory(cut.data(), cut.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        if (n < DOCUMENT_MAGIC_LENGTH) {
            EXPECT_EQ(opened, CHUNK_WRONG_FORMAT);
            continue;
        }
        ASSERT_EQ(opened, CHUNK_OK);
        // Any other cut ends inside a header or inside data that a size promised. For example, two
        // bytes past the magic leave 2 of the 12 header bytes, which is a read error.
        int expected = CHUNK_READ_ERROR;
        if (n <= DOCUMENT_MAGIC_LENGTH + 1)
            expected = CHUNK_END_OF_DATA; // no chunk, or one stray byte
        else if (isBoundary(n) || isBoundary(n - 1))
            expected = CHUNK_END; // one stray byte after a chunk is never read
        EXPECT_EQ(walk(r), expected);
    }
}

TEST(FileChunkReader, OpenFailuresAndReopening)
{
    ChunkReaderC r(nullptr);
    // A missing file fails the open and leaves the reader closed.
    EXPECT_EQ(r.open("no-such-file.zvx", DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_NOT_OPEN);
    EXPECT_EQ(r.openChunk(), CHUNK_NOT_OPEN);

    TempFile file("file_chunk_reader_reopen.zvx");
    RawBytes doc;
    doc.magic().header(7, 1, 12);
    file.write(doc.bytes);
    ASSERT_EQ(r.open(file.path(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    // The second open is refused and the first stays in use, as the openChunk that follows shows.
    EXPECT_EQ(r.open(file.path(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_NOT_OPEN) << "already open";
    ASSERT_EQ(r.openChunk(), CHUNK_OK);
    ASSERT_EQ(r.closeChunkAndCheckEnd(), CHUNK_OK);
    EXPECT_EQ(r.status(), CHUNK_END) << "end mark at the file's total size";

    EXPECT_EQ(r.close(), CHUNK_OK);
    ASSERT_EQ(r.open(file.path(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    // The end status from the previous open does not carry over.
    EXPECT_EQ(r.status(), CHUNK_OK) << "a new open starts clean";
    EXPECT_EQ(r.openChunk(), CHUNK_OK);
}

TEST(ChunkReaderLists, KeepPatchesAndCopiesOfErrorTexts)
{
    MemoryChunkReaderC r(nullptr);
    FileHandleC* first = nullptr;
    FileHandleC* second = nullptr;
    // Each patch keeps the address to fill and a file index, negative ones included; an index past
    // the end gives nullptr.
    r.addFileHandlePatch(&first, 3);
    r.addFileHandlePatch(&second, -1);
    ASSERT_EQ(r.patchCount(), 2);
    EXPECT_EQ(r.patchAddress(0), &first);
    EXPECT_EQ(r.patchFileIndex(0), 3);
    EXPECT_EQ(r.patchAddress(1), &second);
    EXPECT_EQ(r.patchFileIndex(1), -1);
    EXPECT_EQ(r.patchAddress(2), nullptr);

    char text[] = "Unknown class";
    // The text is copied: changing the caller's array afterwards leaves the stored error
    // unchanged.
    r.addError(text);
    text[0] = 'X';
    ASSERT_EQ(r.errorCount(), 1);
    EXPECT_STREQ(r.errorText(0), "Unknown class");
    EXPECT_EQ(r.errorText(1), nullptr);

    // The lists belong to the load, not to the data source.
    RawBytes doc;
    doc.magic();
    r.openMemory(doc.bytes.data(), doc.bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    r.close();
    EXPECT_EQ(r.patchCount(), 2);
    EXPECT_EQ(r.errorCount(), 1);
}

} // namespace
