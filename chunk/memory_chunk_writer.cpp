/*
 * Keeps the chunk writer's output in a byte vector. Appending replaces file writes and the vector
 * size is the position, so size fields are patched in place. The block stays readable through
 * data() after close.
 */
#include <cstring>

#include "chunk/chunk_endian.h"
#include "chunk/chunk_writer.h"

int MemoryChunkWriterC::open(const char*, const void*, size_t)
{
    return CHUNK_NOT_OPEN; // a memory writer has no file to create
}

int MemoryChunkWriterC::close()
{
    if (opened_)
        endOpenChunks();
    opened_ = false;
    return status();
}

int MemoryChunkWriterC::openMemory(const void* magic, size_t magicLength)
{
    data_.clear();
    open_.clear();
    setStatus(CHUNK_OK);
    opened_ = true;
    return write(magic, magicLength);
}

bool MemoryChunkWriterC::writeBytes(const void* data, size_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    data_.insert(data_.end(), bytes, bytes + length);
    return true;
}

bool MemoryChunkWriterC::patchU32(uint64_t position, uint32_t value)
{
    // A patch past the written bytes fails, and endChunk then records CHUNK_READ_ERROR.
    if (position + 4 > data_.size())
        return false;
    storeU32LE(data_.data() + position, value);
    return true;
}

uint64_t MemoryChunkWriterC::tell() const
{
    return data_.size();
}
