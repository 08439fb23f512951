#include "asx/tracks/rot_track.h"

#include <cmath>
#include <new>

#include "asx/math/vector3_ops.h"

namespace {

// The constants as the stored curves were made with them.
constexpr float TWO_PI = 6.2831853072f;
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707963268f;

// The logarithm of a key's rotation relative to the previous key: the axis
// scaled by half the angle, folded into (-pi/2, pi/2); a key with full
// turns counts as a quarter turn.
Vector3C relativeLog(const AsxRotKeyC& key)
{
    float h = HALF_PI;
    if (key.getTurns() == 0) {
        h = key.getAngle() * 0.5f;
        if (h >= HALF_PI)
            h -= PI;
    }
    return key.getAxis() * h;
}

// floor(angle / 2 pi) as a 64-bit count kept in 32 bits. Angles beyond the
// 64-bit range (and NaN) count no turns instead of being undefined.
int32_t fullTurns(float angle)
{
    const float turns = std::floor(angle / TWO_PI);
    if (!(turns > -9.2e18f && turns < 9.2e18f))
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(turns))));
}

} // namespace

AsxRotTrackC* AsxRotTrackC::create()
{
    return new (std::nothrow) AsxRotTrackC;
}

AsxRotKeyC* AsxRotTrackC::newKey() const
{
    return new (std::nothrow) AsxRotKeyC;
}

void AsxRotTrackC::prepareTangents()
{
    prepareKeys(false);
}

void AsxRotTrackC::prepareKeys(bool countTurns)
{
    const int n = getKeyCount();
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        AsxRotKeyC& k = key(i);
        if (k.getAngle() < 0.0f) {
            k.setAngle(-k.getAngle());
            k.setAxis(-k.getAxis());
        }
    }
    key(0).setRotation(QuatC::fromAxisAngle(key(0).getAxis(), key(0).getAngle()));
    for (int i = 1; i < n; ++i) {
        AsxRotKeyC& k = key(i);
        if (countTurns) {
            const int32_t turns = fullTurns(k.getAngle());
            k.setTurns(turns);
            k.setAngle(k.getAngle() - static_cast<float>(turns) * TWO_PI);
        }
        k.setRotation(key(i - 1).getRotation() * QuatC::fromAxisAngle(k.getAxis(), k.getAngle()));
    }
    if (n < 2)
        return;
    for (int i = 1; i <= n - 2; ++i)
        keyTangents(i, i - 1, i + 1);
    const bool wrap = n >= 3;
    keyTangents(0, wrap && before_ == ASX_RANGE_LOOP ? n - 1 : -1, 1);
    keyTangents(n - 1, n - 2, wrap && after_ == ASX_RANGE_LOOP ? 0 : -1);
}

void AsxRotTrackC::keyTangents(int i, int p, int q)
{
    AsxRotKeyC& k = key(i);
    Vector3C g1 = p >= 0 ? relativeLog(k) : Vector3C{};
    Vector3C g2 = q >= 0 ? relativeLog(key(q)) : Vector3C{};
    if (p < 0)
        g1 = g2;
    if (q < 0)
        g2 = g1;

    float adjIn = 1.0f;
    float adjOut = 1.0f;
    if (p >= 0 && q >= 0) {
        const float c = std::fabs(k.getContinuity());
        const int64_t tp = key(p).getTime();
        const int64_t ti = k.getTime();
        const int64_t tq = key(q).getTime();
        const float span = static_cast<float>(tq - tp);
        // Neighbours at one time: weigh both sides alike.
        if (span != 0.0f) {
            adjIn = c + (1.0f - c) * 2.0f * static_cast<float>(ti - tp) / span;
            adjOut = c + (1.0f - c) * 2.0f * static_cast<float>(tq - ti) / span;
        }
    }
    const float g = (1.0f - k.getTension()) * 0.5f;
    const float b = k.getBias();
    const float c = k.getContinuity();
    const Vector3C ts = (1.0f + b) * (1.0f + c) * g * adjOut * g1 + ((1.0f - b) * (1.0f - c) * g * adjOut - 1.0f) * g2;
    const Vector3C td = (1.0f - (1.0f + b) * (1.0f - c) * g * adjIn) * g1 - (1.0f - b) * (1.0f + c) * g * adjIn * g2;
    const QuatC out = k.getRotation() * QuatC::exp(ts * 0.5f);
    k.setOutTangent(out);
    // Keys without tension, continuity and bias, evenly spaced (the samples
    // of an export), have equal sums on both sides: one exponential serves.
    if (td.x == ts.x && td.y == ts.y && td.z == ts.z && std::signbit(td.x) == std::signbit(ts.x) &&
        std::signbit(td.y) == std::signbit(ts.y) && std::signbit(td.z) == std::signbit(ts.z))
        k.setInTangent(out);
    else
        k.setInTangent(k.getRotation() * QuatC::exp(td * 0.5f));
}

QuatC AsxRotTrackC::evaluate(int32_t time) const
{
    const int n = getKeyCount();
    if (n == 0)
        return {1.0f, 0.0f, 0.0f, 0.0f};
    if (n == 1)
        return key(0).getRotation();
    int segment = 0;
    float s = 0.0f;
    switch (locate(time, segment, s)) {
    case SpanE::FIRST_KEY: return key(0).getRotation();
    case SpanE::LAST_KEY: return key(n - 1).getRotation();
    case SpanE::SEGMENT: break;
    }
    const AsxRotKeyC& k0 = key(segment);
    const AsxRotKeyC& k1 = key(segment + 1);
    if (interpolation_ == ASX_INTERPOLATION_LINEAR)
        return QuatC::slerp(k0.getRotation(), k1.getRotation(), s);

    const float e = asxEase(s, k0.getEaseOut(), k1.getEaseIn());
    const Vector3C& axis = k1.getAxis();
    if (k1.getTurns() == 0) {
        const QuatC along = k0.getRotation() * QuatC::fromAxisAngle(axis, k1.getAngle() * e);
        const QuatC curve = QuatC::slerp(k0.getOutTangent(), k1.getInTangent(), e);
        return QuatC::slerp(along, curve, 2.0f * e * (1.0f - e));
    }

    // Several turns: the first and the last half turn bend into the
    // neighbouring segments' tangents, the turns between spin at an even
    // speed.
    const float theta = static_cast<float>(k1.getTurns()) * TWO_PI + k1.getAngle();
    const float p = PI / theta;
    if (e < p) {
        const QuatC half = k0.getRotation() * QuatC::fromAxisAngle(axis, PI);
        const float s2 = e / p;
        const QuatC along = QuatC::slerp(k0.getRotation(), half, s2);
        const QuatC curve = QuatC::slerp(k0.getOutTangent(), half, s2);
        return QuatC::slerp(along, curve, 2.0f * s2 * (1.0f - s2));
    }
    if (e <= 1.0f - p) {
        const float r = (e - p) / (1.0f - 2.0f * p);
        return k0.getRotation() * QuatC::fromAxisAngle(axis, std::fmod(PI + (theta - TWO_PI) * r, TWO_PI));
    }
    QuatC half = k0.getRotation() * QuatC::fromAxisAngle(axis, theta - PI);
    if (k1.getTurns() % 2 != 0)
        half = half.negated();
    const float s3 = (e - (1.0f - p)) / p;
    const QuatC along = QuatC::slerp(half, k1.getRotation(), s3);
    const QuatC curve = QuatC::slerp(half, k1.getInTangent(), s3);
    return QuatC::slerp(along, curve, 2.0f * s3 * (1.0f - s3));
}
