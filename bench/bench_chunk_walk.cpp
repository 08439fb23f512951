// How fast the memory reader walks a large document compared with copying the
// same bytes: the walk is what every load does, chunk by chunk.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"

namespace {

// 100 << 20 is 104857600 bytes. Whole groups are written until the size is reached, so the
// document ends somewhat larger.
constexpr size_t TARGET_SIZE = 100u << 20;
constexpr int LEAVES_PER_GROUP = 256;

// Top-level groups of containers, each holding leaves with a few fields
// and a blob that the walk skips on close, as loaders skip unknown data.
const std::vector<uint8_t>& document()
{
    // Built once on the first call and shared with BM_Memcpy, so both measure the same bytes and
    // building is never timed.
    static const std::vector<uint8_t> bytes = [] {
        MemoryChunkWriterC writer;
        writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        const uint8_t blob[64] = {};
        uint32_t counter = 0;
        while (writer.data().size() < TARGET_SIZE) {
            // Each group is a 0x2000 chunk holding a second 0x2000 chunk, which holds the 256
            // leaves of id 0x1000.
            writer.beginChunk(0x2000, 0x10000);
            writer.beginChunk(0x2000, 1);
            for (int leaf = 0; leaf < LEAVES_PER_GROUP; ++leaf) {
                writer.beginChunk(0x1000, 1);
                // The counter runs across all groups, so each leaf carries a distinct value.
                writer.writeU32(counter++);
                writer.writeF32(0.5f);
                writer.writeString("a parameter name", 255);
                // The walk never reads these 64 bytes. Closing the leaf has to skip them.
                writer.write(blob, sizeof blob);
                writer.endChunk();
            }
            writer.endChunk();
            writer.endChunk();
        }
        writer.close();
        return writer.data();
    }();
    return bytes;
}

// Recurses into every 0x2000 chunk and reads any other chunk as a leaf. A level returns the result
// that ended its openChunk loop, so an exhausted level gives CHUNK_END and any error passes up
// unchanged.
int walk(ChunkReaderC& reader, uint64_t& sum)
{
    int result;
    while ((result = reader.openChunk()) == CHUNK_OK) {
        if (reader.chunkId() == 0x2000) {
            result = walk(reader, sum);
            // The children of a container must run out with CHUNK_END. Only then is the container
            // itself closed below.
            if (result != CHUNK_END)
                return result;
        } else {
            uint32_t value = 0;
            float f = 0;
            char name[256];
            reader.readU32(value);
            reader.readF32(f);
            reader.readString(name, sizeof name);
            // Folding the value and the first name byte into the sum keeps the reads from being
            // optimised away.
            sum += value + static_cast<uint64_t>(name[0]);
        }
        // Closing skips whatever the leaf left unread.
        if ((result = reader.closeChunkAndCheckEnd()) != CHUNK_OK)
            return result;
    }
    return result;
}

void BM_ChunkWalk(benchmark::State& state)
{
    const auto& bytes = document();
    for (auto _ : state) {
        // A fresh reader per iteration puts the opening and the magic check inside the timed loop.
        MemoryChunkReaderC reader(nullptr);
        reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        uint64_t sum = 0;
        const int result = walk(reader, sum);
        if (result != CHUNK_END)
            state.SkipWithError("walk did not reach the end");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ChunkWalk)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state)
{
    const auto& bytes = document();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // ClobberMemory makes the copied bytes count as written, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

} // namespace
