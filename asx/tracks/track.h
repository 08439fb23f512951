#pragma once

#include <cstdint>
#include <vector>

#include "asx/tracks/track_keys.h"
#include "base/numeric.h"
#include "plugin/root_object.h"

class ChunkReaderC;
class ChunkWriterC;

enum AsxInterpolationE : uint8_t {
    ASX_INTERPOLATION_LINEAR = 2,
    ASX_INTERPOLATION_SMOOTH = 4, // any code but 2 evaluates smoothly
};

// What a track does before its first and after its last key.
enum AsxOutOfRangeE : uint8_t {
    ASX_RANGE_HOLD = 1,  // also any code but 2 and 3
    ASX_RANGE_CYCLE = 2, // repeat with the period of the key range
    ASX_RANGE_LOOP = 3,  // repeat, and join the tangents across the seam
};

// A time-sorted list of keys in scene ticks, the animation of one value of a
// scene (a node's position, a camera's roll, a material's colour...). The
// four track classes share this list, its out-of-range modes and the stored
// form; each evaluates its own kind of value.
class AsxTrackC : public RootObjectC {
public:
    AsxTrackC* create() override = 0;

    virtual int getKeyCount() const { return static_cast<int>(keys_.size()); }
    // Null for an index outside the list.
    virtual AsxKeyC* getKey(int index) const;
    virtual void removeKey(int index);
    // A new default key at the end of the list, for the caller to fill; the
    // list is sorted and prepared once all keys are in.
    virtual AsxKeyC* appendKey();
    virtual void setOutOfRangeBefore(uint8_t mode) { before_ = mode; }
    virtual void setOutOfRangeAfter(uint8_t mode) { after_ = mode; }
    virtual uint8_t getOutOfRangeBefore() const { return before_; }
    virtual uint8_t getOutOfRangeAfter() const { return after_; }
    // 0 for a track without keys.
    virtual int32_t getFirstTime() const;
    virtual int32_t getLastTime() const;
    // Keys of equal times keep their order.
    virtual void sortKeys();
    virtual void prepareTangents() = 0;
    virtual void setInterpolation(uint8_t interpolation) { interpolation_ = interpolation; }
    virtual uint8_t getInterpolation() const { return interpolation_; }
    // Chunk 0x1000 with the three codes, then one chunk 0x2000 per key. Loading
    // appends the stored keys, then sorts and prepares the track; a reader
    // error ends it at once with that status.
    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);

    // The kind of value, given at construction and stored nowhere.
    int32_t getValueKind() const { return 4; }

protected:
    AsxTrackC() = default;
    virtual AsxKeyC* newKey() const = 0;

    // Where a time falls among the keys of a track with two or more keys,
    // after the out-of-range modes have moved it into the key range.
    enum class SpanE { FIRST_KEY, LAST_KEY, SEGMENT };
    // For SEGMENT, `segment` is the index of the key that starts it and `s`
    // the position in it, in [0, 1).
    SpanE locate(int32_t time, int& segment, float& s) const;

    std::vector<Owned<AsxKeyC>> keys_;
    uint8_t interpolation_ = ASX_INTERPOLATION_SMOOTH;
    uint8_t before_ = ASX_RANGE_HOLD;
    uint8_t after_ = ASX_RANGE_HOLD;
};

// The segment ease: slows the start of a segment over the first key's ease
// out and its end over the second key's ease in.
inline float asxEase(float s, float easeOut, float easeIn)
{
    return ease<EaseOrderE::LEFT_TO_RIGHT>(s, easeOut, easeIn);
}
