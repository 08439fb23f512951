// Cost of one controller evaluation, the operation every animated parameter
// of every active effect runs in every frame, and proof that it allocates
// nothing: this program counts every global operator new.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "composition/anim_controller.h"

namespace {

// A fixed pseudo-random sequence, so runs are comparable.
struct Sequence {
    uint32_t state = 12345;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float unit() { return static_cast<float>(next() % 10000) / 10000.0f; }
};

enum class CurveKind { KochanekBartels, Eased };

// A colour controller (4 channels) with `count` keys about 100 ticks apart.
Owned<AnimControllerC> makeController(int count, CurveKind kind)
{
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_COLOR));
    controller->setBeforeMode(RANGE_REPEAT_SMOOTH);
    controller->setAfterMode(RANGE_REPEAT_SMOOTH);
    Sequence random;
    for (int i = 0; i < count; ++i) {
        AnimKeyC* key = controller->addKey(i * 100 + static_cast<int32_t>(random.next() % 40));
        const float values[MAX_KEY_CHANNELS] = {random.unit(), random.unit(), random.unit(), random.unit()};
        key->setValues(values);
        if (kind == CurveKind::KochanekBartels) {
            key->setFlags(KEY_SMOOTH);
            key->setTension(random.unit() - 0.5f);
            key->setContinuity(random.unit() - 0.5f);
            key->setBias(random.unit() - 0.5f);
        } else {
            key->setFlags(KEY_LINEAR);
            key->setEaseIn(random.unit() * 0.8f);
            key->setEaseOut(random.unit() * 0.8f);
        }
    }
    controller->updateTangents();
    return controller;
}

// Times spread over the keys and half a span on either side, so the
// repeat modes are part of the mix.
std::vector<int32_t> makeTimes(const AnimControllerC& controller)
{
    const int32_t start = controller.getStartTime();
    const int32_t span = controller.getEndTime() - start;
    std::vector<int32_t> times(4096);
    Sequence random;
    random.state = 777;
    for (int32_t& time : times)
        time = start - span / 2 + static_cast<int32_t>(random.next() % static_cast<uint32_t>(2 * span));
    return times;
}

void runEvaluations(benchmark::State& state, CurveKind kind)
{
    const uint64_t setupStart = allocationCount();
    const Owned<AnimControllerC> controller = makeController(static_cast<int>(state.range(0)), kind);
    const std::vector<int32_t> times = makeTimes(*controller);
    // The setup allocates keys; if none were counted, the counter is not in
    // use and a zero below would prove nothing.
    if (allocationCount() == setupStart) {
        state.SkipWithError("operator new is not being counted");
        return;
    }
    float out[MAX_KEY_CHANNELS] = {};
    size_t index = 0;
    const uint64_t allocationsBefore = allocationCount();
    for (auto _ : state) {
        controller->evaluate(out, times[index]);
        benchmark::DoNotOptimize(out);
        index = (index + 1) & (times.size() - 1);
    }
    const uint64_t allocations = allocationCount() - allocationsBefore;
    state.counters["allocs_per_eval"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["allocs_total"] = static_cast<double>(allocations);
}

void BM_EvaluateKochanekBartels(benchmark::State& state)
{
    runEvaluations(state, CurveKind::KochanekBartels);
}

void BM_EvaluateEased(benchmark::State& state)
{
    runEvaluations(state, CurveKind::Eased);
}

// Tangents are recomputed whenever keys change; not per frame, but loading
// a document runs it once per controller.
void BM_UpdateTangents(benchmark::State& state)
{
    const Owned<AnimControllerC> controller =
        makeController(static_cast<int>(state.range(0)), CurveKind::KochanekBartels);
    for (auto _ : state)
        controller->updateTangents();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_EvaluateKochanekBartels)->Arg(8)->Arg(1000);
BENCHMARK(BM_EvaluateEased)->Arg(8)->Arg(1000);
BENCHMARK(BM_UpdateTangents)->Arg(8)->Arg(1000);
