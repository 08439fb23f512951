// Parsing speed of scene texts: a generated scene of many meshes with
// animation (the bulk of a real export: vertex, face and key lines), in
// bytes per second of text, and a real 3ds Max export read from disk.
// Each parse includes finishing the meshes (normals, vertex arrays), so the
// time is that to a scene ready to draw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "asx/parser/parser.h"
#include "asx_scene_text.h"

namespace {

void BM_ParseGeneratedScene(benchmark::State& state)
{
    const std::string text = generatedScene(static_cast<size_t>(state.range(0)) * 1000 * 1000);
    for (auto _ : state) {
        AsxParserC parser;
        parser.parseText(text, nullptr);
        benchmark::DoNotOptimize(parser.nodes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
// Megabytes of text.
BENCHMARK(BM_ParseGeneratedScene)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ParseExportFromDisk(benchmark::State& state)
{
    const char* path = ZX_TEST_DATA_DIR "/asx/MotionCaptureROM.ase";
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        state.SkipWithError("test scene not found");
        return;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    for (auto _ : state) {
        AsxParserC parser;
        if (!parser.parse(path, nullptr))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(parser.nodes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_ParseExportFromDisk)->Unit(benchmark::kMillisecond);

} // namespace
