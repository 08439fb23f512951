#pragma once

#include <cstdint>
#include <string>

#include "composition/anim_controller.h"
#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;
class GizmoBaseC;

// Kinds of parameters; the gizmo stores the kind in front of each parameter.
enum ParameterKindE : int {
    PARAM_INT = 1,
    PARAM_FLOAT = 2,
    PARAM_VECTOR2 = 3,
    PARAM_VECTOR3 = 4,
    PARAM_COLOR = 5,
    PARAM_TEXT = 6,
    PARAM_FILE = 7,
};

// The float components of a kind's value (getValueFloats); 0 for texts,
// files and unknown kinds.
constexpr int componentsOfKind(int kind)
{
    switch (kind) {
    case PARAM_INT:
    case PARAM_FLOAT: return 1;
    case PARAM_VECTOR2: return 2;
    case PARAM_VECTOR3: return 3;
    case PARAM_COLOR: return 4;
    default: return 0;
    }
}

enum ParameterFlagsE : uint32_t {
    PARAM_FLAG_DEFAULT = 0x80,    // set on every new parameter; kept in files
    PARAM_FLAG_ANIMATED = 0x100,  // the value comes from the controller when it has keys
    PARAM_FLAG_ANIMATABLE = 0x200,
    PARAM_FLAG_RANGED = 0x400,    // values are clamped to [minimum, maximum]
};

// Longest texts a document stores.
inline constexpr size_t MAX_LABEL_LENGTH = 255;
inline constexpr size_t MAX_TEXT_VALUE_LENGTH = 1024;

// A value a user can edit and animate. Effects and gizmos create their
// parameters in their constructors; loading only overwrites what the
// document stores (flags, rate, range, value, labels, keys), never the name,
// id or style given by the creator.
class ParameterC : public EditableObjectC {
public:
    ~ParameterC() override;

    ParameterC* create() override = 0;
    // Both take over every field, parent and name included; copy duplicates
    // the controller, restore shares it. A restore copy never releases the
    // controller it shares, and copy leaves it alone.
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);
    virtual void setFlags(uint32_t bits) { flags_ = bits; }
    virtual void addFlags(uint32_t bits) { flags_ |= bits; }
    virtual void removeFlags(uint32_t bits) { flags_ &= ~bits; }
    virtual void toggleFlags(uint32_t bits) { flags_ ^= bits; }
    virtual uint32_t getFlags() const { return flags_; }
    virtual void setRate(int32_t rate) { rate_ = rate < 1 ? 1 : rate; }
    virtual int32_t getRate() const { return rate_; }
    virtual int getKind() const = 0;
    virtual void setName(const char* name) { name_ = name ? name : ""; }
    virtual const char* getName() const { return name_.c_str(); }
    // Takes ownership of the controller and releases the previous one; a
    // restore copy only lets go of the one it shares.
    virtual void setController(AnimControllerC* controller);
    virtual AnimControllerC* getController() const { return controller_.get(); }
    virtual void setIncrement(float increment) = 0;
    virtual float getIncrement() const = 0;
    // Writes one float per component and answers whether the value is ranged.
    virtual bool getRange(float* minimum, float* maximum) const = 0;
    virtual void setId(int32_t id) { id_ = id; }
    virtual int32_t getId() const { return id_; }
    virtual void setStyle(int32_t style) { style_ = style; }
    virtual int32_t getStyle() const { return style_; }
    // Generic setter and getter of editing tools: one float per component.
    virtual int setValueFloats(int32_t time, const float* components) = 0;
    virtual void getValueFloats(int32_t time, float* components) const = 0;
    virtual void setParent(GizmoBaseC* parent) { parent_ = parent; }
    virtual GizmoBaseC* getParent() const { return parent_; }

    // True when the value at a time comes from the controller.
    bool isAnimated() const;

protected:
    ParameterC(GizmoBaseC* parent, const char* name, int32_t id, int32_t style, bool animatable,
               int32_t controllerType, EditableObjectC* restoreSource);

    // The kind's value chunks; the base chunk (flags, rate, controller) is
    // written and read by ParameterC itself.
    virtual int saveValue(ChunkWriterC& writer) const = 0;
    // Reads one chunk that the base does not know; returns a reader code.
    virtual int loadValueChunk(ChunkReaderC& reader) = 0;

    // Tells the parent gizmo; answers 0 without one.
    int notifyChanged(int32_t time);
    // Stores `components` in the controller's key at `time` (created when
    // missing) and updates the tangents. Only for animated parameters.
    void storeKey(int32_t time, const float* components);
    // Below the minimum gives the minimum, above the maximum the maximum.
    template <class T>
    static T clampToRange(T value, T minimum, T maximum)
    {
        if (value < minimum)
            return minimum;
        if (value > maximum)
            return maximum;
        return value;
    }

private:
    // Reads the base chunk: flags, rate and the controller's chunks.
    int loadBase(ChunkReaderC& reader);
    // The fields copy and restore both take over (not the controller).
    void copyFields(const ParameterC& source);

    int32_t id_;
    int32_t style_;
    uint32_t flags_;
    int32_t rate_ = 60;
    Owned<AnimControllerC> controller_;
    std::string name_;
    GizmoBaseC* parent_;
};

// A parameter's value at `time`, or `fallback` where there is no parameter
// (its creation ran out of memory, or a resolved reference found none).
template <class P, class V>
V valueAt(const P* param, int32_t time, V fallback)
{
    return param ? param->getValue(time) : fallback;
}
