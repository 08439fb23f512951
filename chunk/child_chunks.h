#pragma once

#include <cstdint>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_status.h"

// CHUNK_END only says that a list of chunks ended; anything else but
// CHUNK_OK ends a load.
inline bool isLoadFailure(int result)
{
    return result != CHUNK_OK && result != CHUNK_END;
}

// The loop every loader runs over the child chunks of its open chunk: opens
// each child, lets `loadChild(id, version)` read it (children it does not
// know it answers CHUNK_OK for, unread), then closes it, which skips what was
// left unread. A failed child load ends the loop with its result, a failed
// close with the close's; otherwise the loop answers what openChunk reported
// last: CHUNK_END after the last child, or the reader's error.
template <class LoadChild>
int loadChildChunks(ChunkReaderC& reader, LoadChild&& loadChild)
{
    int result;
    while ((result = reader.openChunk()) == CHUNK_OK) {
        const int loaded = loadChild(reader.chunkId(), reader.chunkVersion());
        const int closed = reader.closeChunkAndCheckEnd();
        if (isLoadFailure(loaded))
            return loaded;
        if (isLoadFailure(closed))
            return closed;
    }
    return result;
}

// The same loop for objects that store every child in one chunk version:
// children of any other version are skipped, the rest go to `loadChild(id)`.
template <class LoadChild>
int loadVersionedChunks(ChunkReaderC& reader, uint32_t version, LoadChild&& loadChild)
{
    return loadChildChunks(reader, [&](uint32_t id, uint32_t chunkVersion) {
        return chunkVersion == version ? static_cast<int>(loadChild(id)) : static_cast<int>(CHUNK_OK);
    });
}

// The end of a child list is a successful load.
inline int endOfChildren(int result)
{
    return result == CHUNK_END ? CHUNK_OK : result;
}
