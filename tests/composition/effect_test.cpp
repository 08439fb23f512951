/*
 * Tests the effect base class through TestEffectC: saving and loading its chunks, the chunk
 * layout, how load treats reordered, unknown or wrong-version chunks, a read error inside a gizmo,
 * defaults, hit testing and both kinds of copy. An effect saves a base chunk 0x1000, then 0x2000
 * for gizmo 0 and 0x3000 for gizmo 1, and load picks the handler by chunk id and version. The
 * parameterised cases write documents chunk by chunk with writeBaseChunk and writeGizmoChunk, so
 * each case shows which chunks change the loaded effect and which are skipped.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "composition/anim_controller.h"
#include "composition/time_span.h"
#include "model_test_support.h"
#include "support/test_effect.h"

namespace {

// An effect that differs from the defaults in every stored part.
void fillEffect(TestEffectC& effect)
{
    // Every setter moves a stored part off its default, so a save or load that dropped a part
    // would fail a check below.
    effect.setName("Logo");
    effect.setFlags(0x1024);
    effect.getTimeSegment()->setOffset(500);
    effect.getTimeSegment()->addPoint(500);
    effect.getTimeSegment()->addPoint(1500);
    effect.gizmo(TestEffectC::GIZMO_TRANSFORM)->setFlags(0x41);
    // The position is marked animated before values are set at times 0 and 100, and the loaded
    // controller is expected to hold both keys.
    effect.position()->addFlags(PARAM_FLAG_ANIMATED);
    effect.position()->setValue(0, {1.0f, 2.0f});
    effect.position()->setValue(100, {3.0f, 4.0f});
    effect.mode()->setValue(0, -1);
    effect.color()->setValue(0, {0.5f, 0.25f, 0.125f, 1.0f});
    effect.text()->setValue(0, "Hello");
}

std::vector<uint8_t> saveEffect(const EffectC& effect)
{
    // No registry is passed; an effect's own save and load work without one in these tests.
    return writeDocument([&](ChunkWriterC& w) { effect.save(w); });
}

int loadEffect(EffectC& effect, const std::vector<uint8_t>& bytes)
{
    DocumentReader document;
    return document.load(bytes, [&](ChunkReaderC& reader) { return effect.load(reader); });
}

TEST(EffectChunks, SavedEffectLoadsBackIntoAFreshOne)
{
    TestEffectC source;
    fillEffect(source);
    TestEffectC loaded;
    ASSERT_EQ(loadEffect(loaded, saveEffect(source)), 0);

    EXPECT_STREQ(loaded.getName(), "Logo");
    EXPECT_EQ(loaded.getFlags(), 0x1024u);
    EXPECT_EQ(loaded.getTimeSegment()->getOffset(), 500);
    ASSERT_EQ(loaded.getTimeSegment()->getPointCount(), 2);
    EXPECT_EQ(loaded.getTimeSegment()->getPointTime(1), 1500);
    EXPECT_EQ(loaded.gizmo(TestEffectC::GIZMO_TRANSFORM)->getFlags(), 0x41u);
    EXPECT_EQ(loaded.position()->getController()->getKeyCount(), 2);
    // Time 100 is where the second key sits, so the value read there is exactly that key's.
    EXPECT_EQ(loaded.position()->getValue(100), (Vector2C{3.0f, 4.0f}));
    EXPECT_EQ(loaded.mode()->getValue(0), -1);
    EXPECT_EQ(loaded.color()->getValue(0), (ColorC{0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(loaded.text()->text(), "Hello");
}

TEST(EffectChunks, LayoutIsBaseChunkThenOneChunkPerGizmo)
{
    TestEffectC effect;
    const auto bytes = saveEffect(effect);
    std::vector<std::pair<uint32_t, uint32_t>> chunks;
    DocumentReader document;
    document.load(bytes, [&](ChunkReaderC& reader) {
        while (reader.openChunk() == CHUNK_OK) {
            chunks.emplace_back(reader.chunkId(), reader.chunkVersion());
            reader.closeChunkAndCheckEnd();
        }
        return 0;
    });
    // Even a default effect writes the base chunk and both gizmo chunks, each at version 1.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x1000, 1}, {0x2000, 1}, {0x3000, 1}};
    EXPECT_EQ(chunks, expected);
}

// Writes the stored effect's chunks one by one, so cases can reorder, drop
// or disguise them.
struct StoredEffectCase {
    const char* what;
    std::function<void(ChunkWriterC&, const TestEffectC&)> write;
    const char* name;
    std::string text;   // gizmo 1
    float rotation;     // gizmo 0
};

void writeBaseChunk(ChunkWriterC& w, uint32_t version = 1)
{
    w.beginChunk(0x1000, version);
    w.writeString("Stored");
    // The base chunk holds the name, the flag word and then the time span's own save; 0x24 matches
    // a new effect's flags.
    w.writeU32(0x24);
    TimeSpanC().save(w);
    w.endChunk();
}

void writeGizmoChunk(ChunkWriterC& w, const TestEffectC& effect, int index, uint32_t id, uint32_t version = 1)
{
    w.beginChunk(id, version);
    effect.getGizmo(index)->save(w);
    w.endChunk();
}

class EffectLoadTest : public testing::TestWithParam<StoredEffectCase> {};

TEST_P(EffectLoadTest, LoadsKnownChunksInAnyOrderAndSkipsTheRest)
{
    const StoredEffectCase& c = GetParam();
    TestEffectC stored;
    // The stored effect has rotation 90 on gizmo 0 and text "stored" on gizmo 1, while the loading
    // one starts named "Creator", so each expected field shows which chunk was applied.
    stored.rotation()->setValue(0, 90.0f);
    stored.text()->setValue(0, "stored");
    const auto bytes = writeDocument([&](ChunkWriterC& w) { c.write(w, stored); });

    TestEffectC loaded;
    loaded.setName("Creator");
    // Skipped chunks do not make the load fail; every case returns 0.
    ASSERT_EQ(loadEffect(loaded, bytes), 0);
    EXPECT_STREQ(loaded.getName(), c.name);
    EXPECT_EQ(loaded.text()->text(), c.text);
    EXPECT_EQ(loaded.rotation()->getValue(0), c.rotation);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, EffectLoadTest,
    testing::Values(
        StoredEffectCase{"gizmos before the base chunk",
                         [](ChunkWriterC& w, const TestEffectC& e) {
                             // Order does not matter: each chunk is routed by its id, so gizmos
                             // before the base chunk still load.
                             writeGizmoChunk(w, e, 1, 0x3000);
                             writeGizmoChunk(w, e, 0, 0x2000);
                             writeBaseChunk(w);
                         },
                         "Stored", "stored", 90.0f},
        StoredEffectCase{"gizmo chunk of version 2 is skipped",
                         [](ChunkWriterC& w, const TestEffectC& e) {
                             writeBaseChunk(w);
                             // Gizmo 0's chunk at version 2 is skipped, leaving rotation 0, while
                             // gizmo 1 still loads its text.
                             writeGizmoChunk(w, e, 0, 0x2000, 2);
                             writeGizmoChunk(w, e, 1, 0x3000);
                         },
                         "Stored", "stored", 0.0f},
        StoredEffectCase{"base chunk of version 2 is skipped",
                         [](ChunkWriterC& w, const TestEffectC& e) {
                             // The skipped base chunk leaves the name "Creator", and gizmo 0 still
                             // loads its rotation.
                             writeBaseChunk(w, 2);
                             writeGizmoChunk(w, e, 0, 0x2000);
                         },
                         "Creator", "", 90.0f},
        StoredEffectCase{"ids between gizmo slots and beyond the gizmos are skipped",
                         [](ChunkWriterC& w, const TestEffectC& e) {
                             // 0x2800 and 0x4000 name no gizmo slot, so only the 0x3000 chunk is
                             // loaded.
                             writeGizmoChunk(w, e, 0, 0x2800);
                             writeGizmoChunk(w, e, 1, 0x4000);
                             writeGizmoChunk(w, e, 1, 0x3000);
                         },
                         "Creator", "stored", 0.0f},
        StoredEffectCase{"nothing stored", [](ChunkWriterC&, const TestEffectC&) {}, "Creator", "", 0.0f}),
    [](const testing::TestParamInfo<StoredEffectCase>& p) { return caseName(p.param.what); });

TEST(EffectChunks, ReaderErrorInAGizmoEndsTheLoad)
{
    // Gizmo 0's chunk ends the data in the middle of its base contents.
    auto bytes = writeDocument([](ChunkWriterC& w) {
        w.beginChunk(0x2000, 1);
        w.beginChunk(0x1000, 1);
        w.writeU16(40); // a name of 40 bytes, of which only 3 follow
        w.write("abc", 3);
        w.endChunk();
        w.endChunk();
    }, true);
    TestEffectC effect;
    // The read error inside the nested gizmo chunk is passed out of the effect's load.
    EXPECT_EQ(loadEffect(effect, bytes), CHUNK_READ_ERROR);
}

TEST(EffectBase, DefaultsOfANewEffect)
{
    TestEffectC effect;
    // A new effect has flags 0x24, an empty name, a segment with no points and the effect
    // superclass; gizmo indices outside 0 and 1 give null.
    EXPECT_EQ(effect.getFlags(), 0x24u);
    EXPECT_STREQ(effect.getName(), "");
    ASSERT_NE(effect.getTimeSegment(), nullptr);
    EXPECT_EQ(effect.getTimeSegment()->getPointCount(), 0);
    EXPECT_EQ(effect.getSuperClassId(), SuperClassIdC(SUPERCLASS_EFFECT));
    EXPECT_EQ(effect.getGizmo(-1), nullptr);
    EXPECT_EQ(effect.getGizmo(2), nullptr);
}

TEST(EffectBase, HitTestIsInsideTheBoundingBoxEdgesIncluded)
{
    TestEffectC effect;
    effect.position()->setValue(0, {10.0f, 20.0f});
    // hitTest uses the box set by the last evalState, so evalState must run first; both edges
    // count as inside, while 9.99 and 21.01 fall just outside.
    effect.evalState(0, nullptr); // box (10, 20) - (11, 21)
    const struct {
        Vector2C point;
        bool hit;
    } cases[] = {
        {{10.5f, 20.5f}, true}, {{10.0f, 20.0f}, true}, {{11.0f, 21.0f}, true},
        {{9.99f, 20.5f}, false}, {{10.5f, 21.01f}, false}, {{0.0f, 0.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effect.hitTest(c.point), c.hit) << c.point.x << ", " << c.point.y;
}

TEST(EffectCopy, CopyTakesNameFlagsAndAnIndependentSegment)
{
    TestEffectC source;
    fillEffect(source);
    // duplicate gives a separate segment and separate gizmo parameters that hold the same values.
    Owned<TestEffectC> copy = adopt(static_cast<TestEffectC*>(source.duplicate()));
    EXPECT_STREQ(copy->getName(), "Logo");
    EXPECT_EQ(copy->getFlags(), 0x1024u);
    ASSERT_NE(copy->getTimeSegment(), source.getTimeSegment());
    EXPECT_EQ(copy->getTimeSegment()->getOffset(), 500);
    EXPECT_EQ(copy->getTimeSegment()->getPointCount(), 2);
    EXPECT_EQ(copy->text()->text(), "Hello");
    EXPECT_NE(copy->text(), source.text());

    // Changing the copy's offset and points leaves the source's segment unchanged.
    copy->getTimeSegment()->setOffset(0);
    copy->getTimeSegment()->removePoint(0);
    EXPECT_EQ(source.getTimeSegment()->getOffset(), 500);
    EXPECT_EQ(source.getTimeSegment()->getPointCount(), 2);
}

TEST(EffectCopy, RestoreCopySharesTheSegmentAndReleasesNothingOfTheSource)
{
    TestEffectC source;
    fillEffect(source);
    {
        // The restore copy shares the segment and the position parameter and keeps the name.
        Owned<TestEffectC> restoreCopy = adopt(static_cast<TestEffectC*>(source.makeRestoreCopy()));
        EXPECT_EQ(restoreCopy->getTimeSegment(), source.getTimeSegment());
        EXPECT_EQ(restoreCopy->position(), source.position());
        EXPECT_STREQ(restoreCopy->getName(), "Logo");
    }
    // After the restore copy is released, the source's segment, its activity at 1000 (between 500
    // and 1500) and its position keys are all still there.
    EXPECT_EQ(source.getTimeSegment()->getPointCount(), 2);
    EXPECT_TRUE(source.getTimeSegment()->isActive(1000));
    EXPECT_EQ(source.position()->getValue(100), (Vector2C{3.0f, 4.0f}));
}

} // namespace
