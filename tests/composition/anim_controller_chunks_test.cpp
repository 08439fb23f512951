/*
 * Exercises saving and loading animation controllers and their keys through the chunk writer and
 * reader. Helpers build in-memory documents that begin with the document magic, hand-write fields
 * chunks and key records with chosen versions and channel counts, and read little-endian words
 * back from saved bytes. The tests check the exact saved layout and round trips, and how stored
 * fields and channel counts are taken. They also check how unknown chunks, versions and mismatched
 * records are skipped, and that nested, appended and truncated loads leave the reader and key list
 * as expected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "composition/anim_controller.h"
#include "composition/anim_test_support.h"

namespace {

// Chunk ids the controller reads: FIELDS carries channel count, type and the two range modes; each
// KEY chunk carries one key record.
constexpr uint32_t FIELDS = 0x1000;
constexpr uint32_t KEY = 0x2000;

// A document whose top level holds what `body` writes.
std::vector<uint8_t> writeControllerDocument(const std::function<void(ChunkWriterC&)>& body)
{
    MemoryChunkWriterC writer;
    EXPECT_EQ(writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    body(writer);
    EXPECT_EQ(writer.close(), CHUNK_OK);
    return writer.data();
}

int loadDocument(const std::vector<uint8_t>& bytes, AnimControllerC& controller)
{
    MemoryChunkReaderC reader(nullptr);
    EXPECT_EQ(reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    // The reader stands at the top level, so load takes chunks until the data ends; its status is
    // returned for the caller to check.
    return controller.load(reader);
}

// Payload is four single bytes in the order channel count, type, before mode, after mode; the
// defaults of 1 are the modes a new controller starts with.
void writeFields(ChunkWriterC& writer, uint8_t channels, uint8_t type, uint8_t before = 1, uint8_t after = 1)
{
    writer.beginChunk(FIELDS, 1);
    writer.writeU8(channels);
    writer.writeU8(type);
    writer.writeU8(before);
    writer.writeU8(after);
    writer.endChunk();
}

// A key record as a writer with another idea of the channel count would
// store it.
void writeRecord(ChunkWriterC& writer, uint8_t version, int storedChannels, int32_t time, uint8_t flags = KEY_LINEAR)
{
    writer.beginChunk(KEY, 1);
    writer.writeU8(version);
    writer.writeU8(static_cast<uint8_t>(storedChannels));
    // Channel i is stored as i + 1, so a test can tell which stored value landed in which key
    // channel, and zero marks a channel never filled.
    for (int i = 0; i < storedChannels; ++i)
        writer.writeF32(static_cast<float>(i + 1));
    writer.writeI32(time);
    writer.writeU8(flags);
    // Five shape floats follow the flags; the first loads as ease-in and the last as bias, which
    // the mismatch test checks as 0.1 and 0.5.
    for (float shape : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f})
        writer.writeF32(shape);
    writer.endChunk();
}

Owned<AnimControllerC> emptyController()
{
    return adopt(AnimControllerC::createController(CONTROLLER_NONE));
}

uint32_t readU32(const std::vector<uint8_t>& bytes, size_t at)
{
    // Assembles the word low byte first, so these checks pin the saved layout as little-endian.
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

float readF32(const std::vector<uint8_t>& bytes, size_t at)
{
    const uint32_t bits = readU32(bytes, at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(AnimControllerChunks, SavesTheDocumentedLayout)
{
    // The 0x100 bit and KEY_SELECTED are set to show that neither reaches the stored flag byte,
    // which must equal KEY_SMOOTH alone.
    Owned<AnimControllerC> controller = makeCurve({{300, 2.5f, KEY_SMOOTH | KEY_SELECTED | 0x100}}, CONTROLLER_FLOAT, 2, 3);
    controller->getKey(0)->setBias(-1.0f);
    const std::vector<uint8_t> bytes = writeControllerDocument([&](ChunkWriterC& w) { EXPECT_EQ(controller->save(w), 0); });

    const size_t fields = DOCUMENT_MAGIC_LENGTH;
    // Each chunk has a 12-byte header of id, version and size, and the size counts that header: 12
    // + 4 field bytes = 16, and 12 + 31 = 43 for a one-channel record (version 1, count 1, value
    // 4, time 4, flags 1, five shape floats 20).
    ASSERT_EQ(bytes.size(), fields + 16 + 43);
    EXPECT_EQ(readU32(bytes, fields), FIELDS);
    EXPECT_EQ(readU32(bytes, fields + 4), 1u);
    EXPECT_EQ(readU32(bytes, fields + 8), 16u);
    EXPECT_EQ(bytes[fields + 12], 1); // channels
    EXPECT_EQ(bytes[fields + 13], 2); // type
    EXPECT_EQ(bytes[fields + 14], 2); // before
    EXPECT_EQ(bytes[fields + 15], 3); // after

    const size_t key = fields + 16;
    EXPECT_EQ(readU32(bytes, key), KEY);
    EXPECT_EQ(readU32(bytes, key + 4), 1u);
    EXPECT_EQ(readU32(bytes, key + 8), 43u);
    EXPECT_EQ(bytes[key + 12], 1);               // record version
    EXPECT_EQ(bytes[key + 13], 1);               // channels
    EXPECT_EQ(readF32(bytes, key + 14), 2.5f);   // value, no tangents
    EXPECT_EQ(readU32(bytes, key + 18), 300u);   // time
    EXPECT_EQ(bytes[key + 22], KEY_SMOOTH);      // low flag byte without the editing mark
    // The shape floats start at key + 23, after the value at 14 and the time at 18, so the fifth
    // is at 23 + 4 * 4 = 39.
    EXPECT_EQ(readF32(bytes, key + 39), -1.0f);  // bias, the last of five
}

TEST(AnimControllerChunks, RoundTripKeepsKeysAndRecomputesTangents)
{
    Owned<AnimControllerC> source = makeCurve({{0, 1.0f, KEY_SMOOTH | KEY_SELECTED, 0.1f, 0.2f, 0.3f, 0.0f, 0.4f},
                                               {100, 4.0f, KEY_LINEAR, 0.0f, 0.0f, 0.0f, 0.25f},
                                               {250, -2.0f, KEY_SMOOTH, -0.5f, 0.0f, 0.7f},
                                               {400, 3.0f, KEY_HOLD}},
                                              CONTROLLER_COLOR, RANGE_REPEAT_SMOOTH, RANGE_REPEAT);
    // Tangents are captured before they are spoiled, so the loaded keys must reach the same
    // numbers by recomputing them from values and shape.
    float expectedOut[4][MAX_KEY_CHANNELS] = {};
    float expectedIn[4][MAX_KEY_CHANNELS] = {};
    for (int i = 0; i < 4; ++i) {
        source->getKey(i)->getOutTangent(expectedOut[i]);
        source->getKey(i)->getInTangent(expectedIn[i]);
        // Tangents are not stored: spoil them to be sure they are not.
        const float junk[MAX_KEY_CHANNELS] = {99.0f, 99.0f, 99.0f, 99.0f};
        source->getKey(i)->setOutTangent(junk);
        source->getKey(i)->setInTangent(junk);
    }
    const std::vector<uint8_t> bytes = writeControllerDocument([&](ChunkWriterC& w) { source->save(w); });

    Owned<AnimControllerC> loaded = emptyController();
    ASSERT_EQ(loadDocument(bytes, *loaded), 0);
    EXPECT_EQ(loaded->getType(), CONTROLLER_COLOR);
    EXPECT_EQ(loaded->getChannelCount(), 4);
    EXPECT_EQ(loaded->getBeforeMode(), RANGE_REPEAT_SMOOTH);
    EXPECT_EQ(loaded->getAfterMode(), RANGE_REPEAT);
    ASSERT_EQ(loaded->getKeyCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const AnimKeyC& a = *source->getKey(i);
        const AnimKeyC& b = *loaded->getKey(i);
        EXPECT_EQ(b.getTime(), a.getTime());
        // The selection mark is not saved, so it is masked out of the expected flags; every other
        // flag must survive.
        EXPECT_EQ(b.getFlags(), a.getFlags() & ~uint32_t{KEY_SELECTED}) << i;
        EXPECT_EQ(b.getEaseIn(), a.getEaseIn());
        EXPECT_EQ(b.getEaseOut(), a.getEaseOut());
        EXPECT_EQ(b.getTension(), a.getTension());
        EXPECT_EQ(b.getContinuity(), a.getContinuity());
        EXPECT_EQ(b.getBias(), a.getBias());
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(b.values()[j], a.values()[j]);
            EXPECT_EQ(b.outTangent()[j], expectedOut[i][j]) << i;
            EXPECT_EQ(b.inTangent()[j], expectedIn[i][j]) << i;
        }
    }
}

TEST(AnimControllerChunks, FieldsAreTakenAsStoredAndKeysSorted)
{
    const std::vector<uint8_t> bytes = writeControllerDocument([](ChunkWriterC& w) {
        // Channel count 2 with the COLOR type, which otherwise gives four channels, and modes 0
        // and 7 check that the fields are kept as read rather than derived or validated.
        writeFields(w, 2, CONTROLLER_COLOR, 0, 7);
        // Times go out of order on purpose; the load sorts keys only after every record is read.
        writeRecord(w, 1, 2, 300);
        writeRecord(w, 1, 2, -20);
        writeRecord(w, 1, 2, 100);
    });
    Owned<AnimControllerC> controller = emptyController();
    ASSERT_EQ(loadDocument(bytes, *controller), 0);
    EXPECT_EQ(controller->getType(), CONTROLLER_COLOR);
    EXPECT_EQ(controller->getChannelCount(), 2) << "the type must not derive the count here";
    EXPECT_EQ(controller->getBeforeMode(), 0);
    EXPECT_EQ(controller->getAfterMode(), 7);
    ASSERT_EQ(controller->getKeyCount(), 3);
    EXPECT_EQ(controller->getKey(0)->getTime(), -20);
    EXPECT_EQ(controller->getKey(1)->getTime(), 100);
    EXPECT_EQ(controller->getKey(2)->getTime(), 300);
}

// The channel byte can say up to 255; a key holds at most four.
TEST(AnimControllerChunks, StoredChannelCountAboveFourIsClamped)
{
    const std::vector<uint8_t> bytes = writeControllerDocument([](ChunkWriterC& w) {
        writeFields(w, 200, CONTROLLER_FLOAT);
        // Each record stores 200 floats; the key keeps the first four and must skip the other 196
        // to find its time, which the second key's time of 20 confirms.
        writeRecord(w, 1, 200, 10);
        writeRecord(w, 1, 200, 20);
    });
    Owned<AnimControllerC> controller = emptyController();
    ASSERT_EQ(loadDocument(bytes, *controller), 0);
    EXPECT_EQ(controller->getChannelCount(), 4);
    ASSERT_EQ(controller->getKeyCount(), 2);
    EXPECT_EQ(controller->getKey(1)->getTime(), 20);
    float out[MAX_KEY_CHANNELS] = {};
    controller->evaluate(out, 15);
    // Both keys store 4.0 in channel index 3 (value i + 1), so interpolating at time 15 gives 4.0
    // there.
    EXPECT_EQ(out[3], 4.0f);
}

TEST(AnimControllerChunks, RecordOfAnotherVersionGivesADefaultKey)
{
    const std::vector<uint8_t> bytes = writeControllerDocument([](ChunkWriterC& w) {
        writeFields(w, 1, CONTROLLER_FLOAT);
        writeRecord(w, 1, 1, 50, KEY_SMOOTH);
        // A record version other than 1 leaves a default key with time 0, linear flags, a zero
        // first value and zero bias.
        writeRecord(w, 2, 1, 80, KEY_SMOOTH);
    });
    Owned<AnimControllerC> controller = emptyController();
    ASSERT_EQ(loadDocument(bytes, *controller), 0);
    ASSERT_EQ(controller->getKeyCount(), 2);
    // The default key's time 0 sorts ahead of the key at 50, so it becomes index 0.
    const AnimKeyC& fallback = *controller->getKey(0);
    EXPECT_EQ(fallback.getTime(), 0);
    EXPECT_EQ(fallback.getFlags(), uint32_t{KEY_LINEAR});
    EXPECT_EQ(fallback.values()[0], 0.0f);
    EXPECT_EQ(fallback.getBias(), 0.0f);
    EXPECT_EQ(controller->getKey(1)->getTime(), 50);
}

TEST(AnimControllerChunks, UnknownChunksAndVersionsAreSkipped)
{
    const std::vector<uint8_t> bytes = writeControllerDocument([](ChunkWriterC& w) {
        w.beginChunk(0x3000, 1);
        w.writeI32(-1);
        w.endChunk();
        w.beginChunk(FIELDS, 2); // unknown version: fields stay as they are
        w.writeU8(3);
        w.writeU8(4);
        w.endChunk();
        writeRecord(w, 1, 0, 10);
        // A KEY chunk of version 2 adds no key at all, unlike a version 1 chunk holding an unknown
        // record version; the count of 1 checks this.
        w.beginChunk(KEY, 2);
        w.endChunk();
    });
    // Created as FLOAT so the unchanged type after loading shows the version 2 fields chunk was
    // ignored.
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_FLOAT));
    ASSERT_EQ(loadDocument(bytes, *controller), 0);
    EXPECT_EQ(controller->getType(), CONTROLLER_FLOAT);
    ASSERT_EQ(controller->getKeyCount(), 1);
    EXPECT_EQ(controller->getKey(0)->getTime(), 10);
}

struct ChannelCase {
    int keyChannels;
    int storedChannels;
};

class MismatchedRecord : public testing::TestWithParam<ChannelCase> {};

// A record written with another channel count fills what fits, skips the
// rest, and still reads the time, flags and shape at the right offsets.
TEST_P(MismatchedRecord, ReadsWhatFitsAndKeepsTheRestAligned)
{
    const ChannelCase c = GetParam();
    const std::vector<uint8_t> bytes = writeControllerDocument([&](ChunkWriterC& w) {
        // Only the first record is loaded; the second exists so the reader has a KEY sibling to
        // open afterwards.
        writeRecord(w, 1, c.storedChannels, 1234, KEY_HOLD);
        writeRecord(w, 1, c.keyChannels, 2000, KEY_HOLD);
    });
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    ASSERT_EQ(reader.openChunk(), CHUNK_OK);
    Owned<AnimKeyC> key = adopt(AnimKeyC::createKey(c.keyChannels));
    EXPECT_EQ(key->load(reader), CHUNK_OK);
    EXPECT_EQ(key->getTime(), 1234);
    EXPECT_EQ(key->getFlags(), uint32_t{KEY_HOLD});
    EXPECT_EQ(key->getEaseIn(), 0.1f);
    EXPECT_EQ(key->getBias(), 0.5f);
    for (int j = 0; j < c.keyChannels; ++j)
        EXPECT_EQ(key->values()[j], j < c.storedChannels ? static_cast<float>(j + 1) : 0.0f) << j;
    // Values past the key's channels are never written.
    for (int j = c.keyChannels; j < MAX_KEY_CHANNELS; ++j)
        EXPECT_EQ(key->values()[j], 0.0f) << j;
    // closeChunk must succeed after the key's partial read, and the next chunk opened must be the
    // second record.
    EXPECT_EQ(reader.closeChunk(), CHUNK_OK);
    ASSERT_EQ(reader.openChunk(), CHUNK_OK);
    EXPECT_EQ(reader.chunkId(), KEY);
}

// Pairs are {key channels, stored channels}: more stored than held, fewer, a zero-channel key, a
// stored count far past four, and a record with no values.
const ChannelCase CHANNEL_CASES[] = {{2, 4}, {2, 1}, {0, 3}, {1, 255}, {4, 0}};

INSTANTIATE_TEST_SUITE_P(AnimKeyRecord, MismatchedRecord, testing::ValuesIn(CHANNEL_CASES));

TEST(AnimKeyRecord, ZeroChannelPointRoundTrips)
{
    Owned<AnimKeyC> point = adopt(AnimKeyC::createKey(0));
    point->setTime(-4096);
    point->setFlags(KEY_SELECTED | KEY_HOLD);
    const std::vector<uint8_t> bytes = writeControllerDocument([&](ChunkWriterC& w) {
        w.beginChunk(KEY, 1);
        point->save(w);
        w.endChunk();
    });
    // A zero-channel key stores no value floats, leaving a 27-byte record: version 1, channel
    // count 1, time 4, flags 1, shape 20.
    EXPECT_EQ(bytes.size(), DOCUMENT_MAGIC_LENGTH + 12 + 27u);
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    ASSERT_EQ(reader.openChunk(), CHUNK_OK);
    Owned<AnimKeyC> loaded = adopt(AnimKeyC::createKey(0));
    EXPECT_EQ(loaded->load(reader), CHUNK_OK);
    EXPECT_EQ(loaded->getTime(), -4096);
    // KEY_SELECTED was set on the saved key but is not stored, so only KEY_HOLD comes back.
    EXPECT_EQ(loaded->getFlags(), uint32_t{KEY_HOLD});
}

// Inside a parameter's chunk the load ends at the parent's end and leaves
// the reader ready for the parent's next sibling.
TEST(AnimControllerChunks, NestedLoadStopsAtTheParentEnd)
{
    Owned<AnimControllerC> source = makeCurve({{0, 1.0f}, {10, 2.0f}});
    const std::vector<uint8_t> bytes = writeControllerDocument([&](ChunkWriterC& w) {
        // The controller's chunks sit inside parent chunk 0x7000; the key record after it lies at
        // the top level and must not be taken as a third key.
        w.beginChunk(0x7000, 1);
        source->save(w);
        w.endChunk();
        writeRecord(w, 1, 1, 99); // a sibling of the parent, not a key
        w.beginChunk(0x7001, 1);
        w.endChunk();
    });
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    ASSERT_EQ(reader.openChunk(), CHUNK_OK);
    Owned<AnimControllerC> controller = emptyController();
    EXPECT_EQ(controller->load(reader), 0);
    EXPECT_EQ(controller->getKeyCount(), 2);
    // After load the parent can still be closed, and the next chunk opened is the sibling KEY
    // record.
    EXPECT_EQ(reader.closeChunk(), CHUNK_OK);
    ASSERT_EQ(reader.openChunk(), CHUNK_OK);
    EXPECT_EQ(reader.chunkId(), KEY);
}

// Loads appended to an existing key list keep the earlier keys.
TEST(AnimControllerChunks, LoadAppendsToTheKeysHeld)
{
    Owned<AnimControllerC> controller = makeCurve({{500, 1.0f}});
    const std::vector<uint8_t> bytes = writeControllerDocument([](ChunkWriterC& w) { writeRecord(w, 1, 1, 5); });
    // The new key at time 5 sorts ahead of the held key at 500, so the earlier key is kept and the
    // list re-sorted.
    ASSERT_EQ(loadDocument(bytes, *controller), 0);
    ASSERT_EQ(controller->getKeyCount(), 2);
    EXPECT_EQ(controller->getKey(0)->getTime(), 5);
}

// Every cut of a saved controller either loads or stops with the reader's
// status; none crashes or reads outside the data (sanitizer builds).
TEST(AnimControllerChunks, TruncatedDataGivesTheReaderStatus)
{
    Owned<AnimControllerC> source = makeCurve({{0, 1.0f, KEY_SMOOTH}, {100, 2.0f, KEY_SMOOTH}, {200, 0.0f}}, CONTROLLER_COLOR);
    const std::vector<uint8_t> full = writeControllerDocument([&](ChunkWriterC& w) { source->save(w); });
    // Cuts keep the whole magic plus at least one byte, so only the chunk data is ever short.
    for (size_t size = DOCUMENT_MAGIC_LENGTH + 1; size < full.size(); ++size) {
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(size));
        Owned<AnimControllerC> controller = emptyController();
        const int rc = loadDocument(cut, *controller);
        EXPECT_TRUE(rc == CHUNK_OK || rc == CHUNK_READ_ERROR || rc == CHUNK_END_OF_DATA) << size << ": " << rc;
        float out[MAX_KEY_CHANNELS];
        controller->evaluate(out, 150);
    }
}

// A record cut short by the end of the data: the error comes back at once
// and the keys read so far are left as stored, unsorted.
TEST(AnimControllerChunks, ReadErrorReturnsAtOnceWithoutSorting)
{
    const std::vector<uint8_t> bytes = writeControllerDocument([](ChunkWriterC& w) {
        writeFields(w, 1, CONTROLLER_FLOAT);
        writeRecord(w, 1, 1, 300);
        writeRecord(w, 1, 1, 100);
        w.beginChunk(KEY, 1);
        w.writeU8(1);
        w.writeU8(1);
        w.writeU8(0); // a third of a float, then the data ends
        w.endChunk();
    });
    Owned<AnimControllerC> controller = emptyController();
    EXPECT_EQ(loadDocument(bytes, *controller), CHUNK_READ_ERROR);
    // The third key was already added when its record failed, so the count is 3 while its time
    // stays 0.
    ASSERT_EQ(controller->getKeyCount(), 3);
    EXPECT_EQ(controller->getKey(0)->getTime(), 300);
    EXPECT_EQ(controller->getKey(1)->getTime(), 100);
    EXPECT_EQ(controller->getKey(2)->getTime(), 0) << "a cut record leaves its key untouched";
}

TEST(AnimControllerChunks, CutFieldsChunkLeavesTheFieldsAlone)
{
    const std::vector<uint8_t> bytes = writeControllerDocument([](ChunkWriterC& w) {
        w.beginChunk(FIELDS, 1);
        w.writeU8(3);
        w.writeU8(4);
        w.endChunk();
    });
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_FLOAT));
    // Only two of the four field bytes exist; the unchanged type and channel count show that no
    // field is assigned until all four are read.
    EXPECT_EQ(loadDocument(bytes, *controller), CHUNK_READ_ERROR);
    EXPECT_EQ(controller->getType(), CONTROLLER_FLOAT);
    EXPECT_EQ(controller->getChannelCount(), 1);
}

} // namespace
