#pragma once

#include "asx/scene/node.h"
#include "asx/tracks/tcb_track.h"

// A scene camera: eye position, target and roll (radians), the field of
// view (radians) and the clipping distances, each of the first three
// optionally animated by a track.
class AsxCameraC : public AsxNodeC {
public:
    AsxCameraC() = default;
    ~AsxCameraC() override;

    AsxCameraC* create() override;
    uint32_t getTypeCode() const override { return ASX_TYPE_CAMERA; }
    // Chunk 0x1000 the node base, 0x1001 the fields, 0x2000-0x2002 the
    // position, target and roll tracks.
    int save(ChunkWriterC& writer) override;
    int load(ChunkReaderC& reader) override;
    void evaluate(int32_t sceneTime, int32_t compositionTime) override;

    void setPosition(const Vector3C& value) { position_ = value; }
    const Vector3C& getPosition() const { return position_; }
    void setTarget(const Vector3C& value) { target_ = value; }
    const Vector3C& getTarget() const { return target_; }
    void setRoll(float value) { roll_ = value; }
    float getRoll() const { return roll_; }
    void setFieldOfView(float value) { fieldOfView_ = value; }
    float getFieldOfView() const { return fieldOfView_; }
    void setNear(float value) { near_ = value; }
    float getNear() const { return near_; }
    void setFar(float value) { far_ = value; }
    float getFar() const { return far_; }
    void setTargetRestMatrix(const MatrixC& value) { targetRestMatrix_ = value; }
    const MatrixC& getTargetRestMatrix() const { return targetRestMatrix_; }

    // The setters take ownership and release the track held before.
    void setPositionTrack(AsxPoint3TrackC* track) { positionTrack_.reset(track); }
    AsxPoint3TrackC* getPositionTrack() const { return positionTrack_.get(); }
    void setTargetTrack(AsxPoint3TrackC* track) { targetTrack_.reset(track); }
    AsxPoint3TrackC* getTargetTrack() const { return targetTrack_.get(); }
    void setRollTrack(AsxFloatTrackC* track) { rollTrack_.reset(track); }
    AsxFloatTrackC* getRollTrack() const { return rollTrack_.get(); }

private:
    Vector3C position_;
    Vector3C target_{0.0f, 0.0f, 1.0f};
    float roll_ = 0.0f;
    float fieldOfView_ = 0.0f;
    float near_ = 0.0f;
    float far_ = 1.0f;
    MatrixC targetRestMatrix_;
    Owned<AsxPoint3TrackC> positionTrack_;
    Owned<AsxPoint3TrackC> targetTrack_;
    Owned<AsxFloatTrackC> rollTrack_;
};

// Stands for a camera in the node tree, so that a camera can hang under a
// node: it holds the camera's index in the scene's camera list.
class AsxCameraLinkC : public AsxNodeC {
public:
    AsxCameraLinkC* create() override;
    uint32_t getTypeCode() const override { return ASX_TYPE_CAMERA_LINK; }
    // Chunk 0x1000 the node base, 0x1001 the camera index.
    int save(ChunkWriterC& writer) override;
    int load(ChunkReaderC& reader) override;
    void evaluate(int32_t sceneTime, int32_t compositionTime) override {}

    void setCameraIndex(int32_t index) { cameraIndex_ = index; }
    int32_t getCameraIndex() const { return cameraIndex_; }

private:
    int32_t cameraIndex_ = 0;
};

using AsxCameraList = std::vector<Owned<AsxCameraC>>;
