/*
 * Writes the nested chunk format to a stdio file. open writes the magic. beginChunk writes a
 * header with a zero size and pushes the chunk's start offset on open_. endChunk pops that offset
 * and patches the size as the current position minus the start, so the size includes the header.
 * Every byte goes through write, which refuses to run once the status is not CHUNK_OK, so the
 * first failure is the code that later calls return.
 */
#include "chunk/chunk_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "chunk/chunk_endian.h"
#include "plugin/class_id.h"

ChunkWriterC::ChunkWriterC() = default;

ChunkWriterC::~ChunkWriterC()
{
    // Ends any chunks left open and closes the file, so a writer destroyed without close still
    // gets its size fields patched.
    ChunkWriterC::close();
}

int ChunkWriterC::open(const char* path, const void* magic, size_t magicLength)
{
    // Opening while a file is open, or with no path, fails without touching the current status or
    // the open file.
    if (file_ || !path)
        return CHUNK_NOT_OPEN;
    file_ = std::fopen(path, "wb");
    if (!file_)
        return CHUNK_NOT_OPEN;
    // A status left over from an earlier file would otherwise block every write to this one.
    open_.clear();
    setStatus(CHUNK_OK);
    return write(magic, magicLength);
}

int ChunkWriterC::close()
{
    if (!file_)
        return status_;
    endOpenChunks();
    // A failing fclose is reported only when nothing failed before, so the first error is the one
    // kept.
    if (std::fclose(file_) != 0 && status_ == CHUNK_OK)
        setStatus(CHUNK_READ_ERROR);
    file_ = nullptr;
    return status_;
}

void ChunkWriterC::endOpenChunks()
{
    while (!open_.empty() && status_ == CHUNK_OK)
        endChunk();
    open_.clear();
}

int ChunkWriterC::beginChunk(uint32_t id, uint32_t version)
{
    if (status_ != CHUNK_OK)
        return status_;
    // Taken before the header is written, so the stored size covers the 12 header bytes and the
    // size field sits at start + 8.
    const uint64_t start = tell();
    // The size stays 0 until endChunk knows it.
    uint8_t header[CHUNK_HEADER_SIZE] = {};
    storeU32LE(header, id);
    storeU32LE(header + 4, version);
    if (int result = write(header, sizeof header); result != CHUNK_OK)
        return result;
    open_.push_back(start);
    return CHUNK_OK;
}

int ChunkWriterC::endChunk()
{
    if (status_ != CHUNK_OK)
        return status_;
    if (!isOpen() || open_.empty()) {
        setStatus(CHUNK_NOT_OPEN);
        return status_;
    }
    const uint64_t start = open_.back();
    open_.pop_back();
    // Example: a chunk begun at offset 14 with 4 payload bytes ends at 30, giving size 16, patched
    // at offset 22.
    const uint64_t size = tell() - start;
    if (size > std::numeric_limits<uint32_t>::max() || !patchU32(start + 8, static_cast<uint32_t>(size))) {
        setStatus(CHUNK_READ_ERROR);
        return status_;
    }
    return CHUNK_OK;
}

int ChunkWriterC::write(const void* data, size_t length)
{
    if (status_ != CHUNK_OK)
        return status_;
    if (!isOpen()) {
        setStatus(CHUNK_NOT_OPEN);
        return status_;
    }
    // A zero length succeeds without calling writeBytes.
    if (length && !writeBytes(data, length)) {
        setStatus(CHUNK_READ_ERROR);
        return status_;
    }
    return CHUNK_OK;
}

int ChunkWriterC::writeString(const char* text)
{
    // A null text is written as length 0 with no bytes.
    return writeString(std::string_view(text ? text : ""), std::numeric_limits<uint16_t>::max());
}

int ChunkWriterC::writeString(std::string_view text, size_t maxLength)
{
    // The stored length is 16-bit: longer texts are cut rather than wrapped.
    const size_t length = std::min({text.size(), maxLength, size_t{std::numeric_limits<uint16_t>::max()}});
    if (int result = writeU16(static_cast<uint16_t>(length)); result != CHUNK_OK)
        return result;
    return write(text.data(), length);
}

int ChunkWriterC::writeU8(uint8_t value)
{
    return write(&value, 1);
}

int ChunkWriterC::writeU16(uint16_t value)
{
    uint8_t bytes[2];
    storeU16LE(bytes, value);
    return write(bytes, sizeof bytes);
}

int ChunkWriterC::writeU32(uint32_t value)
{
    uint8_t bytes[4];
    storeU32LE(bytes, value);
    return write(bytes, sizeof bytes);
}

int ChunkWriterC::writeI32(int32_t value)
{
    return writeU32(static_cast<uint32_t>(value));
}

int ChunkWriterC::writeF32(float value)
{
    // Stores the float's bit pattern, little-endian like the integers.
    return writeU32(std::bit_cast<uint32_t>(value));
}

int ChunkWriterC::writeClassId(const ClassIdC& id)
{
    uint8_t bytes[8];
    storeU32LE(bytes, id.first());
    storeU32LE(bytes + 4, id.second());
    return write(bytes, sizeof bytes);
}

bool ChunkWriterC::isOpen() const
{
    return file_ != nullptr;
}

bool ChunkWriterC::writeBytes(const void* data, size_t length)
{
    return std::fwrite(data, 1, length, file_) == length;
}

bool ChunkWriterC::patchU32(uint64_t position, uint32_t value)
{
    uint8_t bytes[4];
    storeU32LE(bytes, value);
    // Remembers the write position and seeks back to it after the patch, so later writes still
    // append at the end; any failing step returns false.
    const long here = std::ftell(file_);
    return here >= 0 && std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0 &&
           std::fwrite(bytes, 1, sizeof bytes, file_) == sizeof bytes && std::fseek(file_, here, SEEK_SET) == 0;
}

uint64_t ChunkWriterC::tell() const
{
    if (!file_)
        return 0;
    const long here = std::ftell(file_);
    // A failing ftell reads as position 0.
    return here < 0 ? 0 : static_cast<uint64_t>(here);
}
