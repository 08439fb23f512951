#pragma once

#include "asx/scene/node.h"
#include "asx/tracks/tcb_track.h"
#include "composition/gizmo.h"

// The light's settings as its gizmo gives them at a composition time.
struct AsxLightSettingsS {
    int32_t enabled = 1;
    ColorC diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColorC specular{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

// Parameter order of a light's gizmo.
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

// A point light. Its settings live in a gizmo (named "Light: <name>"), so
// the author can animate them in the composition's time; its position
// comes from the scene and may follow a track in scene time.
class AsxLightC : public AsxNodeC {
public:
    AsxLightC() = default;
    ~AsxLightC() override;

    AsxLightC* create() override;
    uint32_t getTypeCode() const override { return ASX_TYPE_LIGHT; }
    // The gizmo first, at the composition time: only an enabled light
    // takes the colours and numbers, so a disabled one keeps those it last
    // had. Then the position track at the scene tick.
    void evaluate(int32_t sceneTime, int32_t compositionTime) override;

    const AsxLightSettingsS& getSettings() const { return settings_; }
    void setSettings(const AsxLightSettingsS& settings) { settings_ = settings; }
    bool isEnabled() const { return settings_.enabled != 0; }
    void setPosition(const Vector3C& value) { position_ = value; }
    const Vector3C& getPosition() const { return position_; }

    // The setters take ownership and release what they held before.
    void setPositionTrack(AsxPoint3TrackC* track) { positionTrack_.reset(track); }
    AsxPoint3TrackC* getPositionTrack() const { return positionTrack_.get(); }
    void setLightGizmo(GizmoBaseC* gizmo);
    GizmoBaseC* getLightGizmo() const { return gizmo_.get(); }

private:
    AsxLightSettingsS settings_;
    Vector3C position_;
    Owned<AsxPoint3TrackC> positionTrack_;
    Owned<GizmoBaseC> gizmo_;
};
