#pragma once

#include "asx/scene/light_gizmo.h"
#include "asx/scene/node.h"
#include "asx/tracks/tcb_track.h"

// A point light. Its settings live in a gizmo (named "Light: <name>"), so
// the author can animate them in the composition's time; its position
// comes from the scene and may follow a track in scene time.
class AsxLightC : public AsxNodeC {
public:
    AsxLightC() = default;
    ~AsxLightC() override;

    AsxLightC* create() override;
    uint32_t getTypeCode() const override { return ASX_TYPE_LIGHT; }
    // Chunk 0x1000 the node base, 0x1001 the position, 0x2000 the position
    // track, 0x3000 the gizmo. A loaded gizmo is renamed after the light
    // (its stored name, if any, wins) and the light evaluated at 0.
    int save(ChunkWriterC& writer) override;
    int load(ChunkReaderC& reader) override;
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
    void setLightGizmo(AsxLightGizmoC* gizmo);
    AsxLightGizmoC* getLightGizmo() const { return gizmo_.get(); }

private:
    AsxLightSettingsS settings_;
    Vector3C position_;
    Owned<AsxPoint3TrackC> positionTrack_;
    Owned<AsxLightGizmoC> gizmo_;
};

using AsxLightList = std::vector<Owned<AsxLightC>>;
