#pragma once

#include <cmath>

#include "plugin/value_types.h"

// Arithmetic on the shared 3D vector, for the scene code. Kept out of the
// composition model, which has no use for it.
inline Vector3C operator+(const Vector3C& a, const Vector3C& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Vector3C operator-(const Vector3C& a, const Vector3C& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vector3C operator-(const Vector3C& a)
{
    return {-a.x, -a.y, -a.z};
}

inline Vector3C operator*(const Vector3C& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

inline Vector3C operator*(float s, const Vector3C& a)
{
    return {s * a.x, s * a.y, s * a.z};
}

inline Vector3C& operator+=(Vector3C& a, const Vector3C& b)
{
    a = a + b;
    return a;
}

inline float dot(const Vector3C& a, const Vector3C& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector3C cross(const Vector3C& a, const Vector3C& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float length(const Vector3C& a)
{
    return std::sqrt(dot(a, a));
}

// A vector of length 0 stays as it is.
inline Vector3C normalised(const Vector3C& a)
{
    const float l = length(a);
    return l > 0.0f ? a * (1.0f / l) : a;
}
