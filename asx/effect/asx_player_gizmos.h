#pragma once

#include <cstdint>

#include "composition/table_gizmo.h"
#include "plugin/value_types.h"

class AsxSceneC;
class FileParameterC;
class IntParameterC;

// The three gizmos of the effect that plays scenes that are its own:
// "Transform", "Attributes" and "Fog". Each stores parameter k in chunk
// 0x2000 + 0x1000 * k, without a kind.

enum AsxTransformParamE : int32_t {
    ASX_TRANSFORM_POSITION = 0,
    ASX_TRANSFORM_SCALE = 1,
    ASX_TRANSFORM_PARAM_COUNT = 2,
};

enum AsxAttributesParamE : int32_t {
    ASX_ATTR_SIZE = 0,
    ASX_ATTR_FPS = 1,
    ASX_ATTR_CAMERA = 2,
    ASX_ATTR_MODE = 3,
    ASX_ATTR_WIRE_COLOR = 4,
    ASX_ATTR_SCENE = 5,
    ASX_ATTR_PARAM_COUNT = 6,
};

enum AsxFogParamE : int32_t {
    ASX_FOG_MODE = 0,
    ASX_FOG_COLOR = 1,
    ASX_FOG_DENSITY = 2,
    ASX_FOG_START = 3,
    ASX_FOG_END = 4,
    ASX_FOG_PARAM_COUNT = 5,
};

// Where the effect sits: its position and scale in layout units.
class AsxTransformGizmoC : public TableGizmoClassT<AsxTransformGizmoC> {
public:
    AsxTransformGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource = nullptr);

    Vector2C positionAt(int32_t time) const { return vector2At(ASX_TRANSFORM_POSITION, time); }
    Vector2C scaleAt(int32_t time) const { return vector2At(ASX_TRANSFORM_SCALE, time); }
};

// What the effect shows and how: its size, the scene's frame rate, the
// camera, the render mode, the wireframe colour and the scene itself.
class AsxAttributesGizmoC : public TableGizmoClassT<AsxAttributesGizmoC> {
public:
    AsxAttributesGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource = nullptr);

    Vector2C sizeAt(int32_t time) const { return vector2At(ASX_ATTR_SIZE, time); }
    int32_t fpsAt(int32_t time) const { return intAt(ASX_ATTR_FPS, time); }
    int32_t cameraAt(int32_t time) const { return intAt(ASX_ATTR_CAMERA, time); }
    int32_t modeAt(int32_t time) const { return intAt(ASX_ATTR_MODE, time); }
    ColorC wireColorAt(int32_t time) const { return colorAt(ASX_ATTR_WIRE_COLOR, time); }
    // Null where creation ran out of memory.
    FileParameterC* sceneParam() const;
    IntParameterC* cameraParam() const;

    // "Camera" offers the scene's cameras by name, 0 to the camera count.
    void labelCameras(const AsxSceneC& scene);
};

// The fog of one evaluation: the OpenGL mode (0 for none), colour, density
// and the linear fog's start and end.
struct AsxFogS {
    int32_t mode = 0;
    ColorC color{1.0f, 1.0f, 1.0f, 1.0f};
    float density = 0.05f;
    float start = 100.0f;
    float end = 1000.0f;
};

class AsxFogGizmoC : public TableGizmoClassT<AsxFogGizmoC> {
public:
    AsxFogGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource = nullptr);

    // Reads every parameter at `time`; "Mode" 1, 2 and 3 become GL_LINEAR,
    // GL_EXP and GL_EXP2, any other value stays as it is (0 is no fog).
    virtual void evalState(int32_t time);
    const AsxFogS& getFog() const { return fog_; }

private:
    AsxFogS fog_;
};
