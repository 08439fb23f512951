/*
 * The base parameter: the fields every kind shares, an owned animation controller, and the chunk
 * layout. save writes chunk 0x1000 with flags, rate and the controller's chunks, then the kind's
 * chunks through saveValue. load sends 0x1000 to loadBase and every other chunk to loadValueChunk.
 * A restore copy shares the live parameter's controller, so the destructor, restore and
 * setController release it instead of deleting it. Changes go through notifyChanged to the parent
 * gizmo.
 */
#include "composition/parameter.h"

#include <cmath>
#include <limits>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "composition/gizmo.h"

namespace {

constexpr uint32_t CHUNK_PARAM_BASE = 0x1000;
constexpr uint32_t PARAM_CHUNK_VERSION = 1;

} // namespace

ParameterC::ParameterC(GizmoBaseC* parent, const char* name, int32_t id, int32_t style, bool animatable,
                       int32_t controllerType, EditableObjectC* restoreSource)
    : EditableObjectC(restoreSource),
      id_(id),
      style_(style),
      flags_(PARAM_FLAG_DEFAULT | (animatable ? PARAM_FLAG_ANIMATABLE : 0u)),
      name_(name ? name : ""),
      parent_(parent)
{
    // A restore copy gets its source's controller from restore().
    if (controllerType != CONTROLLER_NONE && !restoreSource)
        controller_.reset(AnimControllerC::createController(controllerType));
}

ParameterC::~ParameterC()
{
    if (isRestoreCopy())
        (void)controller_.release();
}

void ParameterC::copyFields(const ParameterC& source)
{
    id_ = source.id_;
    style_ = source.style_;
    flags_ = source.flags_;
    rate_ = source.rate_;
    name_ = source.name_;
    parent_ = source.parent_;
}

void ParameterC::copy(EditableObjectC* source)
{
    auto* param = sameClassSource<ParameterC>(this, source);
    if (!param)
        return;
    copyFields(*param);
    // Copying into a shared controller would change the live parameter.
    if (isRestoreCopy())
        return;
    AnimControllerC* theirs = param->controller_.get();
    if (!theirs)
        controller_.reset();
    else if (controller_)
        controller_->copy(theirs);
    else
        controller_.reset(static_cast<AnimControllerC*>(theirs->duplicate()));
}

void ParameterC::restore(EditableObjectC* source)
{
    auto* param = sameClassSource<ParameterC>(this, source);
    if (!param)
        return;
    copyFields(*param);
    AnimControllerC* shared = param->controller_.get();
    // Returns early, so the held controller is never reset to itself.
    if (shared == controller_.get())
        return;
    // A live parameter taking back an earlier controller releases the one
    // it held; a restore copy only lets go of it.
    if (isRestoreCopy())
        (void)controller_.release();
    controller_.reset(shared);
}

void ParameterC::setController(AnimControllerC* controller)
{
    if (controller == controller_.get())
        return;
    if (isRestoreCopy())
        (void)controller_.release();
    controller_.reset(controller);
}

bool ParameterC::isAnimated() const
{
    // All three must hold: the animated flag, a controller, and at least one key.
    return (flags_ & PARAM_FLAG_ANIMATED) && controller_ && controller_->getKeyCount() > 0;
}

int ParameterC::notifyChanged(int32_t time)
{
    return parent_ ? parent_->onParamChanged(id_, time) : 0;
}

void ParameterC::storeKey(int32_t time, const float* components)
{
    if (!controller_)
        return;
    // An existing key at this time is reused, so storing twice at one time overwrites its values.
    AnimKeyC* key = controller_->getKeyAtTime(time);
    if (!key)
        key = controller_->addKey(time);
    if (!key)
        return;
    key->setValues(components);
    controller_->updateTangents();
}

int ParameterC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_PARAM_BASE, PARAM_CHUNK_VERSION);
    writer.writeU32(flags_);
    writer.writeI32(rate_);
    if (controller_)
        controller_->save(writer);
    writer.endChunk();
    // The value chunks follow the base chunk at the same level, which is where load looks for
    // them.
    saveValue(writer);
    return writer.status();
}

int ParameterC::loadBase(ChunkReaderC& reader)
{
    uint32_t flags = 0;
    int32_t rate = 0;
    if (int rc = reader.readU32(flags); rc != CHUNK_OK)
        return rc;
    flags_ = flags;
    if (int rc = reader.readI32(rate); rc != CHUNK_OK)
        return rc;
    // Taken as stored: the document's rate is not raised to 1.
    rate_ = rate;
    // Controller chunks are read only when this parameter has a controller of its own.
    return controller_ ? controller_->load(reader) : CHUNK_OK;
}

int ParameterC::load(ChunkReaderC& reader)
{
    return endOfChildren(loadChildChunks(reader, [&](uint32_t id, uint32_t version) {
        if (id == CHUNK_PARAM_BASE)
            return version == PARAM_CHUNK_VERSION ? loadBase(reader) : static_cast<int>(CHUNK_OK);
        return loadValueChunk(reader);
    }));
}
