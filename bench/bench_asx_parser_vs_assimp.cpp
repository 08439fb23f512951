// The scene parser against assimp's ASE loader on the same texts in one run:
// the largest real export of the test data, read from disk, and a generated
// scene of 50 MB from memory. Both sides are timed to a usable scene in
// memory and freed in the loop: ours with every mesh's normals and vertex
// array and every track's tangents; assimp's import without post-processing
// (its loader already splits the meshes into drawable vertices and makes
// the normals a file lacks; it prepares no tangents). Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=N on a
// shared machine. Built only where assimp is installed.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <string>

#include "asx/parser/parser.h"
#include "asx_scene_text.h"

namespace {

// The largest scene of the test data (1.1 MB: 31 nodes, 2016 faces, some
// 7500 sampled keys).
constexpr const char* EXPORT_PATH = ZX_TEST_DATA_DIR "/asx/MotionCaptureROM.ase";
constexpr size_t MEGABYTE = 1000 * 1000;

int64_t fileSize(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

void countText(benchmark::State& state, int64_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["text_MB"] = static_cast<double>(bytes) / MEGABYTE;
}

void BM_AssimpGeneratedScene(benchmark::State& state)
{
    const std::string text = generatedScene(static_cast<size_t>(state.range(0)) * MEGABYTE);
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFileFromMemory(text.data(), text.size(), 0, "ase");
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mNumMeshes);
    }
    countText(state, static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AssimpGeneratedScene)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ParserGeneratedScene(benchmark::State& state)
{
    const std::string text = generatedScene(static_cast<size_t>(state.range(0)) * MEGABYTE);
    for (auto _ : state) {
        AsxParserC parser;
        parser.parseText(text, nullptr);
        benchmark::DoNotOptimize(parser.nodes().data());
    }
    countText(state, static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParserGeneratedScene)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_AssimpExportFromDisk(benchmark::State& state)
{
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(EXPORT_PATH, 0);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mNumMeshes);
    }
    countText(state, fileSize(EXPORT_PATH));
}
BENCHMARK(BM_AssimpExportFromDisk)->Unit(benchmark::kMillisecond);

void BM_ParserExportFromDisk(benchmark::State& state)
{
    for (auto _ : state) {
        AsxParserC parser;
        if (!parser.parse(EXPORT_PATH, nullptr)) {
            state.SkipWithError("test scene not found");
            return;
        }
        benchmark::DoNotOptimize(parser.nodes().data());
    }
    countText(state, fileSize(EXPORT_PATH));
}
BENCHMARK(BM_ParserExportFromDisk)->Unit(benchmark::kMillisecond);

} // namespace
