#pragma once

#include <cstdint>

#include "asx/importer/asx_scene.h"
#include "asx/scene/mesh.h"

// A cube of side 2 × `half` around the origin: 8 vertices, 12 outward
// triangles, each side its own smoothing group (so the sides stay flat;
// with `smooth` all sides share one and the corners are rounded off),
// texture coordinates spanning each side, and one colour vertex per side
// (red, green, blue, yellow, magenta, cyan for +z, -z, +x, -x, +y, -y).
inline AsxMeshC* makeCube(float half, const char* name = "Cube", bool smooth = false)
{
    auto* cube = new AsxMeshC;
    cube->setName(name);
    cube->setBaseScale({1, 1, 1});
    const float h = half;
    const Vector3C corners[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                 {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    for (const Vector3C& v : corners)
        cube->addVertex(v);
    // Each side as two triangles, counter-clockwise seen from outside.
    const int32_t sides[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};
    cube->addTextureVertex({0, 0});
    cube->addTextureVertex({1, 0});
    cube->addTextureVertex({1, 1});
    cube->addTextureVertex({0, 1});
    const ColorC colours[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};
    for (int s = 0; s < 6; ++s) {
        cube->addColorVertex(colours[s]);
        const int32_t quad[6] = {0, 1, 2, 0, 2, 3};
        for (int32_t q : quad) {
            cube->addFaceIndex(sides[s][q]);
            cube->addTextureFaceIndex(q);
            cube->addColorFaceIndex(s);
        }
        cube->addSmoothingGroup(smooth ? 1 : 1 << s);
        cube->addSmoothingGroup(smooth ? 1 : 1 << s);
    }
    cube->setWireColor({1, 1, 0, 1});
    cube->computeNormals();
    cube->buildVertexArray();
    return cube;
}

// A cube of side 40 in front of a camera 100 units away on +z looking at
// the origin (field of view 0.8 radians, near 1, far 1000), lit by one
// light at the camera; a white material.
inline void fillCubeScene(AsxSceneC& scene, bool smooth = false)
{
    scene.setTiming({10, 160, 0, 100});
    auto* camera = new AsxCameraC;
    camera->setName("Front");
    camera->setPosition({0, 0, 100});
    camera->setTarget({0, 0, 0});
    camera->setFieldOfView(0.8f);
    camera->setNear(1.0f);
    camera->setFar(1000.0f);
    scene.addCamera(camera);
    auto* light = new AsxLightC;
    light->setName("Key");
    light->setPosition({0, 0, 100});
    light->setLightGizmo(AsxLightGizmoC::createLightGizmo());
    scene.addLight(light);
    scene.addMaterial(new AsxMaterialC);
    scene.addNode(makeCube(20.0f, "Cube", smooth));
    scene.assignNodeIndices();
}
