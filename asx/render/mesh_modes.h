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

// How a render mode draws a mesh.
enum class AsxDrawE : uint8_t { NOTHING, WIREFRAME, FILLED, VERTEX_ARRAYS };

// How the corners of a filled mode get their colour and normal: the
// material's diffuse colour with corner normals, the same with face
// normals, the corner colours half mixed into the diffuse colour, or the
// corner colours alone.
enum class AsxFillE : uint8_t { MATERIAL, FLAT, MIXED_VERTEX_COLOR, VERTEX_COLOR };

// Everything a render mode decides, in one place: the effect reads its
// mode's entry once a frame and hands it to the mesh drawing.
struct AsxRenderModeS {
    AsxDrawE draw = AsxDrawE::NOTHING;
    // Wireframes: the lines in the mesh's own colour rather than "Wireframe
    // Color"; a depth-only fill first, so hidden lines stay hidden.
    bool ownLineColor = false;
    bool hiddenLines = false;
    // Filled modes: lit with glMaterial from the mesh's material; an outline
    // in the mesh's own colour under an offset fill (the cartoon look); how
    // the triangles are coloured.
    bool material = false;
    bool outline = false;
    AsxFillE fill = AsxFillE::MATERIAL;
    // The colours sent with the corners drive the material (glColorMaterial
    // on for the whole scene).
    bool colorMaterial = false;
};

// Indexed by AsxRenderModeE.
inline constexpr AsxRenderModeS ASX_RENDER_MODES[] = {
    {AsxDrawE::WIREFRAME, true, false},
    {AsxDrawE::WIREFRAME, false, false},
    {AsxDrawE::WIREFRAME, false, true},
    {AsxDrawE::FILLED, false, false, true, false, AsxFillE::MATERIAL},
    {AsxDrawE::FILLED, false, false, true, true, AsxFillE::MATERIAL},
    {AsxDrawE::FILLED, false, false, true, false, AsxFillE::FLAT},
    {AsxDrawE::FILLED, false, false, true, false, AsxFillE::MIXED_VERTEX_COLOR, true},
    {AsxDrawE::FILLED, false, false, false, false, AsxFillE::VERTEX_COLOR, true},
    {AsxDrawE::VERTEX_ARRAYS, false, false, false, false, AsxFillE::MATERIAL, true},
};

// The entry of a stored mode; a mode outside 0-8 draws nothing.
constexpr AsxRenderModeS asxRenderMode(int32_t mode)
{
    constexpr int32_t count = sizeof ASX_RENDER_MODES / sizeof ASX_RENDER_MODES[0];
    return mode >= 0 && mode < count ? ASX_RENDER_MODES[mode] : AsxRenderModeS{};
}

// What the effect's settings decide about drawing one mesh.
struct AsxMeshDrawSettingsS {
    AsxRenderModeS mode = asxRenderMode(ASX_MODE_WIREFRAME_COLORED);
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
// wireframe modes with lines, the filled modes with glMaterial and
// per-corner colours, normals and texture coordinates, the vertex-array
// mode from the mesh's own array (billboards and streams as sprites). A
// material index that names no material draws with a neutral white one.
void asxDrawMeshInMode(AsxMeshC& mesh, const AsxMaterialList& materials, const AsxMeshDrawSettingsS& settings);
