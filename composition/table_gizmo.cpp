/*
 * Builds gizmos from parameter tables. createSpecParam turns one ParamSpecS into a parameter of
 * its kind, for generic gizmos and for TableGizmoC. TableGizmoC keeps its parameters in a
 * slot-indexed vector and saves a base chunk plus one chunk per parameter, all at the table's
 * version. load sends each chunk back to its slot by searching chunkIds. The typed accessors read
 * a slot at a time and fall back to the table's default when the parameter is null.
 */
#include "composition/table_gizmo.h"

#include <algorithm>

#include <typeinfo>

#include "chunk/chunk_writer.h"
#include "composition/child_list.h"

namespace {

constexpr uint32_t CHUNK_GIZMO_BASE = 0x1000;

// Answers null for any kind the switch does not list, such as vector3 or text, and when creation
// fails.
ParameterC* createSpecParam(GizmoBaseC* gizmo, int32_t slot, const ParamSpecS& spec)
{
    // The spec's id when present, otherwise the slot.
    const int32_t id = spec.id.value_or(slot);
    const bool animatable = spec.animatable;
    switch (spec.kind) {
    case PARAM_INT: {
        // The float fields are cast to int with static_cast, which truncates toward zero.
        IntParameterC* param = IntParameterC::createParam(
            gizmo, spec.label, static_cast<int32_t>(spec.value), id, spec.style, animatable,
            static_cast<int32_t>(spec.minimum), static_cast<int32_t>(spec.maximum),
            static_cast<int32_t>(spec.increment));
        if (param && spec.labels) {
            // Labels take consecutive values, so first 2 with three texts labels 2, 3 and 4.
            int32_t value = spec.labels->first;
            for (const char* text : spec.labels->texts)
                param->addLabel(value++, text);
        }
        return param;
    }
    case PARAM_FLOAT:
        return FloatParameterC::createParam(gizmo, spec.label, spec.value, id, spec.style, animatable, spec.minimum,
                                            spec.maximum, spec.increment);
    case PARAM_VECTOR2:
        // Without a vector2 value both components take value. The bounds always repeat the scalar,
        // so both components share one range.
        return Vector2ParameterC::createParam(gizmo, spec.label, spec.vector2.value_or(Vector2C{spec.value, spec.value}),
                                              id, spec.style, animatable, {spec.minimum, spec.minimum},
                                              {spec.maximum, spec.maximum}, spec.increment);
    case PARAM_COLOR:
        return ColorParameterC::createParam(gizmo, spec.label, spec.color, id, spec.style, animatable);
    case PARAM_FILE:
        return FileParameterC::createParam(gizmo, spec.label, spec.superClassFilter, spec.classFilter, id,
                                           spec.style);
    default:
        return nullptr;
    }
}

// Chooses the fallback value the same way creation clamps. Value 12 with bounds 0..10 gives 10;
// with bounds 5..5 the range is off and 12 is kept.
template <class T>
T clampedDefault(T value, T minimum, T maximum)
{
    if (minimum == maximum)
        return value;
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

} // namespace

GizmoC* createGizmoFromTable(EffectC* parent, int32_t id, const GenericGizmoDescS& desc)
{
    GizmoC* gizmo = GizmoC::createGizmo(parent, desc.name, id);
    if (!gizmo)
        return nullptr;
    // Each result goes to addParam, including a null from a failed or unlisted kind.
    for (size_t slot = 0; slot < desc.specs.size(); ++slot)
        gizmo->addParam(createSpecParam(gizmo, static_cast<int32_t>(slot), desc.specs[slot]));
    return gizmo;
}

// params_ is sized to the spec count first, so make can assign by slot in any order. Slots left
// out of a creationOrder stay null.
TableGizmoC::TableGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource, const TableGizmoDescS& desc)
    : GizmoBaseC(parent, desc.name, id, restoreSource), desc_(desc), params_(desc.specs.size())
{
    // A restore copy shares its source's parameters (restore fills them in).
    if (restoreSource)
        return;
    const auto make = [&](int32_t paramId) {
        params_[static_cast<size_t>(paramId)] =
            adopt(createSpecParam(this, paramId, desc.specs[static_cast<size_t>(paramId)]));
    };
    if (desc.creationOrder.empty()) {
        for (size_t paramId = 0; paramId < desc.specs.size(); ++paramId)
            make(static_cast<int32_t>(paramId));
    } else {
        for (int32_t paramId : desc.creationOrder)
            make(paramId);
    }
}

TableGizmoC::~TableGizmoC()
{
    dropChildren(params_, isRestoreCopy());
}

void TableGizmoC::copy(EditableObjectC* source)
{
    auto* gizmo = exactClassSource<TableGizmoC>(this, source);
    if (!gizmo)
        return;
    GizmoBaseC::copy(source);
    // Pairs parameters by slot up to the shorter vector and skips slots that are null on either
    // side.
    for (size_t i = 0; i < params_.size() && i < gizmo->params_.size(); ++i) {
        if (!params_[i] || !gizmo->params_[i])
            continue;
        params_[i]->copy(gizmo->params_[i].get());
        // Parameter copy takes over the source's parent; ours stays.
        params_[i]->setParent(this);
    }
}

void TableGizmoC::restore(EditableObjectC* source)
{
    auto* gizmo = exactClassSource<TableGizmoC>(this, source);
    if (!gizmo)
        return;
    GizmoBaseC::restore(source);
    shareChildren(params_, gizmo->params_, isRestoreCopy());
}

ParameterC* TableGizmoC::getParam(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= params_.size())
        return nullptr;
    return params_[static_cast<size_t>(index)].get();
}

uint32_t TableGizmoC::chunkIdOf(int32_t id) const
{
    // Negative and too-large slots both answer 0.
    if (id < 0 || static_cast<size_t>(id) >= desc_.chunkIds.size())
        return 0;
    return desc_.chunkIds[static_cast<size_t>(id)];
}

bool TableGizmoC::readsChunk(uint32_t chunkId, uint32_t version) const
{
    // The version must match exactly. Besides the listed parameter chunks, the base chunk id is
    // accepted.
    if (version != desc_.version)
        return false;
    return chunkId == CHUNK_GIZMO_BASE ||
           std::find(desc_.chunkIds.begin(), desc_.chunkIds.end(), chunkId) != desc_.chunkIds.end();
}

int TableGizmoC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_GIZMO_BASE, desc_.version);
    saveBase(writer);
    writer.endChunk();
    // Null slots write no chunk. A non-empty saveOrder decides which slots are written and in what
    // order.
    const auto saveParam = [&](int32_t id) {
        const ParameterC* param = params_[static_cast<size_t>(id)].get();
        if (!param)
            return;
        writer.beginChunk(chunkIdOf(id), desc_.version);
        param->save(writer);
        writer.endChunk();
    };
    if (desc_.saveOrder.empty()) {
        for (size_t id = 0; id < params_.size(); ++id)
            saveParam(static_cast<int32_t>(id));
    } else {
        for (int32_t id : desc_.saveOrder)
            saveParam(id);
    }
    return writer.status();
}

int TableGizmoC::load(ChunkReaderC& reader)
{
    // Null parameters and unknown chunk ids answer CHUNK_OK, so loading goes on.
    return loadVersionedChunks(reader, desc_.version, [&](uint32_t chunkId) {
        if (chunkId == CHUNK_GIZMO_BASE)
            return loadBase(reader);
        // The first slot whose chunk id matches wins, so when two slots list the same id only the
        // earlier one loads.
        for (size_t id = 0; id < desc_.chunkIds.size(); ++id) {
            if (desc_.chunkIds[id] == chunkId) {
                ParameterC* param = params_[id].get();
                return param ? param->load(reader) : static_cast<int>(CHUNK_OK);
            }
        }
        return static_cast<int>(CHUNK_OK);
    });
}

int32_t TableGizmoC::intAt(int32_t id, int32_t time) const
{
    // The id is not range-checked here. typed does a static_cast, so the slot must hold a
    // parameter of the accessor's kind.
    const ParamSpecS& spec = desc_.specs[static_cast<size_t>(id)];
    return valueAt(typed<IntParameterC>(id), time,
                   clampedDefault(static_cast<int32_t>(spec.value), static_cast<int32_t>(spec.minimum),
                                  static_cast<int32_t>(spec.maximum)));
}

float TableGizmoC::floatAt(int32_t id, int32_t time) const
{
    const ParamSpecS& spec = desc_.specs[static_cast<size_t>(id)];
    return valueAt(typed<FloatParameterC>(id), time, clampedDefault(spec.value, spec.minimum, spec.maximum));
}

ColorC TableGizmoC::colorAt(int32_t id, int32_t time) const
{
    return valueAt(typed<ColorParameterC>(id), time, desc_.specs[static_cast<size_t>(id)].color);
}

Vector2C TableGizmoC::vector2At(int32_t id, int32_t time) const
{
    const ParamSpecS& spec = desc_.specs[static_cast<size_t>(id)];
    // The vector2 fallback is not clamped, unlike the int and float defaults.
    return valueAt(typed<Vector2ParameterC>(id), time, spec.vector2.value_or(Vector2C{spec.value, spec.value}));
}
