#pragma once

#include "asx/tracks/track.h"

// A track of morph-target weights: each key holds one weight per target of
// its mesh; between keys the weight vectors blend along a Hermite curve
// whose tangents the keys' numbers m4..m7 give (m1 at the two end keys).
class AsxMorphTrackC final : public AsxTrackC {
public:
    AsxMorphTrackC* create() override;
    AsxMorphKeyC* getKey(int index) const override { return static_cast<AsxMorphKeyC*>(AsxTrackC::getKey(index)); }
    AsxMorphKeyC* appendKey() override { return static_cast<AsxMorphKeyC*>(AsxTrackC::appendKey()); }
    // The keys carry their tangent numbers; nothing to prepare.
    void prepareTangents() override {}
    // Writes `targetCount` weights. Without keys target 0 has weight 1; a
    // key with fewer weights than targets counts the missing ones as 0.
    void evaluate(int32_t time, float* weights, int targetCount) const;

protected:
    AsxMorphKeyC* newKey() const override;

private:
    AsxMorphKeyC& key(int index) const { return static_cast<AsxMorphKeyC&>(*keys_[static_cast<size_t>(index)]); }
};
