/*
 * Keeps a span's edit points as owned keys whose stored times are local, that is, shifted back by
 * offset_. Public point times add the offset again, wrapping as 32-bit values. Loading, adding a
 * point and setting a point's time all re-sort the points by time, and isActive depends on that
 * order to pair consecutive points. Saving writes one offset chunk and then one chunk per point;
 * loading accepts version 1 or 2 of each chunk.
 */
#include "composition/time_span.h"

#include <algorithm>
#include <new>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "composition/child_list.h"

namespace {

constexpr uint32_t CHUNK_SEGMENT_OFFSET = 0x1000;
constexpr uint32_t CHUNK_SEGMENT_POINT = 0x2000;
constexpr uint32_t SEGMENT_CHUNK_VERSION = 2;
// The older header stored a second word after the offset that nothing uses.
constexpr uint32_t OLD_OFFSET_CHUNK_VERSION = 1;
constexpr uint32_t OLD_POINT_CHUNK_VERSION = 1;
// Points are keys without channels: only their times matter.
constexpr int POINT_CHANNELS = 0;

// Point times and offsets are 32-bit tick counts; sums wrap as 32-bit
// arithmetic does instead of overflowing.
int32_t wrap(int64_t ticks)
{
    // Wraps instead of overflowing. For example, 2147483647 + 1 comes back as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(ticks));
}

} // namespace

TimeSpanC::~TimeSpanC()
{
    dropChildren(points_, isRestoreCopy());
}

TimeSpanC* TimeSpanC::create()
{
    return new (std::nothrow) TimeSpanC();
}

TimeSpanC* TimeSpanC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) TimeSpanC(source);
}

void TimeSpanC::copy(EditableObjectC* source)
{
    auto* span = sameClassSource<TimeSpanC>(this, source);
    if (!span)
        return;
    offset_ = span->offset_;
    // copy and restore both take the offset the same way. They differ only in handing the points
    // to duplicateChildren or to shareChildren.
    duplicateChildren(points_, span->points_, isRestoreCopy());
}

void TimeSpanC::restore(EditableObjectC* source)
{
    auto* span = sameClassSource<TimeSpanC>(this, source);
    if (!span)
        return;
    offset_ = span->offset_;
    shareChildren(points_, span->points_, isRestoreCopy());
}

int TimeSpanC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_SEGMENT_OFFSET, SEGMENT_CHUNK_VERSION);
    writer.writeI32(offset_);
    writer.endChunk();
    for (const auto& point : points_) {
        writer.beginChunk(CHUNK_SEGMENT_POINT, SEGMENT_CHUNK_VERSION);
        point->save(writer);
        writer.endChunk();
    }
    return writer.status();
}

int TimeSpanC::load(ChunkReaderC& reader)
{
    // An unknown id or version makes the callback return CHUNK_OK without reading anything.
    const int result = loadChildChunks(reader, [&](uint32_t id, uint32_t version) {
        int loaded = CHUNK_OK;
        if (id == CHUNK_SEGMENT_OFFSET && (version == SEGMENT_CHUNK_VERSION || version == OLD_OFFSET_CHUNK_VERSION)) {
            int32_t offset = 0;
            loaded = reader.readI32(offset);
            if (loaded == CHUNK_OK)
                offset_ = offset;
            // A version 1 offset chunk has a second word after the offset. It is read and thrown
            // away so the reader stays aligned.
            if (loaded == CHUNK_OK && version == OLD_OFFSET_CHUNK_VERSION) {
                int32_t unused = 0;
                loaded = reader.readI32(unused);
            }
        } else if (id == CHUNK_SEGMENT_POINT &&
                   (version == SEGMENT_CHUNK_VERSION || version == OLD_POINT_CHUNK_VERSION)) {
            if (AnimKeyC* point = AnimKeyC::createKey(POINT_CHANNELS)) {
                points_.push_back(adopt(point));
                loaded = point->load(reader);
            }
        }
        return loaded;
    });
    // Only CHUNK_END counts as a complete load. After it the points are sorted, because their
    // stored order is not relied on.
    if (result != CHUNK_END)
        return result;
    sortPoints();
    return CHUNK_OK;
}

AnimKeyC* TimeSpanC::getPoint(int index) const
{
    if (index < 0 || index >= getPointCount())
        return nullptr;
    return points_[static_cast<size_t>(index)].get();
}

void TimeSpanC::removePoint(int index)
{
    if (index < 0 || index >= getPointCount())
        return;
    const auto position = points_.begin() + index;
    // The point is released from its owner before erase, so erasing does not destroy it. It then
    // goes to the undo record, or is released here unless this object is a restore copy.
    AnimKeyC* point = position->release();
    points_.erase(position);
    if (UndoRecordC* record = getUndo())
        record->storeRemoved(point);
    else if (!isRestoreCopy())
        point->release();
}

int32_t TimeSpanC::getPointTime(int index) const
{
    const AnimKeyC* point = getPoint(index);
    // With an offset of 100 and a local time of 20, this returns 120. An index out of range also
    // returns 0, which looks the same as a point at time 0.
    return point ? wrap(int64_t{point->getTime()} + offset_) : 0;
}

void TimeSpanC::setPointTime(int index, int32_t time)
{
    AnimKeyC* point = getPoint(index);
    if (!point)
        return;
    point->setTime(wrap(int64_t{time} - offset_));
    // After the sort the same index may refer to a different point.
    sortPoints();
}

AnimKeyC* TimeSpanC::findPointAtTime(int32_t time) const
{
    // Points are matched by exact local time, and the first one in sorted order wins.
    const int32_t local = wrap(int64_t{time} - offset_);
    for (const auto& point : points_) {
        if (point->getTime() == local)
            return point.get();
    }
    return nullptr;
}

AnimKeyC* TimeSpanC::addPoint(int32_t time)
{
    AnimKeyC* point = AnimKeyC::createKey(POINT_CHANNELS);
    if (!point)
        return nullptr;
    point->setTime(wrap(int64_t{time} - offset_));
    points_.push_back(adopt(point));
    sortPoints();
    return point;
}

void TimeSpanC::sortPoints()
{
    std::sort(points_.begin(), points_.end(),
              [](const Owned<AnimKeyC>& a, const Owned<AnimKeyC>& b) { return a->getTime() < b->getTime(); });
}

bool TimeSpanC::isActive(int32_t time) const
{
    const int32_t local = wrap(int64_t{time} - offset_);
    const size_t count = points_.size();
    // Points are paired as (0,1), (2,3) and so on, and an unpaired last point is ignored. With
    // local points 0, 10, 20 and 30, time 15 is inactive and time 25 is active; each span includes
    // its start and excludes its end.
    for (size_t i = 0; i + 1 < count; i += 2) {
        if (points_[i]->getTime() <= local && local < points_[i + 1]->getTime())
            return true;
    }
    return false;
}
