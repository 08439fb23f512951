// The demo the player carries, every frame at 640 × 480 and 60 frames a
// second on the headless OpenGL device, as `zentavox --timedemo` draws it:
// frame times against the 60 Hz budget, the worst frame against twice the
// median, and the allocations of every frame after the warm-up (none is the
// goal; a frame that allocates also tells of a renderer state the warm-up
// missed, as the driver's compiler allocates).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "platform/clock.h"
#include "platform/gl_window.h"
#include "platform/message_box.h"
#include "player/builtin_classes.h"
#include "player/player.h"
#include "player/timedemo.h"

namespace {

constexpr double BUDGET_MS = 1000.0 / 60.0;

std::vector<uint8_t> demoDocument()
{
    std::ifstream file(ZX_DEMO_DOCUMENT, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void BM_DemoFrames(benchmark::State& state)
{
    setGLBackend(GLBackendE::Headless);
    CapturingMessageBoxSinkC boxes;
    const std::vector<uint8_t> document = demoDocument();
    if (document.empty()) {
        state.SkipWithError("the demo document is missing; build zx_demo_files");
        return;
    }
    TimedemoReportS report;
    for (auto _ : state) {
        PlayerC player;
        registerBuiltInClasses(player.registry());
        player.init(false);
        if (player.loadDocument(document.data(), document.size()) != 0) {
            state.SkipWithError("the demo document did not load");
            return;
        }
        TimedemoOptionsS options;
        options.width = 640;
        options.height = 480;
        options.budgetMs = BUDGET_MS;
        options.allocationCount = allocationCount;
        const int64_t start = clockNanoseconds();
        if (runTimedemo(player, options, start, report) != 0) {
            state.SkipWithError("the timedemo failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(clockNanoseconds() - start) * 1e-9);
    }
    const auto& allocations = report.frameAllocations;
    const auto allocating = std::count_if(allocations.begin(), allocations.end(), [](uint64_t n) { return n > 0; });
    uint64_t total = 0;
    for (uint64_t n : allocations)
        total += n;
    state.counters["frames"] = static_cast<double>(report.frames);
    state.counters["p50_ms"] = report.p50Ms;
    state.counters["p99_ms"] = report.p99Ms;
    state.counters["budget_ms"] = BUDGET_MS;
    state.counters["worst_ms"] = report.worstMs;
    state.counters["worst_at_s"] = report.worstAtSeconds;
    state.counters["twice_p50_ms"] = 2.0 * report.p50Ms;
    state.counters["over_budget"] = static_cast<double>(report.overBudget);
    state.counters["start_to_first_frame_ms"] = report.firstFrameMs;
    state.counters["frames_allocating"] = static_cast<double>(allocating);
    state.counters["allocations"] = static_cast<double>(total);
    for (std::size_t i = 0; i < allocations.size(); ++i)
        if (allocations[i] > 0)
            std::fprintf(stderr, "frame %zu at %.3f s: %llu allocations\n", i, report.frameSeconds[i],
                         static_cast<unsigned long long>(allocations[i]));
    if (!boxes.boxes().empty())
        state.SkipWithError(boxes.boxes()[0].text.c_str());
}
// One pass is the whole demo: tens of seconds.
BENCHMARK(BM_DemoFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
