/*
 * Fills a caller's AsxSceneC with a fixed set of objects, each made with new and handed over
 * through addCamera, addMaterial, addLight or addNode. The billboard, stream and camera link are
 * attached to the root mesh with addChild before the root itself goes to the scene. Where a track
 * has more than one key, prepareTangents runs only after every key is set, so the tangents see all
 * the values. Meshes call computeNormals and then buildVertexArray once their lists are full.
 * assignNodeIndices runs last, after every node is in the tree.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "asx/importer/asx_scene.h"
#include "asx/scene/billboard.h"
#include "asx/scene/camera.h"
#include "asx/scene/light.h"
#include "asx/scene/mesh.h"
#include "asx/scene/stream.h"
#include "composition/parameter_kinds.h"

// A scene with one of everything the stored form holds: two cameras (one
// with tracks), a material with tracks, two lights (one with a gizmo and a
// position track), and a tree of a mesh with every list, colour faces,
// tracks, morph targets and attributes, a billboard and a stream under it,
// a camera link and a second top-level mesh. Node indices run depth first.
inline void fillSceneFixture(AsxSceneC& scene)
{
    scene.setFileName("scenes/fixture.asx");
    scene.setTiming({30, 160, 2, 90});

    // The still camera has fixed position, target and clip planes and no tracks, so it covers the
    // untracked camera fields.
    auto* still = new AsxCameraC;
    still->setName("Still");
    still->setPosition({0, 0, -50});
    still->setTarget({0, 0, 0});
    still->setFieldOfView(0.8f);
    still->setNear(1.0f);
    still->setFar(500.0f);
    scene.addCamera(still);
    auto* moving = new AsxCameraC;
    moving->setName("Moving");
    moving->setParentName("Root");
    // The first key keeps its default time and the second is set to 1600, which gives the path two
    // distinct key times.
    auto* cameraPath = new AsxPoint3TrackC;
    cameraPath->appendKey()->setValue({1, 2, 3});
    AsxPoint3KeyC* last = cameraPath->appendKey();
    last->setTime(1600);
    last->setValue({4, 5, 6});
    cameraPath->prepareTangents();
    moving->setPositionTrack(cameraPath);
    // The roll track has a single key and no prepareTangents call, so it covers a one-key track.
    auto* roll = new AsxFloatTrackC;
    roll->appendKey()->setValue(0.25f);
    moving->setRollTrack(roll);
    scene.addCamera(moving);

    auto* material = new AsxMaterialC;
    material->setDiffuse({1.0f, 0.5f, 0.0f, 1.0f});
    material->setOpacity(0.75f);
    material->setShininess(0.25f);
    auto* opacity = new AsxFloatTrackC;
    opacity->appendKey()->setValue(0.5f);
    material->setOpacityTrack(opacity);
    scene.addMaterial(material);

    auto* lamp = new AsxLightC;
    lamp->setName("Lamp");
    lamp->setPosition({10, 20, 30});
    // The cast relies on LIGHT_PARAM_INTENSITY being a float parameter, as the light gizmo test's
    // table confirms; the value 2.5 is set at time 0.
    AsxLightGizmoC* gizmo = AsxLightGizmoC::createLightGizmo();
    gizmo->setName("Light: Lamp");
    static_cast<FloatParameterC*>(gizmo->getParam(LIGHT_PARAM_INTENSITY))->setValue(0, 2.5f);
    lamp->setLightGizmo(gizmo);
    auto* lampPath = new AsxPoint3TrackC;
    lampPath->appendKey()->setValue({10, 20, 30});
    lamp->setPositionTrack(lampPath);
    scene.addLight(lamp);
    // This light has only a name, with no gizmo and no track, so the empty case is stored next to
    // the full one.
    auto* bare = new AsxLightC;
    bare->setName("Bare");
    scene.addLight(bare);

    auto* root = new AsxMeshC;
    root->setName("Root");
    root->setBasePosition({1, 2, 3});
    root->setBaseScale({1, 1, 1});
    root->setWireColor({0.25f, 0.5f, 0.75f, 1.0f});
    // The four vertices together with the six face indices make two triangles, (0,1,2) and
    // (0,2,3).
    for (Vector3C v : {Vector3C{0, 0, 0}, Vector3C{10, 0, 0}, Vector3C{0, 10, 0}, Vector3C{0, 0, 10}})
        root->addVertex(v);
    for (int32_t i : {0, 1, 2, 0, 2, 3})
        root->addFaceIndex(i);
    // These six texture face indices refer only to texture vertices 0 to 2, which match the three
    // UVs added next.
    for (int32_t i : {0, 1, 2, 2, 1, 0})
        root->addTextureFaceIndex(i);
    for (Vector2C uv : {Vector2C{0, 0}, Vector2C{1, 0}, Vector2C{0, 1}})
        root->addTextureVertex(uv);
    // The colour faces refer to the two colour vertices, red at index 0 and blue at index 1.
    for (int32_t i : {0, 0, 1, 1, 1, 0})
        root->addColorFaceIndex(i);
    root->addColorVertex({1, 0, 0, 1});
    root->addColorVertex({0, 0, 1, 1});
    root->addSmoothingGroup(1);
    root->addSmoothingGroup(3);
    // The first key keeps its default time. The second, at 800, adds two whole turns about the
    // same y axis, so the turn count is stored as well.
    auto* spin = new AsxRotTrackC;
    AsxRotKeyC* turn = spin->appendKey();
    turn->setAxis({0, 1, 0});
    turn->setAngle(0.5f);
    AsxRotKeyC* second = spin->appendKey();
    second->setTime(800);
    second->setAxis({0, 1, 0});
    second->setAngle(1.0f);
    second->setTurns(2);
    spin->prepareTangents();
    root->setRotationTrack(spin);
    // A single morph key holds two weights, one for each morph target pushed below.
    auto* morph = new AsxMorphTrackC;
    AsxMorphKeyC* weights = morph->appendKey();
    weights->appendWeight(1.0f);
    weights->appendWeight(0.0f);
    root->setMorphTrack(morph);
    // The first target copies the current vertices. The second lists four points, matching the
    // vertex count of four.
    root->morphTargets().push_back(root->vertices());
    root->morphTargets().push_back({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
    // These are an int, a text and a colour attribute, so the mesh stores three attribute kinds.
    root->addAttribute(IntParameterC::createParam(nullptr, "count", 7, 0, 1, true, 0, 0, 1));
    root->addAttribute(TextParameterC::createParam(nullptr, "label", "hello", 0, 0));
    root->addAttribute(ColorParameterC::createParam(nullptr, "color_", {0.5f, 0.25f, 1.0f, 1.0f}, 0, 16, true));
    // Normals and the vertex array are built only after every list above is filled, so both
    // reflect the final geometry.
    root->computeNormals();
    root->buildVertexArray();

    auto* billboard = new AsxBillboardC;
    // The name prefixes are kept as they are written. The parent name "Root" matches the root
    // mesh's name.
    billboard->setName("billboard->Sparks");
    billboard->setParentName("Root");
    billboard->addVertex({5, 5, 5});
    billboard->addAttribute(FloatParameterC::createParam(nullptr, "size_x", 20.0f, 0, 1, true, 0, 0, 0.01f));
    // finish runs before buildVertexArray, the same order the sprite tests use.
    billboard->finish();
    billboard->buildVertexArray();
    root->addChild(billboard);

    auto* stream = new AsxStreamC;
    stream->setName("stream->Smoke");
    stream->setParentName("Root");
    stream->addAttribute(IntParameterC::createParam(nullptr, "threads", 3, 0, 1, true, 0, 0, 1));
    stream->finish();
    root->addChild(stream);

    // The link's name "Moving" and its index 1 both match the second camera added.
    auto* link = new AsxCameraLinkC;
    link->setName("Moving");
    link->setParentName("Root");
    link->setCameraIndex(1);
    root->addChild(link);
    // The root goes into the scene only after its three children are attached.
    scene.addNode(root);

    auto* floor = new AsxMeshC;
    floor->setName("Floor");
    // Material index 0 is the one material added above.
    floor->setMaterialIndex(0);
    scene.addNode(floor);
    scene.assignNodeIndices();
}
