/*
 * Keeps a track whose keys carry tension, continuity and bias, for float and 3-vector values.
 * prepareTangents gives each key in and out tangents from its neighbours' value differences,
 * scaled by where the key sits in time between them. evaluate eases the position within the
 * located segment. It then blends the two keys either linearly or by the Hermite basis, using k0's
 * out tangent and k1's in tangent.
 */
#include "asx/tracks/tcb_track.h"

#include <cmath>
#include <new>

#include "asx/math/vector3_ops.h"
#include "base/numeric.h"

template <class V>
AsxTcbTrackT<V>* AsxTcbTrackT<V>::create()
{
    return new (std::nothrow) AsxTcbTrackT<V>;
}

template <class V>
typename AsxTcbTrackT<V>::KeyT* AsxTcbTrackT<V>::newKey() const
{
    return new (std::nothrow) KeyT;
}

template <class V>
void AsxTcbTrackT<V>::innerTangents(int i, int p, int q)
{
    KeyT& k = key(i);
    const KeyT& kp = key(p);
    const KeyT& kq = key(q);
    // The wrapped neighbours of the end keys of a looping track lie one
    // period away.
    const int64_t period = int64_t{getLastTime()} - getFirstTime();
    int64_t tp = kp.getTime();
    const int64_t ti = k.getTime();
    int64_t tq = kq.getTime();
    // For the last key of a loop over 0..100, with neighbours at 90 and 10, key 1 is moved to 110.
    if (tp >= tq)
        tq += period;
    if (tp >= ti)
        tp -= period;
    const float c = std::fabs(k.getContinuity());
    const float span = static_cast<float>(tq - tp);
    // Neighbours at one time leave no span to share out; weigh both sides
    // alike instead of dividing by zero.
    const float shareIn = span != 0.0f ? 2.0f * static_cast<float>(ti - tp) / span : 1.0f;
    const float shareOut = span != 0.0f ? 2.0f * static_cast<float>(tq - ti) / span : 1.0f;
    // For example, neighbours at 0 and 40 around a key at 10 give shares 0.5 and 1.5. A continuity
    // magnitude of 1 makes both adjustments 1.
    const float adjIn = c + (1.0f - c) * shareIn;
    const float adjOut = c + (1.0f - c) * shareOut;

    const float g = (1.0f - k.getTension()) * 0.5f;
    const float b = k.getBias();
    const float cc = k.getContinuity();
    const V d1 = k.getValue() - kp.getValue();
    const V d2 = kq.getValue() - k.getValue();
    // Bias keeps its factor on each difference in both tangents, (1+b) on d1 and (1-b) on d2. Only
    // the continuity signs swap between the in and out forms.
    k.setInTangent(adjIn * ((1.0f - b) * (1.0f + cc) * g * d2 + (1.0f + b) * (1.0f - cc) * g * d1));
    k.setOutTangent(adjOut * ((1.0f + b) * (1.0f + cc) * g * d1 + (1.0f - b) * (1.0f - cc) * g * d2));
}

// The rules run in this order on purpose: the end keys' tangents use the
// inner tangents next to them.
template <class V>
void AsxTcbTrackT<V>::prepareTangents()
{
    const int n = getKeyCount();
    if (n < 2 || interpolation_ != ASX_INTERPOLATION_SMOOTH)
        return;
    if (n == 2) {
        KeyT& k0 = key(0);
        KeyT& k1 = key(1);
        const V d = k1.getValue() - k0.getValue();
        // Each tangent is the whole difference reduced by the key's tension. For example, values 0
        // and 10 with tension 0.5 give tangents of 5.
        k0.setOutTangent(d * (1.0f - k0.getTension()));
        k1.setInTangent(d * (1.0f - k1.getTension()));
        return;
    }
    for (int i = 1; i <= n - 2; ++i)
        innerTangents(i, i - 1, i + 1);
    if (before_ == ASX_RANGE_LOOP) {
        innerTangents(0, n - 2, 1);
    } else {
        KeyT& k0 = key(0);
        const KeyT& k1 = key(1);
        // The end tangent is solved from key 1's in tangent. For example, values 0 and 10 with
        // that tangent at 6 and tension 0 give (30 - 6) * 0.5 = 12.
        k0.setOutTangent((3.0f * (k1.getValue() - k0.getValue()) - k1.getInTangent()) * (1.0f - k0.getTension()) *
                         0.5f);
    }
    if (after_ == ASX_RANGE_LOOP) {
        innerTangents(n - 1, n - 2, 1);
    } else {
        KeyT& kl = key(n - 1);
        const KeyT& kb = key(n - 2);
        kl.setInTangent((3.0f * (kl.getValue() - kb.getValue()) - kb.getOutTangent()) * (1.0f - kl.getTension()) *
                        0.5f);
    }
}

template <class V>
V AsxTcbTrackT<V>::evaluate(int32_t time) const
{
    const int n = getKeyCount();
    if (n == 0)
        return V{};
    if (n == 1)
        return key(0).getValue();
    int segment = 0;
    float s = 0.0f;
    switch (locate(time, segment, s)) {
    case SpanE::FIRST_KEY: return key(0).getValue();
    case SpanE::LAST_KEY: return key(n - 1).getValue();
    case SpanE::SEGMENT: break;
    }
    const KeyT& k0 = key(segment);
    const KeyT& k1 = key(segment + 1);
    const float e = asxEase(s, k0.getEaseOut(), k1.getEaseIn());
    if (interpolation_ == ASX_INTERPOLATION_LINEAR)
        return k0.getValue() + (k1.getValue() - k0.getValue()) * e;
    const HermiteBasisS h = hermiteBasis(e);
    return h.h0 * k0.getValue() + h.h1 * k1.getValue() + h.h2 * k0.getOutTangent() + h.h3 * k1.getInTangent();
}

template class AsxTcbTrackT<float>;
template class AsxTcbTrackT<Vector3C>;
