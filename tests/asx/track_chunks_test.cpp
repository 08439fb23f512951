/*
 * Tests how the four animation track classes (float, point3, rotation, morph) save to and load
 * from chunked bytes. Factory functions build one track of each class, and the KINDS table lets
 * each per-class test run over all four. Round trips go through saveObject, then loadObject into
 * an empty track of the same class made by emptyLike. Other tests write key chunks by hand with
 * saveInChunk to cover record layout, older and unknown versions, and lying counts. The last tests
 * check that truncated or corrupted bytes end the load with a status and leave a track that can
 * still be evaluated.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "asx/tracks/morph_track.h"
#include "asx/tracks/rot_track.h"
#include "asx/tracks/tcb_track.h"
#include "asx_test_support.h"

namespace {

// Gives the five shape fields distinct values offset from base (+0.1 to +0.5), so a field read
// into the wrong slot changes the compared bytes; with base 0.25, ease-in is 0.35 and bias is
// 0.75.
void fillShape(AsxKeyC& key, float base)
{
    key.setEaseIn(base + 0.1f);
    key.setEaseOut(base + 0.2f);
    key.setTension(base + 0.3f);
    key.setContinuity(base + 0.4f);
    key.setBias(base + 0.5f);
}

// One track of each class with keys of distinct values, appended out of
// time order, and unusual mode codes.
Owned<AsxTrackC> makeFloatTrack()
{
    auto track = adopt(new AsxFloatTrackC);
    track->setInterpolation(2);
    track->setOutOfRangeBefore(3);
    track->setOutOfRangeAfter(2);
    // Times come out as 300, 200, 100, in descending order, so loading must sort them; after
    // sorting, key 0 is i=2 with value 1.5*2-7 = -4 and tension 2+0.3 = 2.3.
    for (int i = 0; i < 3; ++i) {
        AsxFloatKeyC* key = track->appendKey();
        key->setTime(300 - 100 * i);
        key->setValue(1.5f * static_cast<float>(i) - 7.0f);
        fillShape(*key, static_cast<float>(i));
    }
    return track;
}

Owned<AsxTrackC> makePoint3Track()
{
    auto track = adopt(new AsxPoint3TrackC);
    for (int i = 0; i < 2; ++i) {
        AsxPoint3KeyC* key = track->appendKey();
        // Key times are -50 and 30, so a negative time also goes through save and load.
        key->setTime(-50 + 80 * i);
        key->setValue({1.0f + static_cast<float>(i), -2.0f, 3.25f});
        fillShape(*key, 2.0f * static_cast<float>(i));
    }
    return track;
}

Owned<AsxTrackC> makeRotTrack()
{
    auto track = adopt(new AsxRotTrackC);
    track->setOutOfRangeAfter(3);
    // Times 0, 160 and 320; key 2 gets axis (0, 0.6, 1.6), angle 2.5 and turns 2, which
    // KeyFieldsComeBackAsStored checks.
    for (int i = 0; i < 3; ++i) {
        AsxRotKeyC* key = track->appendKey();
        key->setTime(160 * i);
        key->setAxis({0.0f, 0.6f, 0.8f * static_cast<float>(i)});
        key->setAngle(0.5f + static_cast<float>(i));
        key->setTurns(i);
        fillShape(*key, 0.25f);
    }
    return track;
}

Owned<AsxTrackC> makeMorphTrack()
{
    auto track = adopt(new AsxMorphTrackC);
    for (int i = 0; i < 2; ++i) {
        AsxMorphKeyC* key = track->appendKey();
        key->setTime(10 * i);
        for (int v = 0; v < AsxMorphKeyC::VALUE_COUNT; ++v)
            key->setValue(v, static_cast<float>(v + i));
        // Key i gets i+2 weights, so key 1 holds 0, 0.125 and 0.25, and its value v is v+1, making
        // value 6 equal 7.
        for (int w = 0; w <= i + 1; ++w)
            key->appendWeight(0.125f * static_cast<float>(w));
    }
    return track;
}

struct TrackKind {
    const char* name;
    std::function<Owned<AsxTrackC>()> make;
};

const TrackKind KINDS[] = {
    {"float", makeFloatTrack},
    {"point3", makePoint3Track},
    {"rotation", makeRotTrack},
    {"morph", makeMorphTrack},
};

Owned<AsxTrackC> emptyLike(const AsxTrackC& track)
{
    // create() is called through const_cast, which suggests it is not const; the result is an
    // empty track of the same class, owned by the returned handle.
    return adopt(const_cast<AsxTrackC&>(track).create());
}

TEST(AsxTrackChunks, SaveLoadSaveGivesTheSameBytes)
{
    for (const TrackKind& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        Owned<AsxTrackC> source = kind.make();
        const std::vector<uint8_t> first = saveObject(*source);
        Owned<AsxTrackC> loaded = emptyLike(*source);
        ASSERT_EQ(loadObject(first, *loaded), CHUNK_OK);
        EXPECT_EQ(loaded->getKeyCount(), source->getKeyCount());
        EXPECT_EQ(loaded->getInterpolation(), source->getInterpolation());
        EXPECT_EQ(loaded->getOutOfRangeBefore(), source->getOutOfRangeBefore());
        EXPECT_EQ(loaded->getOutOfRangeAfter(), source->getOutOfRangeAfter());
        // The loaded track is sorted; sorting the source gives the same bytes.
        source->sortKeys();
        EXPECT_EQ(saveObject(*loaded), saveObject(*source));
    }
}

TEST(AsxTrackChunks, KeyFieldsComeBackAsStored)
{
    Owned<AsxTrackC> rot = makeRotTrack();
    Owned<AsxRotTrackC> loaded = adopt(new AsxRotTrackC);
    ASSERT_EQ(loadObject(saveObject(*rot), *loaded), CHUNK_OK);
    const AsxRotKeyC* key = loaded->getKey(2);
    EXPECT_EQ(key->getTime(), 320);
    EXPECT_EQ(key->getAxis(), (Vector3C{0.0f, 0.6f, 1.6f}));
    EXPECT_EQ(key->getAngle(), 2.5f);
    // Turns are set explicitly in makeRotTrack; loading must return that stored 2 rather than
    // derive a value from the angles.
    EXPECT_EQ(key->getTurns(), 2) << "stored turns are kept, not counted again";
    EXPECT_EQ(key->getEaseIn(), 0.35f);
    EXPECT_EQ(key->getBias(), 0.75f);
    // Loading prepared the rotations.
    EXPECT_NE(key->getRotation(), QuatC::identity());

    Owned<AsxMorphTrackC> morph = adopt(new AsxMorphTrackC);
    ASSERT_EQ(loadObject(saveObject(*makeMorphTrack()), *morph), CHUNK_OK);
    EXPECT_EQ(morph->getKey(1)->getWeightCount(), 3);
    EXPECT_EQ(morph->getKey(1)->getWeight(2), 0.25f);
    EXPECT_EQ(morph->getKey(1)->getValue(6), 7.0f);

    Owned<AsxFloatTrackC> floats = adopt(new AsxFloatTrackC);
    ASSERT_EQ(loadObject(saveObject(*makeFloatTrack()), *floats), CHUNK_OK);
    EXPECT_EQ(floats->getKey(0)->getTime(), 100);
    EXPECT_EQ(floats->getKey(0)->getValue(), -4.0f);
    EXPECT_EQ(floats->getKey(0)->getTension(), 2.3f);
}

TEST(AsxTrackChunks, StoredRecordsHaveTheDocumentedLayout)
{
    // A point3 key record: version 1, three floats, the time, five floats.
    AsxPoint3KeyC key;
    key.setTime(0x01020304);
    const std::vector<uint8_t> bytes = saveInChunk([&](ChunkWriterC& writer) { key.save(writer); });
    // The layout assumes 14 leading bytes before the enclosing chunk and a 12-byte chunk header.
    // The point3 record is 1 version byte, 12 bytes of value, a 4-byte time and 20 bytes of shape,
    // 37 in all.
    ASSERT_GE(bytes.size(), 14u + 12u + 37u);
    // The enclosing chunk's size field counts its header and the record.
    EXPECT_EQ(bytes[14 + 8], 12 + 37);
    const uint8_t* record = bytes.data() + 14 + 12;
    EXPECT_EQ(record[0], 1);
    // The time 0x01020304 sits at record bytes 13 to 16 with its low byte first, so it is stored
    // little-endian.
    EXPECT_EQ(record[13], 0x04);
    EXPECT_EQ(record[16], 0x01);

    AsxRotKeyC rot;
    const std::vector<uint8_t> rotBytes = saveInChunk([&](ChunkWriterC& writer) { rot.save(writer); });
    EXPECT_EQ(rotBytes[14 + 12], 2) << "rotation keys are written as version 2";
}

TEST(AsxTrackChunks, VersionOneRotationKeysHaveNoTurns)
{
    const std::vector<uint8_t> bytes = saveInChunk([](ChunkWriterC& writer) {
        // A version-1 rotation key is a version byte, four floats (axis, then angle), the time and
        // five shape floats, with no turns field; the loader must treat turns as 0.
        writer.beginChunk(0x2000, 1);
        writer.writeU8(1);
        for (float f : {0.0f, 1.0f, 0.0f, 7.5f})
            writer.writeF32(f);
        writer.writeI32(40);
        for (int i = 0; i < 5; ++i)
            writer.writeF32(0.0f);
        writer.endChunk();
    });
    AsxRotTrackC track;
    ASSERT_EQ(loadObject(bytes, track), CHUNK_OK);
    ASSERT_EQ(track.getKeyCount(), 1);
    EXPECT_EQ(track.getKey(0)->getTime(), 40);
    EXPECT_EQ(track.getKey(0)->getAngle(), 7.5f);
    EXPECT_EQ(track.getKey(0)->getTurns(), 0);
}

TEST(AsxTrackChunks, UnknownChunksAndVersionsAreSkipped)
{
    const std::vector<uint8_t> bytes = saveInChunk([](ChunkWriterC& writer) {
        // Both chunks of an unknown version and the unknown chunk id 0x7777 must be skipped whole.
        // Because the version-2 field chunk is skipped, interpolation keeps its default of smooth.
        writer.beginChunk(0x1000, 2); // fields of another version
        writer.writeU8(9);
        writer.writeU8(9);
        writer.writeU8(9);
        writer.endChunk();
        writer.beginChunk(0x7777, 1);
        writer.writeU32(1);
        writer.endChunk();
        writer.beginChunk(0x2000, 5); // a key chunk of another version
        writer.writeU8(1);
        writer.endChunk();
        // A valid version-1 float key: version byte, value 2.0, time 12, then five shape floats.
        writer.beginChunk(0x2000, 1);
        writer.writeU8(1);
        writer.writeF32(2.0f);
        writer.writeI32(12);
        for (int i = 0; i < 5; ++i)
            writer.writeF32(0.0f);
        writer.endChunk();
    });
    AsxFloatTrackC track;
    ASSERT_EQ(loadObject(bytes, track), CHUNK_OK);
    EXPECT_EQ(track.getInterpolation(), ASX_INTERPOLATION_SMOOTH);
    ASSERT_EQ(track.getKeyCount(), 1);
    EXPECT_EQ(track.getKey(0)->getValue(), 2.0f);
}

// Every cut of a stored track ends the load with a status (the sanitizer
// build watches the reads); nothing is read past the data.
TEST(AsxTrackChunks, TruncatedTracksEndWithAStatus)
{
    for (const TrackKind& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        const std::vector<uint8_t> whole = saveObject(*kind.make());
        // Every cut from the first byte after the 14 leading bytes up to one byte short of the
        // whole is tried, so each field boundary is cut somewhere.
        for (size_t cut = 14; cut < whole.size(); ++cut) {
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            Owned<AsxTrackC> track = emptyLike(*kind.make());
            MemoryChunkReaderC reader(nullptr);
            const int rc = loadFromChunk(reader, part, [&](ChunkReaderC& r) { return track->load(r); });
            EXPECT_NE(rc, CHUNK_OK) << "cut at " << cut;
        }
    }
}

// Evaluates a track of any class at times around and beyond its keys.
void evaluateEverywhere(AsxTrackC& track)
{
    float weights[3];
    // The times include the int32 extremes so that out-of-range handling and any time arithmetic
    // near overflow are exercised, and 160 and 320 land exactly on rotation keys.
    for (int32_t t : {-2147483647 - 1, -1000, -1, 0, 1, 7, 99, 160, 250, 320, 100000, 2147483647}) {
        if (auto* floats = dynamic_cast<AsxFloatTrackC*>(&track))
            (void)floats->evaluate(t);
        else if (auto* points = dynamic_cast<AsxPoint3TrackC*>(&track))
            (void)points->evaluate(t);
        else if (auto* rotations = dynamic_cast<AsxRotTrackC*>(&track))
            (void)rotations->evaluate(t);
        else if (auto* morph = dynamic_cast<AsxMorphTrackC*>(&track))
            morph->evaluate(t, weights, 3);
    }
}

// Random bytes of a stored track changed: the load ends with any status,
// and whatever it kept evaluates without reading outside its lists (the
// sanitizer build watches).
TEST(AsxTrackChunks, CorruptedTracksLoadAndEvaluateSafely)
{
    // A linear congruential generator with a fixed seed makes every run corrupt the same bytes, so
    // any failure can be reproduced.
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (const TrackKind& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        const std::vector<uint8_t> whole = saveObject(*kind.make());
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bytes = whole;
            const int changes = 1 + static_cast<int>(next() % 4);
            for (int c = 0; c < changes; ++c)
                bytes[14 + next() % (bytes.size() - 14)] = static_cast<uint8_t>(next());
            Owned<AsxTrackC> track = emptyLike(*kind.make());
            MemoryChunkReaderC reader(nullptr);
            (void)loadFromChunk(reader, bytes, [&](ChunkReaderC& r) { return track->load(r); });
            // Evaluation runs whatever status the load returned, because a partly loaded track
            // must still be safe to use.
            evaluateEverywhere(*track);
        }
    }
}

TEST(AsxTrackChunks, MorphWeightCountThatLiesStopsAtTheChunkEnd)
{
    const std::vector<uint8_t> bytes = saveInChunk([](ChunkWriterC& writer) {
        writer.beginChunk(0x2000, 1);
        writer.writeU8(1);
        // The key is the version byte, time 0 and seven floats, then a weight count of 60000 with
        // only one weight after it. The load must fail, and no partial key may be kept.
        writer.writeI32(0);
        for (int i = 0; i < 7; ++i)
            writer.writeF32(0.0f);
        writer.writeU16(60000);
        writer.writeF32(0.5f);
        writer.endChunk();
    });
    AsxMorphTrackC track;
    EXPECT_NE(loadObject(bytes, track), CHUNK_OK);
    EXPECT_EQ(track.getKeyCount(), 0);
}

} // namespace
