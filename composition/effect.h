#pragma once

#include <cstdint>
#include <string>

#include "composition/child_list.h"
#include "composition/editable_object.h"
#include "composition/geometry.h"
#include "plugin/class_id.h"

class ChunkReaderC;
class ChunkWriterC;
class DeviceContextC;
class FileHandleC;
class GizmoBaseC;
class ParameterC;
class TimeContextC;
class TimeSpanC;

// Device events sent to effects and imported data.
enum DeviceEventE : int {
    DEVICE_EVENT_INIT = 1,    // the device has just been initialised
    DEVICE_EVENT_RELEASE = 2, // release device resources (textures)
};

// Roles of getDefaultParam.
enum DefaultParamE : int {
    DEFAULT_PARAM_POSITION = 1,
    DEFAULT_PARAM_ROTATION = 2,
    DEFAULT_PARAM_SCALE = 3,
    DEFAULT_PARAM_PIVOT = 4,
};

// An effect placed on a layer: active during its time segment, evaluated and
// drawn once per frame in which it is active.
class EffectC : public EditableObjectC {
public:
    ~EffectC() override;

    EffectC* create() override = 0;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    // The whole effect; concrete effects write chunk 0x1000 with saveBase and
    // their gizmos in 0x2000 + 0x1000 * i.
    virtual int save(ChunkWriterC& writer) const = 0;
    virtual int load(ChunkReaderC& reader) = 0;
    virtual void setName(const char* name) { name_ = name ? name : ""; }
    virtual const char* getName() const { return name_.c_str(); }
    virtual int getGizmoCount() const = 0;
    virtual GizmoBaseC* getGizmo(int index) const = 0;
    virtual void setFlags(uint32_t bits) { flags_ = bits; }
    virtual void addFlags(uint32_t bits) { flags_ |= bits; }
    virtual void removeFlags(uint32_t bits) { flags_ &= ~bits; }
    virtual void toggleFlags(uint32_t bits) { flags_ ^= bits; }
    virtual uint32_t getFlags() const { return flags_; }
    virtual TimeSpanC* getTimeSegment() const { return timeSegment_.get(); }
    virtual SuperClassIdC getSuperClassId() const { return SuperClassIdC(SUPERCLASS_EFFECT); }
    virtual ClassIdC getClassId() const = 0;
    virtual const char* getClassName() const = 0;
    virtual void setDefaultFile(FileHandleC* file) {}
    virtual ParameterC* getDefaultParam(int kind) const { return nullptr; }
    virtual int onParamChanged(int32_t gizmoId, int32_t paramId, int32_t time) { return 0; }
    // Inside the bounding box of the last evaluated state, edges included.
    virtual bool hitTest(const Vector2C& point) const;
    virtual void onDeviceEvent(int code, DeviceContextC* devices, TimeContextC* timeContext) {}
    virtual void evalState(int32_t time, TimeContextC* timeContext) = 0;
    virtual void render(DeviceContextC* devices) = 0;
    virtual const BBox2C& getBBox() const { return bbox_; }
    virtual const Matrix2C* getTransform() const { return &transform_; }

protected:
    explicit EffectC(EditableObjectC* restoreSource = nullptr);

    // The base contents of chunk 0x1000: name, flags, the time segment.
    int saveBase(ChunkWriterC& writer) const;
    int loadBase(ChunkReaderC& reader);

    // The effects' chunk convention: chunk 0x1000 version 1 with the base
    // contents, gizmo i of getGizmo() in chunk 0x2000 + 0x1000 * i, version 1.
    // saveChunks writes both, saveGizmos only the gizmo chunks. loadChunks
    // reads them in any order, skips other ids and versions and answers 0 at
    // the normal end of the chunk list.
    int saveChunks(ChunkWriterC& writer) const;
    int saveGizmos(ChunkWriterC& writer) const;
    int loadChunks(ChunkReaderC& reader);

    BBox2C bbox_;
    Matrix2C transform_;

private:
    std::string name_;
    uint32_t flags_ = 0x24;
    SharedChild<TimeSpanC> timeSegment_; // owned unless this is a restore copy
};
