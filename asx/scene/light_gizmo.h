#pragma once

#include <cstdint>

#include "composition/table_gizmo.h"
#include "plugin/value_types.h"

// A light's settings as its gizmo gives them at a composition time.
struct AsxLightSettingsS {
    int32_t enabled = 1;
    ColorC diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColorC specular{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

// The parameters of a light's gizmo, by index (getParam order). Their ids
// follow the index except for the last: stored documents give the linear
// and the quadratic attenuation the same id 5.
enum AsxLightParamE : int {
    LIGHT_PARAM_ENABLED = 0,
    LIGHT_PARAM_DIFFUSE,
    LIGHT_PARAM_SPECULAR,
    LIGHT_PARAM_INTENSITY,
    LIGHT_PARAM_CONSTANT_ATTENUATION,
    LIGHT_PARAM_LINEAR_ATTENUATION,
    LIGHT_PARAM_QUADRATIC_ATTENUATION,
    LIGHT_PARAM_COUNT,
};

// The "Light" gizmo of a scene light: the settings an author animates in the
// composition's time. It lives with its light in the scene (no parent, id 0)
// until the effect that shows the scene adopts it.
class AsxLightGizmoC : public TableGizmoClassT<AsxLightGizmoC> {
public:
    AsxLightGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource = nullptr);

    // A gizmo named "Light" without a parent; null when memory runs out.
    static AsxLightGizmoC* createLightGizmo() { return createGizmo(nullptr, 0); }

    // Reads "Enabled" at `time`; only an enabled light reads the colours and
    // numbers, so a disabled one keeps those it last had.
    virtual void evalState(int32_t time);
    const AsxLightSettingsS& getSettings() const { return settings_; }

private:
    AsxLightSettingsS settings_;
};
