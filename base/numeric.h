#pragma once

#include <cstdint>
#include <limits>

// Numeric helpers shared by the model, the scenes, the effects and the
// player: each written once, with the exact arithmetic that stored
// documents and the pixel tests depend on.

// Toward zero, saturating at the ends of the int32 range; NaN gives 0.
// Floats convert to double exactly, so float callers get the same result.
constexpr int32_t saturatingTruncate(double value)
{
    if (!(value == value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// The cubic Hermite basis at s: the weights of the two end values (h0, h1)
// and of the two tangents (h2 at the start, h3 at the end).
struct HermiteBasisS {
    float h0, h1, h2, h3;
};

constexpr HermiteBasisS hermiteBasis(float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return {2.0f * s3 - 3.0f * s2 + 1.0f, 3.0f * s2 - 2.0f * s3, s3 - 2.0f * s2 + s, s3 - s2};
}

// How the ease multiplies out its quadratic ends. The composition's
// controllers square first, k/a·(u·u); the scene tracks multiply from the
// left, k/a·u·u. The two round differently in the last bit, and each kind
// of animation keeps the order it has always been evaluated in, so that
// stored documents play back bit for bit as before.
enum class EaseOrderE { SQUARE_FIRST, LEFT_TO_RIGHT };

// Slows the start and the end of a segment: accelerates uniformly over
// [0, a], runs at constant speed in the middle, decelerates over [1 - b, 1].
// Ease amounts that add up to more than 1 are scaled down to add up to 1.
template <EaseOrderE ORDER>
constexpr float ease(float u, float a, float b)
{
    if (u == 0.0f || u == 1.0f || a + b == 0.0f)
        return u;
    if (a + b > 1.0f) {
        const float sum = a + b;
        a = a / sum;
        b = b / sum;
    }
    const float k = 1.0f / (2.0f - a - b);
    if (u < a)
        return ORDER == EaseOrderE::SQUARE_FIRST ? k / a * (u * u) : k / a * u * u;
    if (u < 1.0f - b)
        return k * (2.0f * u - a);
    const float v = 1.0f - u;
    return 1.0f - (ORDER == EaseOrderE::SQUARE_FIRST ? k / b * (v * v) : k / b * v * v);
}
