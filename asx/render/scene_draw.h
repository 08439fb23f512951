#pragma once

#include <cstdint>

#include "asx/render/mesh_modes.h"
#include "asx/scene/light.h"
#include "asx/scene/node.h"

// Drawing a scene's parts with the fixed-function pipeline, for the effect
// that plays scenes.

// The rows of the look-at rotation: s, v and f for eye e, centre c and up
// u, f = normalise(e - c), s = normalise(u x f), v = normalise(f x s); a
// vector of length 0 stays as it is.
void asxLookAtRows(const Vector3C& eye, const Vector3C& centre, const Vector3C& up, Vector3C (&rows)[3]);
// Multiplies the look-at rotation, then the roll (radians) about the view
// direction, then the move of the eye to the origin onto the current
// matrix.
void asxLookAtWithRoll(const Vector3C& eye, const Vector3C& centre, const Vector3C& up, float roll);

// Evaluates and sets the scene's lights as GL_LIGHT0, GL_LIGHT1, ...: an
// enabled light gets its attenuations, its colours times its intensity and
// its position under the current model-view matrix; a disabled one is
// switched off. Lights beyond what the OpenGL implementation offers are
// left out. Answers how many lights were given a number.
int asxSetUpLights(const AsxLightList& lights, int32_t sceneTime, int32_t compositionTime);
// Switches off the first `count` lights.
void asxSwitchOffLights(int count);

// Draws the node tree under the current model-view matrix: each node is
// evaluated, a mesh is moved, turned and scaled by its base transform and
// drawn in the settings' mode, then its children are drawn under it.
void asxDrawNodes(const AsxNodeList& nodes, const AsxMaterialList& materials, const AsxMeshDrawSettingsS& settings);
