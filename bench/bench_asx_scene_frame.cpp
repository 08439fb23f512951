// One frame of a "ZED Azerer" playing a scene of 100 animated meshes with
// 500 triangles each (50 000 in all) in the "Vertex Arrays" mode, lit by one
// light, through the real OpenGL device on a 640×480 headless window: the
// evaluation a frame does (the effect and every node's tracks), and the
// whole frame with drawing. Both check that nothing is allocated once the
// first frames have run.

#include <GL/gl.h>

#include <cmath>

#include <benchmark/benchmark.h>

#include "asx/effect/asx_player.h"
#include "asx/importer/asx_scene.h"
#include "asx/render/mesh_modes.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/headless_device.h"
#include "composition/file_list.h"
#include "composition/parameter_kinds.h"
#include "composition/time_context.h"
#include "device/opengl_device.h"
#include "platform/gl_window.h"
#include "plugin/device_context.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int MESHES = 100;
// A grid of 10 × 25 quads, two triangles each: 500 per mesh.
constexpr int ROWS = 10;
constexpr int COLUMNS = 25;
// The scene's animation runs 4 seconds; frames step 64 ticks through it.
constexpr int32_t ANIMATION_TICKS = 8192;
constexpr int32_t FRAME_TICKS = 64;
constexpr int32_t CYCLE_FRAMES = ANIMATION_TICKS / FRAME_TICKS;

// A wavy patch of 10 × 25 quads, moving along a track and turning.
AsxMeshC* makePatch(int index)
{
    auto* mesh = new AsxMeshC;
    mesh->setBaseScale({1, 1, 1});
    for (int r = 0; r <= ROWS; ++r)
        for (int c = 0; c <= COLUMNS; ++c) {
            const float x = static_cast<float>(c) * 0.4f - 5.0f;
            const float y = static_cast<float>(r) * 0.4f - 2.0f;
            mesh->addVertex({x, y, 0.3f * std::sin(x + y)});
            mesh->addTextureVertex({static_cast<float>(c) / COLUMNS, static_cast<float>(r) / ROWS});
        }
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            const int32_t a = r * (COLUMNS + 1) + c, b = a + 1, d = a + COLUMNS + 1, e = d + 1;
            for (int32_t i : {a, b, e, a, e, d}) {
                mesh->addFaceIndex(i);
                mesh->addTextureFaceIndex(i);
            }
            mesh->addSmoothingGroup(1);
            mesh->addSmoothingGroup(1);
        }
    const Vector3C home{static_cast<float>(index % 10) * 12.0f - 54.0f, static_cast<float>(index / 10) * 6.0f - 27.0f,
                        0.0f};
    auto* position = new AsxPoint3TrackC;
    position->setOutOfRangeAfter(ASX_RANGE_LOOP);
    for (int k = 0; k < 4; ++k) {
        AsxPoint3KeyC* key = position->appendKey();
        key->setTime(k * 1000);
        key->setValue({home.x, home.y + (k % 2 ? 2.0f : -2.0f), home.z + static_cast<float>(k)});
    }
    position->prepareTangents();
    mesh->setPositionTrack(position);
    auto* rotation = new AsxRotTrackC;
    for (int k = 0; k < 3; ++k) {
        AsxRotKeyC* key = rotation->appendKey();
        key->setTime(k * 1600);
        key->setAxis({0.3f, 1.0f, 0.1f * static_cast<float>(index % 7)});
        key->setAngle(0.8f);
    }
    rotation->prepareTangents();
    mesh->setRotationTrack(rotation);
    mesh->computeNormals();
    mesh->buildVertexArray();
    return mesh;
}

void fillScene(AsxSceneC& scene)
{
    scene.setTiming({10, 160, 0, 100});
    auto* camera = new AsxCameraC;
    camera->setPosition({0, 10, 90});
    camera->setTarget({0, 0, 0});
    camera->setFieldOfView(1.2f);
    camera->setNear(1.0f);
    camera->setFar(1000.0f);
    scene.addCamera(camera);
    auto* light = new AsxLightC;
    light->setPosition({0, 50, 100});
    light->setLightGizmo(AsxLightGizmoC::createLightGizmo());
    scene.addLight(light);
    auto* material = new AsxMaterialC;
    material->setDiffuse({0.8f, 0.7f, 0.5f, 1.0f});
    scene.addMaterial(material);
    for (int i = 0; i < MESHES; ++i)
        scene.addNode(makePatch(i));
    scene.assignNodeIndices();
}

struct BenchSceneS {
    Owned<FileListC> files = adopt(new FileListC());
    AsxSceneC* scene = new AsxSceneC;
    Owned<AsxPlayerC> effect = adopt(AsxPlayerC::createEffect());
    TimeContextC timing{120, 4, 2};

    BenchSceneS()
    {
        fillScene(*scene);
        FileHandleC* file = files->addFile(scene);
        GizmoBaseC* attributes = effect->getGizmo(AsxPlayerC::GIZMO_ATTRIBUTES);
        static_cast<FileParameterC*>(attributes->getParam(ASX_ATTR_SCENE))->setFile(file);
        static_cast<IntParameterC*>(attributes->getParam(ASX_ATTR_MODE))->setValue(0, ASX_MODE_VERTEX_ARRAYS);
        static_cast<Vector2ParameterC*>(attributes->getParam(ASX_ATTR_SIZE))->setValue(0, {640, 480});
        GizmoBaseC* transform = effect->getGizmo(AsxPlayerC::GIZMO_TRANSFORM);
        static_cast<Vector2ParameterC*>(transform->getParam(ASX_TRANSFORM_POSITION))->setValue(0, {320, 240});
    }

    // What a frame evaluates: the effect, then every node at its tick.
    void evaluate(int32_t time)
    {
        effect->evalState(time, &timing);
        const int32_t tick = effect->getState().sceneTime;
        for (const auto& node : scene->nodes())
            node->evaluate(tick, time);
    }
};

// More than a tenth of the frame's pixels differ from the black it was
// cleared to.
bool anythingDrawn()
{
    static uint8_t pixels[WIDTH * HEIGHT * 4];
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    int lit = 0;
    for (int i = 0; i < WIDTH * HEIGHT; ++i)
        lit += pixels[4 * i] != 0 || pixels[4 * i + 1] != 0 || pixels[4 * i + 2] != 0;
    return lit > WIDTH * HEIGHT / 10;
}

void reportAllocations(benchmark::State& state, uint64_t allocated)
{
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = MESHES * ROWS * COLUMNS * 2;
    if (allocated != 0)
        state.SkipWithError("a frame after the first allocated");
}

void BM_SceneEvaluate(benchmark::State& state)
{
    BenchSceneS bench;
    int32_t time = 0;
    bench.evaluate(time);
    const uint64_t before = allocationCount();
    for (auto _ : state) {
        time = (time + FRAME_TICKS) % ANIMATION_TICKS;
        bench.evaluate(time);
        benchmark::DoNotOptimize(bench.effect->getState());
    }
    reportAllocations(state, allocationCount() - before);
}
BENCHMARK(BM_SceneEvaluate)->Unit(benchmark::kMillisecond);

// Evaluation and drawing as the player's frame does them, waiting for the
// rasteriser so that the time includes the pixels.
void BM_SceneFrame(benchmark::State& state)
{
    DeviceContextC devices;
    OpenGLDeviceC* device = openHeadlessDevice(devices, WIDTH, HEIGHT);
    if (!device) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    BenchSceneS bench;
    int32_t time = 0;
    const auto frame = [&] {
        device->clear(CLEAR_COLOR | CLEAR_DEPTH, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0);
        device->saveState();
        bench.effect->evalState(time, &bench.timing);
        bench.effect->render(&devices);
        device->restoreState();
        glFinish();
    };
    // One round of the animation first: llvmpipe compiles a shader for each
    // state it meets (its compiler allocates through this program's
    // operator new). After it only the effect could allocate.
    for (int warmUp = 0; warmUp < CYCLE_FRAMES; ++warmUp) {
        time = (time + FRAME_TICKS) % ANIMATION_TICKS;
        frame();
    }
    if (!anythingDrawn()) {
        state.SkipWithError("the frame shows nothing of the scene");
        return;
    }
    const uint64_t before = allocationCount();
    for (auto _ : state) {
        time = (time + FRAME_TICKS) % ANIMATION_TICKS;
        frame();
    }
    reportAllocations(state, allocationCount() - before);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

} // namespace
