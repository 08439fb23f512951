/*
 * Holds the key list shared by the track classes: bounds-checked access, appending keys from the
 * subclass's newKey, stable sorting by time, and chunked save and load. Load sorts and then calls
 * prepareTangents, since tangents come from neighbours by index. locate maps a time to a key or to
 * a segment and fraction; it reads the front and back keys unchecked and relies on the sorted
 * order.
 */
#include "asx/tracks/track.h"

#include <algorithm>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_TRACK_FIELDS = 0x1000;
constexpr uint32_t CHUNK_TRACK_KEY = 0x2000;
constexpr uint32_t TRACK_CHUNK_VERSION = 1;

// CYCLE and LOOP repeat alike here; every other code, known or not, holds.
bool repeats(uint8_t mode)
{
    return mode == ASX_RANGE_CYCLE || mode == ASX_RANGE_LOOP;
}

} // namespace

AsxKeyC* AsxTrackC::getKey(int index) const
{
    if (index < 0 || index >= getKeyCount())
        return nullptr;
    return keys_[static_cast<size_t>(index)].get();
}

void AsxTrackC::removeKey(int index)
{
    if (index >= 0 && index < getKeyCount())
        keys_.erase(keys_.begin() + index);
}

AsxKeyC* AsxTrackC::appendKey()
{
    AsxKeyC* key = newKey();
    // A null from newKey adds nothing and is passed back to the caller.
    if (key)
        keys_.push_back(adopt(key));
    return key;
}

int32_t AsxTrackC::getFirstTime() const
{
    return keys_.empty() ? 0 : keys_.front()->getTime();
}

int32_t AsxTrackC::getLastTime() const
{
    return keys_.empty() ? 0 : keys_.back()->getTime();
}

void AsxTrackC::sortKeys()
{
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Owned<AsxKeyC>& a, const Owned<AsxKeyC>& b) { return a->getTime() < b->getTime(); });
}

int AsxTrackC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_TRACK_FIELDS, TRACK_CHUNK_VERSION);
    writer.writeU8(interpolation_);
    writer.writeU8(before_);
    writer.writeU8(after_);
    writer.endChunk();
    for (const auto& key : keys_) {
        writer.beginChunk(CHUNK_TRACK_KEY, TRACK_CHUNK_VERSION);
        key->save(writer);
        writer.endChunk();
    }
    return writer.status();
}

int AsxTrackC::load(ChunkReaderC& reader)
{
    int rc = CHUNK_OK;
    while ((rc = reader.openChunk()) == CHUNK_OK) {
        const uint32_t id = reader.chunkId();
        const uint32_t version = reader.chunkVersion();
        // Chunks of other ids or versions are closed unread, so they are skipped.
        if (id == CHUNK_TRACK_FIELDS && version == TRACK_CHUNK_VERSION) {
            uint8_t fields[3] = {};
            for (uint8_t& field : fields)
                reader.readU8(field);
            // The three codes change only if all three were read; a short chunk leaves them as
            // they were.
            if (reader.status() == CHUNK_OK) {
                interpolation_ = fields[0];
                before_ = fields[1];
                after_ = fields[2];
            }
        } else if (id == CHUNK_TRACK_KEY && version == TRACK_CHUNK_VERSION) {
            Owned<AsxKeyC> key = adopt(newKey());
            // Ends the load at once, keeping the keys already appended, unsorted.
            if (!key)
                return CHUNK_READ_ERROR;
            if (key->load(reader) == CHUNK_OK)
                keys_.push_back(std::move(key));
        }
        rc = reader.closeChunkAndCheckEnd();
        if (rc != CHUNK_OK && rc != CHUNK_END)
            return rc;
    }
    // Only CHUNK_END from openChunk means the track was read to its end; any other status is
    // returned before sorting and preparing.
    if (rc != CHUNK_END)
        return rc;
    sortKeys();
    prepareTangents();
    return CHUNK_OK;
}

AsxTrackC::SpanE AsxTrackC::locate(int32_t time, int& segment, float& s) const
{
    // Differences of times in 64 bits: stored keys may hold any int32 times.
    const int64_t first = keys_.front()->getTime();
    const int64_t last = keys_.back()->getTime();
    const int64_t period = last - first;
    int64_t t = time;
    // A repeat needs a key range of some length; a range of length 0 holds.
    // The remainder truncates, so repeated times land in (first, last]
    // before the keys and in [first, last) after them.
    if (t < first) {
        if (!repeats(before_) || period <= 0)
            return SpanE::FIRST_KEY;
        // Keys at 100 and 300 (period 200), cycling before: time 50 gives 300 + (-50) = 250; time
        // -100 gives 300 + 0 = 300, the last key.
        t = last + (t - first) % period;
    } else if (t >= last) {
        if (!repeats(after_) || period <= 0)
            return SpanE::LAST_KEY;
        // Same keys, after: time 450 gives 100 + 150 = 250; time 300 gives 100 + 0 = 100, the
        // first key.
        t = first + (t - first) % period;
    }
    if (t <= first)
        return SpanE::FIRST_KEY;
    if (t >= last)
        return SpanE::LAST_KEY;

    // The first key later than t; the last key is, so the search ends inside
    // the list (clamped all the same, for a list that is not sorted).
    const auto next = std::upper_bound(keys_.begin() + 1, keys_.end(), t,
                                       [](int64_t value, const Owned<AsxKeyC>& key) { return value < key->getTime(); });
    const int count = getKeyCount();
    // Clamped to [1, count - 1] so that segment and k1 both index the list.
    const int k1 = std::clamp(static_cast<int>(next - keys_.begin()), 1, count - 1);
    segment = k1 - 1;
    const int64_t t0 = keys_[static_cast<size_t>(segment)]->getTime();
    const int64_t t1 = keys_[static_cast<size_t>(k1)]->getTime();
    // Time 250 between keys at 100 and 300 gives s = 150 / 200 = 0.75; two keys at one time give
    // 0.
    s = t1 > t0 ? static_cast<float>(t - t0) / static_cast<float>(t1 - t0) : 0.0f;
    return SpanE::SEGMENT;
}
