#include "tools/corvalux/scene_preview.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "asx/effect/asx_player.h"
#include "asx/importer/asx_scene.h"
#include "asx/math/vector3_ops.h"
#include "asx/parser/parser.h"
#include "asx/render/mesh_modes.h"
#include "asx/scene/light.h"
#include "asx/scene/mesh.h"
#include "base/text_compare.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/int_parameter.h"
#include "composition/parameter_kinds.h"
#include "composition/time_context.h"
#include "device/opengl_device.h"
#include "effects/render_gizmo.h"
#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"
#include "player/png_writer.h"
#include "plugin/device_context.h"
#include "plugin/device_events.h"

namespace {

// The default camera's field of view; it spans the picture's width and,
// the effect's projection being square, its height as well.
constexpr float DEFAULT_FIELD_OF_VIEW = 0.7853982f; // 45 degrees
// The effect places the near plane one unit beyond the camera's near
// distance.
constexpr float NEAR_PLANE_OFFSET = 1.0f;
// A sphere that fits the view exactly touches its edges; a bit further away
// the corners of a box on the sphere stay off the picture's border.
constexpr float DISTANCE_MARGIN = 1.15f;
// Grey, so that neither black wires (the colour of a mesh the file gives
// none) nor white ones vanish.
constexpr ColorC BACKGROUND{0.25f, 0.25f, 0.25f, 1.0f};

// Every time the effect asks about falls on the preview's scene tick: the
// effect turns its time into frames and each frame into the scene's ticks
// per frame, counted from its first frame.
class PreviewClockC : public TimeContextC {
public:
    PreviewClockC(int32_t sceneTick, const AsxSceneTimingS& timing) : TimeContextC(120, 4, 0)
    {
        if (timing.ticksPerFrame <= 0)
            return;
        // Half a tick off the whole number, so that the effect's truncation
        // lands on it whatever the rounding of the division.
        const double ticks = static_cast<double>(sceneTick) -
                             static_cast<double>(timing.ticksPerFrame) * static_cast<double>(timing.firstFrame);
        frames_ = (ticks + (ticks < 0.0 ? -0.5 : 0.5)) / timing.ticksPerFrame;
    }
    double ticksToFrames(double, double) const override { return frames_; }

private:
    double frames_ = 0.0;
};

struct BoundsS {
    Vector3C low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::max()};
    Vector3C high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                  -std::numeric_limits<float>::max()};
    std::vector<Vector3C> points;
};

// The vertices of a node's meshes where the effect draws them at the tick:
// each mesh moved by its base transform under its parent's.
void collectPoints(AsxNodeC& node, const MatrixC& parent, int32_t sceneTick, BoundsS& bounds)
{
    node.evaluate(sceneTick, 0);
    MatrixC world = parent;
    if (node.getTypeCode() == ASX_TYPE_MESH) {
        const auto& mesh = static_cast<const AsxMeshC&>(node);
        world = asxComposeRestMatrix(mesh.getBasePosition(), mesh.getBaseRotation(), mesh.getBaseScale(),
                                     mesh.getBaseScaleAxis()) *
                parent;
        for (const Vector3C& vertex : mesh.vertices()) {
            const Vector3C p = world.transformPoint(vertex);
            // A value the file could not give as a number says nothing
            // about where the scene is.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                continue;
            bounds.low = {std::min(bounds.low.x, p.x), std::min(bounds.low.y, p.y), std::min(bounds.low.z, p.z)};
            bounds.high = {std::max(bounds.high.x, p.x), std::max(bounds.high.y, p.y), std::max(bounds.high.z, p.z)};
            bounds.points.push_back(p);
        }
    }
    const int count = node.getChildCount();
    for (int i = 0; i < count; ++i)
        collectPoints(*node.getChild(i), world, sceneTick, bounds);
}

// A camera looking at the centre of the scene's bounds along (-1, -1, -1),
// as far away as fits their bounding sphere into the field of view, with a
// margin.
AsxCameraC* defaultCamera(const AsxSceneC& scene, int32_t sceneTick)
{
    BoundsS bounds;
    for (const auto& node : scene.nodes())
        collectPoints(*node, MatrixC(), sceneTick, bounds);
    Vector3C centre{};
    float radius = 0.0f;
    if (!bounds.points.empty()) {
        centre = {(bounds.low.x + bounds.high.x) * 0.5f, (bounds.low.y + bounds.high.y) * 0.5f,
                  (bounds.low.z + bounds.high.z) * 0.5f};
        for (const Vector3C& p : bounds.points) {
            const Vector3C d{p.x - centre.x, p.y - centre.y, p.z - centre.z};
            radius = std::max(radius, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        }
    }
    // Nothing to see, or a single point: a unit sphere keeps the projection
    // sound.
    if (!(radius > 0.0f) || !std::isfinite(radius))
        radius = 1.0f;
    const float distance = DISTANCE_MARGIN * radius / std::sin(DEFAULT_FIELD_OF_VIEW * 0.5f);
    const float away = distance / std::sqrt(3.0f);
    auto* camera = new AsxCameraC;
    camera->setName("default");
    camera->setPosition({centre.x + away, centre.y + away, centre.z + away});
    camera->setTarget(centre);
    camera->setFieldOfView(DEFAULT_FIELD_OF_VIEW);
    // Room in front of and behind the sphere, with the near plane short of
    // it however small the scene.
    const float nearPlane = (distance - radius) * 0.5f;
    camera->setNear(nearPlane - NEAR_PLANE_OFFSET);
    camera->setFar((distance + radius) * 1.5f);
    return camera;
}

// A light from the camera's direction, a little above and left of it, so
// that faces turned alike towards the camera (a box seen along its
// diagonal) still differ.
AsxLightC* headLight(AsxCameraC& camera, const AsxSceneC& scene, int32_t sceneTick)
{
    camera.evaluate(sceneTick, 0);
    const Vector3C origin = camera.chainedPosition(scene.nodes(), sceneTick);
    const Vector3C eye = origin + camera.getPosition();
    const Vector3C view = origin + camera.getTarget() - eye;
    const float distance = length(view);
    const Vector3C forward = normalised(view);
    Vector3C right = normalised(cross(forward, {0.0f, 1.0f, 0.0f}));
    if (length(right) == 0.0f)
        right = {1.0f, 0.0f, 0.0f};
    const Vector3C up = cross(right, forward);
    constexpr float ABOVE = 0.3f;
    constexpr float LEFT = 0.15f;
    auto* light = new AsxLightC;
    light->setName("default");
    light->setPosition(eye + up * (ABOVE * distance) - right * (LEFT * distance));
    return light;
}

IntParameterC* modeParam(const AsxPlayerC& effect)
{
    const GizmoBaseC* attributes = effect.getGizmo(AsxPlayerC::GIZMO_ATTRIBUTES);
    return attributes ? dynamic_cast<IntParameterC*>(attributes->getParam(ASX_ATTR_MODE)) : nullptr;
}

bool namesMode(const std::string& a, const char* b)
{
    return equalIgnoringCase(a, b ? b : "");
}

} // namespace

int32_t scenePreviewMode(const std::string& text)
{
    Owned<AsxPlayerC> effect = adopt(AsxPlayerC::createEffect());
    const IntParameterC* modes = effect ? modeParam(*effect) : nullptr;
    if (!modes)
        return -1;
    for (int i = 0; i < modes->getLabelCount(); ++i) {
        const int32_t value = modes->getLabelValue(i);
        if (namesMode(text, modes->getLabelText(i)) || text == std::to_string(value))
            return value;
    }
    return -1;
}

std::string renderScenePreview(FileListC& files, FileHandleC& sceneFile, AsxSceneC& scene,
                               const ScenePreviewS& preview, std::string& error)
{
    std::string shown;
    if (scene.getCameraCount() > 0) {
        shown = "camera \"" + scene.getCamera(0)->getName() + "\"";
    } else {
        scene.addCamera(defaultCamera(scene, preview.sceneTick));
        shown = "a default camera";
    }

    // A scene without lights would show every filled mode as a flat
    // silhouette; the preview lights it from the camera (the player draws
    // only what the document holds).
    if (scene.getLightCount() == 0)
        scene.addLight(headLight(*scene.getCamera(0), scene, preview.sceneTick));

    const GLBackendE previousBackend = glBackend();
    setGLBackend(GLBackendE::Headless);
    DeviceContextC devices;
    auto* device = new OpenGLDeviceC();
    devices.addDevice(device);
    const bool opened = device->init(nullptr, 0, DEVICE_MODE_WINDOWED, preview.width, preview.height, 0, nullptr);
    setGLBackend(previousBackend);
    if (!opened) {
        error = "no headless OpenGL context (it needs Mesa's EGL: libegl-mesa0, libgl1-mesa-dri)";
        return {};
    }
    // One layout unit per pixel, as a composition of the picture's size.
    const BBox2C picture{{0.0f, 0.0f}, {static_cast<float>(preview.width), static_cast<float>(preview.height)}};
    device->viewport().setLayoutRect(picture);
    device->viewport().setVisibleRect(picture);
    device->setSize(0, 0, preview.width, preview.height);

    Owned<AsxPlayerC> effect = adopt(AsxPlayerC::createEffect());
    if (!effect) {
        error = "out of memory";
        return {};
    }
    const GizmoBaseC* transform = effect->getGizmo(AsxPlayerC::GIZMO_TRANSFORM);
    const GizmoBaseC* attributes = effect->getGizmo(AsxPlayerC::GIZMO_ATTRIBUTES);
    const Vector2C size{static_cast<float>(preview.width), static_cast<float>(preview.height)};
    static_cast<Vector2ParameterC*>(transform->getParam(ASX_TRANSFORM_POSITION))->setValue(0, {size.x / 2, size.y / 2});
    static_cast<Vector2ParameterC*>(attributes->getParam(ASX_ATTR_SIZE))->setValue(0, size);
    modeParam(*effect)->setValue(0, preview.mode);
    static_cast<FileParameterC*>(attributes->getParam(ASX_ATTR_SCENE))->setFile(&sceneFile);
    // Lines in their own colours: only the filled modes are lit.
    const bool lines = preview.mode == ASX_MODE_WIREFRAME_COLORED || preview.mode == ASX_MODE_WIREFRAME_WIRECOLOR;
    if (lines)
        static_cast<IntParameterC*>(effect->getGizmo(AsxPlayerC::GIZMO_RENDER)->getParam(RENDER_LIGHTING))
            ->setValue(0, 0);

    // The textures are made as the player makes them once its device is up,
    // and given back while the context is still there.
    PreviewClockC clock(preview.sceneTick, scene.getTiming());
    auto notify = [&](int code) {
        for (int i = 0; i < files.getFileCount(); ++i)
            if (ImportableI* importer = files.getFile(i) ? files.getFile(i)->getImporter() : nullptr)
                importer->onDeviceEvent(code, &devices, &clock);
        effect->onDeviceEvent(code, &devices, &clock);
    };
    notify(DEVICE_EVENT_INIT);
    device->clear(CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL, BACKGROUND, 1.0f, 0);
    device->saveState();
    effect->evalState(0, &clock);
    effect->render(&devices);
    const std::vector<uint8_t> pixels = readFramebufferRGBA(0, 0, preview.width, preview.height, RowOrderE::TopDown);
    device->restoreState();
    notify(DEVICE_EVENT_RELEASE);
    if (!writePngRGBA(preview.out, preview.width, preview.height, pixels.data(), error)) {
        error = preview.out + ": " + error;
        return {};
    }
    return shown;
}
