#include <algorithm>
#include <cstring>

#include "chunk/chunk_reader.h"

MemoryChunkReaderC::MemoryChunkReaderC(ClassRegistryC* registry) : ChunkReaderC(registry) {}

int MemoryChunkReaderC::open(const char*, const void*, size_t)
{
    return CHUNK_NOT_OPEN; // a memory reader has no file to open
}

int MemoryChunkReaderC::close()
{
    memoryData_ = nullptr;
    memorySize_ = 0;
    memoryPosition_ = 0;
    stack_.clear();
    return CHUNK_OK;
}

int MemoryChunkReaderC::openMemory(const void* data, size_t size, const void* magic, size_t magicLength)
{
    close();
    if (!magic && magicLength)
        return CHUNK_NOT_OPEN;
    if (!data)
        return magicLength ? CHUNK_WRONG_FORMAT : CHUNK_NOT_OPEN; // no bytes at all
    resetState();
    memoryData_ = static_cast<const uint8_t*>(data);
    memorySize_ = size;
    if (memorySize_ < magicLength || (magicLength && std::memcmp(memoryData_, magic, magicLength) != 0)) {
        close();
        return CHUNK_WRONG_FORMAT;
    }
    memoryPosition_ = magicLength;
    return CHUNK_OK;
}

bool MemoryChunkReaderC::isOpen() const
{
    return memoryData_ != nullptr;
}

// The end mark is size - 1: seeks never pass it, so a chunk can never start
// at the last byte.
bool MemoryChunkReaderC::atEndOfData() const
{
    return memoryPosition_ + 1 >= memorySize_;
}

bool MemoryChunkReaderC::atEndMark() const
{
    return memoryPosition_ + 1 >= memorySize_;
}

// Chunks may extend to the data size itself: a last chunk ends exactly there
// even though a seek to its end stops one byte short.
uint64_t MemoryChunkReaderC::dataLimit() const
{
    return memorySize_;
}

size_t MemoryChunkReaderC::readBytes(void* buffer, size_t length)
{
    const size_t available = memoryPosition_ < memorySize_ ? memorySize_ - memoryPosition_ : 0;
    const size_t count = std::min(length, available);
    if (count)
        std::memcpy(buffer, memoryData_ + memoryPosition_, count);
    memoryPosition_ += count;
    return count;
}

void MemoryChunkReaderC::seekTo(uint64_t target)
{
    const uint64_t last = memorySize_ ? memorySize_ - 1 : 0;
    memoryPosition_ = static_cast<size_t>(std::min(target, last));
}
