// One frame of a Z-Uvizi whose "Blur" gizmo makes 100 copies (ten time
// steps × ten random rotations), through the real OpenGL device on a
// headless window: the evaluation alone, and evaluation plus drawing. Both
// check that nothing is allocated once the first frames have run.

#include <GL/gl.h>

#include <new>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "bench/support/headless_device.h"
#include "device/opengl_device.h"
#include "effects/blur_gizmo.h"
#include "effects/render_gizmo.h"
#include "effects/ximage_effect.h"
#include "platform/gl_window.h"
#include "plugin/device_context.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
// Frames step through the two-second animation 64 ticks at a time, so the
// same 64 frames come round again and again.
constexpr int32_t ANIMATION_TICKS = 4096;
constexpr int32_t FRAME_TICKS = 64;
constexpr int32_t CYCLE_FRAMES = ANIMATION_TICKS / FRAME_TICKS;

void setValue(GizmoBaseC* gizmo, int id, float value)
{
    if (ParameterC* param = gizmo ? gizmo->getParam(id) : nullptr)
        param->setValueFloats(0, &value);
}

// The effect animated over two seconds, so every frame evaluates keys.
Owned<XImageEffectC> makeTrail()
{
    Owned<XImageEffectC> effect = adopt(XImageEffectC::createEffect());
    GizmoBaseC* transform = effect->getGizmo(XImageEffectC::GIZMO_TRANSFORM);
    for (int32_t time : {0, ANIMATION_TICKS}) {
        auto* position = dynamic_cast<Vector2ParameterC*>(transform->getParam(XIMAGE_POSITION));
        position->setFlags(position->getFlags() | PARAM_FLAG_ANIMATED);
        position->setValue(time, {time == 0 ? 100.0f : 540.0f, 240.0f});
        auto* rotation = dynamic_cast<FloatParameterC*>(transform->getParam(XIMAGE_ROTATION));
        rotation->setFlags(rotation->getFlags() | PARAM_FLAG_ANIMATED);
        rotation->setValue(time, time == 0 ? 0.0f : 360.0f);
    }
    GizmoBaseC* render = effect->getGizmo(XImageEffectC::GIZMO_RENDER);
    setValue(render, RENDER_LIGHTING, 0);
    setValue(render, RENDER_BLENDING, 1);

    GizmoBaseC* blur = effect->getGizmo(XImageEffectC::GIZMO_BLUR);
    setValue(blur, BLUR_ENABLED, 1);
    const auto block = [&](BlurGizmoC::BlockE which, BlurFieldE field, float value) {
        setValue(blur, BlurGizmoC::paramId(which, field), value);
    };
    block(BlurGizmoC::TIME_BLOCK, BLUR_SWITCH, 1);
    block(BlurGizmoC::TIME_BLOCK, BLUR_FRAMES, 10);
    block(BlurGizmoC::TIME_BLOCK, BLUR_TIME_STEP, 40);
    block(BlurGizmoC::TIME_BLOCK, BLUR_STEP_TYPE, BLUR_STEP_LINEAR);
    block(BlurGizmoC::TIME_BLOCK, BLUR_ALPHA_STEP, 0.05f);
    block(BlurGizmoC::TIME_BLOCK, BLUR_ALPHA_STEP_TYPE, BLUR_STEP_LINEAR);
    block(BlurGizmoC::ROTATION_BLOCK, BLUR_SWITCH, 1);
    block(BlurGizmoC::ROTATION_BLOCK, BLUR_FRAMES, 10);
    return effect;
}

void reportAllocations(benchmark::State& state, long allocated)
{
    state.counters["allocations"] = static_cast<double>(allocated);
    state.counters["copies"] = 100;
    if (allocated != 0)
        state.SkipWithError("a frame after the first allocated");
}

void BM_ZUviziEvaluate(benchmark::State& state)
{
    Owned<XImageEffectC> effect = makeTrail();
    int32_t time = 0;
    effect->evalState(time, nullptr);
    if (effect->getCopies().size() != 100)
        state.SkipWithError("the trail does not have 100 copies");
    const long before = allocationCount();
    for (auto _ : state) {
        time = (time + FRAME_TICKS) % ANIMATION_TICKS;
        effect->evalState(time, nullptr);
        benchmark::DoNotOptimize(effect->getBBox());
    }
    reportAllocations(state, allocationCount() - before);
}
BENCHMARK(BM_ZUviziEvaluate)->Unit(benchmark::kMicrosecond);

// Evaluation and drawing as the player's frame does them, waiting for the
// rasteriser so that the time includes the pixels.
void BM_ZUviziFrame(benchmark::State& state)
{
    DeviceContextC devices;
    OpenGLDeviceC* device = openHeadlessDevice(devices, WIDTH, HEIGHT);
    if (!device) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    Owned<XImageEffectC> effect = makeTrail();
    int32_t time = 0;
    const auto frame = [&] {
        device->clear(CLEAR_COLOR | CLEAR_DEPTH, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0);
        device->saveState();
        effect->evalState(time, nullptr);
        effect->render(&devices);
        device->restoreState();
        glFinish();
    };
    // One round of the animation first: it sizes the copy list, and
    // llvmpipe compiles a shader for each state it meets (its compiler
    // allocates through this program's operator new). After it only the
    // effect could allocate.
    for (int warmUp = 0; warmUp < CYCLE_FRAMES; ++warmUp) {
        time = (time + FRAME_TICKS) % ANIMATION_TICKS;
        frame();
    }
    const long before = allocationCount();
    for (auto _ : state) {
        time = (time + FRAME_TICKS) % ANIMATION_TICKS;
        frame();
    }
    reportAllocations(state, allocationCount() - before);
}
BENCHMARK(BM_ZUviziFrame)->Unit(benchmark::kMicrosecond);

} // namespace
