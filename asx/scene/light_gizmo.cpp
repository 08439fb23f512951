/*
 * Describes the Light gizmo's parameter table for the generic table gizmo base and turns its
 * values at a composition time into light settings. SPECS, CHUNK_IDS and the header's parameter
 * enum share one slot order. DESC bundles them with the chunk version for the base constructor.
 */
#include "asx/scene/light_gizmo.h"

#include <array>

namespace {

constexpr uint32_t LIGHT_CHUNK_VERSION = 1;
constexpr float RANGE = 10000.0f;
constexpr int32_t LIST = 2, NUMBER = 1, COLOUR = 16;

constexpr const char* ENABLED_TEXTS[] = {"False", "True"};
constexpr LabelListS ENABLED{0, ENABLED_TEXTS};

// Every numeric parameter allows values from -10000 to 10000.
constexpr ParamSpecS numberParam(const char* label, float value, int32_t id)
{
    return {label, PARAM_FLOAT, NUMBER, value, -RANGE, RANGE, 0.01f, nullptr, {}, id};
}

constexpr std::array<ParamSpecS, LIGHT_PARAM_COUNT> SPECS = {{
    {"Enabled", PARAM_INT, LIST, 1.0f, 0.0f, 1.0f, 1.0f, &ENABLED, {}},
    {"Diffuse", PARAM_COLOR, COLOUR, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, {1.0f, 1.0f, 1.0f, 1.0f}},
    {"Specular", PARAM_COLOR, COLOUR, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, {1.0f, 1.0f, 1.0f, 1.0f}},
    numberParam("Intensity", 1.0f, 3),
    numberParam("Constant Attenuation", 1.0f, 4),
    numberParam("Linear Attenuation", 0.0f, 5),
    numberParam("Quadratic Attenuation", 0.0f, 5),
}};

// Indexed by slot.
constexpr uint32_t CHUNK_IDS[LIGHT_PARAM_COUNT] = {0x3000, 0x2001, 0x2002, 0x4000, 0x5000, 0x6000, 0x7000};

constexpr TableGizmoDescS DESC = {"Light", SPECS, {}, CHUNK_IDS, {}, LIGHT_CHUNK_VERSION};

} // namespace

AsxLightGizmoC::AsxLightGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource)
    : TableGizmoClassT(parent, id, restoreSource, DESC)
{
}

void AsxLightGizmoC::evalState(int32_t time)
{
    // Any nonzero stored value counts as enabled and is kept as exactly 1.
    settings_.enabled = intAt(LIGHT_PARAM_ENABLED, time) != 0 ? 1 : 0;
    // Returning here leaves the colours and numbers from the last enabled evaluation, or the
    // defaults if there was none.
    if (settings_.enabled == 0)
        return;
    settings_.diffuse = colorAt(LIGHT_PARAM_DIFFUSE, time);
    settings_.specular = colorAt(LIGHT_PARAM_SPECULAR, time);
    settings_.intensity = floatAt(LIGHT_PARAM_INTENSITY, time);
    settings_.constantAttenuation = floatAt(LIGHT_PARAM_CONSTANT_ATTENUATION, time);
    settings_.linearAttenuation = floatAt(LIGHT_PARAM_LINEAR_ATTENUATION, time);
    settings_.quadraticAttenuation = floatAt(LIGHT_PARAM_QUADRATIC_ATTENUATION, time);
}
