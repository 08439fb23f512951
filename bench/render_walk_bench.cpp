// The per-frame walk over layers and effects: its cost without any drawing,
// and a check that it allocates nothing.

#include <new>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "composition/composition.h"
#include "composition/effect.h"
#include "composition/effect_layer.h"
#include "composition/render_walk.h"
#include "composition/time_context.h"
#include "composition/time_span.h"

namespace {

// An effect that only keeps what the walk hands it.
class IdleEffectC : public EffectC {
public:
    IdleEffectC* create() override { return new IdleEffectC(); }
    IdleEffectC* createLinked(EditableObjectC*) override { return nullptr; }
    int getGizmoCount() const override { return 0; }
    GizmoBaseC* getGizmo(int) const override { return nullptr; }
    ClassIdC getClassId() const override { return {1, 1}; }
    const char* getClassName() const override { return "Idle"; }
    void evalState(int32_t time, TimeContextC*) override { lastTime = time; }
    void render(DeviceContextC*) override { benchmark::DoNotOptimize(lastTime); }

    int32_t lastTime = 0;
};

// Layers of effects whose segments have several spans, like a real demo's:
// about half of everything is active at any time.
void buildComposition(CompositionC& composition, int layers, int effectsPerLayer)
{
    for (int l = 0; l < layers; ++l) {
        auto* layer = new EffectLayerC();
        layer->getTimeSegment()->setOffset(l * 100);
        for (int32_t p = 0; p < 8; ++p)
            layer->getTimeSegment()->addPoint(p * 2048 + l * 100);
        for (int e = 0; e < effectsPerLayer; ++e) {
            auto* effect = new IdleEffectC();
            for (int32_t p = 0; p < 6; ++p)
                effect->getTimeSegment()->addPoint(p * 1024 + e * 10);
            layer->addEffect(effect);
        }
        composition.addLayer(layer);
    }
}

void BM_RenderWalk(benchmark::State& state)
{
    CompositionC composition;
    buildComposition(composition, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TimeContextC timeContext(120, 4, 2);
    int32_t t = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        renderWalk(composition, t, &timeContext, nullptr);
        t = (t + 41) % 16384;
    }
    const long allocated = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocated);
    if (allocated != 0)
        state.SkipWithError("the render walk allocated");
}
BENCHMARK(BM_RenderWalk)->Args({4, 4})->Args({16, 8})->Args({64, 16});

} // namespace
