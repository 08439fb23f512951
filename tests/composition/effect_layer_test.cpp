/*
 * Tests the effect layer: the order addEffect gives its effects, how a layer writes and reads them
 * as chunks tagged with their class, what happens when a stored class cannot be created as an
 * effect or an effect's load fails, and how duplicate differs from makeRestoreCopy. Helpers build
 * layers from lists of names, with one effect optionally of another class, and read the names back
 * in index order. Documents pass through writeDocument and DocumentReader; a registry holding the
 * test effect's class description is what lets load create the stored effects again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "composition/effect_layer.h"
#include "composition/time_span.h"
#include "model_test_support.h"
#include "plugin/test_support_classes.h"
#include "support/test_effect.h"

namespace {

// The registries here know this id only when a case registers a description for it.
constexpr ClassIdC CLASS_OTHER_EFFECT{0x0BADC0DE, 0x00C0FFEE};

// An effect of a class the test registry may not know.
class OtherEffectC : public TestEffectC {
public:
    // create returns this subclass, and the id and name are what a save writes into the effect's
    // class tag and what the load error quotes.
    OtherEffectC* create() override { return new OtherEffectC(); }
    ClassIdC getClassId() const override { return CLASS_OTHER_EFFECT; }
    const char* getClassName() const override { return "Other Effect"; }
};

EffectC* namedEffect(const char* name, bool other = false)
{
    TestEffectC* effect = other ? new OtherEffectC() : new TestEffectC();
    effect->setName(name);
    return effect;
}

// A layer holding the named effects in index order.
Owned<EffectLayerC> makeLayer(const std::vector<const char*>& names, const char* otherClass = nullptr)
{
    Owned<EffectLayerC> layer = adopt(new EffectLayerC());
    layer->setName("Layer");
    // addEffect puts each new effect at index 0, so adding the names in reverse leaves names[0] at
    // index 0.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        layer->addEffect(namedEffect(*it, otherClass && std::string(*it) == otherClass));
    return layer;
}

std::vector<std::string> effectNames(const EffectLayerC& layer)
{
    std::vector<std::string> names;
    for (int i = 0; i < layer.getEffectCount(); ++i)
        names.emplace_back(layer.getEffect(i)->getName());
    return names;
}

TEST(EffectLayer, AddEffectInsertsInFrontAndAnswersTheLastIndex)
{
    EffectLayerC layer;
    EXPECT_EQ(layer.getFlags(), 0x14u);
    // addEffect answers count - 1, the last index: 0 after the first effect, 1 after the second; a
    // null effect is not added and the answer stays 1.
    EXPECT_EQ(layer.addEffect(namedEffect("back")), 0);
    EXPECT_EQ(layer.addEffect(namedEffect("front")), 1);
    EXPECT_EQ(layer.addEffect(nullptr), 1);
    EXPECT_EQ(effectNames(layer), (std::vector<std::string>{"front", "back"}));
    // Indices outside 0 to count - 1 give null.
    EXPECT_EQ(layer.getEffect(2), nullptr);
    EXPECT_EQ(layer.getEffect(-1), nullptr);
}

TEST(EffectLayerChunks, EffectsAreWrittenBackToFrontAndLoadInTheirOrder)
{
    Owned<EffectLayerC> layer = makeLayer({"E1", "E2", "E3"});
    layer->setFlags(0x15);
    layer->getTimeSegment()->setOffset(300);
    layer->getTimeSegment()->addPoint(300);
    layer->getTimeSegment()->addPoint(900);
    const auto bytes = writeDocument([&](ChunkWriterC& w) { layer->save(w); });

    // The file order, read chunk by chunk.
    std::vector<std::string> stored;
    // Reads the bytes with no registry and takes each 0x2000 chunk apart by hand: class id, class
    // name, then the effect's own chunks loaded into a plain TestEffectC.
    DocumentReader raw;
    raw.load(bytes, [&](ChunkReaderC& reader) {
        while (reader.openChunk() == CHUNK_OK) {
            if (reader.chunkId() == 0x2000) {
                ClassIdC id;
                std::string className;
                reader.readClassId(id);
                reader.readString(className);
                EXPECT_EQ(id, CLASS_TEST_EFFECT);
                EXPECT_EQ(className, "Test Effect");
                TestEffectC effect;
                effect.load(reader);
                stored.emplace_back(effect.getName());
            }
            // Closing skips whatever the lambda did not read, so the layer's other chunks are
            // passed over.
            reader.closeChunkAndCheckEnd();
        }
        return 0;
    });
    // The file holds the effects back to front, E3 first.
    EXPECT_EQ(stored, (std::vector<std::string>{"E3", "E2", "E1"}));

    ClassRegistryC registry;
    registry.registerClass(&testEffectClassDesc());
    EffectLayerC loaded;
    DocumentReader document(&registry);
    ASSERT_EQ(document.load(bytes, [&](ChunkReaderC& reader) { return loaded.load(reader); }), 0);
    // Each loaded effect is added in front, which turns the file order back into E1, E2, E3.
    EXPECT_EQ(effectNames(loaded), (std::vector<std::string>{"E1", "E2", "E3"}));
    EXPECT_STREQ(loaded.getName(), "Layer");
    EXPECT_EQ(loaded.getFlags(), 0x15u);
    EXPECT_EQ(loaded.getTimeSegment()->getOffset(), 300);
    EXPECT_EQ(loaded.getTimeSegment()->getPointCount(), 2);
    EXPECT_TRUE(document.errors().empty());
}

// Loads a layer saved with E1, E2 (of the other class), E3 into a registry
// that knows the test effect and, maybe, a class registered in its place.
struct MissingClassCase {
    const char* what;
    PluginClass::ClassDescC* otherDesc; // registered under CLASS_OTHER_EFFECT, or none
    std::vector<std::string> loaded;
    int result;
    std::vector<std::string> errors;
};

const std::string MISSING_OTHER =
    "Load Layer: Effect Other Effect (0x0badc0de, 0x00c0ffee) cannot be created. Propably missing DLL.";

// The second case registers this description under CLASS_OTHER_EFFECT, so the stored id resolves
// to a known class.
FakeClassDesc notAnEffect(CLASS_OTHER_EFFECT, 1, "Counted");

class EffectLayerMissingClassTest : public testing::TestWithParam<MissingClassCase> {};

TEST_P(EffectLayerMissingClassTest, LoadingStopsAtTheEffectThatCannotBeCreated)
{
    const MissingClassCase& c = GetParam();
    // The file holds E3, E2 (other class), E1; the load creates E3, reaches E2 and ends with the
    // case's result, so E1 is never read.
    Owned<EffectLayerC> layer = makeLayer({"E1", "E2", "E3"}, "E2");
    const auto bytes = writeDocument([&](ChunkWriterC& w) { layer->save(w); });

    ClassRegistryC registry;
    registry.registerClass(&testEffectClassDesc());
    if (c.otherDesc)
        registry.registerClass(c.otherDesc);
    EffectLayerC loaded;
    DocumentReader document(&registry);
    // Both cases expect the same result, names and message, so a registered class that is not an
    // effect is handled like a missing one.
    EXPECT_EQ(document.load(bytes, [&](ChunkReaderC& reader) { return loaded.load(reader); }), c.result);
    EXPECT_EQ(effectNames(loaded), c.loaded);
    EXPECT_EQ(document.errors(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Registries, EffectLayerMissingClassTest,
                         testing::Values(MissingClassCase{"class missing", nullptr, {"E3"}, 5, {MISSING_OTHER}},
                                         // A stored id that names a class of another family
                                         // must not be taken for an effect.
                                         MissingClassCase{"class is not an effect", &notAnEffect, {"E3"}, 5,
                                                          {MISSING_OTHER}}),
                         [](const testing::TestParamInfo<MissingClassCase>& p) { return caseName(p.param.what); });

// Unlike a class that cannot be created, an effect that was created but failed to load stays in
// the layer, and the reader's CHUNK_READ_ERROR is returned.
TEST(EffectLayerChunks, EffectWhoseLoadFailsIsKeptAndItsErrorReturned)
{
    // The effect's base chunk ends the data in the middle of its name.
    const auto bytes = writeDocument([](ChunkWriterC& w) {
        w.beginChunk(0x2000, 1);
        w.writeClassId(CLASS_TEST_EFFECT);
        w.writeString("Test Effect");
        w.beginChunk(0x1000, 1);
        // The name length says 40 bytes but only 3 follow, so reading the name runs past the data.
        w.writeU16(40);
        w.write("abc", 3);
        w.endChunk();
        w.endChunk();
    }, true);
    ClassRegistryC registry;
    registry.registerClass(&testEffectClassDesc());
    EffectLayerC layer;
    DocumentReader document(&registry);
    EXPECT_EQ(document.load(bytes, [&](ChunkReaderC& reader) { return layer.load(reader); }), CHUNK_READ_ERROR);
    EXPECT_EQ(layer.getEffectCount(), 1);
}

TEST(EffectLayerChunks, LongNameIsStoredCutTo255Characters)
{
    EffectLayerC layer;
    // A name of 256 characters comes back as its first 255.
    layer.setName(std::string(256, 'x').c_str());
    const auto bytes = writeDocument([&](ChunkWriterC& w) { layer.save(w); });
    EffectLayerC loaded;
    DocumentReader document;
    ASSERT_EQ(document.load(bytes, [&](ChunkReaderC& reader) { return loaded.load(reader); }), 0);
    EXPECT_EQ(std::string(loaded.getName()), std::string(255, 'x'));
}

TEST(EffectLayerCopy, CopyDuplicatesEffectsAndRestoreCopySharesThem)
{
    Owned<EffectLayerC> source = makeLayer({"E1", "E2"});
    source->getTimeSegment()->addPoint(10);
    // duplicate gives new effects and a new time segment holding the same point.
    Owned<EffectLayerC> copy = adopt(static_cast<EffectLayerC*>(source->duplicate()));
    EXPECT_EQ(effectNames(*copy), (std::vector<std::string>{"E1", "E2"}));
    EXPECT_NE(copy->getEffect(0), source->getEffect(0));
    EXPECT_NE(copy->getTimeSegment(), source->getTimeSegment());
    EXPECT_EQ(copy->getTimeSegment()->getPointCount(), 1);
    // Renaming the copy's effect leaves the source's name, so the effects are separate objects.
    copy->getEffect(0)->setName("changed");
    EXPECT_STREQ(source->getEffect(0)->getName(), "E1");

    {
        // The restore copy shares the source's effects and segment; after it is released the
        // source still has both effects and its point.
        Owned<EffectLayerC> restoreCopy = adopt(static_cast<EffectLayerC*>(source->makeRestoreCopy()));
        EXPECT_EQ(restoreCopy->getEffect(1), source->getEffect(1));
        EXPECT_EQ(restoreCopy->getTimeSegment(), source->getTimeSegment());
    }
    EXPECT_EQ(effectNames(*source), (std::vector<std::string>{"E1", "E2"}));
    EXPECT_EQ(source->getTimeSegment()->getPointCount(), 1);
}

} // namespace
