#pragma once

#include <cstdint>
#include <vector>

#include "asx/effect/asx_player_gizmos.h"
#include "composition/effect.h"
#include "effects/border_gizmo.h"
#include "effects/effect_parts.h"
#include "plugin/value_types.h"

class AsxCameraC;
class AsxSceneC;
class DeviceDriverC;
class OpenGLViewportC;

// What evalState leaves for render.
struct AsxPlayerStateS {
    // Composition time of the frame (effect-local ticks) and the scene tick
    // it falls on.
    int32_t compositionTime = 0;
    int32_t sceneTime = 0;
    float aspect = 1.0f;
    // The camera "Camera" names, null when it names none.
    AsxCameraC* camera = nullptr;
    int32_t cameraIndex = -1;
    int32_t mode = 0;
    ColorC wireColor{1.0f, 1.0f, 1.0f, 1.0f};
    AsxFogS fog;
    // The border's corners in layout units (QuadCornerE order).
    Vector2C borderCorners[CORNER_COUNT];
};

// The "ZED Azerer" effect: plays an imported 3D scene through one of its
// cameras inside the effect's rectangle, in one of nine render modes, with
// fog, the "Render" gizmo's OpenGL state and an optional border.
//
// Besides its five gizmos it lists the scene's own: the light gizmos of the
// scene's lights, then the attribute gizmos of its nodes (depth first),
// with ids from 5 and the effect as their parent. They are collected again
// whenever the scene behind "Scene" changes, and stored with the scene,
// not with the effect.
class AsxPlayerC : public EffectClassT<AsxPlayerC> {
public:
    enum GizmoIndexE { GIZMO_TRANSFORM, GIZMO_ATTRIBUTES, GIZMO_RENDER, GIZMO_FOG, GIZMO_BORDER, GIZMO_COUNT };
    static constexpr int32_t FIRST_COLLECTED_ID = 5;

    explicit AsxPlayerC(EditableObjectC* restoreSource = nullptr);
    ~AsxPlayerC() override;

    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;
    // Loading marks the scene as changed: the next evaluation collects its
    // gizmos.
    int load(ChunkReaderC& reader) override;
    int getGizmoCount() const override { return GIZMO_COUNT + static_cast<int>(collected_.size()); }
    GizmoBaseC* getGizmo(int index) const override;
    ClassIdC getClassId() const override { return CLASS_ZED_AZERER; }
    const char* getClassName() const override { return "ZED Azerer"; }
    // Sets "Scene".
    void setDefaultFile(FileHandleC* file) override;
    // "Position" for kind 1, "Scale" for kind 3.
    ParameterC* getDefaultParam(int kind) const override;
    // A new "Scene" collects its gizmos and names the cameras; a new "FPS"
    // sets the scene's time scale.
    int onParamChanged(int32_t gizmoId, int32_t paramId, int32_t time) override;
    // Hands the document's tempo to the scene parser.
    void onDeviceEvent(int code, DeviceContextC* devices, TimeContextC* timeContext) override;
    void evalState(int32_t time, TimeContextC* timeContext) override;
    void render(DeviceContextC* devices) override;

    const AsxPlayerStateS& getState() const { return state_; }
    // The scene behind "Scene", or null.
    AsxSceneC* getScene();

protected:
    // The scene's gizmos are stored with the scene.
    int getStoredGizmoCount() const override { return GIZMO_COUNT; }

private:
    // Collects the scene's gizmos and labels "Camera" with its cameras.
    void collectSceneGizmos();
    // The scene's time scale on "Scene": frame speed / FPS (1 for FPS <= 0).
    void applyFps();
    bool sceneNeedsCollecting();
    // Draws the scene through the evaluated camera, after the border.
    void renderScene(AsxSceneC& scene, DeviceDriverC* device, OpenGLViewportC& viewport);

    AsxPlayerStateS state_;
    bool sceneChanged_ = true;
    ImporterRefT<AsxSceneC> scene_;
    // The scene the collected gizmos came from, and its revision then.
    AsxSceneC* collectedScene_ = nullptr;
    uint32_t collectedRevision_ = 0;
    std::vector<GizmoBaseC*> collected_;
};
