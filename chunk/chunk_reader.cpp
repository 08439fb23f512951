/*
 * Reads the nested chunk format from a file, or in place from a memory block when memoryData_ is
 * set. open checks the magic and notes the file size; openChunk reads a header holding id, version
 * and size at offsets 0, 4 and 8 and pushes the chunk's absolute end onto stack_; reads then take
 * that chunk's fields, and closeChunk jumps to its end so anything unread is skipped. status_ is
 * sticky: once setStatus records an error, openChunk, closeChunk and every field read return that
 * code until open resets it.
 */
#include "chunk/chunk_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "chunk/chunk_endian.h"
#include "plugin/class_id.h"

ChunkReaderC::ChunkReaderC(ClassRegistryC* registry) : registry_(registry) {}

ChunkReaderC::~ChunkReaderC()
{
    if (file_)
        std::fclose(file_);
}

int ChunkReaderC::open(const char* path, const void* magic, size_t magicLength)
{
    // A zero-length magic skips the check entirely; a second open while a file is still held is
    // refused.
    if (file_ || !path || (!magic && magicLength))
        return CHUNK_NOT_OPEN;
    file_ = std::fopen(path, "rb");
    if (!file_)
        return CHUNK_NOT_OPEN;
    // Clears the stack and the sticky status, but keeps the patches and error texts of earlier
    // loads.
    resetState();

    std::vector<uint8_t> found(magicLength);
    // A short file or a wrong magic closes the file again, so the reader never stays half-open.
    if (std::fread(found.data(), 1, magicLength, file_) != magicLength ||
        (magicLength && std::memcmp(found.data(), magic, magicLength) != 0)) {
        close();
        return CHUNK_WRONG_FORMAT;
    }
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        close();
        return CHUNK_NOT_OPEN;
    }
    long size = std::ftell(file_);
    // fileSize_ is the whole file, magic included, because positions are absolute ftell offsets.
    if (size < 0 || std::fseek(file_, static_cast<long>(magicLength), SEEK_SET) != 0) {
        close();
        return CHUNK_NOT_OPEN;
    }
    fileSize_ = static_cast<uint64_t>(size);
    return CHUNK_OK;
}

int ChunkReaderC::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    fileSize_ = 0;
    stack_.clear();
    return CHUNK_OK;
}

int ChunkReaderC::openChunk()
{
    if (status_ != CHUNK_OK)
        return status_;
    // Memory readers answer the byte-source questions in place (see
    // memoryData_); files ask the virtual source.
    const bool inMemory = memoryData_ != nullptr;
    if (!inMemory && !isOpen())
        return CHUNK_NOT_OPEN;
    const uint64_t start = inMemory ? memoryPosition_ : position();
    // Reaching the parent's end only ends that parent's list; it is not made sticky, so the caller
    // can close the parent and go on.
    if (!stack_.empty() && start >= stack_.back().end)
        return CHUNK_END;
    // In memory the last byte is the end mark: with size 100, a position of 99 already answers end
    // of data.
    if (inMemory ? memoryPosition_ + 1 >= memorySize_ : atEndOfData())
        return CHUNK_END_OF_DATA;

    uint8_t header[CHUNK_HEADER_SIZE];
    // The in-place copy is taken only when a whole header is left; otherwise readBytes decides,
    // which for too few bytes gives a short read.
    if (inMemory && memorySize_ - memoryPosition_ >= sizeof header) {
        std::memcpy(header, memoryData_ + memoryPosition_, sizeof header);
        memoryPosition_ += sizeof header;
    } else if (readBytes(header, sizeof header) < sizeof header) {
        return CHUNK_READ_ERROR; // not sticky: a truncated tail is for the caller to judge
    }

    const uint32_t size = loadU32LE(header + 8);
    // A size below the header would seek backwards (or stand still) on close,
    // and an end past the parent or the data would read another object's
    // bytes; either way the document cannot be trusted any further.
    const uint64_t limit = !stack_.empty() ? stack_.back().end : inMemory ? memorySize_ : dataLimit();
    // Example: a parent ending at 500 and a chunk at 480 with size 40 gives 520 > 500, a sticky
    // error.
    if (size < CHUNK_HEADER_SIZE || start + size > limit) {
        setStatus(CHUNK_READ_ERROR);
        return CHUNK_READ_ERROR;
    }
    // dataSize excludes the header; end is absolute, so closeChunk can seek there directly.
    stack_.push_back({loadU32LE(header), loadU32LE(header + 4), size - CHUNK_HEADER_SIZE, start + size});
    return CHUNK_OK;
}

uint32_t ChunkReaderC::chunkId() const
{
    return stack_.empty() ? 0 : stack_.back().id;
}

uint32_t ChunkReaderC::chunkVersion() const
{
    return stack_.empty() ? 0 : stack_.back().version;
}

uint32_t ChunkReaderC::chunkSize() const
{
    return stack_.empty() ? 0 : stack_.back().dataSize;
}

int ChunkReaderC::depth() const
{
    return static_cast<int>(stack_.size());
}

int ChunkReaderC::closeChunk()
{
    if (status_ != CHUNK_OK)
        return status_;
    const bool inMemory = memoryData_ != nullptr;
    if ((!inMemory && !isOpen()) || stack_.empty())
        return CHUNK_NOT_OPEN;
    // Whatever the loader left unread (unknown fields, unknown children) is
    // skipped here. In memory a seek stops at the end mark, size - 1.
    if (inMemory)
        memoryPosition_ = static_cast<size_t>(std::min<uint64_t>(stack_.back().end, memorySize_ ? memorySize_ - 1 : 0));
    else
        seekTo(stack_.back().end);
    stack_.pop_back();
    // Returning status_ passes on a failed seekTo from the file variant.
    return status_;
}

int ChunkReaderC::closeChunkAndCheckEnd()
{
    int result = closeChunk();
    if (result != CHUNK_OK)
        return result;
    // The mark makes the next openChunk answer "end of list", so a top-level
    // loop ends cleanly after the last chunk.
    if (memoryData_ ? memoryPosition_ + 1 >= memorySize_ : atEndMark())
        setStatus(CHUNK_END);
    return CHUNK_OK;
}

int ChunkReaderC::read(void* buffer, size_t length)
{
    if (int result = openChecks(); result != CHUNK_OK)
        return result;
    // A zero-length read succeeds without touching the byte source.
    if (length == 0)
        return CHUNK_OK;
    if (readBytes(buffer, length) < length) {
        setStatus(CHUNK_READ_ERROR);
        return CHUNK_READ_ERROR;
    }
    return CHUNK_OK;
}

int ChunkReaderC::readString(char* buffer, size_t bufferSize)
{
    if (int result = openChecks(); result != CHUNK_OK)
        return result;
    uint8_t lengthBytes[2];
    if (readBytes(lengthBytes, 2) < 2) {
        setStatus(CHUNK_READ_ERROR);
        return CHUNK_READ_ERROR;
    }
    const size_t length = loadU16LE(lengthBytes);
    // The length must leave room for the terminator: a 16-byte buffer takes at most 15 bytes.
    if (!buffer || length >= bufferSize) {
        // Empties the buffer so the caller never sees stale text after the failure.
        if (buffer && bufferSize)
            buffer[0] = '\0';
        setStatus(CHUNK_READ_ERROR);
        return CHUNK_READ_ERROR;
    }
    const size_t got = readBytes(buffer, length);
    // The terminator goes after whatever arrived, so even a short read leaves a terminated string.
    buffer[got] = '\0';
    if (got < length) {
        setStatus(CHUNK_READ_ERROR);
        return CHUNK_READ_ERROR;
    }
    return CHUNK_OK;
}

int ChunkReaderC::readString(std::string& text)
{
    uint16_t length = 0;
    if (int result = readU16(length); result != CHUNK_OK)
        return result;
    // text changes only when both the length and the bytes were read.
    std::string value(length, '\0');
    if (int result = read(value.data(), length); result != CHUNK_OK)
        return result;
    text = std::move(value);
    return CHUNK_OK;
}

int ChunkReaderC::readU8(uint8_t& value)
{
    // readField tries the in-place memory copy first and falls back to read, which applies the
    // status checks.
    return readField(&value, 1);
}

int ChunkReaderC::readU16(uint16_t& value)
{
    uint8_t bytes[2];
    int result = readField(bytes, sizeof bytes);
    if (result == CHUNK_OK)
        value = loadU16LE(bytes);
    return result;
}

int ChunkReaderC::readU32(uint32_t& value)
{
    uint8_t bytes[4];
    int result = readField(bytes, sizeof bytes);
    if (result == CHUNK_OK)
        value = loadU32LE(bytes);
    return result;
}

int ChunkReaderC::readI32(int32_t& value)
{
    uint32_t raw = 0;
    int result = readU32(raw);
    if (result == CHUNK_OK)
        value = static_cast<int32_t>(raw);
    return result;
}

int ChunkReaderC::readF32(float& value)
{
    uint32_t raw = 0;
    int result = readU32(raw);
    // The stored bits are reinterpreted as an IEEE float, not converted.
    if (result == CHUNK_OK)
        value = std::bit_cast<float>(raw);
    return result;
}

int ChunkReaderC::readClassId(ClassIdC& id)
{
    uint8_t bytes[8];
    int result = readField(bytes, sizeof bytes);
    // A class id is stored as two little-endian 32-bit halves in that order.
    if (result == CHUNK_OK)
        id = ClassIdC(loadU32LE(bytes), loadU32LE(bytes + 4));
    return result;
}

void ChunkReaderC::addFileHandlePatch(FileHandleC** address, int32_t fileIndex)
{
    // The reader only records where a file handle must be written later; indices follow the order
    // of adding.
    patches_.emplace_back(address, fileIndex);
}

int ChunkReaderC::patchCount() const
{
    return static_cast<int>(patches_.size());
}

FileHandleC** ChunkReaderC::patchAddress(int index) const
{
    // Out-of-range indices answer null here and -1 from patchFileIndex.
    if (index < 0 || index >= patchCount())
        return nullptr;
    return patches_[static_cast<size_t>(index)].first;
}

int32_t ChunkReaderC::patchFileIndex(int index) const
{
    if (index < 0 || index >= patchCount())
        return -1;
    return patches_[static_cast<size_t>(index)].second;
}

int ChunkReaderC::errorCount() const
{
    return static_cast<int>(errors_.size());
}

const char* ChunkReaderC::errorText(int index) const
{
    if (index < 0 || index >= errorCount())
        return nullptr;
    return errors_[static_cast<size_t>(index)].c_str();
}

void ChunkReaderC::addError(const char* text)
{
    // A null text is stored as empty, so errorText gives a string for every valid index.
    errors_.emplace_back(text ? text : "");
}

uint64_t ChunkReaderC::position() const
{
    if (!file_)
        return 0;
    long at = std::ftell(file_);
    // A failing ftell is reported as position 0.
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

bool ChunkReaderC::isOpen() const
{
    return file_ != nullptr;
}

bool ChunkReaderC::atEndOfData() const
{
    // feof turns true only after a read has run past the end, so a file positioned exactly at its
    // end still passes this test and the header read then falls short.
    return std::feof(file_) != 0;
}

bool ChunkReaderC::atEndMark() const
{
    return position() >= fileSize_;
}

uint64_t ChunkReaderC::dataLimit() const
{
    return fileSize_;
}

size_t ChunkReaderC::readBytes(void* buffer, size_t length)
{
    return std::fread(buffer, 1, length, file_);
}

void ChunkReaderC::seekTo(uint64_t target)
{
    // A failed seek is sticky, so the next status-checking call stops the load.
    if (std::fseek(file_, static_cast<long>(target), SEEK_SET) != 0)
        setStatus(CHUNK_READ_ERROR);
}

int ChunkReaderC::openChecks() const
{
    // The sticky status is checked before whether anything is open, so an earlier error wins.
    if (status_ != CHUNK_OK)
        return status_;
    if (!isOpen() || stack_.empty())
        return CHUNK_NOT_OPEN;
    return CHUNK_OK;
}

void ChunkReaderC::resetState()
{
    stack_.clear();
    status_ = CHUNK_OK;
}
