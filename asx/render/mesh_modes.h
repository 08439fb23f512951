#pragma once

#include <cstdint>

#include "asx/scene/material.h"
#include "asx/scene/mesh.h"
#include "plugin/value_types.h"

class DeviceDriverC;

// The render modes of the effect that plays scenes.
enum AsxRenderModeE : int32_t {
    ASX_MODE_WIREFRAME_COLORED = 0,
    ASX_MODE_WIREFRAME_WIRECOLOR = 1,
    ASX_MODE_WIREFRAME_FILL = 2,
    ASX_MODE_MATERIAL = 3,
    ASX_MODE_CARTOON = 4,
    ASX_MODE_FLAT = 5,
    ASX_MODE_MATERIAL_VERTEX_COLOR = 6,
    ASX_MODE_VERTEX_COLOR = 7,
    ASX_MODE_VERTEX_ARRAYS = 8,
};

// What the effect's settings decide about drawing one mesh.
struct AsxMeshDrawSettingsS {
    int32_t mode = ASX_MODE_WIREFRAME_COLORED;
    // "Wireframe Color"; its alpha scales every mode's opacity.
    ColorC wireColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Mode 2 fills the depth buffer first unless the depth test is off.
    bool hiddenLineFill = true;
    // Mode 4 offsets its filled pass by these (the "Render" gizmo's).
    float polygonOffsetFactor = 0.0f;
    float polygonOffsetUnits = 0.0f;
    int32_t sceneTime = 0;
    int32_t compositionTime = 0;
    DeviceDriverC* device = nullptr;
};

// Draws one mesh in the current model-view transform as the mode says: the
// wireframe modes with lines, the material modes with glMaterial and
// per-corner colours, normals and texture coordinates, the vertex-array
// mode from the mesh's own array (billboards and streams as sprites). A
// material index that names no material draws with a neutral white one.
// Modes outside 0-8 draw nothing.
void asxDrawMeshInMode(AsxMeshC& mesh, const AsxMaterialList& materials, const AsxMeshDrawSettingsS& settings);
