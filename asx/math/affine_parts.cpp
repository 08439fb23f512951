#include "asx/math/affine_parts.h"

#include <algorithm>
#include <array>
#include <cmath>

// Column-vector conventions inside this file: the stored matrix A (row
// vectors, p' = p * A) is the transpose C = A^T of the map's column form.
// C is split as C = f * Q * S with Q a rotation and S = V * diag(k) * V^T
// symmetric, V's columns the stretch axes. In the row form that reads
// A = f * S * Q^T; MatrixC::rotation(q) holds the array of the column-form
// rotation of q, so q is the quaternion of Q^T and u that of V^T.

namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>; // [row][column]

struct Quat {
    double x, y, z, w;
};

double dot3(const Vec& a, const Vec& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec cross3(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double norm3(const Vec& a)
{
    return std::sqrt(dot3(a, a));
}

Vec scaled(const Vec& a, double s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}

Vec column(const Mat& m, int j)
{
    return {m[0][j], m[1][j], m[2][j]};
}

void setColumn(Mat& m, int j, const Vec& v)
{
    for (int i = 0; i < 3; ++i)
        m[i][j] = v[i];
}

Mat transposed(const Mat& m)
{
    Mat r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = m[j][i];
    return r;
}

Mat product(const Mat& a, const Mat& b)
{
    Mat r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

Vec apply(const Mat& m, const Vec& v)
{
    return {dot3(m[0], v), dot3(m[1], v), dot3(m[2], v)};
}

double determinant(const Mat& m)
{
    return dot3(m[0], cross3(m[1], m[2]));
}

// Eigenvalues and eigenvectors (the columns of `vectors`) of a symmetric
// matrix by cyclic Jacobi rotations.
void symmetricEigen(Mat a, Vec& values, Mat& vectors)
{
    vectors = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int sweep = 0; sweep < 64; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        const double diagonal = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
        if (off <= diagonal * 1e-32 || off == 0.0)
            break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                Mat j = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
                j[p][p] = c;
                j[q][q] = c;
                j[p][q] = s;
                j[q][p] = -s;
                a = product(transposed(j), product(a, j));
                a[p][q] = a[q][p] = 0.0;
                vectors = product(vectors, j);
            }
        }
    }
    values = {a[0][0], a[1][1], a[2][2]};
}

// Some unit vector perpendicular to a unit vector.
Vec perpendicular(const Vec& v)
{
    int smallest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(v[i]) < std::fabs(v[smallest]))
            smallest = i;
    Vec e{0, 0, 0};
    e[smallest] = 1.0;
    const Vec p = {e[0] - v[0] * v[smallest], e[1] - v[1] * v[smallest], e[2] - v[2] * v[smallest]};
    return scaled(p, 1.0 / norm3(p));
}

// The quaternion whose column-form rotation matrix is r.
Quat quatOfRotation(const Mat& r)
{
    const double trace = r[0][0] + r[1][1] + r[2][2];
    Quat q{};
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0);
        q.w = 0.5 * s;
        s = 0.5 / s;
        q.x = (r[2][1] - r[1][2]) * s;
        q.y = (r[0][2] - r[2][0]) * s;
        q.z = (r[1][0] - r[0][1]) * s;
        return q;
    }
    int i = 0;
    if (r[1][1] > r[i][i])
        i = 1;
    if (r[2][2] > r[i][i])
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    double s = std::sqrt(r[i][i] - r[j][j] - r[k][k] + 1.0);
    double v[3];
    v[i] = 0.5 * s;
    s = 0.5 / s;
    q.w = (r[k][j] - r[j][k]) * s;
    v[j] = (r[j][i] + r[i][j]) * s;
    v[k] = (r[k][i] + r[i][k]) * s;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    return q;
}

Mat rotationOfQuat(const Quat& q)
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
             {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
             {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
}

Quat multiply(const Quat& p, const Quat& q)
{
    return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
            p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

// The 24 rotations that map the coordinate axes onto themselves (signed
// axis permutations), identity first.
std::array<Quat, 24> axisPermutations()
{
    const double h = std::sqrt(0.5);
    std::array<Quat, 24> g{};
    int n = 0;
    g[n++] = {0, 0, 0, 1};
    g[n++] = {1, 0, 0, 0};
    g[n++] = {0, 1, 0, 0};
    g[n++] = {0, 0, 1, 0};
    for (double s : {h, -h}) {
        g[n++] = {s, 0, 0, h};
        g[n++] = {0, s, 0, h};
        g[n++] = {0, 0, s, h};
    }
    for (double s : {h, -h}) {
        g[n++] = {h, s, 0, 0};
        g[n++] = {h, 0, s, 0};
        g[n++] = {0, h, s, 0};
    }
    for (double sx : {0.5, -0.5})
        for (double sy : {0.5, -0.5})
            for (double sz : {0.5, -0.5})
                g[n++] = {sx, sy, sz, 0.5};
    return g;
}

bool nearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(a), std::fabs(b));
}

// Among the axis frames v that give the same stretch (v times an axis
// permutation, and, where two scales are equal, any turn in their plane),
// picks the one closest to the identity and permutes k to match.
void snuggle(Quat& v, Vec& k)
{
    const bool xy = nearlyEqual(k[0], k[1]);
    const bool xz = nearlyEqual(k[0], k[2]);
    const bool yz = nearlyEqual(k[1], k[2]);
    if (xy && xz && yz) {
        v = {0, 0, 0, 1};
        return;
    }
    Quat best = v;
    Vec bestK = k;
    double bestW = -1.0;
    for (const Quat& g : axisPermutations()) {
        Quat candidate = multiply(v, g);
        const Mat r = rotationOfQuat(g);
        Vec permuted{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                permuted[i] += std::round(r[j][i] * r[j][i]) * k[j];
        // Two equal scales: the axis of the third may be turned about freely;
        // the turn that brings the frame closest to the identity cancels the
        // quaternion's component along that axis.
        int free = -1;
        if (xy || xz || yz) {
            if (nearlyEqual(permuted[1], permuted[2]))
                free = 0;
            else if (nearlyEqual(permuted[0], permuted[2]))
                free = 1;
            else
                free = 2;
        }
        if (free >= 0) {
            const double along = free == 0 ? candidate.x : free == 1 ? candidate.y : candidate.z;
            const double half = std::atan2(-along, candidate.w);
            Quat turn{0, 0, 0, std::cos(half)};
            (free == 0 ? turn.x : free == 1 ? turn.y : turn.z) = std::sin(half);
            candidate = multiply(candidate, turn);
        }
        if (std::fabs(candidate.w) > bestW + 1e-12) {
            bestW = std::fabs(candidate.w);
            best = candidate;
            bestK = permuted;
        }
    }
    v = best;
    k = bestK;
}

QuatC toQuatC(Quat q)
{
    // One of the two signs of a rotation: w >= 0.
    if (q.w < 0.0)
        q = {-q.x, -q.y, -q.z, -q.w};
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

} // namespace

AffinePartsC AffinePartsC::decompose(const MatrixC& m)
{
    AffinePartsC parts;
    parts.t = m.getTranslation();

    Mat c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c[i][j] = m.m[j][i];

    // The stretch axes are the eigenvectors of C^T C, made a right-handed
    // frame.
    Vec lambda{};
    Mat v{};
    symmetricEigen(product(transposed(c), c), lambda, v);
    if (determinant(v) < 0.0)
        setColumn(v, 2, scaled(column(v, 2), -1.0));

    // C v_i = k_i * Q v_i: the images of the axes, their lengths the scales.
    std::array<Vec, 3> image{};
    Vec length{};
    for (int i = 0; i < 3; ++i) {
        image[i] = apply(c, column(v, i));
        length[i] = norm3(image[i]);
    }
    std::array<int, 3> order = {0, 1, 2};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return length[a] > length[b]; });

    // W = Q V, built from the two longest images so that a matrix of rank 2
    // or 1 still gives a rotation; the third axis follows by the cross
    // product, on the side that gives Q the determinant's sign.
    const double det = determinant(c);
    const double sign = det < 0.0 ? -1.0 : 1.0;
    const double tiny = length[order[0]] * 1e-12;
    Mat w = v;
    if (length[order[0]] > 0.0) {
        const Vec w0 = scaled(image[order[0]], 1.0 / length[order[0]]);
        Vec w1 = image[order[1]];
        w1 = {w1[0] - w0[0] * dot3(w1, w0), w1[1] - w0[1] * dot3(w1, w0), w1[2] - w0[2] * dot3(w1, w0)};
        const double l1 = norm3(w1);
        w1 = length[order[1]] > tiny && l1 > tiny ? scaled(w1, 1.0 / l1) : perpendicular(w0);
        setColumn(w, order[0], w0);
        setColumn(w, order[1], w1);
        setColumn(w, order[2], cross3(w0, w1));
        if (determinant(w) * determinant(v) * sign < 0.0)
            setColumn(w, order[2], scaled(cross3(w0, w1), -1.0));
    }
    // Q = sign * W V^T is a rotation; f carries the mirroring.
    Mat q = product(w, transposed(v));
    if (sign < 0.0)
        for (auto& row : q)
            row = scaled(row, -1.0);
    parts.f = static_cast<float>(sign);

    Vec k{};
    for (int i = 0; i < 3; ++i)
        k[i] = std::max(0.0, dot3(column(w, i), image[i]));

    Quat frame = quatOfRotation(v);
    snuggle(frame, k);
    parts.q = toQuatC(quatOfRotation(transposed(q)));
    parts.u = toQuatC({-frame.x, -frame.y, -frame.z, frame.w});
    parts.k = {static_cast<float>(k[0]), static_cast<float>(k[1]), static_cast<float>(k[2])};
    return parts;
}
