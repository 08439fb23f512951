#pragma once

#include "asx/math/matrix.h"
#include "asx/math/quat.h"
#include "plugin/value_types.h"

// An affine matrix taken apart: with U the rotation matrix of u, K the scale
// matrix of k, R the rotation matrix of q and T the translation by t,
//
//     M = f * (U^T * K * U) * R * T
//
// in the row-vector products of MatrixC. f is the sign of the determinant
// (+1 or -1); K * f carries a mirroring. For a given M the parts are unique
// up to the choice of u among the rotations that keep K's axes: u is the one
// closest to the identity, with k permuted to match (the scale axes are "as
// close as possible to the coordinate axes").
struct AffinePartsC {
    Vector3C t;
    QuatC q;
    QuatC u;
    Vector3C k{1.0f, 1.0f, 1.0f};
    float f = 1.0f;

    // Polar decomposition of the 3x3 part followed by the spectral
    // decomposition of its stretch. Singular matrices give a rotation that
    // completes the axes the matrix keeps, and zero scales for the rest.
    static AffinePartsC decompose(const MatrixC& m);
};
