/*
 * Tests how a gizmo loads, saves, lists its parameters, reports changes and copies itself. Loading
 * reads a base chunk 0x1000 of version 1 that holds the name and the flags. Each parameter is
 * stored in its own chunk, 0x2000 plus the parameter's id, which begins with the parameter's kind.
 * A stored chunk updates a live parameter only when both id and kind match, and anything else is
 * skipped. A restore copy shares the live parameter objects, while duplicate makes new ones that
 * are reparented to the copy.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "chunk/chunk_test_support.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "model_test_support.h"
#include "support/test_effect.h"

namespace {

// A gizmo as an effect constructor builds one: float "A" (id 0, default 1),
// int "B" (id 1, default 5), text "C" (id 2, default "creator").
Owned<GizmoC> makeGizmo(EffectC* parent = nullptr)
{
    // The new gizmo gets id 3 and starts with flags 0x40, as every case without a usable base
    // chunk shows.
    Owned<GizmoC> gizmo = adopt(GizmoC::createGizmo(parent, "Creator", 3));
    // The fourth argument is the parameter id that stored chunks are matched against.
    gizmo->addParam(FloatParameterC::createParam(gizmo.get(), "A", 1.0f, 0, 1, true, 0.0f, 0.0f, 1.0f));
    gizmo->addParam(IntParameterC::createParam(gizmo.get(), "B", 5, 1, 1, true, 0, 0, 1));
    gizmo->addParam(TextParameterC::createParam(gizmo.get(), "C", "creator", 2, 1));
    return gizmo;
}

float floatA(const GizmoC& gizmo)
{
    // A reference dynamic_cast throws std::bad_cast if the parameter at this index is of another
    // kind.
    return dynamic_cast<FloatParameterC&>(*gizmo.getParam(0)).getValue(0);
}

int32_t intB(const GizmoC& gizmo)
{
    return dynamic_cast<IntParameterC&>(*gizmo.getParam(1)).getValue(0);
}

std::string textC(const GizmoC& gizmo)
{
    return dynamic_cast<TextParameterC&>(*gizmo.getParam(2)).text();
}

// Stored parameters as another document would hold them.
void writeFloat(ChunkWriterC& writer, int32_t id, float value)
{
    // The detached parameter, with a null parent and an empty name, exists only so that
    // saveGizmoParam can write its chunk.
    Owned<FloatParameterC> param = adopt(FloatParameterC::createParam(nullptr, "", value, id, 1, true, 0, 0, 1));
    saveGizmoParam(writer, *param);
}

void writeInt(ChunkWriterC& writer, int32_t id, int32_t value)
{
    Owned<IntParameterC> param = adopt(IntParameterC::createParam(nullptr, "", value, id, 1, true, 0, 0, 1));
    saveGizmoParam(writer, *param);
}

void writeText(ChunkWriterC& writer, int32_t id, const char* value)
{
    Owned<TextParameterC> param = adopt(TextParameterC::createParam(nullptr, "", value, id, 1));
    saveGizmoParam(writer, *param);
}

void writeBase(ChunkWriterC& writer, uint32_t version = 1)
{
    // Version 1 is the only base version that loading takes; the case written with version 2 keeps
    // the creator's name and flags.
    writer.beginChunk(0x1000, version);
    writer.writeString("Stored");
    writer.writeU32(0x1041);
    writer.endChunk();
}

struct StoredGizmoCase {
    const char* what;
    std::function<void(ChunkWriterC&)> write;
    const char* name;
    uint32_t flags;
    float a;
    int32_t b;
    const char* c;
};

class GizmoLoadTest : public testing::TestWithParam<StoredGizmoCase> {};

TEST_P(GizmoLoadTest, TakesWhatTheDocumentHoldsAndKeepsTheRest)
{
    // Each case lists the name, flags and three values the gizmo must hold after loading, and
    // every case loads with result 0.
    const StoredGizmoCase& c = GetParam();
    Owned<GizmoC> gizmo = makeGizmo();
    DocumentReader document;
    EXPECT_EQ(document.load(writeDocument(c.write), [&](ChunkReaderC& reader) { return gizmo->load(reader); }), 0);
    EXPECT_STREQ(gizmo->getName(), c.name);
    EXPECT_EQ(gizmo->getFlags(), c.flags);
    EXPECT_EQ(floatA(*gizmo), c.a);
    EXPECT_EQ(intB(*gizmo), c.b);
    EXPECT_EQ(textC(*gizmo), c.c);
    // Loading never changes the creator's id.
    EXPECT_EQ(gizmo->getId(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, GizmoLoadTest,
    testing::Values(
        StoredGizmoCase{"everything stored",
                        [](ChunkWriterC& w) {
                            writeBase(w);
                            writeFloat(w, 0, 7.0f);
                            writeInt(w, 1, 9);
                            writeText(w, 2, "stored");
                        },
                        "Stored", 0x1041, 7.0f, 9, "stored"},
        StoredGizmoCase{"parameter chunks in another order",
                        [](ChunkWriterC& w) {
                            // Parameter chunks may come before the base chunk; A has no chunk
                            // here, so it keeps its default of 1.
                            writeText(w, 2, "stored");
                            writeInt(w, 1, 9);
                            writeBase(w);
                        },
                        "Stored", 0x1041, 1.0f, 9, "stored"},
        StoredGizmoCase{"missing parameter chunks keep the defaults",
                        [](ChunkWriterC& w) {
                            writeBase(w);
                            writeFloat(w, 0, 7.0f);
                        },
                        "Stored", 0x1041, 7.0f, 5, "creator"},
        StoredGizmoCase{"stored kind differs from the live parameter's",
                        [](ChunkWriterC& w) {
                            // The ids are swapped against the kinds, so neither A nor B is
                            // updated; only C, whose id and kind both match, takes the stored
                            // text.
                            writeFloat(w, 1, 9.0f); // id of the int parameter
                            writeInt(w, 0, 7);      // id of the float parameter
                            writeText(w, 2, "stored");
                        },
                        "Creator", 0x40, 1.0f, 5, "stored"},
        StoredGizmoCase{"parameter id the gizmo does not have",
                        [](ChunkWriterC& w) {
                            // The chunk for id 9 matches no parameter and is skipped; the chunk
                            // after it is still read, so A becomes 7.
                            writeFloat(w, 9, 9.0f);
                            writeFloat(w, 0, 7.0f);
                        },
                        "Creator", 0x40, 7.0f, 5, "creator"},
        StoredGizmoCase{"parameter chunk of another version is still read",
                        [](ChunkWriterC& w) {
                            Owned<FloatParameterC> param =
                                adopt(FloatParameterC::createParam(nullptr, "", 7.0f, 0, 1, true, 0, 0, 1));
                            // The parameter chunk's version is not checked: version 4 still sets A
                            // to 7.
                            w.beginChunk(0x2000, 4);
                            w.writeI32(PARAM_FLOAT);
                            param->save(w);
                            w.endChunk();
                        },
                        "Creator", 0x40, 7.0f, 5, "creator"},
        StoredGizmoCase{"base chunk of another version is skipped",
                        [](ChunkWriterC& w) {
                            // The base chunk is skipped whole, yet the int chunk after it still
                            // sets B to 9.
                            writeBase(w, 2);
                            writeInt(w, 1, 9);
                        },
                        "Creator", 0x40, 1.0f, 9, "creator"},
        StoredGizmoCase{"unknown chunks below the parameters are skipped",
                        [](ChunkWriterC& w) {
                            // Chunk 0x1800 is not a known chunk and is skipped.
                            w.beginChunk(0x1800, 1);
                            w.writeI32(123);
                            w.endChunk();
                            writeInt(w, 1, 9);
                        },
                        "Creator", 0x40, 1.0f, 9, "creator"},
        StoredGizmoCase{"empty gizmo chunk", [](ChunkWriterC&) {}, "Creator", 0x40, 1.0f, 5, "creator"}),
    [](const testing::TestParamInfo<StoredGizmoCase>& p) { return caseName(p.param.what); });

TEST(GizmoLoad, OnlyTheFirstOfTwoParametersWithOneIdReceivesTheStoredData)
{
    Owned<GizmoC> gizmo = adopt(GizmoC::createGizmo(nullptr, "Twins", 0));
    gizmo->addParam(FloatParameterC::createParam(gizmo.get(), "first", 1.0f, 4, 1, true, 0, 0, 1));
    gizmo->addParam(FloatParameterC::createParam(gizmo.get(), "second", 2.0f, 4, 1, true, 0, 0, 1));
    DocumentReader document;
    // Two parameters share id 4: only the first takes 7.0 and the second keeps 2.0.
    const auto bytes = writeDocument([](ChunkWriterC& w) { writeFloat(w, 4, 7.0f); });
    ASSERT_EQ(document.load(bytes, [&](ChunkReaderC& reader) { return gizmo->load(reader); }), 0);
    EXPECT_EQ(dynamic_cast<FloatParameterC&>(*gizmo->getParam(0)).getValue(0), 7.0f);
    EXPECT_EQ(dynamic_cast<FloatParameterC&>(*gizmo->getParam(1)).getValue(0), 2.0f);
}

// The last gizmo of a composition without markers ends the whole document.
TEST(GizmoLoad, DataMayEndInsideTheLastParameter)
{
    const auto bytes = writeDocument(
        [](ChunkWriterC& w) {
            writeBase(w);
            writeText(w, 2, "stored");
        },
        true);
    Owned<GizmoC> gizmo = makeGizmo();
    DocumentReader document;
    EXPECT_EQ(document.load(bytes, [&](ChunkReaderC& reader) { return gizmo->load(reader); }), 0);
    EXPECT_EQ(textC(*gizmo), "stored");
}

TEST(GizmoLoad, ParameterReadErrorIsPassedUp)
{
    // The int parameter's chunk (0x2001) ends the data two bytes into its kind.
    RawBytes bytes;
    bytes.magic().header(TEST_OUTER_CHUNK, 1, 26).header(0x2001, 1, 14).fill(2, 0);
    Owned<GizmoC> gizmo = makeGizmo();
    DocumentReader document;
    // The read error from the cut-off parameter chunk is returned from load as it is, and B keeps
    // its default of 5.
    EXPECT_EQ(document.load(bytes.bytes, [&](ChunkReaderC& reader) { return gizmo->load(reader); }),
              CHUNK_READ_ERROR);
    EXPECT_EQ(intB(*gizmo), 5);
}

TEST(GizmoSave, LayoutIsBaseChunkThenOneChunkPerParameterWithItsKind)
{
    Owned<GizmoC> gizmo = makeGizmo();
    const auto bytes = writeDocument([&](ChunkWriterC& w) { gizmo->save(w); });
    DocumentReader document;
    std::vector<std::pair<uint32_t, int32_t>> chunks; // id, kind (or flags for the base)
    document.load(bytes, [&](ChunkReaderC& reader) {
        // Walks every chunk inside the outer one, checks that each is version 1, and records its
        // id together with its kind, or with the flags for the base chunk.
        while (reader.openChunk() == CHUNK_OK) {
            EXPECT_EQ(reader.chunkVersion(), 1u);
            if (reader.chunkId() == 0x1000) {
                std::string name;
                uint32_t flags = 0;
                reader.readString(name);
                reader.readU32(flags);
                EXPECT_EQ(name, "Creator");
                chunks.emplace_back(0x1000, static_cast<int32_t>(flags));
            } else {
                int32_t kind = 0;
                reader.readI32(kind);
                chunks.emplace_back(reader.chunkId(), kind);
            }
            reader.closeChunkAndCheckEnd();
        }
        return 0;
    });
    const std::vector<std::pair<uint32_t, int32_t>> expected = {
        {0x1000, 0x40}, {0x2000, PARAM_FLOAT}, {0x2001, PARAM_INT}, {0x2002, PARAM_TEXT}};
    EXPECT_EQ(chunks, expected);
}

TEST(GizmoSave, LongNameIsStoredCutTo255Characters)
{
    Owned<GizmoC> gizmo = makeGizmo();
    gizmo->setName(std::string(300, 'n').c_str());
    const auto bytes = writeDocument([&](ChunkWriterC& w) { gizmo->save(w); });
    Owned<GizmoC> loaded = makeGizmo();
    DocumentReader document;
    ASSERT_EQ(document.load(bytes, [&](ChunkReaderC& reader) { return loaded->load(reader); }), 0);
    // A 300-character name is saved as its first 255 characters.
    EXPECT_EQ(std::string(loaded->getName()), std::string(255, 'n'));
}

TEST(GizmoParams, IndexOutsideTheListGivesNull)
{
    Owned<GizmoC> gizmo = makeGizmo();
    EXPECT_EQ(gizmo->getParam(-1), nullptr);
    EXPECT_EQ(gizmo->getParam(3), nullptr);
    EXPECT_NE(gizmo->getParam(2), nullptr);
    // A null parameter is ignored, so the count stays 3.
    gizmo->addParam(nullptr);
    EXPECT_EQ(gizmo->getParamCount(), 3);
}

TEST(GizmoParams, RemoveHandsTheParameterBackUnreleased)
{
    Owned<GizmoC> gizmo = makeGizmo();
    EXPECT_EQ(gizmo->removeParam(3), nullptr);
    EXPECT_EQ(gizmo->removeParam(-1), nullptr);
    // Out-of-range indices return null; a valid index hands the parameter to the caller, and the
    // parameters after it move down one, so "C" is now at index 1.
    Owned<ParameterC> removed = adopt(gizmo->removeParam(1));
    ASSERT_NE(removed, nullptr);
    EXPECT_STREQ(removed->getName(), "B");
    EXPECT_EQ(gizmo->getParamCount(), 2);
    EXPECT_STREQ(gizmo->getParam(1)->getName(), "C");
}

TEST(GizmoNotification, ParameterChangeReturnsTheEffectsAnswer)
{
    TestEffectLog log;
    TestEffectC effect;
    effect.paramChangedAnswer = 42;
    // setValue returns what the owning effect answers, 42 here; lastChangedGizmo tells which of
    // the effect's gizmos changed.
    EXPECT_EQ(effect.rotation()->setValue(0, 3.0f), 42);
    EXPECT_EQ(effect.lastChangedGizmo, TestEffectC::GIZMO_TRANSFORM);
    ASSERT_EQ(log.calls().size(), 1u);
    EXPECT_EQ(log.calls()[0].call, TEST_CALL_PARAM_CHANGED);
    // The log shows one param-changed call carrying the parameter's id, 1.
    EXPECT_EQ(log.calls()[0].value, 1); // the parameter's id
    EXPECT_EQ(effect.color()->setValue(0, ColorC{}), 42);
    EXPECT_EQ(effect.lastChangedGizmo, TestEffectC::GIZMO_SOURCE);
}

TEST(GizmoNotification, GizmoWithoutEffectAnswersZero)
{
    Owned<GizmoC> gizmo = makeGizmo();
    // Without a parent effect, both a value change and onParamChanged answer 0.
    EXPECT_EQ(dynamic_cast<FloatParameterC&>(*gizmo->getParam(0)).setValue(0, 2.0f), 0);
    EXPECT_EQ(gizmo->onParamChanged(0, 0), 0);
}

TEST(GizmoCopy, CopyDuplicatesParametersAndReparentsThem)
{
    Owned<GizmoC> source = makeGizmo();
    source->setFlags(0x1040);
    // Name, flags and id are carried over, and each parameter is a new object whose parent is the
    // copy.
    Owned<GizmoC> copy = adopt(static_cast<GizmoC*>(source->duplicate()));
    ASSERT_EQ(copy->getParamCount(), 3);
    EXPECT_STREQ(copy->getName(), "Creator");
    EXPECT_EQ(copy->getFlags(), 0x1040u);
    EXPECT_EQ(copy->getId(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copy->getParam(i), source->getParam(i));
        EXPECT_EQ(copy->getParam(i)->getParent(), copy.get());
    }
    dynamic_cast<FloatParameterC&>(*copy->getParam(0)).setValue(0, 8.0f);
    // Changing the copy's A to 8 leaves the source's A at 1.
    EXPECT_EQ(floatA(*source), 1.0f);
    EXPECT_EQ(floatA(*copy), 8.0f);
}

TEST(GizmoCopy, RestoreCopySharesParametersAndFreesNone)
{
    Owned<GizmoC> source = makeGizmo();
    {
        // The restore copy holds the same parameter pointers, so releasing it at the end of this
        // scope must leave them alive.
        Owned<GizmoC> restoreCopy = adopt(static_cast<GizmoC*>(source->makeRestoreCopy()));
        ASSERT_EQ(restoreCopy->getParamCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(restoreCopy->getParam(i), source->getParam(i));
    }
    // Still alive after the restore copy was released.
    EXPECT_EQ(floatA(*source), 1.0f);
    EXPECT_EQ(textC(*source), "creator");
}

TEST(GizmoCopy, LiveGizmoTakesBackItsEarlierListAndReleasesWhatWasAddedSince)
{
    Owned<GizmoC> gizmo = makeGizmo();
    Owned<GizmoC> undo = adopt(static_cast<GizmoC*>(gizmo->makeRestoreCopy()));
    gizmo->addParam(FloatParameterC::createParam(gizmo.get(), "added", 0.0f, 7, 1, true, 0, 0, 1));
    ParameterC* first = gizmo->getParam(0);
    // The gizmo takes back the three-parameter list with the same objects; the parameter added
    // after the snapshot is no longer listed.
    gizmo->restore(undo.get());
    EXPECT_EQ(gizmo->getParamCount(), 3);
    EXPECT_EQ(gizmo->getParam(0), first);
    undo.reset();
    // The parameters are still readable after the snapshot is released.
    EXPECT_EQ(floatA(*gizmo), 1.0f);
}

} // namespace
