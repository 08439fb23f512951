#pragma once

#include <algorithm>
#include <cmath>

#include "plugin/value_types.h"

// A 2D affine transformation applied to row vectors: a point (x, y) becomes
// (x*m00 + y*m10 + tx, x*m01 + y*m11 + ty). A * B applies A first, then B.
struct Matrix2C {
    Vector2C row0{1.0f, 0.0f};
    Vector2C row1{0.0f, 1.0f};
    Vector2C row2{0.0f, 0.0f};

    static Matrix2C identity() { return {}; }
    static Matrix2C translate(float x, float y) { return {{1.0f, 0.0f}, {0.0f, 1.0f}, {x, y}}; }
    static Matrix2C scale(float x, float y) { return {{x, 0.0f}, {0.0f, y}, {0.0f, 0.0f}}; }
    // Counter-clockwise in a y-up space.
    static Matrix2C rotate(float radians)
    {
        const float c = std::cos(radians), s = std::sin(radians);
        return {{c, s}, {-s, c}, {0.0f, 0.0f}};
    }

    Vector2C apply(Vector2C p) const
    {
        return {p.x * row0.x + p.y * row1.x + row2.x, p.x * row0.y + p.y * row1.y + row2.y};
    }

    friend Matrix2C operator*(const Matrix2C& a, const Matrix2C& b)
    {
        Matrix2C r;
        r.row0 = {a.row0.x * b.row0.x + a.row0.y * b.row1.x, a.row0.x * b.row0.y + a.row0.y * b.row1.y};
        r.row1 = {a.row1.x * b.row0.x + a.row1.y * b.row1.x, a.row1.x * b.row0.y + a.row1.y * b.row1.y};
        r.row2 = {a.row2.x * b.row0.x + a.row2.y * b.row1.x + b.row2.x,
                  a.row2.x * b.row0.y + a.row2.y * b.row1.y + b.row2.y};
        return r;
    }
    friend bool operator==(const Matrix2C&, const Matrix2C&) = default;
};

// An axis-aligned box given by its minimum and maximum corners.
struct BBox2C {
    Vector2C min;
    Vector2C max;

    void extend(Vector2C p)
    {
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
    }
    bool contains(Vector2C p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
    Vector2C centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    Vector2C size() const { return {max.x - min.x, max.y - min.y}; }
    friend bool operator==(const BBox2C&, const BBox2C&) = default;
};
