/*
 * Makes, copies, saves and loads the custom-attribute gizmo of a scene node, whose parameter list
 * changes with each scene. Saving writes one chunk per parameter, with the parameter's id added to
 * the chunk id, and puts kind, name and style ahead of the parameter's own data. A base chunk
 * follows. Loading reads these chunks back and rebuilds each parameter through
 * asxCreateAttributeParam, then lets the parameter load its values. create and createLinked both
 * carry the id and parent effect over to the new gizmo.
 */
#include "asx/scene/attribute_gizmo.h"

#include <algorithm>
#include <new>
#include <string>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "composition/parameter_kinds.h"

namespace {

constexpr uint32_t CHUNK_GIZMO_BASE = 0x1000;
// Attribute chunks take ids from here up, so on load any id below it other than the base chunk is
// ignored.
constexpr uint32_t CHUNK_ATTRIBUTE = 0x2000;
constexpr uint32_t ATTRIBUTE_CHUNK_VERSION = 1;
constexpr size_t MAX_NAME_LENGTH = 255;

} // namespace

ParameterC* asxCreateAttributeParam(GizmoBaseC* gizmo, int kind, const char* name, int32_t id, int32_t style)
{
    // Every numeric, vector and colour kind is made animatable; the text and file kinds are
    // created without the flag.
    constexpr bool animatable = true;
    switch (kind) {
    case PARAM_INT: return IntParameterC::createParam(gizmo, name, 0, id, style, animatable, 0, 0, 1);
    case PARAM_FLOAT: return FloatParameterC::createParam(gizmo, name, 0.0f, id, style, animatable, 0.0f, 0.0f, 0.01f);
    case PARAM_VECTOR2:
        return Vector2ParameterC::createParam(gizmo, name, {}, id, style, animatable, {}, {}, 0.1f);
    case PARAM_VECTOR3:
        return Vector3ParameterC::createParam(gizmo, name, {}, id, style, animatable, {}, {}, 0.1f);
    case PARAM_COLOR:
        return ColorParameterC::createParam(gizmo, name, {0.0f, 0.0f, 0.0f, 1.0f}, id, style, animatable);
    // A text attribute starts with its own name as its value.
    case PARAM_TEXT: return TextParameterC::createParam(gizmo, name, name, id, style);
    case PARAM_FILE: return FileParameterC::createParam(gizmo, name, SuperClassIdC(), CLASS_NULL, id, style);
    default: return nullptr;
    }
}

AsxAttributeGizmoC* AsxAttributeGizmoC::createGizmo(const char* nodeName)
{
    return new (std::nothrow) AsxAttributeGizmoC(nodeName);
}

AsxAttributeGizmoC::AsxAttributeGizmoC(const char* nodeName, EditableObjectC* restoreSource)
    : GizmoC(nullptr, nodeName, 0, restoreSource)
{
}

// Makes an empty gizmo of the same name; only the id and parent effect are carried over, not the
// parameters.
AsxAttributeGizmoC* AsxAttributeGizmoC::create()
{
    AsxAttributeGizmoC* gizmo = createGizmo(getName());
    if (gizmo) {
        gizmo->setId(getId());
        gizmo->setParentEffect(getParentEffect());
    }
    return gizmo;
}

AsxAttributeGizmoC* AsxAttributeGizmoC::createLinked(EditableObjectC* source)
{
    // Unlike create, this passes the source on to GizmoC as the restore source.
    auto* gizmo = new (std::nothrow) AsxAttributeGizmoC(getName(), source);
    if (gizmo) {
        gizmo->setId(getId());
        gizmo->setParentEffect(getParentEffect());
    }
    return gizmo;
}

void AsxAttributeGizmoC::copy(EditableObjectC* source)
{
    auto* gizmo = sameClassSource<AsxAttributeGizmoC>(this, source);
    // A source of another class leaves everything unchanged, the base data included.
    if (!gizmo)
        return;
    GizmoBaseC::copy(source);
    // Only indices present on both sides are copied; for example, 3 parameters here and 5 in the
    // source copy the first 3.
    const int count = std::min(getParamCount(), gizmo->getParamCount());
    for (int i = 0; i < count; ++i) {
        ParameterC* param = getParam(i);
        ParameterC* from = gizmo->getParam(i);
        // Parameters whose kinds differ at the same index are passed over, because their values
        // would not line up.
        if (!param || !from || param->getKind() != from->getKind())
            continue;
        param->copy(from);
        // A parameter's copy takes over the source's parent; ours stays.
        param->setParent(this);
    }
}

int AsxAttributeGizmoC::save(ChunkWriterC& writer) const
{
    for (int i = 0; i < getParamCount(); ++i) {
        const ParameterC* param = getParam(i);
        // The chunk id carries the parameter's id; for example, id 5 is stored as chunk 0x2005.
        writer.beginChunk(CHUNK_ATTRIBUTE + static_cast<uint32_t>(param->getId()), ATTRIBUTE_CHUNK_VERSION);
        writer.writeI32(param->getKind());
        writer.writeString(param->getName(), MAX_NAME_LENGTH);
        writer.writeI32(param->getStyle());
        param->save(writer);
        writer.endChunk();
    }
    // The base chunk goes after every parameter chunk.
    writer.beginChunk(CHUNK_GIZMO_BASE, ATTRIBUTE_CHUNK_VERSION);
    saveBase(writer);
    writer.endChunk();
    // A single status covers every write above.
    return writer.status();
}

int AsxAttributeGizmoC::load(ChunkReaderC& reader)
{
    return endOfChildren(loadChildChunks(reader, [&](uint32_t id, uint32_t version) -> int {
        if (id == CHUNK_GIZMO_BASE)
            return version == ATTRIBUTE_CHUNK_VERSION ? loadBase(reader) : static_cast<int>(CHUNK_OK);
        if (id < CHUNK_ATTRIBUTE)
            return CHUNK_OK;
        int32_t kind = 0;
        int32_t style = 0;
        std::string name;
        reader.readI32(kind);
        reader.readString(name);
        reader.readI32(style);
        // A failed header read stops here, before any parameter is made.
        if (reader.status() != CHUNK_OK)
            return reader.status();
        ParameterC* param =
            asxCreateAttributeParam(this, kind, name.c_str(), static_cast<int32_t>(id - CHUNK_ATTRIBUTE), style);
        if (!param)
            return CHUNK_OK;
        const int loaded = param->load(reader);
        // The parameter is added even when its own load fails; that status is what the lambda
        // answers.
        addParam(param);
        return loaded;
    }));
}
