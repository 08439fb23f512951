/*
 * Round-trips any object that has load(reader) and save(writer) through an in-memory document.
 * saveObject writes the object inside one chunk 0x2000, version 1, after the document magic.
 * loadObject opens that document and its first chunk, then hands the reader to the object.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"

// The bytes of one enclosing chunk holding whatever `body` writes.
inline std::vector<uint8_t> saveInChunk(const std::function<void(ChunkWriterC&)>& body)
{
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    writer.beginChunk(0x2000, 1);
    body(writer);
    writer.endChunk();
    writer.close();
    return writer.data();
}

// Opens saveInChunk's enclosing chunk and lets `body` read its contents.
inline int loadFromChunk(MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes,
                         const std::function<int(ChunkReaderC&)>& body)
{
    // The first nonzero status from opening the document or the chunk is returned as it is, and
    // body never runs.
    if (int rc = reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH); rc != 0)
        return rc;
    if (int rc = reader.openChunk(); rc != 0)
        return rc;
    return body(reader);
}

template <class T>
int loadObject(const std::vector<uint8_t>& bytes, T& object)
{
    MemoryChunkReaderC reader(nullptr);
    return loadFromChunk(reader, bytes, [&](ChunkReaderC& r) { return object.load(r); });
}

template <class T>
std::vector<uint8_t> saveObject(const T& object)
{
    return saveInChunk([&](ChunkWriterC& writer) { object.save(writer); });
}
