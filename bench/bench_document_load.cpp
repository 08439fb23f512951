// Loading a large synthetic document (100 layers x 10 effects x 50 animated
// parameters) and one render walk over it, with an allocation count.

#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/effect.h"
#include "composition/effect_layer.h"
#include "composition/file_list.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "composition/render_walk.h"
#include "composition/time_context.h"
#include "composition/time_span.h"
#include "document/document.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"

namespace {

// Each effect carries 50 parameters; with 1000 effects that is 50000 parameters.
constexpr ClassIdC CLASS_BENCH_EFFECT{0xBE7C0001, 1};
constexpr int PARAMS_PER_EFFECT = 50;

// An effect with one gizmo of float parameters that it reads every frame and
// draws nothing.
class BenchEffectC : public EffectC {
public:
    BenchEffectC()
    {
        // The gizmo holds only FloatParameterC entries, which the casts in evalState and param()
        // rely on.
        gizmo_ = adopt(GizmoC::createGizmo(this, "Values", 0));
        for (int i = 0; i < PARAMS_PER_EFFECT; ++i)
            gizmo_->addParam(FloatParameterC::createParam(gizmo_.get(), "Value", 0.0f, i, 1, true, 0, 0, 0.01f));
    }
    BenchEffectC* create() override { return new BenchEffectC(); }
    BenchEffectC* createLinked(EditableObjectC*) override { return nullptr; }
    int getGizmoCount() const override { return 1; }
    GizmoBaseC* getGizmo(int index) const override { return index == 0 ? gizmo_.get() : nullptr; }
    ClassIdC getClassId() const override { return CLASS_BENCH_EFFECT; }
    const char* getClassName() const override { return "Bench"; }
    // Sums all 50 values at the given time and keeps the sum in total, so render has a result to
    // hand to DoNotOptimize.
    void evalState(int32_t time, TimeContextC*) override
    {
        float sum = 0.0f;
        for (int i = 0; i < PARAMS_PER_EFFECT; ++i)
            sum += static_cast<FloatParameterC*>(gizmo_->getParam(i))->getValue(time);
        total = sum;
    }
    void render(DeviceContextC*) override { benchmark::DoNotOptimize(total); }

    FloatParameterC* param(int i) const { return static_cast<FloatParameterC*>(gizmo_->getParam(i)); }

    float total = 0.0f;

private:
    Owned<GizmoC> gizmo_;
};

// Registered in each benchmark's registry so that loadDocument can create BenchEffectC from
// CLASS_BENCH_EFFECT.
PluginClass::DescribedClassC g_benchEffectDesc({
    .create = []() -> RootObjectC* { return new BenchEffectC(); },
    .classType = CLASS_TYPE_EFFECT,
    .classId = CLASS_BENCH_EFFECT,
    .superClassId = SuperClassIdC(SUPERCLASS_EFFECT),
    .name = "Bench",
    .description = "Bench",
});

// Every layer and effect is active on [0, 60 s); every parameter has 8 keys.
std::vector<uint8_t> buildDocument(int layers, int effectsPerLayer)
{
    DocumentC document;
    document.files = adopt(new FileListC());
    document.composition = adopt(new CompositionC());
    // 122880 ticks is the span the existing comment calls 60 s. The layers and effects get the
    // same two time points.
    document.composition->setLength(122880);
    for (int l = 0; l < layers; ++l) {
        auto* layer = new EffectLayerC();
        layer->getTimeSegment()->addPoint(0);
        layer->getTimeSegment()->addPoint(122880);
        for (int e = 0; e < effectsPerLayer; ++e) {
            auto* effect = new BenchEffectC();
            effect->getTimeSegment()->addPoint(0);
            effect->getTimeSegment()->addPoint(122880);
            for (int p = 0; p < PARAMS_PER_EFFECT; ++p) {
                FloatParameterC* param = effect->param(p);
                param->addFlags(PARAM_FLAG_ANIMATED);
                // Keys fall at 0, 16384, …, 114688, all before the end at 122880. Parameter p at
                // key k holds (7k + p) % 11, for example 3 for k = 1, p = 7.
                for (int k = 0; k < 8; ++k)
                    param->setValue(k * 16384, static_cast<float>((k * 7 + p) % 11));
            }
            layer->addEffect(effect);
        }
        document.composition->addLayer(layer);
    }
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    // The document is saved into memory, and only the bytes leave this function. The objects built
    // here are freed when document goes out of scope.
    saveDocument(writer, document, nullptr);
    writer.close();
    return writer.data();
}

const std::vector<uint8_t>& benchDocument()
{
    // 100 layers × 10 effects × 50 parameters × 8 keys gives 400000 keys. The bytes are built once
    // and shared by both benchmarks.
    static const std::vector<uint8_t> bytes = buildDocument(100, 10);
    return bytes;
}

void BM_LoadDocument(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = benchDocument();
    // The registry lives outside the loop. The devices and document are made and destroyed inside
    // it, so their teardown is timed too.
    ClassRegistryC registry;
    registry.registerClass(&g_benchEffectDesc);
    for (auto _ : state) {
        DeviceContextC devices;
        DocumentC document;
        // A failed load marks the run as skipped but still finishes the iteration.
        if (loadDocument(bytes.data(), bytes.size(), registry, devices, document) != 0)
            state.SkipWithError("the document did not load");
        benchmark::DoNotOptimize(document.composition.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

// One frame: every effect active, each reading its 50 animated parameters.
void BM_RenderWalkPerEffect(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = benchDocument();
    ClassRegistryC registry;
    registry.registerClass(&g_benchEffectDesc);
    DeviceContextC devices;
    DocumentC document;
    if (loadDocument(bytes.data(), bytes.size(), registry, devices, document) != 0) {
        state.SkipWithError("the document did not load");
        return;
    }
    TimeContextC timeContext(120, 4, 2);
    // Must match the 100 × 10 passed to buildDocument, or the per-effect counter is off.
    const int effects = 100 * 10;
    int32_t t = 0;
    // Counted after the load, so only allocations made by the render walks are measured.
    const long before = allocationCount();
    for (auto _ : state) {
        renderWalk(*document.composition, t, &timeContext, &devices);
        // Steps 37 ticks per frame and wraps at 122880, so each walk falls inside the span where
        // every layer and effect is active.
        t = (t + 37) % 122880;
    }
    const long allocated = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocated);
    // iterations × 1000 evaluations as a rate, then inverted, gives the time of one effect's
    // evaluation.
    state.counters["ns_per_effect"] = benchmark::Counter(static_cast<double>(state.iterations()) * effects,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (allocated != 0)
        state.SkipWithError("the render walk allocated");
}
BENCHMARK(BM_RenderWalkPerEffect)->Unit(benchmark::kMicrosecond);

} // namespace
