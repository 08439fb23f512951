/*
 * Tests the chunked storage of AsxSceneC. It checks the order of top-level chunks, byte-identical
 * round trips, what loaded objects keep, parent lookup by stored index, and loading of cut and
 * corrupted bytes. It also covers the scene's referenced-file list and its class and timing
 * answers. Fixture scenes come from fillSceneFixture and are stored through saveObject.
 * Hand-written node chunks go through saveInChunk and meshNode. Bytes are read back through
 * loadObject, or through loadFromChunk when a test needs to inspect its own MemoryChunkReaderC
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "asx_test_support.h"
#include "composition/file_handle.h"
#include "composition/time_context.h"
#include "scene_fixture.h"
#include "support/fake_importer.h"

namespace {

// Where the scene's own chunks start inside saveObject's bytes: after the
// magic and the enclosing chunk's header.
constexpr size_t SCENE_BODY = DOCUMENT_MAGIC_LENGTH + CHUNK_HEADER_SIZE;

// The result begins with the magic and the enclosing chunk's header, which SCENE_BODY skips.
std::vector<uint8_t> saveScene(const AsxSceneC& scene)
{
    return saveObject(scene);
}

// The identifiers of the chunks directly inside the stored scene.
std::vector<uint32_t> topChunkIds(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> ids;
    MemoryChunkReaderC reader(nullptr);
    loadFromChunk(reader, bytes, [&](ChunkReaderC& r) {
        while (r.openChunk() == CHUNK_OK) {
            ids.push_back(r.chunkId());
            r.closeChunk();
        }
        return CHUNK_OK;
    });
    return ids;
}

TEST(AsxSceneChunks, ListsComeInTheirOrderThenTheTreeDepthFirst)
{
    AsxSceneC scene;
    fillSceneFixture(scene);
    // The last five identifiers are the five nodes in depth-first order: the root, its three
    // children and the second top-level node, with the camera link under its own identifier.
    const std::vector<uint32_t> expected = {0x1000, 0x3000, 0x3000, 0x5000, 0x4000, 0x4000,
                                            0x2000, 0x2000, 0x2000, 0x6000, 0x2000};
    EXPECT_EQ(topChunkIds(saveScene(scene)), expected);

    AsxSceneC loaded;
    ASSERT_EQ(loadObject(saveScene(scene), loaded), CHUNK_OK);
    ASSERT_EQ(loaded.getNodeCount(), 2);
    const AsxNodeC* root = loaded.getNode(0);
    ASSERT_EQ(root->getChildCount(), 3);
    // The stored indexes number nodes depth-first: root 0, children 1 to 3, and the next top-level
    // node 4.
    EXPECT_EQ(root->getIndex(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(root->getChild(i)->getIndex(), i + 1);
    EXPECT_EQ(loaded.getNode(1)->getIndex(), 4);
    EXPECT_NE(dynamic_cast<const AsxBillboardC*>(root->getChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<const AsxStreamC*>(root->getChild(1)), nullptr);
    const auto* link = dynamic_cast<const AsxCameraLinkC*>(root->getChild(2));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getCameraIndex(), 1);
    EXPECT_EQ(loaded.getFileName(), std::string("scenes/fixture.asx"));
    EXPECT_EQ(loaded.getTiming().ticksPerFrame, 160);
    EXPECT_STREQ(loaded.getInfo(), "2 meshes, 2 cameras, 1 materials, 2 lights");
}

TEST(AsxSceneChunks, SaveLoadSaveGivesTheSameBytes)
{
    AsxSceneC scene;
    fillSceneFixture(scene);
    const std::vector<uint8_t> first = saveScene(scene);
    AsxSceneC loaded;
    ASSERT_EQ(loadObject(first, loaded), CHUNK_OK);
    // Storing what was loaded must repeat the first bytes exactly, so nothing the writer stores is
    // lost or reordered by a load.
    EXPECT_EQ(saveScene(loaded), first);
}

TEST(AsxSceneChunks, LoadedObjectsKeepWhatTheyStored)
{
    AsxSceneC scene;
    fillSceneFixture(scene);
    AsxSceneC loaded;
    ASSERT_EQ(loadObject(saveScene(scene), loaded), CHUNK_OK);

    const auto& root = static_cast<const AsxMeshC&>(*loaded.getNode(0));
    const auto& original = static_cast<const AsxMeshC&>(*scene.getNode(0));
    EXPECT_EQ(root.faceIndices(), original.faceIndices());
    EXPECT_EQ(root.vertices(), original.vertices());
    EXPECT_EQ(root.textureVertices(), original.textureVertices());
    EXPECT_EQ(root.colorVertices(), original.colorVertices());
    EXPECT_EQ(root.smoothingGroups(), original.smoothingGroups());
    EXPECT_EQ(root.cornerNormals(), original.cornerNormals());
    EXPECT_EQ(root.morphTargets(), original.morphTargets());
    EXPECT_EQ(root.getWireColor(), original.getWireColor());
    EXPECT_EQ(root.getArrayFormat(), static_cast<uint32_t>(ASX_ARRAY_T2F_C4F_N3F_V3F));
    EXPECT_EQ(root.getArrayCornerCount(), 6);
    ASSERT_NE(root.getRotationTrack(), nullptr);
    // The rotation key's split-off turns survive the round trip without being recomputed into the
    // angle.
    EXPECT_EQ(root.getRotationTrack()->getKey(1)->getTurns(), 2);
    ASSERT_EQ(root.getAttributeCount(), 3);
    EXPECT_EQ(static_cast<const IntParameterC*>(root.getAttribute(0))->getValue(0), 7);
    EXPECT_EQ(static_cast<const TextParameterC*>(root.getAttribute(1))->text(), "hello");
    EXPECT_EQ(root.getAttribute(2)->getStyle(), 16);
    // The loaded attributes hang from the node's own loaded gizmo.
    EXPECT_EQ(root.getAttribute(2)->getParent(), root.getAttributeGizmo());

    // Finishing after the load found the billboard's and the stream's
    // attributes.
    auto& billboard = static_cast<AsxBillboardC&>(*loaded.getNode(0)->getChild(0));
    billboard.evaluate(0, 0);
    EXPECT_EQ(billboard.getHalfWidth(), 20.0f);
    auto& stream = static_cast<AsxStreamC&>(*loaded.getNode(0)->getChild(1));
    stream.evaluate(0, 0);
    EXPECT_EQ(stream.getThreads(), 3);

    const AsxLightC* lamp = loaded.getLight(0);
    ASSERT_NE(lamp->getLightGizmo(), nullptr);
    EXPECT_STREQ(lamp->getLightGizmo()->getName(), "Light: Lamp");
    // Loading evaluates the light, so the gizmo's settings are in place.
    EXPECT_EQ(lamp->getSettings().intensity, 2.5f);
    // A light that was stored without a gizmo loads without one.
    EXPECT_EQ(loaded.getLight(1)->getLightGizmo(), nullptr);

    const AsxCameraC* moving = loaded.getCamera(1);
    ASSERT_NE(moving->getPositionTrack(), nullptr);
    EXPECT_EQ(moving->getPositionTrack()->getKeyCount(), 2);
    EXPECT_EQ(moving->getParentName(), "Root");
    EXPECT_EQ(loaded.getCamera(0)->getFieldOfView(), 0.8f);
    EXPECT_EQ(loaded.getMaterial(0)->getOpacityTrack()->getKeyCount(), 1);
}

// Chunk bytes of a scene holding one stored node chunk, written by hand.
std::vector<uint8_t> sceneWithNodes(const std::function<void(ChunkWriterC&)>& nodes)
{
    // Everything the callback writes goes into one enclosing chunk, so loadObject reads those
    // chunks as the scene body.
    return saveInChunk(nodes);
}

void meshNode(ChunkWriterC& writer, int32_t parent, int32_t own, uint32_t version = 2, uint8_t kind = 0)
{
    // Only version 2 carries the kind byte, and it comes before the two indexes. A parent of -1
    // asks for a top-level node.
    writer.beginChunk(0x2000, version);
    if (version == 2)
        writer.writeU8(kind);
    writer.writeI32(parent);
    writer.writeI32(own);
    writer.endChunk();
}

TEST(AsxSceneChunks, NodesFindTheirParentsByIndex)
{
    struct CaseS {
        const char* name;
        std::function<void(ChunkWriterC&)> nodes;
        int topLevel;
        int childrenOfFirst;
    };
    // A parent is looked up only among nodes already read. An index that names nothing, a later
    // node or the node itself leaves the node at the top. Version 3 is skipped, so its node never
    // exists and the child that follows it stays at the top. With duplicate indexes the first
    // holder of 5 takes the child, which makes two top-level nodes, the first with one child.
    const CaseS cases[] = {
        {"child of an earlier node", [](ChunkWriterC& w) { meshNode(w, -1, 7); meshNode(w, 7, 8); }, 1, 1},
        {"parent index naming nothing goes to the top",
         [](ChunkWriterC& w) { meshNode(w, -1, 0); meshNode(w, 42, 1); }, 2, 0},
        {"a parent that comes later is not found", [](ChunkWriterC& w) { meshNode(w, 1, 0); meshNode(w, -1, 1); },
         2, 0},
        {"a node naming itself goes to the top", [](ChunkWriterC& w) { meshNode(w, 3, 3); }, 1, 0},
        {"version 1 has no kind", [](ChunkWriterC& w) { meshNode(w, -1, 0, 1); meshNode(w, 0, 1, 1); }, 1, 1},
        {"an unknown version is skipped", [](ChunkWriterC& w) { meshNode(w, -1, 0, 3); meshNode(w, -1, 1); }, 1, 0},
        {"duplicate indices: the first node is the parent",
         [](ChunkWriterC& w) { meshNode(w, -1, 5); meshNode(w, -1, 5); meshNode(w, 5, 6); }, 2, 1},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        AsxSceneC scene;
        ASSERT_EQ(loadObject(sceneWithNodes(c.nodes), scene), CHUNK_OK);
        ASSERT_EQ(scene.getNodeCount(), c.topLevel);
        EXPECT_EQ(scene.getNode(0)->getChildCount(), c.childrenOfFirst);
    }
}

TEST(AsxSceneChunks, UnknownKindsLoadAsPlainMeshesKeepingTheKind)
{
    AsxSceneC scene;
    ASSERT_EQ(loadObject(sceneWithNodes([](ChunkWriterC& w) {
                  meshNode(w, -1, 0, 2, 1);
                  meshNode(w, -1, 1, 2, 2);
                  meshNode(w, -1, 2, 2, 9);
              }),
                         scene),
              CHUNK_OK);
    ASSERT_EQ(scene.getNodeCount(), 3);
    // Kinds 1 and 2 pick the billboard and stream sprite kinds. Kind 9 gets no sprite kind, but
    // getKind still returns 9.
    EXPECT_EQ(static_cast<AsxMeshC*>(scene.getNode(0))->getSpriteKind(), ASX_SPRITE_BILLBOARDS);
    EXPECT_EQ(static_cast<AsxMeshC*>(scene.getNode(1))->getSpriteKind(), ASX_SPRITE_STREAM);
    EXPECT_EQ(static_cast<AsxMeshC*>(scene.getNode(2))->getSpriteKind(), ASX_SPRITE_NONE);
    EXPECT_EQ(scene.getNode(2)->getKind(), 9);
}

TEST(AsxSceneChunks, TreesDeeperThanTheLimitContinueAtTheTop)
{
    AsxSceneC scene;
    ASSERT_EQ(loadObject(sceneWithNodes([](ChunkWriterC& w) {
                  // Each node names the previous one, which makes a single chain 300 deep.
                  for (int32_t i = 0; i < 300; ++i)
                      meshNode(w, i - 1, i);
              }),
                         scene),
              CHUNK_OK);
    // The chain is split into two top-level trees, yet all 300 nodes are kept.
    EXPECT_EQ(scene.getNodeCount(), 2);
    EXPECT_EQ(asxCountNodes(scene.nodes()), 300);
}

TEST(AsxSceneChunks, AttributesOfUnknownKindAreSkippedWhole)
{
    auto* node = new AsxMeshC;
    node->setName("n");
    node->addAttribute(FloatParameterC::createParam(nullptr, "a", 1.5f, 0, 1, true, 0, 0, 0.01f));
    node->addAttribute(FloatParameterC::createParam(nullptr, "b", 2.5f, 0, 1, true, 0, 0, 0.01f));
    AsxSceneC scene;
    scene.addNode(node);
    std::vector<uint8_t> bytes = saveScene(scene);
    // The first attribute's kind field follows its chunk header: 0x2000, 1.
    const uint8_t header[] = {0x00, 0x20, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    // The search starts at SCENE_BODY so that it skips the magic and the enclosing header.
    auto at = std::search(bytes.begin() + SCENE_BODY, bytes.end(), std::begin(header), std::end(header));
    ASSERT_NE(at, bytes.end());
    at[12] = 9; // kind 2 becomes 9 (after id, version and size)
    AsxSceneC loaded;
    ASSERT_EQ(loadObject(bytes, loaded), CHUNK_OK);
    // The whole changed attribute chunk is skipped and the next one reads normally. "b" keeps its
    // stored id of 1 and is not renumbered.
    ASSERT_EQ(loaded.getNode(0)->getAttributeCount(), 1);
    EXPECT_STREQ(loaded.getNode(0)->getAttribute(0)->getName(), "b");
    EXPECT_EQ(loaded.getNode(0)->getAttribute(0)->getId(), 1);
}

// A node base that repeats its attribute or file chunk (no saved node does)
// keeps the first: the reader already holds the places inside it where
// file references go once the document is read.
TEST(AsxSceneChunks, RepeatedNodeBaseChunksKeepTheFirst)
{
    FakeImporterC picture;
    FileHandleC file;
    file.setImporter(&picture);
    file.setSaveNumber(7);
    const std::vector<uint8_t> bytes = saveInChunk([&](ChunkWriterC& w) {
        // The node chunk's 0x1000 body holds two gizmo chunks and two file lists (of 1 and 3
        // entries), each list entry being an index.
        w.beginChunk(0x2000, 2);
        w.writeU8(0);
        w.writeI32(-1);
        w.writeI32(0);
        w.beginChunk(0x1000, 1);
        // Each gizmo holds a file parameter that points at the file with save number 7.
        for (const char* name : {"first", "second"}) {
            AsxAttributeGizmoC gizmo(name);
            FileParameterC* param = FileParameterC::createParam(&gizmo, name, SuperClassIdC(), CLASS_NULL, 0, 8);
            param->setFile(&file);
            gizmo.addParam(param);
            w.beginChunk(0x2000, 2);
            gizmo.save(w);
            w.endChunk();
        }
        for (int32_t count : {1, 3}) {
            w.beginChunk(0x3000, 2);
            w.writeU16(static_cast<uint16_t>(count));
            for (int32_t i = 0; i < count; ++i)
                w.writeI32(i);
            w.endChunk();
        }
        w.endChunk();
        w.endChunk();
    });
    MemoryChunkReaderC reader(nullptr);
    AsxSceneC scene;
    // Calling scene.load through the test's own reader keeps its waiting references open for
    // inspection.
    ASSERT_EQ(loadFromChunk(reader, bytes, [&](ChunkReaderC& r) { return scene.load(r); }), CHUNK_OK);
    const AsxNodeC& node = *scene.getNode(0);
    ASSERT_EQ(node.getAttributeCount(), 1);
    EXPECT_STREQ(node.getAttribute(0)->getName(), "first");
    EXPECT_EQ(node.getFileHandleCount(), 1);
    // One waiting reference in the kept gizmo (file 7), one in the kept
    // list (file 0).
    ASSERT_EQ(reader.patchCount(), 2);
    // The second gizmo's reference and the second list's three entries add no waiting references.
    EXPECT_EQ(reader.patchFileIndex(0), 7);
    EXPECT_EQ(reader.patchFileIndex(1), 0);
}

// The stored scene cut at every length, in an enclosing chunk of the cut
// length: the cut chunk fails to open, or the cut falls between chunks and
// the scene holds what came before.
TEST(AsxSceneChunks, EveryTruncationEndsWithAStatus)
{
    AsxSceneC scene;
    fillSceneFixture(scene);
    const std::vector<uint8_t> bytes = saveScene(scene);
    // Only the scene's own chunks are cut. Each cut gets a complete enclosing chunk of its own
    // length.
    const std::vector<uint8_t> body(bytes.begin() + SCENE_BODY, bytes.end());
    int complete = 0;
    for (size_t size = 0; size < body.size(); ++size) {
        const std::vector<uint8_t> cut = saveInChunk([&](ChunkWriterC& w) { w.write(body.data(), size); });
        AsxSceneC loaded;
        const int rc = loadObject(cut, loaded);
        ASSERT_TRUE(rc == CHUNK_OK || rc == CHUNK_READ_ERROR || rc == CHUNK_END_OF_DATA) << size << ": " << rc;
        complete += rc == CHUNK_OK;
        // Whatever loaded from a cut must evaluate at each of these times.
        for (int32_t t : {0, 500, 5000})
            for (int i = 0; i < loaded.getNodeCount(); ++i)
                loaded.getNode(i)->evaluate(t, t);
    }
    // Only cuts between the scene's own chunks load: at each of the ten
    // chunk ends and one byte after it (a last byte of data never starts a
    // chunk), and the empty scene.
    EXPECT_EQ(complete, 21);
}

// Every byte of the stored scene in turn set to values that make counts and
// indices lie; whatever loads must evaluate, refill its arrays and store
// again without reading outside a list.
TEST(AsxSceneChunks, CorruptedScenesLoadWhatTheyCan)
{
    AsxSceneC scene;
    fillSceneFixture(scene);
    const std::vector<uint8_t> bytes = saveScene(scene);
    // The fixed seed makes every run apply the same 3000 corruptions.
    std::mt19937 random(10);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> corrupt = bytes;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            // Positions start at SCENE_BODY, so the magic and the enclosing header stay intact.
            // Each round changes one to four bytes.
            const size_t at = SCENE_BODY + random() % (corrupt.size() - SCENE_BODY);
            const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, 0x10, static_cast<uint8_t>(random())};
            corrupt[at] = values[random() % std::size(values)];
        }
        AsxSceneC loaded;
        // The load status is ignored. Whatever part of the scene came in is exercised below.
        loadObject(corrupt, loaded);
        std::function<void(AsxNodeC&)> exercise = [&](AsxNodeC& node) {
            node.evaluate(100, 100);
            // Only meshes are asked to refill their vertex arrays.
            if (node.getTypeCode() == ASX_TYPE_MESH)
                static_cast<AsxMeshC&>(node).fillVertexArray();
            for (int i = 0; i < node.getChildCount(); ++i)
                exercise(*node.getChild(i));
        };
        for (int i = 0; i < loaded.getNodeCount(); ++i)
            exercise(*loaded.getNode(i));
        for (int i = 0; i < loaded.getLightCount(); ++i)
            loaded.getLight(i)->evaluate(0, 0);
        // Storing the partly loaded scene must also get through without fault.
        saveScene(loaded);
    }
}

TEST(AsxScene, ReferencedFilesComeDepthFirstWithMaterialTextures)
{
    FileHandleC a, b, c;
    AsxSceneC scene;
    auto* material = new AsxMaterialC;
    material->setTexture(&c);
    scene.addMaterial(material);
    auto* root = new AsxMeshC;
    root->addFileHandle(&a);
    root->addFileHandle(nullptr);
    auto* child = new AsxMeshC;
    child->addFileHandle(&b);
    child->setMaterialIndex(5); // names no material: no texture
    root->addChild(child);
    auto* link = new AsxCameraLinkC;
    link->addFileHandle(&b);
    scene.addNode(root);
    scene.addNode(link);
    ASSERT_EQ(scene.getReferencedFileCount(), 5);
    // The order is the root's two handles (including the null slot), then c as the material
    // texture, then the child's b, then the link's b. The child's material index 5 names no
    // material, so it adds no entry.
    const FileHandleC* expected[] = {&a, nullptr, &c, &b, &b};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scene.getReferencedFile(i), expected[i]) << i;
    // Indexes outside 0..4 give null.
    EXPECT_EQ(scene.getReferencedFile(5), nullptr);
    EXPECT_EQ(scene.getReferencedFile(-1), nullptr);
}

TEST(AsxScene, ClassAnswersAndDuration)
{
    AsxSceneC scene;
    EXPECT_EQ(scene.getClassId(), (ClassIdC{0x7031F600, 0x748B4C00}));
    EXPECT_EQ(scene.getSuperClassId(), SuperClassIdC(0x2000000));
    EXPECT_STREQ(scene.getClassName(), "ASX 3D Scene");
    EXPECT_EQ(scene.getDefaultEffectClass(), (ClassIdC{0x0B492400, 0x52474F00}));
    EXPECT_EQ(scene.getNodeList(), &scene.nodes());
    EXPECT_STREQ(scene.getInfo(), "0 meshes, 0 cameras, 0 materials, 0 lights");
    // Importing a file that does not exist returns false.
    EXPECT_FALSE(scene.import("missing.asx", nullptr));

    scene.setTiming({25, 160, 10, 60});
    TimeContextC context(120, 4, 2);
    // 50 frames at 25 a second: two seconds of 2048 ticks.
    EXPECT_EQ(scene.getDuration(&context), 4096);
    EXPECT_EQ(scene.getFirstFrame(), 10.0f);
    EXPECT_EQ(scene.getLastFrame(), 60.0f);
    // Without a context the duration is -1. A rate of 0 gives a duration of 0.
    EXPECT_EQ(scene.getDuration(nullptr), -1);
    scene.setTiming({0, 160, 10, 60});
    EXPECT_EQ(scene.getDuration(&context), 0);
}

} // namespace
