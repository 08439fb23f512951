#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/chunk_endian.h"
#include "document/chunk_reader.h"
#include "tools/corvalux/commands.h"

namespace {

constexpr size_t SHOWN_BYTES = 16;

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    uint8_t block[1 << 16];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed)
        error = std::strerror(readErrno);
    return !failed;
}

// Chunk data carries no mark saying whether it holds fields or children, so
// it counts as children only when it splits exactly into well-formed chunks.
// Only the headers of one level are visited, which keeps the whole walk
// linear in the file size.
bool holdsChildren(const uint8_t* data, size_t size)
{
    if (size == 0)
        return false;
    size_t at = 0;
    while (at < size) {
        if (size - at < CHUNK_HEADER_SIZE)
            return false;
        const uint32_t chunkSize = loadU32LE(data + at + 8);
        if (chunkSize < CHUNK_HEADER_SIZE || chunkSize > size - at)
            return false;
        at += chunkSize;
    }
    return true;
}

void printChunkLine(MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes, uint64_t offset, bool container)
{
    const int depth = reader.depth() - 1;
    std::printf("%*s0x%X version 0x%X size %u offset %llu", depth * 2, "", reader.chunkId(), reader.chunkVersion(),
                reader.chunkSize() + CHUNK_HEADER_SIZE, static_cast<unsigned long long>(offset));
    if (container) {
        std::printf("\n");
        return;
    }
    if (reader.chunkSize() == 0) {
        std::printf(" (empty)\n");
        return;
    }
    const size_t shown = std::min<size_t>(reader.chunkSize(), SHOWN_BYTES);
    const uint8_t* data = bytes.data() + offset + CHUNK_HEADER_SIZE;
    std::printf(" data");
    for (size_t i = 0; i < shown; ++i)
        std::printf(" %02x", data[i]);
    std::printf("%s\n", shown < reader.chunkSize() ? " ..." : "");
}

int reportMalformed(const MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes, uint64_t offset, int status)
{
    if (bytes.size() - offset < CHUNK_HEADER_SIZE) {
        std::fprintf(stderr, "corvalux chunks: truncated chunk header at byte offset %llu (%llu bytes left)\n",
                     static_cast<unsigned long long>(offset),
                     static_cast<unsigned long long>(bytes.size() - offset));
    } else {
        std::fprintf(stderr,
                     "corvalux chunks: malformed chunk at byte offset %llu: size %u does not fit %s (status %d)\n",
                     static_cast<unsigned long long>(offset), loadU32LE(bytes.data() + offset + 8),
                     reader.depth() ? "its parent chunk" : "the data", status);
    }
    return status;
}

// Walks the tree iteratively: a hostile file may nest chunks as deep as its
// size allows.
int printTree(MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes)
{
    for (;;) {
        const uint64_t offset = reader.position();
        const int status = reader.openChunk();
        if (status == CHUNK_OK) {
            const bool container =
                holdsChildren(bytes.data() + offset + CHUNK_HEADER_SIZE, reader.chunkSize());
            printChunkLine(reader, bytes, offset, container);
            if (!container)
                reader.closeChunk();
            continue;
        }
        // A container that ends with the data answers "end of data" after its
        // last child rather than "end of list"; both end the level.
        if (status == CHUNK_END || status == CHUNK_END_OF_DATA) {
            if (reader.depth() == 0)
                return CHUNK_OK;
            reader.closeChunk();
            continue;
        }
        return reportMalformed(reader, bytes, offset, status);
    }
}

int runChunks(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error)) {
        std::fprintf(stderr, "corvalux chunks: cannot open '%s': %s\n", path.c_str(), error.c_str());
        return CHUNK_NOT_OPEN;
    }
    MemoryChunkReaderC reader(nullptr);
    const int opened = reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    if (opened == CHUNK_WRONG_FORMAT) {
        std::fprintf(stderr, "File is in wrong format.\n");
        return opened;
    }
    if (opened != CHUNK_OK) {
        std::fprintf(stderr, "corvalux chunks: cannot open '%s'\n", path.c_str());
        return opened;
    }
    std::printf("magic \"%.*s\"\n", static_cast<int>(DOCUMENT_MAGIC_LENGTH), DOCUMENT_MAGIC);
    return printTree(reader, bytes);
}

} // namespace

void addChunksCommand(CLI::App& app, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "chunks", "Print the chunk tree of a file in the chunked document format: per chunk its identifier, "
                  "version, size (header included), offset and, for chunks without children, the first data bytes");
    static std::string path;
    command->add_option("FILE", path, "File to inspect")->required();
    command->footer("Exit codes: 0 ok, 3 cannot open, 5 malformed chunk (its byte offset is printed), "
                    "6 wrong magic.");
    command->callback([&exitCode] { exitCode = runChunks(path); });
}
