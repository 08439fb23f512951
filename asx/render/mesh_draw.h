#pragma once

#include <cstdint>

#include "asx/scene/material.h"
#include "asx/scene/mesh.h"

class DeviceDriverC;

// The texture flags a scene's textures are bound with.
inline constexpr uint32_t ASX_TEXTURE_FLAGS = 0x28;

// Draws a mesh from its interleaved vertex array in the current OpenGL
// state: coloured with its material's diffuse colour and opacity (the
// material evaluated at the scene tick; a neutral white one when the index
// names none), textured when the material's texture is a picture, the
// array refilled first when evaluation has morphed the vertices (a
// billboard's quads are rebuilt to face the current view, in its own colour
// when it has one switched on). The device binds the texture. Leaves
// GL_TEXTURE_2D disabled.
void asxDrawMeshVertexArray(AsxMeshC& mesh, const AsxMaterialList& materials, DeviceDriverC* device,
                            int32_t sceneTime);
