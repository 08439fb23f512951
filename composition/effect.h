#pragma once

#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "composition/child_list.h"
#include "composition/geometry.h"
#include "plugin/class_id.h"
#include "plugin/device_events.h"
#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;
class DeviceContextC;
class EffectC;
class FileHandleC;
class GizmoBaseC;
class ParameterC;
class TimeContextC;
class TimeSpanC;

// Roles of getDefaultParam.
enum DefaultParamE : int {
    DEFAULT_PARAM_POSITION = 1,
    DEFAULT_PARAM_ROTATION = 2,
    DEFAULT_PARAM_SCALE = 3,
    DEFAULT_PARAM_PIVOT = 4,
};

// One gizmo of an effect class: how the gizmo of slot `index` is made (null
// when memory runs out) and the chunk it is stored in.
struct GizmoSlotS {
    GizmoBaseC* (*create)(EffectC* parent, int32_t index);
    uint32_t chunkId;
};

// An effect placed on a layer: active during its time segment, evaluated and
// drawn once per frame in which it is active.
//
// An effect class describes its gizmos with a table of slots; the base makes
// them, owns them (a restore copy shares its source's), copies, restores,
// saves and loads them. After each of those the class's bindParams resolves
// the parameters it evaluates, so a frame never looks one up.
class EffectC : public EditableObjectC {
public:
    ~EffectC() override;

    EffectC* create() override = 0;
    // Both act only between effects of the same class; the gizmos follow
    // slot by slot (copied, or shared as the child-list rules say).
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    // Chunk 0x1000 with the name, flags and time segment, then each gizmo in
    // its slot's chunk (0x2000 + 0x1000 * i by convention).
    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);
    virtual void setName(const char* name) { name_ = name ? name : ""; }
    virtual const char* getName() const { return name_.c_str(); }
    virtual int getGizmoCount() const { return static_cast<int>(slots_.size()); }
    virtual GizmoBaseC* getGizmo(int index) const;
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

    // Resolves the parameters the effect evaluates again; gizmos call it when
    // their parameter list changes.
    void resolveParams() { bindParams(); }

protected:
    // A live effect makes the gizmos of `slots` (a table that outlives it);
    // a restore copy leaves them empty until restore shares its source's.
    explicit EffectC(EditableObjectC* restoreSource = nullptr, std::span<const GizmoSlotS> slots = {});

    // Finds the parameters evaluation reads, by id; called after creation
    // (by the class's constructor), copy, restore and load.
    virtual void bindParams() {}
    // How many of the first gizmos save and load store: all of them, unless
    // an effect lists gizmos that others own and store (a scene's).
    virtual int getStoredGizmoCount() const { return getGizmoCount(); }
    // The gizmo of a slot as its class made it.
    template <class T>
    T* slotGizmo(int index) const
    {
        return static_cast<T*>(gizmos_[static_cast<size_t>(index)].get());
    }

    // The base contents of chunk 0x1000: name, flags, the time segment.
    int saveBase(ChunkWriterC& writer) const;
    int loadBase(ChunkReaderC& reader);

    BBox2C bbox_;
    Matrix2C transform_;

private:
    uint32_t gizmoChunkId(int index) const;

    std::string name_;
    uint32_t flags_ = 0x24;
    SharedChild<TimeSpanC> timeSegment_; // owned unless this is a restore copy
    std::span<const GizmoSlotS> slots_;
    std::vector<Owned<GizmoBaseC>> gizmos_; // one per slot, null where creation failed
};

// The creation plumbing of an effect class: `Derived` is made by its
// constructor from an optional restore source.
template <class Derived>
class EffectClassT : public EffectC {
public:
    // A new effect; null when memory runs out.
    static Derived* createEffect() { return new (std::nothrow) Derived(); }

    EffectC* create() override { return createEffect(); }
    EffectC* createLinked(EditableObjectC* source) override { return new (std::nothrow) Derived(source); }

protected:
    using EffectC::EffectC;
};
