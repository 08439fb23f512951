#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "chunk/chunk_status.h"

class ClassIdC;

// Writes the nested chunk format byte for byte as ChunkReaderC reads it. A
// chunk's size field is patched when the chunk ends. Operations return 0 on
// success; a failed write (disk full, nothing open) is sticky like the
// reader's status.
class ChunkWriterC {
public:
    ChunkWriterC();
    virtual ~ChunkWriterC();
    ChunkWriterC(const ChunkWriterC&) = delete;
    ChunkWriterC& operator=(const ChunkWriterC&) = delete;

    // Creates the file and writes the magic.
    virtual int open(const char* path, const void* magic, size_t magicLength);
    // Ends any chunk still open and closes the file.
    virtual int close();
    virtual int status() const { return status_; }
    virtual int beginChunk(uint32_t id, uint32_t version);
    virtual int endChunk();
    virtual int write(const void* data, size_t length);
    // The 16-bit length and the bytes of a zero-terminated text.
    virtual int writeString(const char* text);

    int writeU8(uint8_t value);
    int writeU16(uint16_t value);
    int writeU32(uint32_t value);
    int writeI32(int32_t value);
    int writeF32(float value);
    int writeClassId(const ClassIdC& id);
    // Writes at most maxLength bytes of the text (documents cut strings to
    // 255 characters, text parameter values to 1024).
    int writeString(std::string_view text, size_t maxLength);

    int depth() const { return static_cast<int>(open_.size()); }

protected:
    virtual bool isOpen() const;
    virtual bool writeBytes(const void* data, size_t length);
    virtual bool patchU32(uint64_t position, uint32_t value);
    virtual uint64_t tell() const;
    void setStatus(int status) { status_ = status; }
    // Ends every chunk still open (used by close).
    void endOpenChunks();

    std::vector<uint64_t> open_; // start positions of the open chunks

private:
    FILE* file_ = nullptr;
    int status_ = CHUNK_OK;
};

// Writes into a growing memory block.
class MemoryChunkWriterC : public ChunkWriterC {
public:
    int open(const char* path, const void* magic, size_t magicLength) override;
    int close() override;
    // Starts a new block with the magic; the block stays readable through
    // data() after close().
    virtual int openMemory(const void* magic, size_t magicLength);

    const std::vector<uint8_t>& data() const { return data_; }

protected:
    bool isOpen() const override { return opened_; }
    bool writeBytes(const void* data, size_t length) override;
    bool patchU32(uint64_t position, uint32_t value) override;
    uint64_t tell() const override;

private:
    std::vector<uint8_t> data_;
    bool opened_ = false;
};
