#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "composition/parameter_kinds.h"
#include "composition/root_object.h"
#include "document/chunk_reader.h"

class ChunkWriterC;
class GizmoBaseC;

// Helpers of the specialised gizmos, which hold a fixed set of parameters
// described by a table and indexed by parameter id.

// Labels of a list-style int parameter: consecutive values from `first`.
struct LabelListS {
    int32_t first;
    std::span<const char* const> texts;
};

// How one parameter is created. Ints and floats use value, range and
// increment (equal bounds mean unranged); colours use `color`.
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
};

// Parameters indexed by id. An entry is null when its creation ran out of
// memory; readers then fall back to the table's default.
using ParamListT = std::vector<Owned<ParameterC>>;

// Creates the parameter `id` of `spec` (animatable, `gizmo` as parent) and
// adds its labels; null when memory runs out.
ParameterC* createSpecParam(GizmoBaseC* gizmo, int32_t id, const ParamSpecS& spec);

// Parameter-wise copy of another gizmo's parameters into ours. The copied
// parameters keep `owner` as their parent (parameter copy takes over the
// source's).
void copyParams(ParamListT& params, const ParamListT& source, GizmoBaseC* owner);

// Value at a time of the parameter `id`, or the table default when it is
// missing. The caller guarantees the kind.
int32_t intParamAt(const ParamListT& params, const ParamSpecS* specs, int32_t id, int32_t time);
float floatParamAt(const ParamListT& params, const ParamSpecS* specs, int32_t id, int32_t time);
ColorC colorParamAt(const ParamListT& params, const ParamSpecS* specs, int32_t id, int32_t time);

// Saves the parameters in `saveOrder`, each in its own chunk `chunkIds[id]`
// of `version` (missing parameters are left out); answers the writer's status.
int saveTableParams(ChunkWriterC& writer, const ParamListT& params, std::span<const uint32_t> chunkIds,
                    std::span<const int32_t> saveOrder, uint32_t version);
// Lets the parameter stored in chunk `chunkId` load; CHUNK_OK for a chunk
// that holds none of them.
int loadTableParam(ChunkReaderC& reader, const ParamListT& params, std::span<const uint32_t> chunkIds,
                   uint32_t chunkId);

// The chunk loop of the specialised gizmos: every sub-chunk of `version` goes
// to `loadChunk(id)` (which answers CHUNK_OK for ids it does not know), any
// other version is skipped. A result other than 0 or 1 from a chunk ends the
// loop and is returned; otherwise the loop answers what openChunk reported
// last (CHUNK_END after the last chunk).
template <class LoadChunk>
int loadVersionedChunks(ChunkReaderC& reader, uint32_t version, LoadChunk&& loadChunk)
{
    const auto failed = [](int result) { return result != CHUNK_OK && result != CHUNK_END; };
    int result;
    while ((result = reader.openChunk()) == CHUNK_OK) {
        int loaded = CHUNK_OK;
        if (reader.chunkVersion() == version)
            loaded = loadChunk(reader.chunkId());
        const int closed = reader.closeChunkAndCheckEnd();
        if (failed(loaded))
            return loaded;
        if (failed(closed))
            return closed;
    }
    return result;
}
