#include <algorithm>
#include <cstring>

#include "document/chunk_reader.h"

MemoryChunkReaderC::MemoryChunkReaderC(ClassRegistryC* registry) : ChunkReaderC(registry) {}

int MemoryChunkReaderC::open(const char*, const void*, size_t)
{
    return CHUNK_NOT_OPEN; // a memory reader has no file to open
}

int MemoryChunkReaderC::close()
{
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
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
    data_ = static_cast<const uint8_t*>(data);
    size_ = size;
    if (size_ < magicLength || (magicLength && std::memcmp(data_, magic, magicLength) != 0)) {
        close();
        return CHUNK_WRONG_FORMAT;
    }
    position_ = magicLength;
    return CHUNK_OK;
}

bool MemoryChunkReaderC::isOpen() const
{
    return data_ != nullptr;
}

// The end mark is size - 1: seeks never pass it, so a chunk can never start
// at the last byte.
bool MemoryChunkReaderC::atEndOfData() const
{
    return position_ + 1 >= size_;
}

bool MemoryChunkReaderC::atEndMark() const
{
    return position_ + 1 >= size_;
}

// Chunks may extend to the data size itself: a last chunk ends exactly there
// even though a seek to its end stops one byte short.
uint64_t MemoryChunkReaderC::dataLimit() const
{
    return size_;
}

size_t MemoryChunkReaderC::readBytes(void* buffer, size_t length)
{
    const size_t available = position_ < size_ ? size_ - position_ : 0;
    const size_t count = std::min(length, available);
    if (count)
        std::memcpy(buffer, data_ + position_, count);
    position_ += count;
    return count;
}

void MemoryChunkReaderC::seekTo(uint64_t target)
{
    const uint64_t last = size_ ? size_ - 1 : 0;
    position_ = static_cast<size_t>(std::min(target, last));
}
