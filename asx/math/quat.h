#pragma once

#include "plugin/value_types.h"

// A rotation quaternion (x, y, z vector part, w scalar part). A plain value:
// every operation returns a new one.
struct QuatC {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    static QuatC identity() { return {}; }
    // (axis * sin(angle / 2), cos(angle / 2)); the axis is used as given, so
    // a scaled axis gives a scaled quaternion.
    static QuatC fromAxisAngle(const Vector3C& axis, float angle);
    // The exponential of the pure quaternion (v, 0).
    static QuatC exp(const Vector3C& v);
    // Takes the short way (negates q when the two lie in opposite
    // hemispheres); the result is not renormalised.
    static QuatC slerp(const QuatC& p, const QuatC& q, float t);

    float dot(const QuatC& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    float length() const;
    // A quaternion of length 0 stays as it is.
    QuatC normalised() const;
    QuatC conjugate() const { return {-x, -y, -z, w}; }
    QuatC negated() const { return {-x, -y, -z, -w}; }
    // Axis and angle of the normalised quaternion: angle in [0, 2 pi]. Near
    // angle 0 (or for a zero quaternion) the axis is (1, 0, 0).
    void toAxisAngle(Vector3C& axis, float& angle) const;

    // The Hamilton product p * q.
    friend QuatC operator*(const QuatC& p, const QuatC& q)
    {
        return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
                p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
    }
    friend QuatC operator+(const QuatC& p, const QuatC& q) { return {p.x + q.x, p.y + q.y, p.z + q.z, p.w + q.w}; }
    friend QuatC operator*(float s, const QuatC& q) { return {s * q.x, s * q.y, s * q.z, s * q.w}; }
    friend bool operator==(const QuatC&, const QuatC&) = default;
};
