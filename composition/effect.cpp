/*
 * Implements the common part of every effect: the constructor makes one gizmo per slot of the
 * class's table, and copy, restore, save and load then walk those gizmos slot by slot. Save writes
 * a base chunk with the name, flags and time segment, then one chunk per stored gizmo. Load
 * accepts those chunks in any order and routes each one by its id. Copy, restore and load each end
 * with bindParams, so the derived class resolves its parameters again against the gizmos it now
 * has.
 */
#include "composition/effect.h"

#include <typeinfo>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "composition/child_list.h"
#include "composition/gizmo.h"
#include "composition/time_span.h"

namespace {

constexpr uint32_t CHUNK_EFFECT_BASE = 0x1000;
constexpr uint32_t CHUNK_FIRST_GIZMO = 0x2000;
constexpr uint32_t GIZMO_CHUNK_STEP = 0x1000;
constexpr uint32_t EFFECT_CHUNK_VERSION = 1;
constexpr size_t MAX_NAME_LENGTH = 255;

} // namespace

EffectC::EffectC(EditableObjectC* restoreSource, std::span<const GizmoSlotS> slots)
    : EditableObjectC(restoreSource), timeSegment_(new TimeSpanC()), slots_(slots), gizmos_(slots.size())
{
    // A restore copy shares its source's gizmos (restore fills them in).
    if (restoreSource)
        return;
    // Each slot's factory gets this effect and the slot's index; a null result stays as a null
    // entry, because gizmos_ was already sized to the table.
    for (size_t i = 0; i < slots.size(); ++i)
        gizmos_[i] = adopt(slots[i].create(this, static_cast<int32_t>(i)));
}

EffectC::~EffectC()
{
    // Whether this is a restore copy decides how the child-list rules treat the gizmos, since a
    // restore copy only shares its source's gizmos.
    dropChildren(gizmos_, isRestoreCopy());
}

void EffectC::copy(EditableObjectC* source)
{
    auto* effect = exactClassSource<EffectC>(this, source);
    if (!effect)
        return;
    name_ = effect->name_;
    flags_ = effect->flags_;
    timeSegment_.get()->copy(effect->timeSegment_.get());
    // Both effects are of the exact same class and so have the same slot table, which lets index i
    // address the matching gizmo on both sides; a pair with a null side is skipped.
    for (size_t i = 0; i < gizmos_.size(); ++i) {
        GizmoBaseC* own = gizmos_[i].get();
        GizmoBaseC* theirs = effect->gizmos_[i].get();
        if (own && theirs)
            own->copy(theirs);
    }
    bindParams();
}

void EffectC::restore(EditableObjectC* source)
{
    auto* effect = exactClassSource<EffectC>(this, source);
    if (!effect)
        return;
    name_ = effect->name_;
    flags_ = effect->flags_;
    // Restore shares the source's time segment and gizmos instead of copying them, which is why a
    // restore copy creates no gizmos of its own.
    timeSegment_.share(effect->timeSegment_.get(), isRestoreCopy());
    shareChildren(gizmos_, effect->gizmos_, isRestoreCopy());
    bindParams();
}

GizmoBaseC* EffectC::getGizmo(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= gizmos_.size())
        return nullptr;
    return gizmos_[static_cast<size_t>(index)].get();
}

// Slots in the table use their own chunk id; past the table the id follows the convention, so
// index 2 gives 0x2000 + 0x1000 * 2 = 0x4000.
uint32_t EffectC::gizmoChunkId(int index) const
{
    if (static_cast<size_t>(index) < slots_.size())
        return slots_[static_cast<size_t>(index)].chunkId;
    return CHUNK_FIRST_GIZMO + GIZMO_CHUNK_STEP * static_cast<uint32_t>(index);
}

bool EffectC::hitTest(const Vector2C& point) const
{
    return bbox_.contains(point);
}

int EffectC::saveBase(ChunkWriterC& writer) const
{
    writer.writeString(name_, MAX_NAME_LENGTH);
    writer.writeU32(flags_);
    return timeSegment_.get()->save(writer);
}

// Read errors of the name and flags are not reported here: they are sticky
// in the reader, so the time segment and the caller see them next.
int EffectC::loadBase(ChunkReaderC& reader)
{
    std::string name;
    if (reader.readString(name) == CHUNK_OK)
        name_ = std::move(name);
    uint32_t flags = 0;
    if (reader.readU32(flags) == CHUNK_OK)
        flags_ = flags;
    return timeSegment_.get()->load(reader);
}

int EffectC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_EFFECT_BASE, EFFECT_CHUNK_VERSION);
    saveBase(writer);
    writer.endChunk();
    // A null gizmo writes no chunk, so on load its slot finds nothing and keeps what it has.
    const int count = getStoredGizmoCount();
    for (int i = 0; i < count; ++i) {
        const GizmoBaseC* gizmo = getGizmo(i);
        if (!gizmo)
            continue;
        writer.beginChunk(gizmoChunkId(i), EFFECT_CHUNK_VERSION);
        gizmo->save(writer);
        writer.endChunk();
    }
    // Individual results are ignored; the writer's status is what reports failure.
    return writer.status();
}

// Chunks come in any order; other ids and versions are skipped.
int EffectC::load(ChunkReaderC& reader)
{
    const int count = getStoredGizmoCount();
    const int result = endOfChildren(loadVersionedChunks(reader, EFFECT_CHUNK_VERSION, [&](uint32_t id) {
        if (id == CHUNK_EFFECT_BASE)
            return loadBase(reader);
        // A gizmo the effect no longer has (or could not create) is skipped.
        for (int i = 0; i < count; ++i) {
            if (gizmoChunkId(i) == id) {
                GizmoBaseC* gizmo = getGizmo(i);
                // A missing gizmo answers CHUNK_OK so that the remaining chunks still load.
                return gizmo ? gizmo->load(reader) : static_cast<int>(CHUNK_OK);
            }
        }
        return static_cast<int>(CHUNK_OK);
    }));
    // Runs even when loading failed, so parameters are bound to whatever was read.
    bindParams();
    return result;
}
