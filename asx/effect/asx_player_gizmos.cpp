/*
 * Builds the effect's Transform, Attributes and Fog gizmos from constant parameter tables. Each
 * spec fixes a parameter's name, type, default and range, and each desc pairs a spec table with
 * the chunk ids its parameters are stored under. The accessors read parameters by enum index, so
 * each spec table must follow the order of its enum. labelCameras fills "Camera" from a scene, and
 * the fog gizmo's evalState turns the "Mode" list index into an OpenGL fog mode.
 */
#include "asx/effect/asx_player_gizmos.h"

#include <array>

#include "asx/importer/asx_scene.h"
#include "composition/parameter_kinds.h"

namespace {

constexpr uint32_t GIZMO_VERSION = 1;
constexpr int32_t NUMBER = 1, LIST = 2, COLOUR = 16, POSITION = 129, SCALE = 33, FILE_STYLE = 8;
constexpr ColorC WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// Parameter k in chunk 0x2000 + 0x1000 * k.
constexpr std::array<uint32_t, 6> CHUNK_IDS = {0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000};

// Position defaults to (0,0) and Scale to 1; evalState multiplies by these when it builds the
// effect's matrix.
constexpr std::array<ParamSpecS, ASX_TRANSFORM_PARAM_COUNT> TRANSFORM_SPECS = {{
    {"Position", PARAM_VECTOR2, POSITION, 0.0f, 0.0f, 0.0f, 0.1f, nullptr, {}},
    {"Scale", PARAM_VECTOR2, SCALE, 1.0f, 0.0f, 0.0f, 0.01f, nullptr, {}},
}};

constexpr const char* MODE_TEXTS[] = {"Wireframe (colored)", "Wireframe (wirecolor)", "Wireframe (fill+wirecolor)",
                                      "Material",            "Cartoon",               "Flat",
                                      "Material+Vertex Color", "Vertex Color",        "Vertex Arrays"};
// The nine labels match Mode's range of 0 to 8 in the attributes specs.
constexpr LabelListS MODES{0, MODE_TEXTS};

// Entries must stay in AsxAttributesParamE order, since sceneParam and cameraParam cast the
// parameter found at that index.
constexpr std::array<ParamSpecS, ASX_ATTR_PARAM_COUNT> ATTRIBUTES_SPECS = {{
    {"Size", PARAM_VECTOR2, NUMBER, 0.0f, 0.0f, 0.0f, 1.0f, nullptr, {}, std::nullopt, true, Vector2C{320.0f, 200.0f}},
    {"FPS", PARAM_INT, NUMBER, 10.0f, 0.0f, 0.0f, 1.0f, nullptr, {}, std::nullopt, false},
    // Labelled with the scene's cameras once there is a scene.
    {"Camera", PARAM_INT, LIST, 0.0f, 0.0f, 1.0f, 1.0f, nullptr, {}},
    {"Mode", PARAM_INT, LIST, 0.0f, 0.0f, 8.0f, 1.0f, &MODES, {}},
    {"Wireframe Color", PARAM_COLOR, COLOUR, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, WHITE},
    {"Scene", PARAM_FILE, FILE_STYLE, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, {}, std::nullopt, true, std::nullopt,
     SuperClassIdC(SUPERCLASS_IMPORT), CLASS_ASX_IMPORTER},
}};

constexpr const char* FOG_TEXTS[] = {"Disabled", "GL_LINEAR", "GL_EXP", "GL_EXP2"};
constexpr LabelListS FOG_MODES{0, FOG_TEXTS};

constexpr std::array<ParamSpecS, ASX_FOG_PARAM_COUNT> FOG_SPECS = {{
    {"Mode", PARAM_INT, LIST, 0.0f, 0.0f, 3.0f, 1.0f, &FOG_MODES, {}},
    {"Color", PARAM_COLOR, COLOUR, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, WHITE},
    {"Density", PARAM_FLOAT, NUMBER, 0.05f, 0.0f, 0.0f, 0.01f, nullptr, {}},
    {"Start", PARAM_FLOAT, NUMBER, 100.0f, 0.0f, 0.0f, 0.01f, nullptr, {}},
    {"End", PARAM_FLOAT, NUMBER, 1000.0f, 0.0f, 0.0f, 0.01f, nullptr, {}},
}};

// Transform takes the first two ids (0x2000 and 0x3000), and Fog takes the first five.
constexpr TableGizmoDescS TRANSFORM_DESC = {"Transform", TRANSFORM_SPECS, {},
                                           std::span(CHUNK_IDS).first(ASX_TRANSFORM_PARAM_COUNT), {}, GIZMO_VERSION};
constexpr TableGizmoDescS ATTRIBUTES_DESC = {"Attributes", ATTRIBUTES_SPECS, {}, CHUNK_IDS, {}, GIZMO_VERSION};
constexpr TableGizmoDescS FOG_DESC = {"Fog", FOG_SPECS, {}, std::span(CHUNK_IDS).first(ASX_FOG_PARAM_COUNT), {},
                                     GIZMO_VERSION};

// OpenGL's fog modes, by "Mode".
constexpr int32_t GL_LINEAR_FOG = 0x2601;
constexpr int32_t GL_EXP_FOG = 0x0800;
constexpr int32_t GL_EXP2_FOG = 0x0801;

} // namespace

AsxTransformGizmoC::AsxTransformGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource)
    : TableGizmoClassT(parent, id, restoreSource, TRANSFORM_DESC)
{
}

AsxAttributesGizmoC::AsxAttributesGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource)
    : TableGizmoClassT(parent, id, restoreSource, ATTRIBUTES_DESC)
{
}

FileParameterC* AsxAttributesGizmoC::sceneParam() const
{
    // The cast depends on the "Scene" spec being PARAM_FILE.
    return static_cast<FileParameterC*>(getParam(ASX_ATTR_SCENE));
}

IntParameterC* AsxAttributesGizmoC::cameraParam() const
{
    return static_cast<IntParameterC*>(getParam(ASX_ATTR_CAMERA));
}

void AsxAttributesGizmoC::labelCameras(const AsxSceneC& scene)
{
    IntParameterC* camera = cameraParam();
    if (!camera)
        return;
    // Clearing first removes the names of a previously loaded scene. Example: with three cameras
    // the labels become 0 to 2 and the range is set to (0, 3).
    camera->clearLabels();
    const int count = scene.getCameraCount();
    for (int i = 0; i < count; ++i)
        camera->addLabel(i, scene.getCamera(i)->getName());
    camera->setRange(0, count);
}

AsxFogGizmoC::AsxFogGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource)
    : TableGizmoClassT(parent, id, restoreSource, FOG_DESC)
{
}

void AsxFogGizmoC::evalState(int32_t time)
{
    const int32_t mode = intAt(ASX_FOG_MODE, time);
    switch (mode) {
    case 1: fog_.mode = GL_LINEAR_FOG; break;
    case 2: fog_.mode = GL_EXP_FOG; break;
    case 3: fog_.mode = GL_EXP2_FOG; break;
    // Mode 0 stays 0, which setFog treats as no fog. Other out-of-list values pass through
    // unchanged.
    default: fog_.mode = mode; break;
    }
    fog_.color = colorAt(ASX_FOG_COLOR, time);
    fog_.density = floatAt(ASX_FOG_DENSITY, time);
    fog_.start = floatAt(ASX_FOG_START, time);
    fog_.end = floatAt(ASX_FOG_END, time);
}
