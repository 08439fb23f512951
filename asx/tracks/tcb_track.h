#pragma once

#include "asx/tracks/track.h"

// A track of floats or of 3D vectors: linear or Hermite segments with ease,
// Kochanek-Bartels tangents (the vector track treats each component alike).
template <class V>
class AsxTcbTrackT final : public AsxTrackC {
public:
    using KeyT = AsxTcbKeyT<V>;

    AsxTcbTrackT* create() override;
    KeyT* getKey(int index) const override { return static_cast<KeyT*>(AsxTrackC::getKey(index)); }
    KeyT* appendKey() override { return static_cast<KeyT*>(AsxTrackC::appendKey()); }
    // Only smooth tracks of two or more keys have tangents.
    void prepareTangents() override;
    // 0 without keys, the key's value with one.
    V evaluate(int32_t time) const;

protected:
    KeyT* newKey() const override;

private:
    KeyT& key(int index) const { return static_cast<KeyT&>(*keys_[static_cast<size_t>(index)]); }
    // Tangents of key i from its neighbours p and q.
    void innerTangents(int i, int p, int q);
};

using AsxFloatTrackC = AsxTcbTrackT<float>;
using AsxPoint3TrackC = AsxTcbTrackT<Vector3C>;

extern template class AsxTcbTrackT<float>;
extern template class AsxTcbTrackT<Vector3C>;
