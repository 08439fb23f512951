/*
 * Supports gizmos whose parameters are described by a ParamSpecS table, building each parameter
 * from its spec with its labels and then reading, copying, saving and loading the list by id. A
 * null entry in a parameter list is tolerated everywhere: the readers fall back to the spec's
 * default, copying skips it, saving writes no chunk for it, and loading accepts its chunk without
 * reading it. Chunk ids and the save order come from per-id tables supplied by the caller.
 */
#include "effects/gizmo_params.h"

#include "composition/gizmo.h"
#include "document/chunk_writer.h"

ParameterC* createSpecParam(GizmoBaseC* gizmo, int32_t id, const ParamSpecS& spec)
{
    constexpr bool animatable = true;
    switch (spec.kind) {
    case PARAM_INT: {
        IntParameterC* param = IntParameterC::createParam(
            gizmo, spec.label, static_cast<int32_t>(spec.value), id, spec.style, animatable,
            static_cast<int32_t>(spec.minimum), static_cast<int32_t>(spec.maximum),
            static_cast<int32_t>(spec.increment));
        // Labels are numbered upward from labels->first, one per text: SWITCH gives -1 "N/A", 0
        // "Disabled", 1 "Enabled".
        if (param && spec.labels) {
            int32_t value = spec.labels->first;
            for (const char* text : spec.labels->texts)
                param->addLabel(value++, text);
        }
        return param;
    }
    case PARAM_FLOAT:
        return FloatParameterC::createParam(gizmo, spec.label, spec.value, id, spec.style, animatable, spec.minimum,
                                            spec.maximum, spec.increment);
    case PARAM_COLOR:
        return ColorParameterC::createParam(gizmo, spec.label, spec.color, id, spec.style, animatable);
    // An unknown kind yields null.
    default:
        return nullptr;
    }
}

void copyParams(ParamListT& params, const ParamListT& source, GizmoBaseC* owner)
{
    // Stops at the shorter list. An index that is null on either side is skipped, and each copied
    // parameter is reparented to owner.
    for (size_t i = 0; i < params.size() && i < source.size(); ++i) {
        if (!params[i] || !source[i])
            continue;
        params[i]->copy(source[i].get());
        params[i]->setParent(owner);
    }
}

int32_t intParamAt(const ParamListT& params, const ParamSpecS* specs, int32_t id, int32_t time)
{
    // id has to index both params and specs.
    if (auto* param = static_cast<const IntParameterC*>(params[static_cast<size_t>(id)].get()))
        return param->getValue(time);
    // As the constructor would have stored it: clamped when ranged.
    const ParamSpecS& spec = specs[id];
    const auto value = static_cast<int32_t>(spec.value);
    const auto minimum = static_cast<int32_t>(spec.minimum), maximum = static_cast<int32_t>(spec.maximum);
    // Equal bounds mean unranged: "Stencil Mask" keeps -1 with bounds 0..0, while "LS Pattern"
    // with -1 and bounds 0..65535 gives 0.
    if (minimum == maximum)
        return value;
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

float floatParamAt(const ParamListT& params, const ParamSpecS* specs, int32_t id, int32_t time)
{
    if (auto* param = static_cast<const FloatParameterC*>(params[static_cast<size_t>(id)].get()))
        return param->getValue(time);
    const ParamSpecS& spec = specs[id];
    if (spec.minimum == spec.maximum)
        return spec.value;
    return spec.value < spec.minimum ? spec.minimum : spec.value > spec.maximum ? spec.maximum : spec.value;
}

ColorC colorParamAt(const ParamListT& params, const ParamSpecS* specs, int32_t id, int32_t time)
{
    if (auto* param = static_cast<const ColorParameterC*>(params[static_cast<size_t>(id)].get()))
        return param->getValue(time);
    return specs[id].color;
}

int saveTableParams(ChunkWriterC& writer, const ParamListT& params, std::span<const uint32_t> chunkIds,
                    std::span<const int32_t> saveOrder, uint32_t version)
{
    // Chunks are written in saveOrder, each tagged with that id's chunk id and the version; a null
    // parameter writes nothing.
    for (int32_t id : saveOrder) {
        const ParameterC* param = params[static_cast<size_t>(id)].get();
        if (!param)
            continue;
        writer.beginChunk(chunkIds[static_cast<size_t>(id)], version);
        param->save(writer);
        writer.endChunk();
    }
    return writer.status();
}

int loadTableParam(ChunkReaderC& reader, const ParamListT& params, std::span<const uint32_t> chunkIds,
                   uint32_t chunkId)
{
    // Searches linearly for the first id that owns chunkId. A chunk that no id owns, or whose
    // parameter is null, is accepted as CHUNK_OK without being read.
    for (size_t id = 0; id < chunkIds.size(); ++id) {
        if (chunkIds[id] == chunkId) {
            ParameterC* param = params[id].get();
            return param ? param->load(reader) : static_cast<int>(CHUNK_OK);
        }
    }
    return CHUNK_OK;
}
