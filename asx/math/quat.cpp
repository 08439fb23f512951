/*
 * Quaternion helpers for rotations: building one from an axis and angle or from an exponent
 * vector, spherical interpolation, length and normalising, and conversion back to axis and angle.
 * NEAR_ZERO guards each division by a sine that could vanish.
 */
#include "asx/math/quat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float NEAR_ZERO = 1e-6f;

} // namespace

// The axis is used as given, so only a unit axis yields a unit quaternion.
QuatC QuatC::fromAxisAngle(const Vector3C& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

QuatC QuatC::exp(const Vector3C& v)
{
    const float theta = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    if (std::fabs(s) < NEAR_ZERO)
        return {v.x, v.y, v.z, c};
    const float k = s / theta;
    return {v.x * k, v.y * k, v.z * k, c};
}

QuatC QuatC::slerp(const QuatC& p, const QuatC& q, float t)
{
    float c = p.dot(q);
    QuatC target = q;
    // q and -q are the same rotation; flipping to a non-negative dot product makes the blend take
    // the shorter arc.
    if (c < 0.0f) {
        c = -c;
        target = q.negated();
    }
    float wp = 1.0f - t;
    float wq = t;
    // As c nears 1, sin(phi) nears 0, so the plain linear weights 1-t and t are kept; the result
    // is not renormalised.
    if (1.0f - c > NEAR_ZERO) {
        const float phi = std::acos(c);
        const float s = std::sin(phi);
        wp = std::sin((1.0f - t) * phi) / s;
        wq = std::sin(t * phi) / s;
    }
    return wp * p + wq * target;
}

float QuatC::length() const
{
    return std::sqrt(x * x + y * y + z * z + w * w);
}

QuatC QuatC::normalised() const
{
    const float l = length();
    // The negated test also catches NaN; a zero or NaN quaternion comes back unchanged.
    if (!(l > 0.0f))
        return *this;
    return (1.0f / l) * *this;
}

void QuatC::toAxisAngle(Vector3C& axis, float& angle) const
{
    const float l = length();
    if (!(l > 0.0f)) {
        axis = {1.0f, 0.0f, 0.0f};
        angle = 0.0f;
        return;
    }
    const QuatC n = normalised();
    // Rounding can leave w a hair outside [-1, 1], where acos has no value.
    const float half = std::acos(std::clamp(n.w, -1.0f, 1.0f));
    // Example: w = 0.7071 gives half = pi/4 and angle = pi/2.
    angle = 2.0f * half;
    const float s = std::sin(half);
    // With an angle near 0, no axis is defined, so the x axis is returned.
    if (std::fabs(s) <= NEAR_ZERO) {
        axis = {1.0f, 0.0f, 0.0f};
        return;
    }
    axis = {n.x / s, n.y / s, n.z / s};
}
