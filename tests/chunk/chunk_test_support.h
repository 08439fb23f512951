#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "plugin/class_id.h"

// Builds byte images by hand, for documents the writer would never produce.
class RawBytes {
public:
    RawBytes& text(std::string_view s)
    {
        // Byte by byte: GCC 12 misreads a range insert here, when inlined
        // into large units, as a write out of bounds.
        for (char c : s)
            bytes.push_back(static_cast<uint8_t>(c));
        return *this;
    }
    RawBytes& magic() { return text(std::string_view(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH)); }
    RawBytes& u16(uint16_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    RawBytes& u32(uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
        return *this;
    }
    RawBytes& header(uint32_t id, uint32_t version, uint32_t size) { return u32(id).u32(version).u32(size); }
    RawBytes& fill(size_t count, uint8_t value = 0xAB)
    {
        bytes.insert(bytes.end(), count, value);
        return *this;
    }

    std::vector<uint8_t> bytes;
};

// A file under the test's temporary directory, removed again at the end.
class TempFile {
public:
    explicit TempFile(const std::string& name) : path_(testing::TempDir() + name) {}
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* path() const { return path_.c_str(); }

    void write(const std::vector<uint8_t>& bytes) const
    {
        FILE* file = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        if (!bytes.empty()) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        std::fclose(file);
    }

    std::vector<uint8_t> read() const
    {
        std::vector<uint8_t> bytes;
        if (FILE* file = std::fopen(path_.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(file)) != EOF)
                bytes.push_back(static_cast<uint8_t>(c));
            std::fclose(file);
        }
        return bytes;
    }

private:
    std::string path_;
};


// A small document exercising every value kind and three levels of nesting;
// the reader tests walk it back field by field.
inline void writeSampleTree(ChunkWriterC& writer)
{
    writer.beginChunk(0x3000, 0x10001);
    for (uint8_t i = 0; i < 31; ++i)
        writer.writeU8(i);
    writer.endChunk();

    writer.beginChunk(0x6000, 0x10000);
    writer.beginChunk(0x6001, 1);
    writer.endChunk();
    writer.beginChunk(0x6003, 1);
    writer.endChunk();
    writer.beginChunk(0x6002, 1);
    writer.writeU16(0xBEEF);
    writer.writeU32(0xDEADBEEF);
    writer.endChunk();
    writer.endChunk();

    writer.beginChunk(0x2000, 0x10000);
    writer.beginChunk(0x1000, 1);
    writer.writeString("name");
    writer.writeI32(-640);
    writer.writeF32(0.5f);
    writer.writeClassId(ClassIdC(0, 10000));
    writer.endChunk();
    writer.beginChunk(0x2001, 2);
    writer.beginChunk(0x2002, 3);
    writer.writeString("");
    writer.endChunk();
    writer.endChunk();
    writer.endChunk();
}
