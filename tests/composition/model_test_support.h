#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "plugin/class_registry.h"

// The chunk an owner opens for a child's contents in these tests.
inline constexpr uint32_t TEST_OUTER_CHUNK = 0x2000;

// A document whose first top-level chunk holds what `write` writes. Another
// chunk follows unless `last` is set, so that the data does not end inside
// the object under test; `last` checks that it may.
inline std::vector<uint8_t> writeDocument(const std::function<void(ChunkWriterC&)>& write, bool last = false)
{
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    writer.beginChunk(TEST_OUTER_CHUNK, 1);
    write(writer);
    writer.endChunk();
    if (!last) {
        writer.beginChunk(0x7000, 1);
        writer.writeU32(0);
        writer.endChunk();
    }
    writer.close();
    return writer.data();
}

// Opens the document's top-level chunk, runs `load` inside it and closes it;
// answers what `load` returned.
class DocumentReader {
public:
    explicit DocumentReader(ClassRegistryC* registry = nullptr) : reader(registry) {}

    int load(const std::vector<uint8_t>& bytes, const std::function<int(ChunkReaderC&)>& loadInside)
    {
        data_ = bytes;
        if (int result = reader.openMemory(data_.data(), data_.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH))
            return result;
        if (int result = reader.openChunk())
            return result;
        const int result = loadInside(reader);
        reader.closeChunkAndCheckEnd();
        return result;
    }

    std::vector<std::string> errors() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < reader.errorCount(); ++i)
            texts.emplace_back(reader.errorText(i));
        return texts;
    }

    MemoryChunkReaderC reader;

private:
    std::vector<uint8_t> data_;
};

// Little-endian fields as they appear in the saved bytes.
inline uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 | uint32_t{bytes[offset + 2]} << 16 |
           uint32_t{bytes[offset + 3]} << 24;
}

// Offset of the first byte inside the test's outer chunk.
inline constexpr size_t TEST_CONTENT_OFFSET = DOCUMENT_MAGIC_LENGTH + CHUNK_HEADER_SIZE;

// A test name made from a case's description.
inline std::string caseName(const char* what)
{
    std::string name = what;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}
