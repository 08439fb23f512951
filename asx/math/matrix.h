#pragma once

#include "asx/math/quat.h"
#include "plugin/value_types.h"

// An affine 3D transformation of row vectors: rows 0-2 are the images of the
// x, y and z axes, row 3 the translation, so p' = x*row0 + y*row1 + z*row2 +
// row3. A * B applies A first, then B.
struct MatrixC {
    float m[4][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};

    static MatrixC identity() { return {}; }
    static MatrixC scale(const Vector3C& s);
    static MatrixC translation(const Vector3C& t);
    // The rotation matrix of q as the rows listed in the scene format's
    // conventions; applied to row vectors it turns by the conjugate of q.
    static MatrixC rotation(const QuatC& q);

    Vector3C row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    void setRow(int i, const Vector3C& v);
    Vector3C getTranslation() const { return row(3); }
    Vector3C transformPoint(const Vector3C& p) const;
    // Determinant of the 3x3 part.
    float determinant() const;
    // The 3x3 part inverted by cofactors, the translation carried along. A
    // 3x3 part whose determinant is exactly 0 gives the identity.
    MatrixC inverse() const;

    friend MatrixC operator*(const MatrixC& a, const MatrixC& b);
    friend bool operator==(const MatrixC&, const MatrixC&) = default;
};
