/*
 * Builds the corner offsets of a view-facing quad from the view's right and up axes. Both axes may
 * first be turned about their cross product, and then they are scaled by the half sizes.
 */
#include "asx/scene/sprite_corners.h"

#include "asx/math/matrix.h"
#include "asx/math/quat.h"
#include "asx/math/vector3_ops.h"

namespace {

constexpr float RADIANS_PER_DEGREE = 0.01745329252f;

Vector3C turned(const MatrixC& rotation, const Vector3C& v)
{
    // The rows stand for the images of the x, y and z axes, so v maps to the sum of the rows
    // weighted by its components.
    return v.x * rotation.row(0) + v.y * rotation.row(1) + v.z * rotation.row(2);
}

} // namespace

AsxSpriteCornersS asxSpriteCorners(Vector3C right, Vector3C up, float angleDegrees, float halfWidth,
                                   float halfHeight)
{
    if (angleDegrees != 0.0f) {
        const MatrixC rotation = MatrixC::rotation(QuatC::fromAxisAngle(cross(right, up), angleDegrees * RADIANS_PER_DEGREE));
        right = turned(rotation, right);
        up = turned(rotation, up);
    }
    const Vector3C r = right * halfWidth;
    const Vector3C u = up * halfHeight;
    return {{-r + u, r + u, r - u, -r - u}};
}
