/*
 * Builds and combines the 4x3 row-vector matrices of MatrixC. Each constructor starts from the
 * default identity and overwrites only the cells it needs. inverse works by cofactors of the 3x3
 * part, and operator* composes two affine maps without storing their implicit fourth column.
 */
#include "asx/math/matrix.h"

MatrixC MatrixC::scale(const Vector3C& s)
{
    MatrixC r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

MatrixC MatrixC::translation(const Vector3C& t)
{
    MatrixC r;
    r.setRow(3, t);
    return r;
}

MatrixC MatrixC::rotation(const QuatC& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    MatrixC r;
    // The formula does not normalise q, so only a unit-length q gives a pure rotation.
    r.setRow(0, {1.0f - 2.0f * (y * y + z * z), 2.0f * x * y - 2.0f * z * w, 2.0f * x * z + 2.0f * y * w});
    r.setRow(1, {2.0f * x * y + 2.0f * z * w, 1.0f - 2.0f * (x * x + z * z), 2.0f * y * z - 2.0f * x * w});
    r.setRow(2, {2.0f * x * z - 2.0f * y * w, 2.0f * y * z + 2.0f * x * w, 1.0f - 2.0f * (x * x + y * y)});
    return r;
}

void MatrixC::setRow(int i, const Vector3C& v)
{
    m[i][0] = v.x;
    m[i][1] = v.y;
    m[i][2] = v.z;
}

Vector3C MatrixC::transformPoint(const Vector3C& p) const
{
    Vector3C r;
    float* out[3] = {&r.x, &r.y, &r.z};
    for (int j = 0; j < 3; ++j)
        *out[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j] + m[3][j];
    return r;
}

float MatrixC::determinant() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

MatrixC MatrixC::inverse() const
{
    const float det = determinant();
    if (det == 0.0f)
        return identity();
    // Example: scale(2,2,2) has determinant 8, so k is 0.125 and each diagonal cofactor 4 gives
    // 0.5.
    const float k = 1.0f / det;
    MatrixC r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * k;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * k;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * k;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
    // The translation row of the inverse: -t times the inverted 3x3 part.
    for (int j = 0; j < 3; ++j)
        r.m[3][j] = -(m[3][0] * r.m[0][j] + m[3][1] * r.m[1][j] + m[3][2] * r.m[2][j]);
    return r;
}

// Rows 0-2 are directions and pass through b's 3x3 part only. Row 3 is a point: it goes through
// that part and then gets b's translation. Example: translation(1,0,0) * scale(2,2,2) gives the
// translation row (2,0,0).
MatrixC operator*(const MatrixC& a, const MatrixC& b)
{
    MatrixC r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
    for (int j = 0; j < 3; ++j)
        r.m[3][j] += b.m[3][j];
    return r;
}
