#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "asx/math/quat.h"
#include "chunk/chunk_reader.h"
#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "plugin/root_object.h"
#include "plugin/value_types.h"

// Pieces of the scene objects' stored form that every object writes alike.

inline void asxWriteVector3(ChunkWriterC& writer, const Vector3C& v)
{
    writer.writeF32(v.x);
    writer.writeF32(v.y);
    writer.writeF32(v.z);
}

inline void asxReadVector3(ChunkReaderC& reader, Vector3C& v)
{
    reader.readF32(v.x);
    reader.readF32(v.y);
    reader.readF32(v.z);
}

// x, y, z, then w.
inline void asxWriteQuat(ChunkWriterC& writer, const QuatC& q)
{
    for (float component : {q.x, q.y, q.z, q.w})
        writer.writeF32(component);
}

inline void asxReadQuat(ChunkReaderC& reader, QuatC& q)
{
    reader.readF32(q.x);
    reader.readF32(q.y);
    reader.readF32(q.z);
    reader.readF32(q.w);
}

// A u32 count, then the elements.
template <class T, class WriteOne>
void asxWriteCountedList(ChunkWriterC& writer, const std::vector<T>& list, WriteOne writeOne)
{
    writer.writeU32(static_cast<uint32_t>(list.size()));
    for (const T& element : list)
        writeOne(element);
}

// Reads what asxWriteCountedList wrote into `list` (replacing it). The count
// is not trusted: the list grows only as elements are actually read (each
// takes `storedSize` bytes, so the open chunk's size bounds the space set
// aside), and the first short read ends it with the reader's status.
template <class T, class ReadOne>
int asxReadCountedList(ChunkReaderC& reader, std::vector<T>& list, size_t storedSize, ReadOne readOne)
{
    list.clear();
    uint32_t count = 0;
    if (reader.readU32(count) != CHUNK_OK)
        return reader.status();
    list.reserve(std::min<size_t>(count, reader.chunkSize() / storedSize));
    for (uint32_t i = 0; i < count; ++i) {
        T element{};
        readOne(element);
        if (reader.status() != CHUNK_OK)
            return reader.status();
        list.push_back(element);
    }
    return CHUNK_OK;
}

// A track in its own chunk, written only when present.
template <class Track>
void asxSaveTrack(ChunkWriterC& writer, uint32_t id, uint32_t version, const Track* track)
{
    if (!track)
        return;
    writer.beginChunk(id, version);
    track->save(writer);
    writer.endChunk();
}

// A track read from the open chunk replaces the one held; a failed read
// keeps the old one and answers the reader's status.
template <class Track>
int asxLoadTrack(ChunkReaderC& reader, Owned<Track>& track)
{
    Owned<Track> loaded = adopt(new (std::nothrow) Track);
    if (!loaded)
        return CHUNK_READ_ERROR;
    const int rc = loaded->load(reader);
    if (rc != CHUNK_OK)
        return rc;
    track = std::move(loaded);
    return CHUNK_OK;
}
