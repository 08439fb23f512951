// Big meshes at the renderer's limit: a flat grid of 1 k to 1 M triangles in
// one "ZED Azerer" (a 480×480 box, lighting off), drawn in the "Vertex
// Arrays" and "Material" modes the way the player draws a frame (the effect
// evaluated and rendered on the OpenGL device, between the device's state
// saves), and by a minimal OpenGL program that draws the same triangles with
// the same matrices, viewport and switches, with the same calls per corner
// and nothing else. The grid is depth-tested, as a scene's meshes are. Each
// iteration draws one frame of each, side by side, so that both see the same
// load on the machine.
//
// Reported per size: the median frame of each (until glFinish returns),
// their ratio, page faults per frame of each (the whole process, the
// rasterizer's threads included) and our own allocations per frame. Frames
// are counted after a warm-up of a few frames each. The two pictures must be
// the same, or the comparison would not be fair: the benchmark fails then.
//
// The allocator is set up as the player sets it up at start
// (keepFrameMemoryInHeap). How a whole document fares, page faults
// included, `zentavox --timedemo` says.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
#include "effects/render_gizmo.h"
#include "platform/clock.h"
#include "platform/gl_window.h"
#include "platform/process_memory.h"
#include "plugin/device_context.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr float BOX = 480.0f;
constexpr int WARM_UP_FRAMES = 4;
// The grid spans ±GRID_HALF, and from this far it fills the box.
constexpr float GRID_HALF = 1.0f;
constexpr float CAMERA_DISTANCE = 2.08f;

// Whatever the effect leaves switched on or off for its triangles, copied
// into the minimal program so that both fill the same pixels the same way.
constexpr GLenum COPIED_SWITCHES[] = {GL_DEPTH_TEST, GL_BLEND,      GL_LIGHTING,   GL_TEXTURE_2D, GL_COLOR_MATERIAL,
                                      GL_CULL_FACE,  GL_ALPHA_TEST, GL_FOG,        GL_SCISSOR_TEST, GL_NORMALIZE,
                                      GL_STENCIL_TEST, GL_POLYGON_OFFSET_FILL, GL_DITHER};

// A square grid of rows × columns quads, two triangles each, in the z = 0
// plane, with texture coordinates (so the "Vertex Arrays" mode has the same
// corner layout as a textured export).
AsxMeshC* makeGrid(int rows, int columns)
{
    auto* mesh = new AsxMeshC;
    mesh->setBaseScale({1, 1, 1});
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const float u = static_cast<float>(c) / static_cast<float>(columns);
            const float v = static_cast<float>(r) / static_cast<float>(rows);
            mesh->addVertex({(2.0f * u - 1.0f) * GRID_HALF, (2.0f * v - 1.0f) * GRID_HALF, 0.0f});
            mesh->addTextureVertex({u, v});
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int32_t a = r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
            for (int32_t i : {a, b, e, a, e, d}) {
                mesh->addFaceIndex(i);
                mesh->addTextureFaceIndex(i);
            }
            mesh->addSmoothingGroup(1);
            mesh->addSmoothingGroup(1);
        }
    mesh->computeNormals();
    mesh->buildVertexArray();
    return mesh;
}

struct GridSceneS {
    Owned<FileListC> files = adopt(new FileListC());
    AsxSceneC* scene = new AsxSceneC;
    AsxMeshC* grid = nullptr;
    Owned<AsxPlayerC> effect = adopt(AsxPlayerC::createEffect());
    TimeContextC timing{120, 4, 2};

    GridSceneS(int rows, int columns, int32_t mode)
    {
        scene->setTiming({10, 160, 0, 100});
        auto* camera = new AsxCameraC;
        camera->setPosition({0, 0, CAMERA_DISTANCE});
        camera->setTarget({0, 0, 0});
        camera->setFieldOfView(0.9f);
        camera->setNear(0.5f);
        camera->setFar(10.0f);
        scene->addCamera(camera);
        auto* material = new AsxMaterialC;
        material->setDiffuse({0.8f, 0.7f, 0.5f, 1.0f});
        scene->addMaterial(material);
        grid = makeGrid(rows, columns);
        scene->addNode(grid);
        scene->assignNodeIndices();

        FileHandleC* file = files->addFile(scene);
        GizmoBaseC* attributes = effect->getGizmo(AsxPlayerC::GIZMO_ATTRIBUTES);
        static_cast<FileParameterC*>(attributes->getParam(ASX_ATTR_SCENE))->setFile(file);
        static_cast<IntParameterC*>(attributes->getParam(ASX_ATTR_MODE))->setValue(0, mode);
        static_cast<Vector2ParameterC*>(attributes->getParam(ASX_ATTR_SIZE))->setValue(0, {BOX, BOX});
        GizmoBaseC* transform = effect->getGizmo(AsxPlayerC::GIZMO_TRANSFORM);
        static_cast<Vector2ParameterC*>(transform->getParam(ASX_TRANSFORM_POSITION))->setValue(0, {320, 240});
        GizmoBaseC* render = effect->getGizmo(AsxPlayerC::GIZMO_RENDER);
        static_cast<IntParameterC*>(render->getParam(RENDER_LIGHTING))->setValue(0, 0);
        static_cast<IntParameterC*>(render->getParam(RENDER_DEPTH_TEST))->setValue(0, 1);
    }
};

// What the effect set up for its triangles, read back before the device
// restores its state.
struct DrawSetupS {
    GLfloat projection[16] = {};
    GLfloat modelView[16] = {};
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    GLboolean switches[std::size(COPIED_SWITCHES)] = {};
    GLint depthFunction = GL_LESS;
    GLboolean depthMask = GL_TRUE;
    GLint shadeModel = GL_SMOOTH;
};

DrawSetupS readDrawSetup()
{
    DrawSetupS setup;
    glGetFloatv(GL_PROJECTION_MATRIX, setup.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, setup.modelView);
    glGetIntegerv(GL_VIEWPORT, setup.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, setup.scissor);
    for (std::size_t i = 0; i < std::size(COPIED_SWITCHES); ++i)
        setup.switches[i] = glIsEnabled(COPIED_SWITCHES[i]);
    glGetIntegerv(GL_DEPTH_FUNC, &setup.depthFunction);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &setup.depthMask);
    glGetIntegerv(GL_SHADE_MODEL, &setup.shadeModel);
    return setup;
}

// The minimal program: the grid's corners as flat arrays, the effect's
// matrices and switches, and the same calls per corner as the mode makes.
class MinimalGridC {
public:
    MinimalGridC(const AsxMeshC& mesh, const AsxMaterialC& material, int32_t mode)
        : mode_(mode), corners_(mesh.getArrayCornerCount()), interleaved_(mesh.arrayData()),
          format_(mesh.getArrayFormat())
    {
        const ColorC& d = material.getDiffuse();
        colour_[0] = d.r;
        colour_[1] = d.g;
        colour_[2] = d.b;
        colour_[3] = material.getOpacity();
    }

    void draw(const DrawSetupS& setup) const
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glViewport(setup.viewport[0], setup.viewport[1], setup.viewport[2], setup.viewport[3]);
        glScissor(setup.scissor[0], setup.scissor[1], setup.scissor[2], setup.scissor[3]);
        for (std::size_t i = 0; i < std::size(COPIED_SWITCHES); ++i)
            (setup.switches[i] ? glEnable : glDisable)(COPIED_SWITCHES[i]);
        glDepthFunc(static_cast<GLenum>(setup.depthFunction));
        glDepthMask(setup.depthMask);
        glShadeModel(static_cast<GLenum>(setup.shadeModel));
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadMatrixf(setup.projection);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(setup.modelView);
        glColor4fv(colour_);
        if (mode_ == ASX_MODE_VERTEX_ARRAYS) {
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            glInterleavedArrays(format_, 0, interleaved_.data());
            glDrawArrays(GL_TRIANGLES, 0, corners_);
            glPopClientAttrib();
        } else {
            // T2F_N3F_V3F: texture coordinates, normal, position.
            glBegin(GL_TRIANGLES);
            const float* corner = interleaved_.data();
            for (int i = 0; i < corners_; ++i, corner += 8) {
                glColor4fv(colour_);
                glNormal3fv(corner + 2);
                glTexCoord2fv(corner);
                glVertex3fv(corner + 5);
            }
            glEnd();
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        glFinish();
    }

private:
    int32_t mode_;
    int corners_;
    std::vector<float> interleaved_;
    uint32_t format_;
    GLfloat colour_[4] = {};
};

std::vector<uint8_t> readPicture()
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels that are not the cleared black.
std::size_t drawnPixels(const std::vector<uint8_t>& pixels)
{
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        drawn += pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0;
    return drawn;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_MeshGrid(benchmark::State& state)
{
    static const bool allocatorSet = keepFrameMemoryInHeap();
    const auto mode = static_cast<int32_t>(state.range(0));
    const auto wantedTriangles = static_cast<double>(state.range(1));
    // Near-square: rows × columns quads of two triangles each.
    const int rows = static_cast<int>(std::lround(std::sqrt(wantedTriangles / 2.0)));
    const int columns = static_cast<int>(std::ceil(wantedTriangles / 2.0 / rows));

    DeviceContextC devices;
    OpenGLDeviceC* device = openHeadlessDevice(devices, WIDTH, HEIGHT);
    if (!device) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    GridSceneS grid(rows, columns, mode);
    DrawSetupS setup;
    const auto playerFrame = [&](bool readSetup) {
        device->clear(CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0);
        device->saveState();
        grid.effect->evalState(0, &grid.timing);
        grid.effect->render(&devices);
        if (readSetup)
            setup = readDrawSetup();
        device->restoreState();
        glFinish();
    };
    playerFrame(true);
    const std::vector<uint8_t> playerPicture = readPicture();
    const MinimalGridC minimal(*grid.grid, *grid.scene->materials().front(), mode);
    minimal.draw(setup);
    const std::vector<uint8_t> minimalPicture = readPicture();
    if (drawnPixels(playerPicture) < static_cast<std::size_t>(BOX * BOX * 0.9f)) {
        state.SkipWithError("the player's frame does not fill the box");
        return;
    }
    if (playerPicture != minimalPicture) {
        state.SkipWithError("the minimal program draws another picture than the player");
        return;
    }
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        playerFrame(false);
        minimal.draw(setup);
    }

    std::vector<double> playerMs;
    std::vector<double> minimalMs;
    uint64_t playerFaults = 0;
    uint64_t minimalFaults = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t faults0 = pageFaultCount();
        const uint64_t allocations0 = allocationCount();
        const int64_t t0 = clockNanoseconds();
        playerFrame(false);
        const int64_t t1 = clockNanoseconds();
        const uint64_t allocations1 = allocationCount();
        const uint64_t faults1 = pageFaultCount();
        minimal.draw(setup);
        const int64_t t2 = clockNanoseconds();
        const uint64_t faults2 = pageFaultCount();
        playerMs.push_back(static_cast<double>(t1 - t0) * 1e-6);
        minimalMs.push_back(static_cast<double>(t2 - t1) * 1e-6);
        playerFaults += faults1 - faults0;
        minimalFaults += faults2 - faults1;
        allocations += allocations1 - allocations0;
        state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    }
    const double frames = static_cast<double>(playerMs.size());
    const double player = median(playerMs);
    const double other = median(minimalMs);
    state.counters["triangles"] = 2.0 * rows * columns;
    state.counters["player_ms"] = player;
    state.counters["minimal_ms"] = other;
    state.counters["ratio"] = other > 0.0 ? player / other : 0.0;
    state.counters["player_faults/frame"] = static_cast<double>(playerFaults) / frames;
    state.counters["minimal_faults/frame"] = static_cast<double>(minimalFaults) / frames;
    state.counters["allocations/frame"] = static_cast<double>(allocations) / frames;
    state.SetLabel(std::string(mode == ASX_MODE_VERTEX_ARRAYS ? "Vertex Arrays" : "Material") +
                   (allocatorSet ? "" : ", allocator not set up"));
}

void gridSizes(benchmark::internal::Benchmark* bench)
{
    for (int64_t mode : {ASX_MODE_VERTEX_ARRAYS, ASX_MODE_MATERIAL})
        for (int64_t triangles : {1'000, 10'000, 100'000, 1'000'000})
            bench->Args({mode, triangles});
}
BENCHMARK(BM_MeshGrid)->Apply(gridSizes)->ArgNames({"mode", "triangles"})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
