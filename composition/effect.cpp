#include "composition/effect.h"

#include "composition/gizmo.h"
#include "composition/time_span.h"
#include "document/chunk_reader.h"
#include "document/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_EFFECT_BASE = 0x1000;
constexpr uint32_t CHUNK_FIRST_GIZMO = 0x2000;
constexpr uint32_t GIZMO_CHUNK_STEP = 0x1000;
constexpr uint32_t EFFECT_CHUNK_VERSION = 1;
constexpr size_t MAX_NAME_LENGTH = 255;

bool isLoadFailure(int result)
{
    return result != CHUNK_OK && result != CHUNK_END;
}

} // namespace

EffectC::EffectC(EditableObjectC* restoreSource)
    : EditableObjectC(restoreSource), timeSegment_(new TimeSpanC())
{
}

EffectC::~EffectC() = default;

void EffectC::copy(EditableObjectC* source)
{
    auto* effect = dynamic_cast<EffectC*>(source);
    if (!effect || effect == this)
        return;
    name_ = effect->name_;
    flags_ = effect->flags_;
    timeSegment_.get()->copy(effect->timeSegment_.get());
}

void EffectC::restore(EditableObjectC* source)
{
    auto* effect = dynamic_cast<EffectC*>(source);
    if (!effect || effect == this)
        return;
    name_ = effect->name_;
    flags_ = effect->flags_;
    timeSegment_.share(effect->timeSegment_.get(), isRestoreCopy());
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

int EffectC::saveChunks(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_EFFECT_BASE, EFFECT_CHUNK_VERSION);
    saveBase(writer);
    writer.endChunk();
    return saveGizmos(writer);
}

int EffectC::saveGizmos(ChunkWriterC& writer) const
{
    const int count = getGizmoCount();
    for (int i = 0; i < count; ++i) {
        const GizmoBaseC* gizmo = getGizmo(i);
        if (!gizmo)
            continue;
        writer.beginChunk(CHUNK_FIRST_GIZMO + GIZMO_CHUNK_STEP * static_cast<uint32_t>(i), EFFECT_CHUNK_VERSION);
        gizmo->save(writer);
        writer.endChunk();
    }
    return writer.status();
}

int EffectC::loadChunks(ChunkReaderC& reader)
{
    int result;
    while ((result = reader.openChunk()) == CHUNK_OK) {
        const uint32_t id = reader.chunkId();
        int loaded = CHUNK_OK;
        if (reader.chunkVersion() == EFFECT_CHUNK_VERSION) {
            if (id == CHUNK_EFFECT_BASE) {
                loaded = loadBase(reader);
            } else if (id >= CHUNK_FIRST_GIZMO && (id - CHUNK_FIRST_GIZMO) % GIZMO_CHUNK_STEP == 0) {
                const uint32_t index = (id - CHUNK_FIRST_GIZMO) / GIZMO_CHUNK_STEP;
                // A gizmo the effect no longer has (or could not create) is skipped.
                if (index < static_cast<uint32_t>(getGizmoCount())) {
                    if (GizmoBaseC* gizmo = getGizmo(static_cast<int>(index)))
                        loaded = gizmo->load(reader);
                }
            }
        }
        const int closed = reader.closeChunkAndCheckEnd();
        if (isLoadFailure(loaded))
            return loaded;
        if (isLoadFailure(closed))
            return closed;
    }
    return result == CHUNK_END ? CHUNK_OK : result;
}
