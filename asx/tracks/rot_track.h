#pragma once

#include "asx/tracks/track.h"

// A track of rotations given key by key as an axis and an angle relative to
// the previous key; evaluates to the absolute rotation as a quaternion.
class AsxRotTrackC final : public AsxTrackC {
public:
    AsxRotTrackC* create() override;
    AsxRotKeyC* getKey(int index) const override { return static_cast<AsxRotKeyC*>(AsxTrackC::getKey(index)); }
    AsxRotKeyC* appendKey() override { return static_cast<AsxRotKeyC*>(AsxTrackC::appendKey()); }
    // Prepares the keys without counting turns (stored keys hold their turns
    // already split off).
    void prepareTangents() override;
    // Turns negative angles round, computes every key's absolute rotation
    // and the tangents. With `countTurns` the full turns of every key but
    // the first are split off its angle first (rotation tracks from the
    // scene text; scale-axis tracks keep their angles).
    void prepareKeys(bool countTurns);
    // (1, 0, 0, 0) without keys, the key's rotation with one.
    QuatC evaluate(int32_t time) const;

protected:
    AsxRotKeyC* newKey() const override;

private:
    AsxRotKeyC& key(int index) const { return static_cast<AsxRotKeyC&>(*keys_[static_cast<size_t>(index)]); }
    // Tangents of key i; p and q are its neighbours or -1 for none.
    void keyTangents(int i, int p, int q);
};
