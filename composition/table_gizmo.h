#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "chunk/child_chunks.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "plugin/class_id.h"
#include "plugin/root_object.h"

class ChunkWriterC;
class EffectC;

// Labels of a list-style int parameter: consecutive values from `first`.
struct LabelListS {
    int32_t first;
    std::span<const char* const> texts;
};

// How one parameter is created. Ints, floats and vector2s use value, range
// and increment (equal bounds mean unranged; a vector2 has the value and the
// bounds in both components unless `vector2` gives its value); colours use
// `color`, files the two filters.
struct ParamSpecS {
    const char* label;
    ParameterKindE kind;
    int32_t style;
    float value;
    float minimum;
    float maximum;
    float increment;
    const LabelListS* labels;
    ColorC color;
    // The parameter's id where it is not its slot (two slots may share one).
    std::optional<int32_t> id = std::nullopt;
    bool animatable = true;
    std::optional<Vector2C> vector2 = std::nullopt;
    SuperClassIdC superClassFilter = SuperClassIdC();
    ClassIdC classFilter = CLASS_NULL;
};

// What makes a table gizmo class: its name, its parameters indexed by slot
// (the slot is the parameter's id unless its spec says otherwise), and how
// they are stored. Every parameter has its own chunk of `version` beside the
// base chunk 0x1000.
struct TableGizmoDescS {
    const char* name;
    std::span<const ParamSpecS> specs;
    // Slots in the order the parameters are made; empty for slot order.
    std::span<const int32_t> creationOrder;
    // The chunk of each parameter, indexed by slot.
    std::span<const uint32_t> chunkIds;
    // Slots in the order the parameters are saved; empty for slot order.
    std::span<const int32_t> saveOrder;
    uint32_t version;
};

// A gizmo whose parameters are a fixed table (Render, Border, Blur): it
// makes them from its description, indexes them by slot, and copies,
// restores, saves and loads them. A class adds only its evaluation.
class TableGizmoC : public GizmoBaseC {
public:
    ~TableGizmoC() override;

    // Only between gizmos of the same class; copy copies the parameters one
    // by one (they keep this gizmo as parent), restore shares them.
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    int save(ChunkWriterC& writer) const override;
    // Chunks of another version are skipped; answers CHUNK_END after the
    // last chunk.
    int load(ChunkReaderC& reader) override;
    int getParamCount() const override { return static_cast<int>(params_.size()); }
    ParameterC* getParam(int index) const override;

    // The chunk that stores the parameter of a slot (0 for an unknown slot).
    uint32_t chunkIdOf(int32_t id) const;
    // Whether load reads a chunk of this id and version (the base chunk or
    // a parameter's, in the class's version); it skips every other chunk.
    bool readsChunk(uint32_t chunkId, uint32_t version) const;

protected:
    TableGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource, const TableGizmoDescS& desc);

    // Values of a slot at a time; a parameter that could not be made reads
    // as the table's default (clamped into its range, as creation would
    // store it).
    int32_t intAt(int32_t id, int32_t time) const;
    float floatAt(int32_t id, int32_t time) const;
    ColorC colorAt(int32_t id, int32_t time) const;
    Vector2C vector2At(int32_t id, int32_t time) const;

private:
    template <class T>
    const T* typed(int32_t id) const
    {
        return static_cast<const T*>(params_[static_cast<size_t>(id)].get());
    }

    const TableGizmoDescS& desc_;
    std::vector<Owned<ParameterC>> params_; // indexed by slot; null where creation ran out of memory
};

// The creation plumbing of a table gizmo class: `Derived` is made by its
// constructor from the parent effect, the id and an optional restore source.
template <class Derived>
class TableGizmoClassT : public TableGizmoC {
public:
    // The gizmo of an effect; null when memory runs out.
    static Derived* createGizmo(EffectC* parent, int32_t id) { return new (std::nothrow) Derived(parent, id); }

    GizmoBaseC* create() override { return createGizmo(getParentEffect(), getId()); }
    GizmoBaseC* createLinked(EditableObjectC* source) override
    {
        return new (std::nothrow) Derived(getParentEffect(), getId(), source);
    }

protected:
    using TableGizmoC::TableGizmoC;
};

// What makes a generic gizmo (GizmoC) of an effect: its name and its
// parameters, made in table order, each with its slot as id unless its spec
// says otherwise. For the gizmos stored the generic way (chunk 0x2000 + id
// with the kind), whose parameters are found by id and may be taken out.
struct GenericGizmoDescS {
    const char* name;
    std::span<const ParamSpecS> specs;
};

// Null when memory runs out.
GizmoC* createGizmoFromTable(EffectC* parent, int32_t id, const GenericGizmoDescS& desc);

// The slot factory of an effect for a generic gizmo.
template <const GenericGizmoDescS& DESC>
GizmoBaseC* createGenericGizmo(EffectC* parent, int32_t id)
{
    return createGizmoFromTable(parent, id, DESC);
}

// The slot factory of an effect for a table gizmo: its gizmos of this kind
// all have id 0, whatever their slot.
template <class T>
GizmoBaseC* createTableGizmo(EffectC* parent, int32_t)
{
    return T::createGizmo(parent, 0);
}
