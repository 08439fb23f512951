/*
 * Gizmos: a base holding name, flags and id, and GizmoC, which owns a list of parameters. Saving
 * writes chunk 0x1000 with the name and flags, then one chunk per parameter with id 0x2000 plus
 * the parameter's id, holding its kind and then its own chunks. Loading walks the child chunks and
 * matches each one back to a parameter that already exists; chunks that match none are skipped.
 * Each change to the parameter list calls the parent effect's resolveParams, so the effect can
 * look up its parameters again. copy duplicates the parameters while restore shares them.
 */
#include "composition/gizmo.h"

#include <new>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "composition/child_list.h"
#include "composition/effect.h"
#include "composition/parameter.h"

namespace {

constexpr uint32_t CHUNK_GIZMO_BASE = 0x1000;
constexpr uint32_t CHUNK_GIZMO_PARAM = 0x2000;
constexpr uint32_t GIZMO_CHUNK_VERSION = 1;
// The longest name writeString is given for the gizmo.
constexpr size_t MAX_NAME_LENGTH = 255;

} // namespace

GizmoBaseC::GizmoBaseC(EffectC* parent, const char* name, int32_t id, EditableObjectC* restoreSource)
    : EditableObjectC(restoreSource), name_(name ? name : ""), id_(id), parent_(parent)
{
}

void GizmoBaseC::copy(EditableObjectC* source)
{
    auto* gizmo = sameClassSource<GizmoBaseC>(this, source);
    if (!gizmo)
        return;
    // The parent stays: a copied gizmo still belongs to its own effect.
    name_ = gizmo->name_;
    flags_ = gizmo->flags_;
    id_ = gizmo->id_;
}

void GizmoBaseC::restore(EditableObjectC* source)
{
    GizmoBaseC::copy(source);
}

int GizmoBaseC::save(ChunkWriterC& writer) const
{
    return saveBase(writer);
}

int GizmoBaseC::load(ChunkReaderC& reader)
{
    return loadBase(reader);
}

int GizmoBaseC::onParamChanged(int32_t paramId, int32_t time)
{
    // The gizmo's own id goes with the parameter id, so the effect can tell which gizmo's
    // parameter changed.
    return parent_ ? parent_->onParamChanged(id_, paramId, time) : 0;
}

int GizmoBaseC::saveBase(ChunkWriterC& writer) const
{
    writer.writeString(name_, MAX_NAME_LENGTH);
    return writer.writeU32(flags_);
}

// Read errors are not reported from here: they are sticky in the reader, so
// the caller's next chunk operation returns them.
int GizmoBaseC::loadBase(ChunkReaderC& reader)
{
    std::string name;
    // On a failed read the current name and flags stay in place.
    if (reader.readString(name) == CHUNK_OK)
        name_ = std::move(name);
    uint32_t flags = 0;
    if (reader.readU32(flags) == CHUNK_OK)
        flags_ = flags;
    return CHUNK_OK;
}

GizmoC* GizmoC::createGizmo(EffectC* parent, const char* name, int32_t id)
{
    return new (std::nothrow) GizmoC(parent, name, id);
}

GizmoC::GizmoC(EffectC* parent, const char* name, int32_t id, EditableObjectC* restoreSource)
    : GizmoBaseC(parent, name, id, restoreSource)
{
}

GizmoC::~GizmoC()
{
    dropChildren(params_, isRestoreCopy());
}

GizmoC* GizmoC::create()
{
    // A fresh gizmo with the same parent, name and id, but with no parameters.
    return createGizmo(getParentEffect(), getName(), getId());
}

GizmoC* GizmoC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) GizmoC(getParentEffect(), getName(), getId(), source);
}

void GizmoC::copy(EditableObjectC* source)
{
    auto* gizmo = sameClassSource<GizmoC>(this, source);
    if (!gizmo)
        return;
    GizmoBaseC::copy(source);
    // ParameterC::copy takes over the source's parent, so each duplicate is pointed back at this
    // gizmo; otherwise its notifyChanged would reach the source gizmo.
    duplicateChildren(params_, gizmo->params_, isRestoreCopy());
    for (auto& param : params_)
        param->setParent(this);
    paramsReplaced();
}

void GizmoC::restore(EditableObjectC* source)
{
    auto* gizmo = sameClassSource<GizmoC>(this, source);
    if (!gizmo)
        return;
    GizmoBaseC::restore(source);
    // The shared parameters keep the parent they already had.
    shareChildren(params_, gizmo->params_, isRestoreCopy());
    paramsReplaced();
}

int GizmoC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_GIZMO_BASE, GIZMO_CHUNK_VERSION);
    saveBase(writer);
    writer.endChunk();
    for (const auto& param : params_)
        saveGizmoParam(writer, *param);
    // The single writes go unchecked; status() reports the writer's overall result once every
    // chunk is written.
    return writer.status();
}

int GizmoC::load(ChunkReaderC& reader)
{
    return endOfChildren(loadChildChunks(reader, [&](uint32_t id, uint32_t version) {
        if (id == CHUNK_GIZMO_BASE)
            return version == GIZMO_CHUNK_VERSION ? loadBase(reader) : static_cast<int>(CHUNK_OK);
        if (id >= CHUNK_GIZMO_PARAM) {
            // Ids are unique in a well-formed gizmo; should two collide, the
            // first one in creation order takes the stored data.
            for (const auto& param : params_) {
                // A parameter with id 5 matches chunk 0x2005; a chunk with no matching parameter
                // is skipped with CHUNK_OK.
                if (static_cast<uint32_t>(param->getId()) + CHUNK_GIZMO_PARAM == id)
                    return loadGizmoParam(reader, *param);
            }
        }
        return static_cast<int>(CHUNK_OK);
    }));
}

ParameterC* GizmoC::getParam(int index) const
{
    if (index < 0 || index >= getParamCount())
        return nullptr;
    return params_[static_cast<size_t>(index)].get();
}

void GizmoC::addParam(ParameterC* param)
{
    if (!param)
        return;
    params_.push_back(adopt(param));
    paramsReplaced();
}

ParameterC* GizmoC::removeParam(int index)
{
    if (index < 0 || index >= getParamCount())
        return nullptr;
    const auto position = params_.begin() + index;
    // Released before erase, so removing the slot does not destroy the parameter handed to the
    // caller.
    ParameterC* param = position->release();
    params_.erase(position);
    paramsReplaced();
    return param;
}

void GizmoC::paramsReplaced() const
{
    if (EffectC* effect = getParentEffect())
        effect->resolveParams();
}

ParameterC* findParamById(const GizmoBaseC* gizmo, int32_t id, int kind)
{
    if (!gizmo)
        return nullptr;
    const int count = gizmo->getParamCount();
    for (int i = 0; i < count; ++i) {
        ParameterC* param = gizmo->getParam(i);
        // The first parameter with the id decides: a wrong kind returns null even when a later
        // parameter with the same id has the right kind.
        if (param && param->getId() == id)
            return param->getKind() == kind ? param : nullptr;
    }
    return nullptr;
}

int saveGizmoParam(ChunkWriterC& writer, const ParameterC& param)
{
    writer.beginChunk(CHUNK_GIZMO_PARAM + static_cast<uint32_t>(param.getId()), GIZMO_CHUNK_VERSION);
    writer.writeI32(param.getKind());
    param.save(writer);
    writer.endChunk();
    return writer.status();
}

int loadGizmoParam(ChunkReaderC& reader, ParameterC& param)
{
    int32_t kind = 0;
    // A failed kind read is passed back to the caller as it is.
    if (int result = reader.readI32(kind); result != CHUNK_OK)
        return result;
    // A parameter whose kind changed since the document was written keeps
    // its creator's values rather than misreading the other kind's layout.
    if (kind != param.getKind())
        return CHUNK_OK;
    return param.load(reader);
}
