#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;
class EffectC;
class ParameterC;

// A named group of parameters of an effect ("Transform", "Render"...).
class GizmoBaseC : public EditableObjectC {
public:
    GizmoBaseC* create() override = 0;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    // The gizmo's own contents (name and flags); GizmoC adds its parameters.
    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);
    virtual const char* getName() const { return name_.c_str(); }
    virtual void setName(const char* name) { name_ = name ? name : ""; }
    virtual int getParamCount() const = 0;
    virtual ParameterC* getParam(int index) const = 0;
    // Forwards a parameter change to the effect; 0 without one.
    virtual int onParamChanged(int32_t paramId, int32_t time);
    virtual int32_t getId() const { return id_; }
    virtual void setId(int32_t id) { id_ = id; }
    virtual void setFlags(uint32_t bits) { flags_ = bits; }
    virtual void addFlags(uint32_t bits) { flags_ |= bits; }
    virtual void removeFlags(uint32_t bits) { flags_ &= ~bits; }
    virtual void toggleFlags(uint32_t bits) { flags_ ^= bits; }
    virtual uint32_t getFlags() const { return flags_; }

    EffectC* getParentEffect() const { return parent_; }
    // For gizmos that live outside an effect (a scene's light and attribute
    // gizmos) and are handed to the effect that shows them.
    void setParentEffect(EffectC* parent) { parent_ = parent; }

protected:
    GizmoBaseC(EffectC* parent, const char* name, int32_t id, EditableObjectC* restoreSource);

    // Writes and reads the name and flags (the contents of chunk 0x1000).
    int saveBase(ChunkWriterC& writer) const;
    int loadBase(ChunkReaderC& reader);

private:
    std::string name_;
    uint32_t flags_ = 0x40;
    int32_t id_;
    EffectC* parent_;
};

// The generic gizmo: a list of owned parameters in creation order, stored as
// chunk 0x1000 (name, flags) and one chunk 0x2000 + id per parameter.
class GizmoC : public GizmoBaseC {
public:
    static GizmoC* createGizmo(EffectC* parent, const char* name, int32_t id);

    GizmoC(EffectC* parent, const char* name, int32_t id, EditableObjectC* restoreSource = nullptr);
    ~GizmoC() override;

    GizmoC* create() override;
    GizmoC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    int save(ChunkWriterC& writer) const override;
    int load(ChunkReaderC& reader) override;
    int getParamCount() const override { return static_cast<int>(params_.size()); }
    ParameterC* getParam(int index) const override;

    // Takes ownership; null is ignored. The parameter keeps the parent its
    // factory gave it.
    virtual void addParam(ParameterC* param);
    // Takes the parameter out without releasing it (the caller owns it now);
    // null for an invalid index.
    virtual ParameterC* removeParam(int index);

private:
    // The parent effect resolves its parameters again after the list changed.
    void paramsReplaced() const;

    std::vector<Owned<ParameterC>> params_;
};

// The first of the gizmo's parameters (in getParam order) with `id`, when
// it is of `kind`; null otherwise or without a gizmo. Loading matches stored
// parameters by id the same way.
ParameterC* findParamById(const GizmoBaseC* gizmo, int32_t id, int kind);

// findParamById for a parameter class: effects resolve what they evaluate
// with it once, so a frame neither searches nor casts.
template <class T>
T* findParam(const GizmoBaseC* gizmo, int32_t id)
{
    return static_cast<T*>(findParamById(gizmo, id, T::KIND));
}

// Writes a parameter as a gizmo stores it: chunk 0x2000 + id holding the kind
// and the parameter's own chunks. Specialised gizmos use it too.
int saveGizmoParam(ChunkWriterC& writer, const ParameterC& param);
// Reads the stored kind inside the open parameter chunk and lets `param` load
// the rest when the kinds match. A kind mismatch answers 0 and reads nothing
// more; the caller closes the chunk in either case.
int loadGizmoParam(ChunkReaderC& reader, ParameterC& param);
