/*
 * Checks AsxMeshC geometry and animation: face and corner normals under smoothing groups,
 * accessors read outside their lists, the interleaved vertex array for each format, transform
 * tracks, and morph targets. Every three face indices make a face with one face normal, and each
 * of its corners gets its own corner normal. A corner is smoothed only with faces whose smoothing
 * groups share a bit with its own face's group. buildVertexArray lays out each corner as optional
 * texture coordinates, then optional colour, then normal and vertex. fillVertexArray only
 * refreshes an array that exists. Morph evaluation changes the vertices, and the array shows them
 * only after a refill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "asx/scene/mesh.h"

namespace {

void expectVector(const Vector3C& actual, const Vector3C& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two faces folded along the edge v0-v1: face A (0, 1, 2) faces +z, face B
// (0, 3, 1) faces +y. A third, degenerate face lies along the x axis.
void addFoldedFaces(AsxMeshC& mesh, int32_t groupA, int32_t groupB)
{
    // The fifth vertex, (2, 0, 0), is unused here. It is there for the degenerate face that later
    // cases add.
    for (Vector3C v : {Vector3C{0, 0, 0}, Vector3C{1, 0, 0}, Vector3C{0, 1, 0}, Vector3C{0, 0, 1}, Vector3C{2, 0, 0}})
        mesh.addVertex(v);
    // Face A: (1,0,0) × (0,1,0) = +z. Face B: (0,0,1) × (1,0,0) = +y.
    for (int32_t i : {0, 1, 2, 0, 3, 1})
        mesh.addFaceIndex(i);
    mesh.addSmoothingGroup(groupA);
    mesh.addSmoothingGroup(groupB);
}

const Vector3C UP_Z{0, 0, 1};
const Vector3C UP_Y{0, 1, 0};
// 2·N_A + N_B = (0, 1, 2) has length √5, so R5 normalises it.
const float R5 = 1.0f / std::sqrt(5.0f);

struct NormalCase {
    const char* what;
    int32_t groupA, groupB;
    // Corner normals of face A at v0 and of face B at v0.
    Vector3C cornerA0, cornerB0;
};

void PrintTo(const NormalCase& c, std::ostream* os)
{
    *os << c.what;
}

class Normals : public testing::TestWithParam<NormalCase> {};

TEST_P(Normals, CornerNormals)
{
    const NormalCase& c = GetParam();
    AsxMeshC mesh;
    addFoldedFaces(mesh, c.groupA, c.groupB);
    mesh.computeNormals();
    ASSERT_EQ(mesh.getFaceNormalCount(), 2);
    expectVector(mesh.getFaceNormal(0), UP_Z);
    expectVector(mesh.getFaceNormal(1), UP_Y);
    ASSERT_EQ(mesh.getCornerNormalCount(), 6);
    // Corner 0 is face A at v0, and corner 3 is face B at v0.
    expectVector(mesh.getCornerNormal(0), c.cornerA0);
    expectVector(mesh.getCornerNormal(3), c.cornerB0);
    // v2 belongs to face A alone.
    expectVector(mesh.getCornerNormal(2), UP_Z);
}

// A shared group: the corner's own face counts twice, 2 N_A + N_B.
const NormalCase NORMAL_CASES[] = {
    {"one group", 1, 1, {0, R5, 2 * R5}, {0, 2 * R5, R5}},
    {"groups sharing a bit", 3, 2, {0, R5, 2 * R5}, {0, 2 * R5, R5}},
    {"disjoint groups keep their face normals", 1, 2, UP_Z, UP_Y},
    {"group 0 is flat", 0, 1, UP_Z, UP_Y},
};

INSTANTIATE_TEST_SUITE_P(Mesh, Normals, testing::ValuesIn(NORMAL_CASES));

TEST(AsxMeshNormals, CollinearFaceHasNoNormalAndAddsNothing)
{
    AsxMeshC mesh;
    addFoldedFaces(mesh, 1, 2);
    // The face (0, 1, 4) lies on the x axis, so its cross product is zero. Its group 1 shares a
    // bit with face A, but it adds nothing to A's corner.
    for (int32_t i : {0, 1, 4})
        mesh.addFaceIndex(i);
    mesh.addSmoothingGroup(1);
    mesh.computeNormals();
    expectVector(mesh.getFaceNormal(2), {});
    expectVector(mesh.getCornerNormal(0), UP_Z);
    // The flat face's own corner takes its smooth neighbour's normal.
    expectVector(mesh.getCornerNormal(6), UP_Z);
}

TEST(AsxMeshNormals, IndicesThatNameNoVertexGiveZeroNormals)
{
    AsxMeshC mesh;
    addFoldedFaces(mesh, 1, 1);
    // The face (0, 77, -3) names vertices that do not exist. The lone index 1 brings the total to
    // 10, which makes three faces, 9 corners, and one index left over.
    for (int32_t i : {0, 77, -3})
        mesh.addFaceIndex(i);
    mesh.addFaceIndex(1); // a partial face is no face
    mesh.computeNormals();
    EXPECT_EQ(mesh.getFaceNormalCount(), 3);
    expectVector(mesh.getFaceNormal(2), {});
    expectVector(mesh.getCornerNormal(7), {});
    // Smoothing groups missing for the third face count as 0.
    expectVector(mesh.getCornerNormal(6), {});
    // Running it again gives the same lists, not longer ones.
    mesh.computeNormals();
    EXPECT_EQ(mesh.getCornerNormalCount(), 9);
}

TEST(AsxMesh, ElementReadsOutsideTheirListsAreZero)
{
    AsxMeshC mesh;
    // An out-of-range smoothing group reads as -1, while the other accessors give zero values or
    // null.
    EXPECT_EQ(mesh.getSmoothingGroup(0), -1);
    mesh.addSmoothingGroup(4);
    EXPECT_EQ(mesh.getSmoothingGroup(0), 4);
    EXPECT_EQ(mesh.getSmoothingGroup(1), -1);
    EXPECT_EQ(mesh.getVertex(3), Vector3C{});
    EXPECT_EQ(mesh.getFaceIndex(-1), 0);
    EXPECT_EQ(mesh.getTextureVertex(0), Vector2C{});
    EXPECT_EQ(mesh.getMorphTarget(0), nullptr);
}

struct ArrayCase {
    const char* what;
    bool textured, coloured;
    uint32_t format;
    // The first corner as stored.
    std::vector<float> corner;
};

void PrintTo(const ArrayCase& c, std::ostream* os)
{
    *os << c.what;
}

class VertexArray : public testing::TestWithParam<ArrayCase> {};

// One triangle in the z = 0 plane with distinct texture and colour
// vertices; the corners name them in reverse.
TEST_P(VertexArray, FormatAndLayout)
{
    const ArrayCase& c = GetParam();
    AsxMeshC mesh;
    for (Vector3C v : {Vector3C{1, 2, 0}, Vector3C{3, 2, 0}, Vector3C{1, 5, 0}})
        mesh.addVertex(v);
    for (int32_t i : {0, 1, 2})
        mesh.addFaceIndex(i);
    if (c.textured) {
        mesh.addTextureVertex({0.25f, 0.5f});
        mesh.addTextureVertex({0.75f, 1.0f});
        // The texture indices are reversed, so corner 0 takes texture vertex 1, (0.75, 1). Colours
        // are chosen the same way.
        for (int32_t i : {1, 0, 0})
            mesh.addTextureFaceIndex(i);
    }
    if (c.coloured) {
        mesh.addColorVertex({0.1f, 0.2f, 0.3f, 1.0f});
        mesh.addColorVertex({0.4f, 0.5f, 0.6f, 1.0f});
        for (int32_t i : {1, 0, 0})
            mesh.addColorFaceIndex(i);
    }
    mesh.computeNormals();
    mesh.buildVertexArray();
    EXPECT_EQ(mesh.getArrayFormat(), c.format);
    EXPECT_EQ(mesh.getArrayPrimitive(), 4u);
    EXPECT_EQ(mesh.getArrayCornerCount(), 3);
    const size_t stride = c.corner.size();
    // Stride is 6 plain, 10 coloured, 8 textured and 12 with both. The normal (0, 0, 1) and vertex
    // (1, 2, 0) always end the corner.
    EXPECT_EQ(static_cast<size_t>(asxArrayFloatsPerCorner(c.format)), stride);
    ASSERT_EQ(mesh.arrayData().size(), 3 * stride);
    const std::vector<float> first(mesh.arrayData().begin(), mesh.arrayData().begin() + static_cast<long>(stride));
    EXPECT_EQ(first, c.corner);
    // The last three floats of every corner are its vertex.
    EXPECT_EQ(mesh.arrayData()[3 * stride - 2], 5.0f);
}

const ArrayCase ARRAY_CASES[] = {
    {"plain", false, false, 0x2A25, {0, 0, 1, 1, 2, 0}},
    {"coloured", false, true, 0x2A26, {0.4f, 0.5f, 0.6f, 1, 0, 0, 1, 1, 2, 0}},
    {"textured", true, false, 0x2A2B, {0.75f, 1, 0, 0, 1, 1, 2, 0}},
    {"textured and coloured", true, true, 0x2A2C, {0.75f, 1, 0.4f, 0.5f, 0.6f, 1, 0, 0, 1, 1, 2, 0}},
};

INSTANTIATE_TEST_SUITE_P(Mesh, VertexArray, testing::ValuesIn(ARRAY_CASES));

TEST(AsxMeshVertexArray, IndicesThatNameNothingFillNeutralValues)
{
    AsxMeshC mesh;
    mesh.addVertex({1, 1, 1});
    for (int32_t i : {0, 9, -1})
        mesh.addFaceIndex(i);
    mesh.addTextureVertex({0.5f, 0.5f});
    mesh.addTextureFaceIndex(3); // and no more texture-face indices
    mesh.addColorVertex({0.5f, 0.5f, 0.5f, 1});
    mesh.addColorFaceIndex(-2);
    mesh.computeNormals();
    mesh.buildVertexArray();
    // Three corners of 12 floats each, textured and coloured. The second corner names vertex 9 and
    // has no texture index; it is filled with (0, 0), white, a zero normal and a zero vertex.
    ASSERT_EQ(mesh.arrayData().size(), 36u);
    const std::vector<float> second(mesh.arrayData().begin() + 12, mesh.arrayData().begin() + 24);
    EXPECT_EQ(second, (std::vector<float>{0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(AsxMeshVertexArray, NoCornersNoContentsAndHelpersHaveNoArray)
{
    AsxMeshC helper;
    helper.computeNormals();
    // A mesh with no faces has no corners, so neither fill nor build creates an array.
    helper.fillVertexArray();
    EXPECT_TRUE(helper.arrayData().empty());
    helper.buildVertexArray();
    EXPECT_TRUE(helper.arrayData().empty());
    EXPECT_EQ(helper.getArrayCornerCount(), 0);

    AsxMeshC mesh;
    for (int i = 0; i < 3; ++i) {
        mesh.addVertex({static_cast<float>(i), 0, 0});
        mesh.addFaceIndex(i);
    }
    mesh.buildVertexArray();
    // Three plain corners of 6 floats each give 18, built without computeNormals having run.
    EXPECT_EQ(mesh.arrayData().size(), 18u);
    mesh.freeVertexArray();
    EXPECT_TRUE(mesh.arrayData().empty());
    mesh.fillVertexArray();
    // After freeVertexArray, fill does not bring the array back; only build creates one.
    EXPECT_TRUE(mesh.arrayData().empty());
}

// Keys at the first key's default time and at tick 100, interpolated linearly.
Owned<AsxPoint3TrackC> linearPoint3(Vector3C from, Vector3C to)
{
    Owned<AsxPoint3TrackC> track = adopt(new AsxPoint3TrackC);
    track->setInterpolation(ASX_INTERPOLATION_LINEAR);
    AsxPoint3KeyC* a = track->appendKey();
    a->setValue(from);
    AsxPoint3KeyC* b = track->appendKey();
    b->setTime(100);
    b->setValue(to);
    return track;
}

TEST(AsxMeshEvaluation, WithoutTracksTheBaseTransformStays)
{
    AsxMeshC mesh;
    mesh.setBasePosition({1, 2, 3});
    mesh.setBaseScale({1, 1, 1});
    const QuatC turn = QuatC::fromAxisAngle({0, 1, 0}, 0.5f);
    mesh.setBaseRotation(turn);
    const MatrixC rest = MatrixC::translation({4, 4, 4});
    mesh.setRestMatrix(rest);
    // Before, at and long after the keys, evaluation without tracks changes neither the base
    // transform nor the rest matrix.
    for (int32_t t : {-100, 0, 5000}) {
        mesh.evaluate(t, t);
        EXPECT_EQ(mesh.getBasePosition(), (Vector3C{1, 2, 3}));
        EXPECT_EQ(mesh.getBaseRotation(), turn);
        EXPECT_EQ(mesh.getRestMatrix(), rest);
        EXPECT_FALSE(mesh.isMorphed());
    }
}

TEST(AsxMeshEvaluation, TracksGiveTheBaseTransform)
{
    AsxMeshC mesh;
    mesh.setPositionTrack(linearPoint3({0, 0, 0}, {10, 20, 30}).release());
    mesh.setScaleTrack(linearPoint3({1, 1, 1}, {3, 3, 3}).release());
    auto* rotation = new AsxRotTrackC;
    AsxRotKeyC* key = rotation->appendKey();
    key->setAxis({0, 0, 1});
    key->setAngle(1.0f);
    rotation->prepareKeys(true);
    mesh.setRotationTrack(rotation);
    mesh.setScaleAxisTrack(new AsxRotTrackC); // no keys: (1, 0, 0, 0)
    mesh.evaluate(50, 0);
    // Tick 50 is halfway between the keys: position (5, 10, 15) and scale 2 on every axis.
    EXPECT_EQ(mesh.getBasePosition(), (Vector3C{5, 10, 15}));
    EXPECT_EQ(mesh.getBaseScale(), (Vector3C{2, 2, 2}));
    EXPECT_EQ(mesh.getBaseRotation(), QuatC::fromAxisAngle({0, 0, 1}, 1.0f));
    EXPECT_EQ(mesh.getBaseScaleAxis(), (QuatC{1, 0, 0, 0}));
}

// Two vertices, two targets: target 0 on the x axis, target 1 raised by 2.
AsxMeshC* morphingMesh(AsxMorphTrackC* track)
{
    auto* mesh = new AsxMeshC;
    // The base position (7, 7, 7) matches no target, so an unmorphed vertex shows.
    mesh->addVertex({7, 7, 7});
    mesh->addVertex({7, 7, 7});
    for (int32_t i : {0, 1, 1})
        mesh->addFaceIndex(i);
    mesh->morphTargets().push_back({{0, 0, 0}, {1, 0, 0}});
    mesh->morphTargets().push_back({{0, 2, 0}, {1, 2, 0}});
    mesh->setMorphTrack(track);
    mesh->computeNormals();
    mesh->buildVertexArray();
    return mesh;
}

TEST(AsxMeshMorph, WithoutKeysTheMeshShowsTargetZero)
{
    Owned<AsxMeshC> mesh = adopt(morphingMesh(new AsxMorphTrackC));
    mesh->evaluate(30, 0);
    // With no keys, target 0 has full weight: vertex 1 becomes (1, 0, 0).
    EXPECT_EQ(mesh->getVertex(1), (Vector3C{1, 0, 0}));
    EXPECT_TRUE(mesh->isMorphed());
}

TEST(AsxMeshMorph, KeysBlendTheTargetsAndTheArrayFollows)
{
    auto* track = new AsxMorphTrackC;
    AsxMorphKeyC* a = track->appendKey();
    a->appendWeight(1);
    a->appendWeight(0);
    AsxMorphKeyC* b = track->appendKey();
    b->setTime(100);
    b->appendWeight(0);
    b->appendWeight(1);
    Owned<AsxMeshC> mesh = adopt(morphingMesh(track));
    mesh->evaluate(25, 0);
    // At tick 25 the weights are (0.75, 0.25). The y value is 0.25 · 2 = 0.5, and x keeps 0 or 1
    // from the targets.
    EXPECT_EQ(mesh->getVertex(0), (Vector3C{0, 0.5f, 0}));
    EXPECT_EQ(mesh->getVertex(1), (Vector3C{1, 0.5f, 0}));
    // The array still holds the unmorphed positions until it is refilled.
    EXPECT_EQ(mesh->arrayData()[3], 7.0f);
    mesh->fillVertexArray();
    // With 6 floats per corner, index 10 is the y of corner 1's vertex, which was 7 before the
    // refill.
    EXPECT_EQ(mesh->arrayData()[10], 0.5f);
}

TEST(AsxMeshMorph, ShortOrMissingTargetsKeepTheVerticesInside)
{
    Owned<AsxMeshC> mesh = adopt(morphingMesh(new AsxMorphTrackC));
    mesh->morphTargets()[0].resize(1);
    mesh->evaluate(0, 0);
    // Target 0 is cut to one vertex, so vertex 1 gets nothing from it and becomes zero.
    EXPECT_EQ(mesh->getVertex(1), Vector3C{}) << "a target without the vertex adds nothing";

    mesh->morphTargets().clear();
    mesh->addVertex({4, 4, 4});
    mesh->evaluate(0, 0);
    // With the target list cleared, evaluation leaves the newly added vertex at its base position.
    EXPECT_EQ(mesh->getVertex(2), (Vector3C{4, 4, 4})) << "no targets: nothing to blend";
}

} // namespace
