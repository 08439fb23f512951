/*
 * Parses the sample scene files under ZX_TEST_DATA_DIR/asx and compares what the parser built with
 * counts taken from each file. count walks every node tree depth first, summing nodes, mesh faces,
 * vertices, texture vertices and the keys of each mesh's position, rotation and scale tracks. The
 * FileCase table gives these expected totals alongside top-level nodes, cameras, camera keys,
 * lights, materials and ticks per frame. A second test checks the warning and index repair for a
 * file whose texture faces point outside its list, and the paths a material asks the import host
 * for.
 */
#include <gtest/gtest.h>

#include <string>

#include "asx/parser/parser.h"
#include "parser_test_support.h"

// Scene files exported by 3D Studio MAX, from the wild. The expected counts
// were taken from the files themselves ("*MESH_FACE" lines, "*MATERIAL"
// blocks, "*CONTROL_*_SAMPLE" lines in each object's own animation...).
namespace {

// Totals summed over whole trees by count; each field starts at zero, so one Counts per file is
// filled by repeated calls.
struct Counts {
    int nodes = 0;
    int faces = 0;
    int vertices = 0;
    int textureVertices = 0;
    int positionKeys = 0;
    int rotationKeys = 0;
    int scaleKeys = 0;
};

void count(const AsxNodeC& node, Counts& counts)
{
    ++counts.nodes;
    if (node.getTypeCode() == ASX_TYPE_MESH) {
        const auto& mesh = static_cast<const AsxMeshC&>(node);
        // Three indices per face: a box of 12 triangles holds 36 face indices and counts as 12
        // faces.
        counts.faces += mesh.getFaceIndexCount() / 3;
        counts.vertices += mesh.getVertexCount();
        counts.textureVertices += mesh.getTextureVertexCount();
        // A track pointer is null for a mesh without that animation, which then adds nothing.
        if (mesh.getPositionTrack())
            counts.positionKeys += mesh.getPositionTrack()->getKeyCount();
        if (mesh.getRotationTrack())
            counts.rotationKeys += mesh.getRotationTrack()->getKeyCount();
        if (mesh.getScaleTrack())
            counts.scaleKeys += mesh.getScaleTrack()->getKeyCount();
    }
    // Recursion reaches children at any depth, so MotionCaptureROM.ase, with one top-level node,
    // still counts 31 nodes.
    for (int i = 0; i < node.getChildCount(); ++i)
        count(*node.getChild(i), counts);
}

// One row per file, filled in the order of the fields; ticksPerFrame defaults to 160 when a row
// leaves it out.
struct FileCase {
    const char* file;
    size_t topLevel;
    Counts counts;
    size_t cameras;
    int cameraKeys; // position and target
    size_t lights;
    size_t materials;
    int32_t ticksPerFrame = 160;
};

TEST(AsxParserRealFiles, CountsOfTheFiles)
{
    // Each row reads: file, top-level nodes, {nodes, faces, vertices, texture vertices, position,
    // rotation, scale keys}, cameras, camera keys, lights, materials. For example, anim2.ASE
    // expects 62 + 75 = 137 keys summed over its one camera's position and target tracks.
    const FileCase cases[] = {
        {"anim2.ASE", 3, {3, 24, 16, 24, 101, 95, 45}, 1, 62 + 75, 3, 0},
        {"MotionCaptureROM.ase", 1, {31, 2016, 1057, 0, 1392, 6089, 0}, 0, 0, 0, 0},
        {"CameraRollAnimWithChildObject.ase", 2, {3, 24, 16, 24, 94, 0, 0}, 1, 101, 0, 0},
        {"TargetCameraAnim.ase", 2, {2, 12, 8, 12, 0, 0, 0}, 1, 61 + 31, 0, 0},
        {"RotatingCube.ASE", 1, {1, 12, 8, 12, 0, 181, 0}, 0, 0, 0, 0},
        {"w\xC3\xBCrfel.ASE", 5, {5, 60, 40, 0, 0, 0, 0}, 0, 0, 0, 5},
        {"ThreeCubesGreen.ASE", 3, {3, 36, 24, 0, 0, 0, 0}, 0, 0, 0, 3},
        {"ThreeCubesGreen_UTF16LE.ASE", 3, {3, 36, 24, 0, 0, 0, 0}, 0, 0, 0, 3},
        {"UVTransform_ScaleUV1-2_OffsetUV0-0.9_Rotate-72_mirrorU.ase", 1, {1, 32, 25, 35, 0, 0, 0}, 0, 0, 0, 1},
        {"InvalidUVIndex.ase", 1, {1, 1, 3, 3, 0, 0, 0}, 0, 0, 0, 0, 0},
    };
    for (const FileCase& c : cases) {
        // Adds the file name to every failure message, since the same assertions run for every
        // row.
        SCOPED_TRACE(c.file);
        AsxParserC parser;
        // ASSERT leaves the whole test at the first file that does not parse, so the later rows go
        // unchecked then.
        ASSERT_TRUE(parser.parse((std::string(ZX_TEST_DATA_DIR "/asx/") + c.file).c_str(), nullptr));
        Counts counts;
        for (const auto& node : parser.nodes())
            count(*node, counts);
        EXPECT_EQ(parser.nodes().size(), c.topLevel);
        EXPECT_EQ(counts.nodes, c.counts.nodes);
        EXPECT_EQ(counts.faces, c.counts.faces);
        EXPECT_EQ(counts.vertices, c.counts.vertices);
        EXPECT_EQ(counts.textureVertices, c.counts.textureVertices);
        EXPECT_EQ(counts.positionKeys, c.counts.positionKeys);
        EXPECT_EQ(counts.rotationKeys, c.counts.rotationKeys);
        EXPECT_EQ(counts.scaleKeys, c.counts.scaleKeys);
        EXPECT_EQ(parser.cameras().size(), c.cameras);
        int cameraKeys = 0;
        for (const auto& camera : parser.cameras()) {
            if (camera->getPositionTrack())
                cameraKeys += camera->getPositionTrack()->getKeyCount();
            if (camera->getTargetTrack())
                cameraKeys += camera->getTargetTrack()->getKeyCount();
        }
        EXPECT_EQ(cameraKeys, c.cameraKeys);
        EXPECT_EQ(parser.lights().size(), c.lights);
        EXPECT_EQ(parser.materials().size(), c.materials);
        // Every row but the last relies on the default of 160; the InvalidUVIndex.ase row gives 0
        // explicitly.
        EXPECT_EQ(parser.getTicksPerFrame(), c.ticksPerFrame);
    }
}

TEST(AsxParserRealFiles, WhatTheyTellTheAuthor)
{
    AsxParserC parser;
    ASSERT_TRUE(parser.parse(ZX_TEST_DATA_DIR "/asx/InvalidUVIndex.ase", nullptr));
    // Exactly one warning is expected, naming the mesh whose texture faces were out of range.
    ASSERT_EQ(parser.warnings().size(), 1u);
    EXPECT_NE(parser.warnings()[0].find("texture faces of \"Box01\""), std::string::npos);
    // The face's texture corners 7, 8, 9 of 3 now name the first one.
    EXPECT_EQ(meshAt(parser, 0)->textureFaceIndices(), (std::vector<int32_t>{0, 0, 0}));

    // Bitmaps given as absolute paths of another machine: asked for as they
    // stand, not found here.
    FakeImportHostC host;
    // The same parser object is reused for a second file; the host records every bitmap request so
    // that the first one can be inspected.
    ASSERT_TRUE(parser.parse(ZX_TEST_DATA_DIR "/asx/w\xC3\xBCrfel.ASE", &host));
    ASSERT_FALSE(host.requests.empty());
    // rfind from position 0 only tests for a prefix; streaming the request shows the actual path
    // on failure.
    EXPECT_EQ(host.requests[0].rfind("C:\\", 0), 0u) << host.requests[0];
    // The host has no handle for that name, so requestFile answered nullptr and the material keeps
    // no texture.
    EXPECT_EQ(parser.materials()[0]->getTexture(), nullptr);
}

} // namespace
