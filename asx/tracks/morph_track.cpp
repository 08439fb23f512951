/*
 * Blends weight vectors from a morph key track. Evaluation finds the keys around the time by
 * binary search and turns the case (before, on, between or after the keys) into up to four key
 * factors. It then adds each factor times that key's stored weights. With three or more keys the
 * factors mix the Hermite basis with tangent numbers read from the keys.
 */
#include "asx/tracks/morph_track.h"

#include <algorithm>
#include <new>

#include "base/numeric.h"

namespace {

// The key numbers by their names in the scene text.
constexpr int M1 = 0;
constexpr int M4 = 3;
constexpr int M5 = 4;
constexpr int M6 = 5;
constexpr int M7 = 6;

struct Factor {
    int key;
    float weight;
};

} // namespace

AsxMorphTrackC* AsxMorphTrackC::create()
{
    return new (std::nothrow) AsxMorphTrackC;
}

AsxMorphKeyC* AsxMorphTrackC::newKey() const
{
    return new (std::nothrow) AsxMorphKeyC;
}

void AsxMorphTrackC::evaluate(int32_t time, float* weights, int targetCount) const
{
    if (targetCount <= 0)
        return;
    // Zeroing first lets the factors be summed in and leaves targets beyond a key's stored count
    // at 0.
    std::fill_n(weights, targetCount, 0.0f);
    const int n = getKeyCount();
    if (n == 0) {
        weights[0] = 1.0f;
        return;
    }

    // a and b: the keys around the time; s the position between them.
    const auto found = std::lower_bound(keys_.begin(), keys_.end(), time,
                                        [](const Owned<AsxKeyC>& k, int32_t t) { return k->getTime() < t; });
    // i is the first key not before the time. For example, keys at 0, 10 and 20 with time 15 give
    // i = 2, a = 1, b = 2 and s = 0.5.
    const int i = static_cast<int>(found - keys_.begin());
    int a = i - 1;
    int b = i;
    float s = 0.0f;
    if (i == n) {
        a = b = n - 1;
    } else if (i == 0) {
        // A time exactly on the first key gives s = 0, so key 0 counts alone. An earlier time sets
        // a and b to -1, which also picks key 0 alone.
        if (time == key(0).getTime()) {
            a = 0;
            b = 1;
        } else {
            a = b = -1;
        }
    } else {
        const int64_t ta = key(a).getTime();
        const int64_t tb = key(b).getTime();
        // Keys that share one time leave no span, so s stays 0 and key a counts alone.
        s = tb > ta ? static_cast<float>(int64_t{time} - ta) / static_cast<float>(tb - ta) : 0.0f;
    }

    Factor factors[4];
    int count = 0;
    if (n == 1 || a < 0 || b < 0) {
        factors[count++] = {0, 1.0f};
    } else if (a == b || s == 0.0f) {
        factors[count++] = {a, 1.0f};
    } else if (n == 2) {
        factors[count++] = {a, 1.0f - s};
        factors[count++] = {b, s};
    } else {
        // The middle case needs a key before a and one after b, so the first and last segments use
        // three-key forms of their own.
        const auto [h1, h2, h3, h4] = hermiteBasis(s);
        if (a == 0) {
            // The first key's outgoing tangent follows from key 1's incoming.
            const AsxMorphKeyC& k1 = key(1);
            const float c = (1.0f - key(0).getValue(M1)) * h3 * 0.5f;
            const float d = h4 - c;
            factors[count++] = {0, h1 - 3.0f * c - d * k1.getValue(M4)};
            factors[count++] = {1, 3.0f * c + d * (k1.getValue(M4) - k1.getValue(M5)) + h2};
            factors[count++] = {2, d * k1.getValue(M5)};
        } else if (b == n - 1) {
            // The last key's incoming tangent follows from key a's outgoing.
            const AsxMorphKeyC& ka = key(a);
            const float c = (1.0f - key(b).getValue(M1)) * h4 * 0.5f;
            const float d = h3 - c;
            factors[count++] = {a - 1, -d * ka.getValue(M6)};
            factors[count++] = {a, d * (ka.getValue(M6) - ka.getValue(M7)) + h1 - 3.0f * c};
            factors[count++] = {b, 3.0f * c + d * ka.getValue(M7) + h2};
        } else {
            const AsxMorphKeyC& ka = key(a);
            const AsxMorphKeyC& kb = key(b);
            factors[count++] = {a - 1, -ka.getValue(M6) * h3};
            factors[count++] = {a, (ka.getValue(M6) - ka.getValue(M7)) * h3 + h1 - kb.getValue(M4) * h4};
            factors[count++] = {b, (kb.getValue(M4) - kb.getValue(M5)) * h4 + ka.getValue(M7) * h3 + h2};
            factors[count++] = {b + 1, kb.getValue(M5) * h4};
        }
    }

    for (int f = 0; f < count; ++f) {
        const AsxMorphKeyC& k = key(factors[f].key);
        // Only the weights that both the key and the caller have are added.
        const int stored = std::min(targetCount, k.getWeightCount());
        for (int j = 0; j < stored; ++j)
            weights[j] += factors[f].weight * k.getWeight(j);
    }
}
