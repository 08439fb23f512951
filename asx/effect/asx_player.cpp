/*
 * Evaluates and draws the effect that plays an imported scene. evalState turns the effect's five
 * own gizmos and the scene behind "Scene" into the matrix, box and AsxPlayerStateS that render
 * reads afterwards. Before each evaluation it checks whether the scene was reloaded, swapped or
 * re-imported; if so it gathers the scene's light and node gizmos into collected_, numbers them
 * after its own gizmos, makes this effect their parent and refreshes the scene's time scale. copy,
 * restore and load only raise sceneChanged_, which puts that work off until the next evalState.
 */
#include "asx/effect/asx_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "asx/importer/asx_scene.h"
#include "asx/scene/scene_time_context.h"
#include "base/numeric.h"
#include "composition/file_handle.h"
#include "composition/parameter_kinds.h"
#include "composition/time_context.h"
#include "effects/render_gizmo.h"

namespace {

// Adapts a gizmo class's static createGizmo to the factory signature the slot table takes, so that
// own gizmos and table gizmos can share one table.
template <class T>
GizmoBaseC* createOwnGizmo(EffectC* parent, int32_t index)
{
    return T::createGizmo(parent, index);
}

// The order must follow GizmoIndexE, because slotGizmo is called with those indices and casts to
// the class listed here; for example, index GIZMO_FOG must hold AsxFogGizmoC.
constexpr GizmoSlotS GIZMO_SLOTS[AsxPlayerC::GIZMO_COUNT] = {
    {createOwnGizmo<AsxTransformGizmoC>, 0x2000},
    {createOwnGizmo<AsxAttributesGizmoC>, 0x3000},
    {createTableGizmo<RenderGizmoC>, 0x4000},
    {createOwnGizmo<AsxFogGizmoC>, 0x5000},
    {createTableGizmo<BorderGizmoC>, 0x6000},
};

// Which way the border pulls each corner out (QuadCornerE order).
constexpr Vector2C BORDER_DIRECTIONS[CORNER_COUNT] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};

// The scene tick of a frame number: whole ticks of the frames, counted from
// the scene's first frame. Scene timings beyond the tick range saturate.
int32_t sceneTickOf(double frames, int32_t ticksPerFrame, int32_t firstFrame)
{
    // Example: 2.5 frames at 160 ticks per frame is 400 ticks, and a first frame of 10 adds 1600,
    // giving tick 2000. The fractional ticks are dropped before the offset is added.
    const double ticks = std::trunc(frames * ticksPerFrame);
    return saturatingTruncate(ticks + static_cast<double>(ticksPerFrame) * static_cast<double>(firstFrame));
}

} // namespace

AsxPlayerC::AsxPlayerC(EditableObjectC* restoreSource) : EffectClassT(restoreSource, GIZMO_SLOTS) {}

AsxPlayerC::~AsxPlayerC()
{
    // The scene's gizmos outlive the effect that adopted them; they must not
    // tell a gone effect of their changes. A document releases its
    // composition before its files, so the scene is still there; gizmos of a
    // scene changed since they were collected are not touched.
    if (!collectedScene_ || collectedScene_->getRevision() != collectedRevision_)
        return;
    // A gizmo that another effect has adopted since then keeps that parent; only links that point
    // at this effect are cleared.
    for (GizmoBaseC* gizmo : collected_)
        if (gizmo->getParentEffect() == this)
            gizmo->setParentEffect(nullptr);
}

void AsxPlayerC::copy(EditableObjectC* source)
{
    EffectC::copy(source);
    // The copied settings may name a different scene, so the flag makes the next evalState collect
    // the scene's gizmos again.
    sceneChanged_ = true;
}

void AsxPlayerC::restore(EditableObjectC* source)
{
    EffectC::restore(source);
    sceneChanged_ = true;
}

int AsxPlayerC::load(ChunkReaderC& reader)
{
    const int result = EffectC::load(reader);
    // The flag is raised whatever load returns, so even a partial load triggers a new collection.
    sceneChanged_ = true;
    return result;
}

GizmoBaseC* AsxPlayerC::getGizmo(int index) const
{
    // Indices below GIZMO_COUNT, negative ones included, go to the base class. Index 7, for
    // example, maps to collected_[2]. Because ids are given from FIRST_COLLECTED_ID in collected_
    // order, a collected gizmo's index equals its id.
    if (index < GIZMO_COUNT)
        return EffectC::getGizmo(index);
    const auto collected = static_cast<size_t>(index - GIZMO_COUNT);
    return collected < collected_.size() ? collected_[collected] : nullptr;
}

AsxSceneC* AsxPlayerC::getScene()
{
    const AsxAttributesGizmoC* attributes = slotGizmo<AsxAttributesGizmoC>(GIZMO_ATTRIBUTES);
    const FileParameterC* param = attributes ? attributes->sceneParam() : nullptr;
    // With no attributes gizmo or no "Scene" parameter, scene_ is asked for a null file.
    return scene_.get(param ? param->getFile() : nullptr);
}

void AsxPlayerC::setDefaultFile(FileHandleC* file)
{
    const AsxAttributesGizmoC* attributes = slotGizmo<AsxAttributesGizmoC>(GIZMO_ATTRIBUTES);
    // Goes through setFileUndoably, so the file choice can be undone. A null parameter is passed
    // on unchanged.
    setFileUndoably(attributes ? attributes->sceneParam() : nullptr, file, getUndo());
}

ParameterC* AsxPlayerC::getDefaultParam(int kind) const
{
    const AsxTransformGizmoC* transform = slotGizmo<AsxTransformGizmoC>(GIZMO_TRANSFORM);
    if (!transform)
        return nullptr;
    switch (kind) {
    case DEFAULT_PARAM_POSITION: return transform->getParam(ASX_TRANSFORM_POSITION);
    case DEFAULT_PARAM_SCALE: return transform->getParam(ASX_TRANSFORM_SCALE);
    default: return nullptr;
    }
}

// Only the attributes gizmo matters here. The gizmos are collected before applyFps runs, so that
// the camera labels already match the new scene. The result is 0 on every path.
int AsxPlayerC::onParamChanged(int32_t gizmoId, int32_t paramId, int32_t)
{
    if (gizmoId != GIZMO_ATTRIBUTES)
        return 0;
    if (paramId == ASX_ATTR_SCENE)
        collectSceneGizmos();
    if (paramId == ASX_ATTR_SCENE || paramId == ASX_ATTR_FPS)
        applyFps();
    return 0;
}

void AsxPlayerC::onDeviceEvent(int, DeviceContextC*, TimeContextC* timeContext)
{
    // The event code is ignored: every event that carries a time context passes it on to the scene
    // parser.
    if (timeContext)
        asxSetSceneTimeContext(*timeContext);
}

bool AsxPlayerC::sceneNeedsCollecting()
{
    // The pointer comparison catches a different scene object. The revision check catches the same
    // object refilled by import or setContent.
    AsxSceneC* scene = getScene();
    // Besides loading and edits, a scene that was replaced or re-imported
    // behind the handle: the collected gizmos may be gone with it.
    return sceneChanged_ || scene != collectedScene_ || (scene && scene->getRevision() != collectedRevision_);
}

void AsxPlayerC::collectSceneGizmos()
{
    // Clearing comes first, so when no scene is set the effect lists only its five own gizmos and
    // the collected scene and revision are null and 0.
    collected_.clear();
    AsxSceneC* scene = getScene();
    collectedScene_ = scene;
    collectedRevision_ = scene ? scene->getRevision() : 0;
    if (!scene)
        return;
    for (int i = 0; i < scene->getLightCount(); ++i)
        if (GizmoBaseC* gizmo = scene->getLight(i)->getLightGizmo())
            collected_.push_back(gizmo);
    asxEachNode(scene->nodes(), [&](AsxNodeC& node) {
        if (GizmoBaseC* gizmo = node.getAttributeGizmo())
            collected_.push_back(gizmo);
    });
    // Ids continue after the own gizmos (5, 6, …): the lights first, then the nodes in tree order.
    int32_t id = FIRST_COLLECTED_ID;
    for (GizmoBaseC* gizmo : collected_) {
        gizmo->setId(id++);
        gizmo->setParentEffect(this);
    }
    // Runs after collection, so the "Camera" list shows the new scene's camera names.
    if (auto* attributes = slotGizmo<AsxAttributesGizmoC>(GIZMO_ATTRIBUTES))
        attributes->labelCameras(*scene);
}

void AsxPlayerC::applyFps()
{
    AsxSceneC* scene = getScene();
    const AsxAttributesGizmoC* attributes = slotGizmo<AsxAttributesGizmoC>(GIZMO_ATTRIBUTES);
    FileParameterC* param = attributes ? attributes->sceneParam() : nullptr;
    if (!scene || !param)
        return;
    // FPS is read at time 0, so a single scale holds for the whole effect. Example: a frame speed
    // of 30 with FPS 10 gives a scale of 3.0. An FPS of 0 or below gives 1.
    const int32_t fps = attributes->fpsAt(0);
    param->setTimeScale(fps > 0 ? static_cast<float>(scene->getTiming().frameSpeed) / static_cast<float>(fps)
                                : 1.0f);
}

void AsxPlayerC::evalState(int32_t time, TimeContextC* timeContext)
{
    // The collection happens here, lazily, and the flag is cleared only after it has been redone.
    if (sceneNeedsCollecting()) {
        collectSceneGizmos();
        applyFps();
        sceneChanged_ = false;
    }
    state_.compositionTime = time;

    const AsxTransformGizmoC* transform = slotGizmo<AsxTransformGizmoC>(GIZMO_TRANSFORM);
    const AsxAttributesGizmoC* attributes = slotGizmo<AsxAttributesGizmoC>(GIZMO_ATTRIBUTES);
    const Vector2C scale = transform ? transform->scaleAt(time) : Vector2C{1.0f, 1.0f};
    const Vector2C position = transform ? transform->positionAt(time) : Vector2C{};
    // Both the box and the border corners go through this matrix, so it has to be set before
    // either of them.
    transform_ = Matrix2C::scale(scale.x, scale.y) * Matrix2C::translate(position.x, position.y);
    const Vector2C size = attributes ? attributes->sizeAt(time) : Vector2C{320.0f, 200.0f};
    const Vector2C half{size.x * 0.5f, size.y * 0.5f};
    const Vector2C a = transform_.apply({-half.x, -half.y});
    const Vector2C b = transform_.apply(half);
    // Taking min and max per axis keeps the box ordered when a negative scale flips the
    // transformed corners.
    bbox_ = {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};

    AsxSceneC* scene = getScene();
    state_.sceneTime = 0;
    if (scene) {
        const AsxSceneTimingS timing = scene->getTiming();
        // Without attributes the frame rate is taken as 10. Without a time context the frame count
        // is 0, so the scene tick becomes the first frame's tick.
        const int32_t fps = attributes ? attributes->fpsAt(time) : 10;
        const double frames = timeContext ? timeContext->ticksToFrames(time, fps) : 0.0;
        state_.sceneTime = sceneTickOf(frames, timing.ticksPerFrame, timing.firstFrame);
    }
    // Example: a size of 320×200 gives 1.6. A zero side gives 1, and fabs keeps a negative size
    // from giving a negative aspect.
    state_.aspect = size.x == 0.0f || size.y == 0.0f ? 1.0f : std::fabs(size.x / size.y);

    const int32_t cameraIndex = attributes ? attributes->cameraAt(time) : 0;
    // getCamera returns null for an index outside the camera list, and then cameraIndex becomes
    // -1. render skips the scene when there is no camera.
    state_.camera = scene ? scene->getCamera(cameraIndex) : nullptr;
    state_.cameraIndex = state_.camera ? cameraIndex : -1;
    state_.mode = attributes ? attributes->modeAt(time) : 0;
    state_.wireColor = attributes ? attributes->wireColorAt(time) : ColorC{1.0f, 1.0f, 1.0f, 1.0f};

    if (auto* render = slotGizmo<RenderGizmoC>(GIZMO_RENDER))
        render->evalState(time);
    auto* border = slotGizmo<BorderGizmoC>(GIZMO_BORDER);
    if (border)
        border->evalState(time);

    const Vector2C corners[CORNER_COUNT] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    // With the border on, each corner moves by its own shift and is pushed outward by the border
    // size. Example: a size of 4 moves the first corner by (-4, -4) and the third by (4, 4) before
    // the transform.
    for (int i = 0; i < CORNER_COUNT; ++i) {
        Vector2C c = corners[i];
        if (border && border->isEnabled()) {
            const Vector2C shift = border->getShift(i);
            const auto s = static_cast<float>(border->getSize());
            c = transform_.apply({c.x + shift.x + s * BORDER_DIRECTIONS[i].x, c.y + shift.y + s * BORDER_DIRECTIONS[i].y});
        }
        state_.borderCorners[i] = c;
    }

    // Without a fog gizmo, state_.fog keeps whatever it held before.
    if (auto* fog = slotGizmo<AsxFogGizmoC>(GIZMO_FOG)) {
        fog->evalState(time);
        state_.fog = fog->getFog();
    }
}
