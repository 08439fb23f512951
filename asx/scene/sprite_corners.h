#pragma once

#include "plugin/value_types.h"

// The four corners of a view-facing quad around a point, as offsets in the
// node's space, with the texture coordinates that go with them.
struct AsxSpriteCornersS {
    Vector3C offsets[4];
};

inline constexpr float ASX_SPRITE_TEXTURE_COORDS[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// `right` and `up` are the view's x and y axes in the node's space (the
// first two rows of the model-view matrix). A non-zero `angleDegrees` turns
// them about their cross product first. The corners run -right+up,
// +right+up, +right-up, -right-up, scaled by the half sizes.
AsxSpriteCornersS asxSpriteCorners(Vector3C right, Vector3C up, float angleDegrees, float halfWidth,
                                   float halfHeight);

// The view's x and y axes from an OpenGL model-view matrix (column-major).
inline void asxViewAxes(const float (&modelView)[16], Vector3C& right, Vector3C& up)
{
    right = {modelView[0], modelView[4], modelView[8]};
    up = {modelView[1], modelView[5], modelView[9]};
}
