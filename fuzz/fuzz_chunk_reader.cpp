// Walks arbitrary bytes as a chunked document through MemoryChunkReaderC.
// The first input byte chooses whether the document magic is put in front of
// the rest, so the fuzzer spends its time on chunks rather than on guessing
// the magic.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "chunk/chunk_reader.h"
#include "plugin/class_id.h"

namespace {

constexpr int MAX_DEPTH = 64;
constexpr size_t MAX_READ = 4096;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Reads a chunk's data the ways loaders do, chosen by the chunk identifier so
// that the fuzzer can steer each chunk separately.
void readFields(ChunkReaderC& reader)
{
    switch (reader.chunkId() & 3) {
    case 0: {
        uint32_t u32;
        float f32;
        ClassIdC id;
        reader.readU32(u32);
        reader.readF32(f32);
        reader.readClassId(id);
        break;
    }
    case 1: {
        char name[256];
        std::string text;
        reader.readString(name, sizeof name);
        reader.readString(text);
        break;
    }
    default: {
        std::vector<uint8_t> data(std::min<size_t>(reader.chunkSize(), MAX_READ) + (reader.chunkVersion() & 7));
        reader.read(data.data(), data.size());
        break;
    }
    }
}

// The walk every loader follows: open, look at identifier and version, read
// fields or children, close; stop on anything but 0 and 1. Loaders of real
// objects can be tried on a chunk here as well.
int walkChunks(ChunkReaderC& reader, size_t dataSize, int depth)
{
    int result;
    while ((result = reader.openChunk()) == CHUNK_OK) {
        check(reader.depth() == depth + 1);
        check(reader.position() + reader.chunkSize() <= dataSize);

        // Identifiers 0x2000 and up hold children in documents; 0x3000 is the
        // usual exception.
        const bool container = (reader.chunkId() & 0x3000) == 0x2000;
        if (container && depth + 1 < MAX_DEPTH) {
            result = walkChunks(reader, dataSize, depth + 1);
            if (result != CHUNK_END && result != CHUNK_END_OF_DATA)
                return result;
        } else {
            readFields(reader);
        }
        check(reader.position() <= dataSize);
        result = (reader.chunkVersion() & 1) ? reader.closeChunkAndCheckEnd() : reader.closeChunk();
        if (result != CHUNK_OK)
            return result;
        check(reader.depth() == depth);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> document;
    if (data[0] & 1)
        document.assign(DOCUMENT_MAGIC, DOCUMENT_MAGIC + DOCUMENT_MAGIC_LENGTH);
    document.insert(document.end(), data + 1, data + size);

    MemoryChunkReaderC reader(nullptr);
    if (reader.openMemory(document.data(), document.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH) != CHUNK_OK)
        return 0;
    const int result = walkChunks(reader, document.size(), 0);
    check(result == CHUNK_END || result == CHUNK_END_OF_DATA || result == CHUNK_READ_ERROR);
    const int status = reader.status();
    check(status == CHUNK_OK || status == CHUNK_END || status == CHUNK_READ_ERROR);
    return 0;
}
