// The same scene texts as bench_asx_parser, imported by assimp (its ASE
// loader, no post-processing): the time to a usable scene on both sides, in
// one run. Built only where assimp is installed.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <string>

#include "asx/parser/parser.h"
#include "asx_scene_text.h"

namespace {

constexpr const char* EXPORT_PATH = ZX_TEST_DATA_DIR "/asx/MotionCaptureROM.ase";

void BM_AssimpGeneratedScene(benchmark::State& state)
{
    const std::string text = generatedScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFileFromMemory(text.data(), text.size(), 0, "ase");
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mNumMeshes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AssimpGeneratedScene)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ParserGeneratedScene(benchmark::State& state)
{
    const std::string text = generatedScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AsxParserC parser;
        parser.parseText(text, nullptr);
        benchmark::DoNotOptimize(parser.nodes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParserGeneratedScene)->Arg(50000)->Unit(benchmark::kMillisecond);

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
}
BENCHMARK(BM_AssimpExportFromDisk)->Unit(benchmark::kMillisecond);

void BM_ParserExportFromDisk(benchmark::State& state)
{
    for (auto _ : state) {
        AsxParserC parser;
        if (!parser.parse(EXPORT_PATH, nullptr))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(parser.nodes().data());
    }
}
BENCHMARK(BM_ParserExportFromDisk)->Unit(benchmark::kMillisecond);

} // namespace
