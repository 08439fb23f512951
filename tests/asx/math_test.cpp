/*
 * Checks the quaternion, matrix and affine-decomposition maths. The quaternion cases fix the
 * component order as x, y, z, w, an axis-angle conversion that uses the axis unnormalised, the
 * Hamilton product, slerp, exp, and finite results for degenerate input. The matrix cases fix a
 * row-vector convention: in a * b the left operand acts first, rotation matrices turn row vectors
 * by the conjugate, and a singular 3×3 part inverts to the identity. The decomposition cases
 * rebuild each matrix from its parts with recompose. They also demand unit quaternions,
 * non-negative scales and a sign of ±1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "asx/math/affine_parts.h"
#include "asx/math/matrix.h"
#include "asx/math/quat.h"
#include "asx/math/vector3_ops.h"

namespace {

// PI is only float-accurate, so every angle check carries a tolerance.
constexpr float PI = 3.14159265f;

// Compares component by component, so q and -q count as different here.
void expectQuat(const QuatC& actual, const QuatC& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The same rotation: q or -q.
void expectSameRotation(const QuatC& actual, const QuatC& expected, float tolerance = 1e-5f)
{
    // A negative dot means the two quaternions lie in opposite hemispheres. Negating the expected
    // one then makes the check blind to the sign, since q and -q are one rotation.
    const QuatC e = actual.dot(expected) < 0.0f ? expected.negated() : expected;
    expectQuat(actual, e, tolerance);
}

// Compares columns 0 to 2 of rows 0 to 3; the tolerance is absolute.
void expectMatrix(const MatrixC& actual, const MatrixC& expected, float tolerance)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element " << i << "," << j;
}

// Rows 0 to 2 give the 3×3 part; row 3 defaults to zero.
MatrixC rows(Vector3C r0, Vector3C r1, Vector3C r2, Vector3C r3 = {})
{
    MatrixC m;
    m.setRow(0, r0);
    m.setRow(1, r1);
    m.setRow(2, r2);
    m.setRow(3, r3);
    return m;
}

TEST(Quat, HalfTurnAboutZRoundTripsThroughAxisAngle)
{
    // A half turn about z is (sin(π/2)·axis, cos(π/2)) = (0, 0, 1, 0), which puts w last.
    const QuatC q = QuatC::fromAxisAngle({0, 0, 1}, PI);
    expectQuat(q, {0, 0, 1, 0});
    Vector3C axis;
    float angle = 0.0f;
    q.toAxisAngle(axis, angle);
    EXPECT_NEAR(axis.z, 1.0f, 1e-6f);
    EXPECT_NEAR(angle, PI, 1e-6f);
}

TEST(Quat, AxisIsUsedAsGiven)
{
    // An axis of length 2 gives (0, 2, 0, 0): the axis is scaled by sin(angle/2) without being
    // normalised.
    expectQuat(QuatC::fromAxisAngle({0, 2, 0}, PI), {0, 2, 0, 0});
}

TEST(Quat, HamiltonProductOfBasisUnits)
{
    const QuatC i{1, 0, 0, 0}, j{0, 1, 0, 0}, k{0, 0, 1, 0};
    // i·j = k but j·i = -k, and i·i has w = -1, so the product is the Hamilton product and not
    // commutative.
    EXPECT_EQ(i * j, k);
    EXPECT_EQ(j * i, k.negated());
    EXPECT_EQ(i * i, (QuatC{0, 0, 0, -1}));
    // Turning by a then by b about one axis adds the angles.
    expectQuat(QuatC::fromAxisAngle({0, 1, 0}, 0.5f) * QuatC::fromAxisAngle({0, 1, 0}, 0.25f),
               QuatC::fromAxisAngle({0, 1, 0}, 0.75f));
}

TEST(Quat, SlerpWithTheNegationStaysOnTheFirstOperand)
{
    // p and -p are the same rotation, so every t must give p itself rather than a point on a path
    // towards -p.
    const QuatC p = QuatC::fromAxisAngle({0.6f, 0.0f, 0.8f}, 1.0f);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
        expectQuat(QuatC::slerp(p, p.negated(), t), p);
}

TEST(Quat, SlerpFollowsTheArc)
{
    const QuatC a = QuatC::identity();
    const QuatC b = QuatC::fromAxisAngle({0, 0, 1}, PI / 2);
    // Halfway between the identity and a quarter turn is a turn of π/4. A quarter of the way is a
    // turn of π/8.
    expectQuat(QuatC::slerp(a, b, 0.5f), QuatC::fromAxisAngle({0, 0, 1}, PI / 4));
    expectQuat(QuatC::slerp(a, b, 0.25f), QuatC::fromAxisAngle({0, 0, 1}, PI / 8));
    // Nearly equal operands blend linearly instead of dividing by sin(0).
    const QuatC c{0, 0, 1e-4f, 1};
    // c is not a unit quaternion. Its midpoint with the identity is the plain average of
    // components, (0, 0, 0.5e-4, 1).
    expectQuat(QuatC::slerp(a, c, 0.5f), {0, 0, 0.5e-4f, 1});
}

TEST(Quat, ExponentialOfPureVectors)
{
    // The pure vector (0, 0, π/4) has length π/4. Its exponential is (sin(π/4)·ẑ, cos(π/4)), the
    // axis-angle rotation of twice that length, π/2.
    expectQuat(QuatC::exp({0, 0, PI / 4}), QuatC::fromAxisAngle({0, 0, 1}, PI / 2));
    // |sin| below 1e-6: the vector is kept as it is.
    expectQuat(QuatC::exp({1e-7f, 0, 0}), {1e-7f, 0, 0, 1});
    expectQuat(QuatC::exp({0, 0, 0}), QuatC::identity());
}

TEST(Quat, AxisAngleOfDegenerateQuaternionsIsFinite)
{
    struct Case {
        QuatC q;
        float angle;
    };
    // w a hair above 1 after normalising, the identity, a zero quaternion.
    const Case cases[] = {{{1e-9f, 0, 0, 1.0000001f}, 0.0f}, {QuatC::identity(), 0.0f}, {{0, 0, 0, 0}, 0.0f}};
    // Each case must give an angle near 0 and the fallback axis (1, 0, 0), never NaN or a zero
    // axis.
    for (const Case& c : cases) {
        Vector3C axis;
        float angle = -1.0f;
        c.q.toAxisAngle(axis, angle);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        EXPECT_EQ(axis, (Vector3C{1, 0, 0}));
    }
    // A scaled quaternion is normalised first.
    Vector3C axis;
    float angle = 0.0f;
    (2.0f * QuatC::fromAxisAngle({0, 1, 0}, 1.0f)).toAxisAngle(axis, angle);
    // Scaling the quaternion by 2 leaves the angle at 1 and the axis at +y.
    EXPECT_NEAR(angle, 1.0f, 1e-6f);
    EXPECT_NEAR(axis.y, 1.0f, 1e-6f);
}

TEST(Matrix, ProductAppliesTheLeftOperandFirst)
{
    // Row vector times S then T: (1, 1, 1)·2 = (2, 2, 2), plus (1, 0, 0) gives (3, 2, 2). In the
    // reverse order, (2, 1, 1)·2 gives (4, 2, 2).
    const MatrixC m = MatrixC::scale({2, 2, 2}) * MatrixC::translation({1, 0, 0});
    const Vector3C p = m.transformPoint({1, 1, 1});
    EXPECT_EQ(p, (Vector3C{3, 2, 2}));
    const Vector3C r = (MatrixC::translation({1, 0, 0}) * MatrixC::scale({2, 2, 2})).transformPoint({1, 1, 1});
    EXPECT_EQ(r, (Vector3C{4, 2, 2}));
}

TEST(Matrix, RotationRowsTurnRowVectorsByTheConjugate)
{
    // Under this convention a quarter turn about z sends +x to -y, the conjugate of the usual
    // column-vector turn to +y.
    const MatrixC m = MatrixC::rotation(QuatC::fromAxisAngle({0, 0, 1}, PI / 2));
    const Vector3C x = m.transformPoint({1, 0, 0});
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, -1.0f, 1e-6f);
    EXPECT_NEAR(x.z, 0.0f, 1e-6f);
}

TEST(Matrix, InverseUndoesTheMatrix)
{
    // A negative scale, a rotation and a translation together; the inverse must cancel from both
    // sides within 1e-5.
    const MatrixC m = MatrixC::scale({1, 2, -3}) * MatrixC::rotation(QuatC::fromAxisAngle({0.48f, 0.6f, 0.64f}, 0.7f)) *
                      MatrixC::translation({5, -6, 7});
    expectMatrix(m * m.inverse(), MatrixC::identity(), 1e-5f);
    expectMatrix(m.inverse() * m, MatrixC::identity(), 1e-5f);
}

TEST(Matrix, SingularThreeByThreePartInvertsToTheIdentity)
{
    // Rows 0 and 1 are parallel, so the 3×3 determinant is 0. The expected identity also drops the
    // translation row of 9s.
    const MatrixC flat = rows({1, 2, 3}, {2, 4, 6}, {0, 0, 1}, {9, 9, 9});
    EXPECT_EQ(flat.inverse(), MatrixC::identity());
    EXPECT_EQ(MatrixC::scale({0, 0, 0}).inverse(), MatrixC::identity());
}

// f * U^T * K * U * R * T from the parts, with MatrixC's own operations.
MatrixC recompose(const AffinePartsC& p)
{
    // U^T is built by transposing only the 3×3 block of rotation(u); for a rotation that transpose
    // is its inverse.
    const MatrixC u = MatrixC::rotation(p.u);
    MatrixC ut;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ut.m[i][j] = u.m[j][i];
    // The sign f multiplies all three scales, so one factor of -1 restores a mirror that k alone,
    // being non-negative, cannot express.
    const MatrixC stretch = ut * MatrixC::scale(p.k * p.f) * u;
    return stretch * MatrixC::rotation(p.q) * MatrixC::translation(p.t);
}

// what names the case in gtest output; sign is the f the decomposition must report.
struct DecomposeCase {
    const char* what;
    MatrixC m;
    float sign;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const DecomposeCase& c, std::ostream* os)
{
    *os << c.what;
}

// Unit axes, so that the quaternions are rotations.
const QuatC TILT = QuatC::fromAxisAngle(normalised({0.267f, 0.535f, 0.802f}), 0.9f);
const QuatC TWIST = QuatC::fromAxisAngle(normalised({-0.7f, 0.1f, 0.707f}), 2.4f);

class Decompose : public testing::TestWithParam<DecomposeCase> {};

TEST_P(Decompose, PartsRecomposeTheMatrix)
{
    const DecomposeCase& c = GetParam();
    const AffinePartsC parts = AffinePartsC::decompose(c.m);
    EXPECT_EQ(parts.f, c.sign);
    // The parts must be normalised: unit q and u, non-negative k, and f compared exactly to the
    // expected sign.
    EXPECT_NEAR(parts.q.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(parts.u.length(), 1.0f, 1e-6f);
    EXPECT_GE(parts.k.x, 0.0f);
    EXPECT_GE(parts.k.y, 0.0f);
    EXPECT_GE(parts.k.z, 0.0f);
    // The tolerance grows with the largest matrix entry, but never below 4e-6. For "large values",
    // the translation of 1e4 makes it 4e-2.
    float largest = 1.0f;
    for (const auto& row : c.m.m)
        for (float value : row)
            largest = std::max(largest, std::fabs(value));
    expectMatrix(recompose(parts), c.m, 4e-6f * largest);
}

// The sign is -1 exactly where an odd number of scales is negative (one axis, all three, or one
// along turned axes). The flat, line and zero matrices have a rank below 3 and still expect +1.
const DecomposeCase DECOMPOSE_CASES[] = {
    {"identity", MatrixC::identity(), 1.0f},
    {"rotation and translation", MatrixC::rotation(TILT) * MatrixC::translation({1, -2, 3}), 1.0f},
    {"uniform scale", MatrixC::scale({2.5f, 2.5f, 2.5f}) * MatrixC::rotation(TWIST), 1.0f},
    {"non-uniform scale", MatrixC::scale({1, 2, 3}) * MatrixC::rotation(TILT) * MatrixC::translation({4, 5, 6}), 1.0f},
    {"non-uniform scale along turned axes",
     MatrixC::rotation(TWIST.conjugate()) * MatrixC::scale({0.5f, 4, 9}) * MatrixC::rotation(TWIST) *
         MatrixC::rotation(TILT),
     1.0f},
    {"two equal scales along turned axes",
     MatrixC::rotation(TILT.conjugate()) * MatrixC::scale({2, 2, 7}) * MatrixC::rotation(TILT), 1.0f},
    {"one mirrored axis", MatrixC::scale({-1, 2, 3}) * MatrixC::rotation(TILT), -1.0f},
    {"full mirror", MatrixC::scale({-1, -1, -1}), -1.0f},
    {"mirror along turned axes",
     MatrixC::rotation(TWIST.conjugate()) * MatrixC::scale({3, -0.25f, 1}) * MatrixC::rotation(TWIST), -1.0f},
    {"shear", rows({1, 0.5f, 0}, {0, 1, 0}, {0.25f, 0, 1}, {7, 8, 9}), 1.0f},
    {"large values", MatrixC::scale({1000, 20, 0.5f}) * MatrixC::rotation(TWIST) * MatrixC::translation({1e4f, 0, 0}),
     1.0f},
    {"nearly flat", MatrixC::scale({1, 1, 1e-6f}) * MatrixC::rotation(TILT), 1.0f},
    {"nearly flat, mirrored", MatrixC::scale({1, 2, -1e-6f}) * MatrixC::rotation(TWIST), -1.0f},
    {"flat (rank 2)", MatrixC::scale({1, 2, 0}) * MatrixC::rotation(TILT), 1.0f},
    {"a line (rank 1)", MatrixC::scale({0, 3, 0}) * MatrixC::rotation(TWIST), 1.0f},
    {"parallel rows (rank 1)", rows({1, 2, 3}, {2, 4, 6}, {-1, -2, -3}), 1.0f},
    {"zero", MatrixC::scale({0, 0, 0}) * MatrixC::translation({1, 2, 3}), 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Matrices, Decompose, testing::ValuesIn(DECOMPOSE_CASES));

// A rest matrix as the scene format builds it, inverse(A) * S * A * R * T
// with A and R from the conjugated scale-axis and rotation quaternions,
// gives those quaternions back (conjugated), the scales and the position.
TEST(DecomposeParts, RestTransformComesBackAsItsParts)
{
    const QuatC scaleAxis = QuatC::fromAxisAngle({0.0f, 0.6f, 0.8f}, 0.3f);
    const QuatC rotation = QuatC::fromAxisAngle({0.48f, 0.6f, 0.64f}, 1.2f);
    const MatrixC a = MatrixC::rotation(scaleAxis.conjugate());
    const MatrixC m = a.inverse() * MatrixC::scale({1, 2, 3}) * a * MatrixC::rotation(rotation.conjugate()) *
                      MatrixC::translation({4, 5, 6});
    const AffinePartsC parts = AffinePartsC::decompose(m);
    EXPECT_NEAR(parts.t.x, 4.0f, 1e-6f);
    EXPECT_NEAR(parts.t.y, 5.0f, 1e-6f);
    EXPECT_NEAR(parts.t.z, 6.0f, 1e-6f);
    expectSameRotation(parts.q, rotation.conjugate());
    expectSameRotation(parts.u, scaleAxis.conjugate());
    EXPECT_NEAR(parts.k.x, 1.0f, 1e-5f);
    EXPECT_NEAR(parts.k.y, 2.0f, 1e-5f);
    EXPECT_NEAR(parts.k.z, 3.0f, 1e-5f);
    EXPECT_EQ(parts.f, 1.0f);
}

// Scale axes are reported as close to the coordinate axes as possible: a
// stretch along turned-by-a-right-angle axes is the same stretch with the
// scales permuted, and equal scales leave no axis to report.
TEST(DecomposeParts, ScaleAxesSnuggleToTheCoordinateAxes)
{
    const QuatC quarter = QuatC::fromAxisAngle({0, 0, 1}, PI / 2);
    const MatrixC a = MatrixC::rotation(quarter);
    // A quarter turn about z swaps x and y. The stretch (1, 2, 3) along those turned axes is
    // therefore diag(2, 1, 3), so u is the identity and k comes back permuted.
    AffinePartsC parts = AffinePartsC::decompose(a.inverse() * MatrixC::scale({1, 2, 3}) * a);
    expectSameRotation(parts.u, QuatC::identity());
    EXPECT_NEAR(parts.k.x, 2.0f, 1e-5f);
    EXPECT_NEAR(parts.k.y, 1.0f, 1e-5f);
    EXPECT_NEAR(parts.k.z, 3.0f, 1e-5f);

    parts = AffinePartsC::decompose(MatrixC::scale({2, 2, 2}) * MatrixC::rotation(TILT));
    // With a uniform scale there is no axis to choose, and u must equal the identity exactly, not
    // merely approximately.
    EXPECT_EQ(parts.u, QuatC::identity());
    expectSameRotation(parts.q, TILT);

    // Two equal scales: only the third axis is fixed; the frame turns about
    // it no further than needed.
    const MatrixC b = MatrixC::rotation(QuatC::fromAxisAngle({1, 0, 0}, 0.4f));
    // b turns about x, the axis carrying the distinct scale 5. Since y and z both scale by 2, the
    // identity frame already fits, and u must stay at the identity.
    parts = AffinePartsC::decompose(b.inverse() * MatrixC::scale({5, 2, 2}) * b);
    expectSameRotation(parts.u, QuatC::identity());
    EXPECT_NEAR(parts.k.x, 5.0f, 1e-5f);
}

TEST(DecomposeParts, MirroredMatrixHasNegativeSignAndPositiveScales)
{
    const AffinePartsC parts = AffinePartsC::decompose(MatrixC::scale({-2, 3, 4}));
    EXPECT_EQ(parts.f, -1.0f);
    // -1 * diag(2, 3, 4) * R gives diag(-2, 3, 4) with R a half turn about x.
    EXPECT_NEAR(parts.k.x, 2.0f, 1e-6f);
    EXPECT_NEAR(parts.k.y, 3.0f, 1e-6f);
    EXPECT_NEAR(parts.k.z, 4.0f, 1e-6f);
    // (1, 0, 0, 0) is a half turn about x: sin(π/2) along x with w = cos(π/2) = 0.
    expectSameRotation(parts.q, {1, 0, 0, 0});
}

} // namespace
