#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chunk/chunk_status.h"

class ClassRegistryC;
class ClassIdC;
class FileHandleC;

// Reads the nested chunk format. Every document object reads its own chunks
// through this one object, which also carries the class registry, the
// deferred file-handle references and the collected error texts of a load.
//
// Status is sticky: once a read falls short, every later operation that
// checks it returns the same code, so a loader stops at its next call.
// Chunks whose size is below the header size or whose end lies beyond the
// enclosing chunk or the data are rejected with CHUNK_READ_ERROR, so a
// malformed document can never make the reader seek backwards or loop.
class ChunkReaderC {
public:
    explicit ChunkReaderC(ClassRegistryC* registry);
    virtual ~ChunkReaderC();
    ChunkReaderC(const ChunkReaderC&) = delete;
    ChunkReaderC& operator=(const ChunkReaderC&) = delete;

    virtual int open(const char* path, const void* magic, size_t magicLength);
    virtual int close();
    virtual int openChunk();
    virtual uint32_t chunkId() const;
    virtual uint32_t chunkVersion() const;
    virtual uint32_t chunkSize() const;
    virtual int depth() const;
    virtual int closeChunk();
    virtual int closeChunkAndCheckEnd();
    virtual int read(void* buffer, size_t length);
    // Reads a 16-bit length and that many bytes into `buffer`, followed by a
    // terminating zero. A string that does not fit into `bufferSize` bytes
    // (terminator included) is a read error.
    virtual int readString(char* buffer, size_t bufferSize);
    virtual int status() const { return status_; }
    virtual void addFileHandlePatch(FileHandleC** address, int32_t fileIndex);
    virtual int patchCount() const;
    virtual FileHandleC** patchAddress(int index) const;
    virtual int32_t patchFileIndex(int index) const;
    virtual ClassRegistryC* registry() const { return registry_; }
    virtual int errorCount() const;
    virtual const char* errorText(int index) const;
    virtual void addError(const char* text);

    // Typed helpers over read(): little-endian values as documents store them.
    int readU8(uint8_t& value);
    int readU16(uint16_t& value);
    int readU32(uint32_t& value);
    int readI32(int32_t& value);
    int readF32(float& value);
    int readClassId(ClassIdC& id);
    // Reads a whole stored string (at most 65535 bytes).
    int readString(std::string& text);

    // Absolute position in the data (for diagnostics).
    virtual uint64_t position() const;

protected:
    struct OpenChunk {
        uint32_t id;
        uint32_t version;
        uint32_t dataSize;
        uint64_t end;
    };

    // The byte source: the file and memory variants differ only here.
    virtual bool isOpen() const;
    virtual bool atEndOfData() const;       // openChunk's end-of-data test
    virtual bool atEndMark() const;         // closeChunkAndCheckEnd's end test
    virtual uint64_t dataLimit() const;     // bytes a chunk may extend to
    virtual size_t readBytes(void* buffer, size_t length);
    virtual void seekTo(uint64_t position);

    int openChecks() const;                 // sticky status, then "nothing open"
    void resetState();
    void setStatus(int status) { status_ = status; }

    std::vector<OpenChunk> stack_;

    // The block of a memory reader. Every load reads through these in place:
    // the virtual byte source above is for files, and going through it for
    // each field of a document in memory costs more than the bytes do.
    const uint8_t* memoryData_ = nullptr;
    size_t memorySize_ = 0;
    size_t memoryPosition_ = 0;

private:
    // A read of a chunk's field straight from memory; false when the slow
    // path must decide (a file, no open chunk, a sticky status, too few
    // bytes left), which then answers exactly as it always has.
    bool readInPlace(void* buffer, size_t length)
    {
        if (!memoryData_ || status_ != CHUNK_OK || stack_.empty() || memorySize_ - memoryPosition_ < length)
            return false;
        std::memcpy(buffer, memoryData_ + memoryPosition_, length);
        memoryPosition_ += length;
        return true;
    }
    int readField(void* buffer, size_t length)
    {
        return readInPlace(buffer, length) ? CHUNK_OK : read(buffer, length);
    }

private:
    ClassRegistryC* registry_;
    int status_ = CHUNK_OK;
    FILE* file_ = nullptr;
    uint64_t fileSize_ = 0;
    std::vector<std::pair<FileHandleC**, int32_t>> patches_;
    std::vector<std::string> errors_;
};

// The memory variant: reads a block it never owns. The position never
// reaches the data size (every seek clamps to size - 1, which is also the
// end mark), so the last byte of the data can never start a chunk.
class MemoryChunkReaderC final : public ChunkReaderC {
public:
    explicit MemoryChunkReaderC(ClassRegistryC* registry);

    int open(const char* path, const void* magic, size_t magicLength) override;
    int close() override;
    virtual int openMemory(const void* data, size_t size, const void* magic, size_t magicLength);

    uint64_t position() const override { return memoryPosition_; }

protected:
    bool isOpen() const override;
    bool atEndOfData() const override;
    bool atEndMark() const override;
    uint64_t dataLimit() const override;
    size_t readBytes(void* buffer, size_t length) override;
    void seekTo(uint64_t position) override;
};
