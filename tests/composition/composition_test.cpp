/*
 * Tests how a composition reads and writes its chunks and how it copies itself. The fixture
 * registers the test effect class, so a DocumentReader can create stored effects by class id; each
 * load runs CompositionC::load inside DocumentReader::load, and the reader's error list is checked
 * afterwards. The documents come from writeDocument, written either chunk by chunk or by a filled
 * composition's save. The tests check header defaults and order, marker sorting, a layer whose
 * effect class is unknown, a read error, byte-identical round trips, and how duplicate differs
 * from makeRestoreCopy.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "composition/composition.h"
#include "composition/effect_layer.h"
#include "composition/time_span.h"
#include "model_test_support.h"
#include "support/test_effect.h"

namespace {

// The fixture's registry never registers this id, so effects saved under it cannot be created on
// load.
constexpr ClassIdC CLASS_UNKNOWN_EFFECT{0x0BADC0DE, 0x00000002};

// Saves like a test effect but under another class id and name; that name and id appear in the
// load error text.
class UnknownEffectC : public TestEffectC {
public:
    ClassIdC getClassId() const override { return CLASS_UNKNOWN_EFFECT; }
    const char* getClassName() const override { return "Unknown"; }
};

class CompositionLoad : public testing::Test {
protected:
    CompositionLoad() { registry.registerClass(&testEffectClassDesc()); }

    int load(CompositionC& composition, const std::vector<uint8_t>& bytes)
    {
        // DocumentReader sets up the reader and the composition parses the chunks; the lambda's
        // int becomes the load result, 0 on success.
        return document.load(bytes, [&](ChunkReaderC& reader) { return composition.load(reader); });
    }

    ClassRegistryC registry;
    DocumentReader document{&registry};
};

using Markers = std::vector<std::pair<int32_t, std::string>>;

Markers markersOf(const CompositionC& composition)
{
    Markers markers;
    for (const auto& marker : composition.getMarkers())
        markers.emplace_back(marker.time, marker.name);
    return markers;
}

// Writes one marker chunk, id 0x3000 version 1, holding the name and then the time.
void writeMarker(ChunkWriterC& w, const char* name, int32_t time)
{
    w.beginChunk(0x3000, 1);
    w.writeString(name);
    w.writeI32(time);
    w.endChunk();
}

TEST_F(CompositionLoad, WithoutHeaderTheDefaultsStay)
{
    CompositionC composition;
    // The document holds a marker but no header chunk, so every header getter must still answer
    // the composition's defaults.
    ASSERT_EQ(load(composition, writeDocument([](ChunkWriterC& w) { writeMarker(w, "m", 1); })), 0);
    EXPECT_EQ(composition.getBeatsPerMinute(), 120);
    EXPECT_EQ(composition.getSubdivisionsPerBeat(), 4);
    EXPECT_EQ(composition.getTimeParamA(), 2);
    EXPECT_EQ(composition.getTimeParamB(), 4);
    EXPECT_EQ(composition.getLength(), 20480);
    EXPECT_EQ(composition.getWidth(), 640);
    EXPECT_EQ(composition.getHeight(), 480);
    EXPECT_STREQ(composition.getName(), "");
}

TEST_F(CompositionLoad, HeaderFieldsInTheirStoredOrder)
{
    const auto bytes = writeDocument([](ChunkWriterC& w) {
        w.beginChunk(0x1000, 1);
        w.writeString("Demo");
        // Width, height, length, tempo and subdivisions are stored first, then B before A; giving
        // A and B different values lets the getters tell them apart.
        for (int32_t field : {800, 600, 99999, 140, 3, 44, 55}) // ..., subdivisions, B, A
            w.writeI32(field);
        w.endChunk();
    });
    CompositionC composition;
    ASSERT_EQ(load(composition, bytes), 0);
    EXPECT_STREQ(composition.getName(), "Demo");
    EXPECT_EQ(composition.getWidth(), 800);
    EXPECT_EQ(composition.getHeight(), 600);
    EXPECT_EQ(composition.getLength(), 99999);
    EXPECT_EQ(composition.getBeatsPerMinute(), 140);
    EXPECT_EQ(composition.getSubdivisionsPerBeat(), 3);
    EXPECT_EQ(composition.getTimeParamB(), 44);
    EXPECT_EQ(composition.getTimeParamA(), 55);
}

TEST_F(CompositionLoad, MarkersAreSortedAndTheLastOfOneTimeWins)
{
    // Two markers share time 100, and the one stored later replaces the earlier; the result is in
    // time order whatever the file order.
    const auto bytes = writeDocument([](ChunkWriterC& w) {
        writeMarker(w, "late", 300);
        writeMarker(w, "first", 100);
        writeMarker(w, "second", 100);
        writeMarker(w, "middle", 200);
    });
    CompositionC composition;
    ASSERT_EQ(load(composition, bytes), 0);
    EXPECT_EQ(markersOf(composition), (Markers{{100, "second"}, {200, "middle"}, {300, "late"}}));
}

TEST_F(CompositionLoad, LayerWithAMissingEffectClassIsKeptAndLoadingGoesOn)
{
    // Layer 0: E1, E2 (unknown class), E3; layer 1: E4.
    CompositionC source;
    // Effects are saved back to front, so the file holds E3, E2, E1; the layer loads E3, stops at
    // E2 and never reads E1, yet the composition still loads layer 1 and the marker and returns 0.
    auto* first = new EffectLayerC();
    first->addEffect(new TestEffectC());
    first->addEffect(new UnknownEffectC());
    first->addEffect(new TestEffectC());
    const char* names[] = {"E1", "E2", "E3"};
    for (int i = 0; i < 3; ++i)
        first->getEffect(i)->setName(names[i]);
    auto* second = new EffectLayerC();
    second->addEffect(new TestEffectC());
    second->getEffect(0)->setName("E4");
    source.addLayer(first);
    source.addLayer(second);
    // This marker is saved after the layers, so finding it after the load shows that loading went
    // on past the failed effect.
    source.addMarker(50, "after the layers");
    const auto bytes = writeDocument([&](ChunkWriterC& w) { source.save(w); });

    CompositionC composition;
    ASSERT_EQ(load(composition, bytes), 0);
    ASSERT_EQ(composition.getLayerCount(), 2);
    ASSERT_EQ(composition.getLayer(0)->getEffectCount(), 1);
    EXPECT_STREQ(composition.getLayer(0)->getEffect(0)->getName(), "E3");
    ASSERT_EQ(composition.getLayer(1)->getEffectCount(), 1);
    EXPECT_STREQ(composition.getLayer(1)->getEffect(0)->getName(), "E4");
    EXPECT_EQ(markersOf(composition), (Markers{{50, "after the layers"}}));
    EXPECT_EQ(document.errors(),
              (std::vector<std::string>{
                  "Load Layer: Effect Unknown (0x0badc0de, 0x00000002) cannot be created. Propably missing DLL."}));
}

TEST_F(CompositionLoad, ReaderErrorEndsTheLoad)
{
    // A marker whose time is cut off by the end of the data.
    const auto bytes = writeDocument([](ChunkWriterC& w) {
        // Only a two-byte value follows the name where writeMarker puts a four-byte time, so
        // reading the time runs past the data.
        w.beginChunk(0x3000, 1);
        w.writeString("cut");
        w.writeU16(7);
        w.endChunk();
    }, true);
    CompositionC composition;
    // The reader's CHUNK_READ_ERROR is passed out, and the half-read marker is not added.
    EXPECT_EQ(load(composition, bytes), CHUNK_READ_ERROR);
    EXPECT_TRUE(composition.getMarkers().empty());
}

TEST(CompositionMarkers, AddMarkerReplacesAnEqualTime)
{
    CompositionC composition;
    // addMarker keeps the list in time order and replaces the name at an equal time, so the later
    // sortMarkers changes nothing.
    composition.addMarker(10, "a");
    composition.addMarker(5, "b");
    composition.addMarker(10, "c");
    EXPECT_EQ(markersOf(composition), (Markers{{5, "b"}, {10, "c"}}));
    composition.sortMarkers();
    EXPECT_EQ(markersOf(composition), (Markers{{5, "b"}, {10, "c"}}));
}

// A composition that differs from the defaults in every stored part.
void fillComposition(CompositionC& composition)
{
    // Every setter moves a stored field off its default, so a field that save or load dropped
    // would show in the byte comparison.
    composition.setName("Zentavox");
    composition.setSize(1024, 768);
    composition.setLength(123456);
    composition.setTempo(133, 3);
    composition.setTimeParams(5, 6);
    for (int l = 0; l < 2; ++l) {
        auto* layer = new EffectLayerC();
        layer->setName(l == 0 ? "front" : "back");
        // Each layer gets its own segment: points at 0 and 4096 * (l + 1), offset 0 for layer 0
        // and -100 for layer 1.
        layer->getTimeSegment()->addPoint(0);
        layer->getTimeSegment()->addPoint(4096 * (l + 1));
        layer->getTimeSegment()->setOffset(-100 * l);
        // Layer l gets l + 1 effects; addEffect inserts in front, so layer 1 holds "effect 1.1"
        // before "effect 1.0".
        for (int e = 0; e <= l; ++e) {
            auto* effect = new TestEffectC();
            effect->setName(("effect " + std::to_string(l) + "." + std::to_string(e)).c_str());
            effect->getTimeSegment()->addPoint(10 * e);
            effect->getTimeSegment()->addPoint(2000);
            effect->position()->addFlags(PARAM_FLAG_ANIMATED);
            effect->position()->setValue(0, {1.0f * e, 2.0f});
            effect->position()->setValue(512, {3.0f, 4.0f * l});
            effect->mode()->setValue(0, 0);
            effect->text()->setValue(0, "caption");
            layer->addEffect(effect);
        }
        composition.addLayer(layer);
    }
    // Added out of order: the file holds them by time.
    composition.addMarker(900, "drop");
    composition.addMarker(-50, "intro");
}

TEST_F(CompositionLoad, SaveLoadSaveGivesIdenticalBytes)
{
    CompositionC source;
    fillComposition(source);
    const auto saved = writeDocument([&](ChunkWriterC& w) { source.save(w); });

    CompositionC loaded;
    ASSERT_EQ(load(loaded, saved), 0);
    EXPECT_EQ(loaded.getBeatsPerMinute(), 133);
    EXPECT_EQ(loaded.getTimeParamA(), 5);
    EXPECT_EQ(loaded.getTimeParamB(), 6);
    ASSERT_EQ(loaded.getLayerCount(), 2);
    EXPECT_STREQ(loaded.getLayer(1)->getName(), "back");
    ASSERT_EQ(loaded.getLayer(1)->getEffectCount(), 2);
    EXPECT_STREQ(loaded.getLayer(1)->getEffect(0)->getName(), "effect 1.1");
    EXPECT_EQ(markersOf(loaded), (Markers{{-50, "intro"}, {900, "drop"}}));

    // Saving the loaded composition must reproduce the first save byte for byte, so each field is
    // read back exactly as it was written.
    const auto resaved = writeDocument([&](ChunkWriterC& w) { loaded.save(w); });
    EXPECT_EQ(resaved, saved);
}

TEST(CompositionCopy, CopyDuplicatesLayersAndRestoreCopySharesThem)
{
    CompositionC source;
    fillComposition(source);
    // duplicate builds new layer objects, while makeRestoreCopy below points at the source's own
    // layers.
    Owned<CompositionC> copy = adopt(static_cast<CompositionC*>(source.duplicate()));
    EXPECT_EQ(copy->getWidth(), 1024);
    EXPECT_EQ(copy->getMarkers().size(), 2u);
    ASSERT_EQ(copy->getLayerCount(), 2);
    EXPECT_NE(copy->getLayer(0), source.getLayer(0));
    EXPECT_EQ(copy->getLayer(1)->getEffectCount(), 2);
    {
        // The restore copy is released at the end of this scope; afterwards the source still holds
        // its layers and effects, so the release did not free what the copy shared.
        Owned<CompositionC> restoreCopy = adopt(static_cast<CompositionC*>(source.makeRestoreCopy()));
        EXPECT_EQ(restoreCopy->getLayer(0), source.getLayer(0));
    }
    EXPECT_EQ(source.getLayer(1)->getEffectCount(), 2);
    EXPECT_STREQ(source.getLayer(1)->getEffect(1)->getName(), "effect 1.0");
}

} // namespace
