/*
 * Checks AsxMaterialC: its defaults, the limited float-to-byte colour conversion, saving and
 * loading chunks, evaluation of its animation tracks, and lookups that fall back to a neutral
 * material. The chunk cases go through saveObject/loadObject or through saveInChunk/loadFromChunk
 * with a MemoryChunkReaderC. A texture is written as a file index. The reader records it as a
 * patch and does not set the pointer, so a case that needs the texture stores it through
 * patchAddress itself. animatedMaterial builds the material that most cases share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "asx/scene/material.h"
#include "asx_test_support.h"
#include "composition/file_handle.h"

namespace {

TEST(AsxMaterial, NewMaterialIsOpaqueWhite)
{
    AsxMaterialC material;
    EXPECT_EQ(material.getTypeCode(), 0x5000u);
    const ColorC white{1, 1, 1, 1};
    EXPECT_EQ(material.getAmbient(), white);
    EXPECT_EQ(material.getDiffuse(), white);
    EXPECT_EQ(material.getSpecular(), white);
    EXPECT_EQ(material.getOpacity(), 1.0f);
    EXPECT_EQ(material.getShininess(), 1.0f);
    EXPECT_EQ(material.getThird(), 1.0f);
    EXPECT_EQ(material.getTexture(), nullptr);
}

TEST(AsxMaterial, ColourBytes)
{
    struct Case {
        float component;
        uint8_t byte;
    };
    // The conversion truncates rather than rounds: 0.5 * 255 = 127.5 gives 127, and 0.999 * 255 =
    // 254.745 gives 254. NaN gives 0.
    const Case cases[] = {
        {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {0.999f, 254},
        // Outside [0, 1] the byte is limited instead of wrapping round:
        // 255 * 255 kept to 8 bits would be 1, -0.5 would be 129.
        {255.0f, 255}, {1.5f, 255}, {-0.5f, 0}, {std::nanf(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(asxColorByte(c.component), c.byte) << c.component;
}

// A default material saved and loaded again stays white (it used to come
// back nearly black: 255 per component stored as 255 * 255 in one byte).
TEST(AsxMaterialChunks, DefaultMaterialComesBackWhite)
{
    AsxMaterialC source;
    AsxMaterialC loaded;
    // The diffuse is set to black before loading, so a load that skipped the diffuse would fail
    // the white check instead of passing on the constructor's default.
    loaded.setDiffuse({0, 0, 0, 0});
    ASSERT_EQ(loadObject(saveObject(source), loaded), CHUNK_OK);
    EXPECT_EQ(loaded.getAmbient(), (ColorC{1, 1, 1, 1}));
    EXPECT_EQ(loaded.getDiffuse(), (ColorC{1, 1, 1, 1}));
    EXPECT_EQ(loaded.getSpecular(), (ColorC{1, 1, 1, 1}));
}

// Stored bytes read back as byte / 255, whatever wrote them: a document
// holding the old default's byte 1 shows what it always showed.
TEST(AsxMaterialChunks, StoredBytesReadAsTheyAlwaysDid)
{
    // The chunk is laid out as twelve bytes, read as the RGBA of ambient, diffuse and specular in
    // that order, then three floats (opacity, shininess, third), then a 32-bit texture index.
    const std::vector<uint8_t> bytes = saveInChunk([](ChunkWriterC& writer) {
        writer.beginChunk(0x1001, 2);
        for (uint8_t b : {1, 1, 1, 1, 255, 127, 0, 255, 51, 51, 51, 255})
            writer.writeU8(b);
        writer.writeF32(0.5f);
        writer.writeF32(0.25f);
        writer.writeF32(3.0f);
        writer.writeI32(-1);
        writer.endChunk();
    });
    AsxMaterialC material;
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(loadFromChunk(reader, bytes, [&](ChunkReaderC& r) { return material.load(r); }), CHUNK_OK);
    // An ambient byte of 1 must load as fromBytes(1, ...), that is 1/255 per component, so loading
    // never rescales stored bytes.
    EXPECT_EQ(material.getAmbient(), ColorC::fromBytes(1, 1, 1, 1));
    EXPECT_EQ(material.getDiffuse(), ColorC::fromBytes(255, 127, 0, 255));
    EXPECT_EQ(material.getSpecular(), ColorC::fromBytes(51, 51, 51, 255));
    EXPECT_EQ(material.getOpacity(), 0.5f);
    EXPECT_EQ(material.getShininess(), 0.25f);
    EXPECT_EQ(material.getThird(), 3.0f);
    // A texture index of -1 must record no patch.
    EXPECT_EQ(reader.patchCount(), 0) << "-1 is no texture";
}

// The diffuse track runs linearly from (0, 0, 0) in its first key to (1, 0.5, 0) at tick 100. The
// opacity track has a single key of 0.5. The specular track has no keys, and there is no ambient
// track. The base diffuse (0.5, 0.25, 1, 1) and opacity 0.75 are what the material shows until it
// is evaluated.
Owned<AsxMaterialC> animatedMaterial(FileHandleC* texture)
{
    Owned<AsxMaterialC> material = adopt(new AsxMaterialC);
    material->setDiffuse({0.5f, 0.25f, 1.0f, 1.0f});
    material->setOpacity(0.75f);
    material->setTexture(texture);
    auto* diffuse = new AsxPoint3TrackC;
    diffuse->setInterpolation(ASX_INTERPOLATION_LINEAR);
    diffuse->appendKey()->setValue({0, 0, 0});
    AsxPoint3KeyC* last = diffuse->appendKey();
    last->setTime(100);
    last->setValue({1, 0.5f, 0});
    material->setDiffuseTrack(diffuse);
    auto* opacity = new AsxFloatTrackC;
    opacity->appendKey()->setValue(0.5f);
    material->setOpacityTrack(opacity);
    material->setSpecularTrack(new AsxPoint3TrackC);
    return material;
}

TEST(AsxMaterialChunks, SaveLoadSaveGivesTheSameBytes)
{
    FileHandleC texture;
    // The save number is what goes into the chunk as the texture index; the load is expected to
    // report it back as patchFileIndex 3.
    texture.setSaveNumber(3);
    Owned<AsxMaterialC> source = animatedMaterial(&texture);
    const std::vector<uint8_t> first = saveObject(*source);
    AsxMaterialC loaded;
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(loadFromChunk(reader, first, [&](ChunkReaderC& r) { return loaded.load(r); }), CHUNK_OK);
    // Exactly one patch must appear, for the texture reference.
    ASSERT_EQ(reader.patchCount(), 1);
    EXPECT_EQ(reader.patchFileIndex(0), 3);
    *reader.patchAddress(0) = &texture;
    // patchAddress(0) points at the loaded material's own texture slot, so writing through it is
    // the only thing that sets getTexture here.
    EXPECT_EQ(loaded.getTexture(), &texture);
    ASSERT_NE(loaded.getDiffuseTrack(), nullptr);
    // A missing ambient track must stay null, while an empty specular track must come back as a
    // track with zero keys, so the format keeps "no track" and "no keys" apart.
    EXPECT_EQ(loaded.getAmbientTrack(), nullptr);
    EXPECT_EQ(loaded.getSpecularTrack()->getKeyCount(), 0);
    // Saving the loaded material again must give the first bytes exactly, which covers the tracks
    // and the texture index as well as the colours.
    EXPECT_EQ(saveObject(loaded), first);
}

TEST(AsxMaterialChunks, TruncatedMaterialsEndWithAStatus)
{
    FileHandleC texture;
    const std::vector<uint8_t> whole = saveObject(*animatedMaterial(&texture));
    // Every prefix of the saved bytes, from 14 bytes up to one byte short of the whole, must make
    // the load return a status other than CHUNK_OK.
    for (size_t cut = 14; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        AsxMaterialC material;
        MemoryChunkReaderC reader(nullptr);
        EXPECT_NE(loadFromChunk(reader, part, [&](ChunkReaderC& r) { return material.load(r); }), CHUNK_OK)
            << "cut at " << cut;
    }
}

TEST(AsxMaterial, EvaluationTakesTrackValuesAsOpaqueColours)
{
    FileHandleC texture;
    Owned<AsxMaterialC> material = animatedMaterial(&texture);
    // At tick 50 the linear diffuse is halfway, (0.5, 0.25, 0), with alpha 1. The single opacity
    // key 0.5 replaces 0.75. The ambient has no track and keeps its white default.
    material->evaluate(50);
    EXPECT_EQ(material->getDiffuse(), (ColorC{0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(material->getOpacity(), 0.5f);
    EXPECT_EQ(material->getSpecular(), (ColorC{0, 0, 0, 1})) << "a track without keys gives 0";
    EXPECT_EQ(material->getAmbient(), (ColorC{1, 1, 1, 1}));
}

TEST(AsxMaterialLookup, AnIndexNamingNoMaterialDrawsNeutral)
{
    FileHandleC texture;
    AsxMaterialList materials;
    materials.push_back(animatedMaterial(&texture));
    // asxMaterialAt gives the stored pointer only for an index inside the list; indices 1, -1 and
    // 1000 in this one-entry list give null.
    EXPECT_EQ(asxMaterialAt(materials, 0), materials[0].get());
    for (int32_t index : {1, -1, 1000}) {
        EXPECT_EQ(asxMaterialAt(materials, index), nullptr);
        const AsxMaterialC& neutral = asxMaterialForDrawing(materials, index, 0);
        EXPECT_EQ(neutral.getDiffuse(), (ColorC{1, 1, 1, 1}));
        EXPECT_EQ(neutral.getOpacity(), 1.0f);
        EXPECT_EQ(neutral.getTexture(), nullptr);
    }
    // An empty list and an index out of range give the same object, so the neutral material is one
    // shared instance for both functions.
    EXPECT_EQ(&asxMaterialForDrawing({}, 0, 0), &asxMaterialOrNeutral(materials, 7));
    // A real material is evaluated at the tick for drawing, and only then.
    EXPECT_EQ(&asxMaterialOrNeutral(materials, 0), materials[0].get());
    EXPECT_EQ(asxMaterialOrNeutral(materials, 0).getDiffuse(), (ColorC{0.5f, 0.25f, 1.0f, 1.0f}));
    // At tick 100 the diffuse track is at its last key, so the colour becomes (1, 0.5, 0) with
    // alpha 1.
    EXPECT_EQ(asxMaterialForDrawing(materials, 0, 100).getDiffuse(), (ColorC{1, 0.5f, 0, 1}));
}

} // namespace
