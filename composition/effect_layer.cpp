/*
 * Keeps a layer's name, flags, time segment and an owned, ordered list of effects. Copy duplicates
 * the effects, while restore shares them with the source. Save writes a base chunk and then one
 * chunk per effect, back to front; each effect chunk holds the class id, the class name and the
 * effect's own chunks. Load recreates each effect from its stored class id through the reader's
 * class registry, and addEffect inserts it at the front.
 */
#include "composition/effect_layer.h"

#include <cstdio>
#include <new>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "composition/effect.h"
#include "composition/time_span.h"
#include "plugin/class_registry.h"

namespace {

constexpr uint32_t CHUNK_LAYER_BASE = 0x1000;
constexpr uint32_t CHUNK_LAYER_EFFECT = 0x2000;
constexpr uint32_t LAYER_CHUNK_VERSION = 1;
constexpr size_t MAX_NAME_LENGTH = 255;

std::string missingEffectMessage(const std::string& className, const ClassIdC& id)
{
    char words[32];
    // The text is at most 25 characters: two for " (", 2 + 8 for each id word, two for ", " and
    // one for ")". With its terminator it fits in 32.
    std::snprintf(words, sizeof words, " (0x%08x, 0x%08x)", static_cast<unsigned>(id.first()),
                  static_cast<unsigned>(id.second()));
    return "Load Layer: Effect " + className + words + " cannot be created. Propably missing DLL.";
}

// A new effect of the stored class, or null when the class is unknown or
// names something that is not an effect (a stored importer class, say).
EffectC* createEffect(ClassRegistryC* registry, const ClassIdC& id)
{
    RootObjectC* object = registry ? registry->createByClass(id) : nullptr;
    if (!object)
        return nullptr;
    if (auto* effect = dynamic_cast<EffectC*>(object))
        return effect;
    // An object of the stored class that is not an effect is released here, so that it does not
    // stay alive unowned.
    object->release();
    return nullptr;
}

} // namespace

EffectLayerC::EffectLayerC(EditableObjectC* restoreSource)
    : EditableObjectC(restoreSource), timeSegment_(new TimeSpanC())
{
}

EffectLayerC::~EffectLayerC()
{
    dropChildren(effects_, isRestoreCopy());
}

EffectLayerC* EffectLayerC::create()
{
    return new (std::nothrow) EffectLayerC();
}

EffectLayerC* EffectLayerC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) EffectLayerC(source);
}

void EffectLayerC::copy(EditableObjectC* source)
{
    auto* layer = sameClassSource<EffectLayerC>(this, source);
    if (!layer)
        return;
    name_ = layer->name_;
    flags_ = layer->flags_;
    timeSegment_.get()->copy(layer->timeSegment_.get());
    // A copy gets duplicates of the effects, so the two layers never hold the same effect.
    duplicateChildren(effects_, layer->effects_, isRestoreCopy());
}

void EffectLayerC::restore(EditableObjectC* source)
{
    auto* layer = sameClassSource<EffectLayerC>(this, source);
    if (!layer)
        return;
    name_ = layer->name_;
    flags_ = layer->flags_;
    // Like the effect's own restore, this shares the time segment and the effects; it does not
    // duplicate them.
    timeSegment_.share(layer->timeSegment_.get(), isRestoreCopy());
    shareChildren(effects_, layer->effects_, isRestoreCopy());
}

int EffectLayerC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_LAYER_BASE, LAYER_CHUNK_VERSION);
    writer.writeString(name_, MAX_NAME_LENGTH);
    writer.writeU32(flags_);
    timeSegment_.get()->save(writer);
    writer.endChunk();
    // Back to front: loading inserts each effect in front, which restores
    // the original order.
    for (size_t i = effects_.size(); i-- > 0;) {
        const EffectC& effect = *effects_[i];
        writer.beginChunk(CHUNK_LAYER_EFFECT, LAYER_CHUNK_VERSION);
        writer.writeClassId(effect.getClassId());
        // A null class name is written as an empty string, so the chunk layout stays the same.
        writer.writeString(effect.getClassName() ? effect.getClassName() : "", MAX_NAME_LENGTH);
        effect.save(writer);
        writer.endChunk();
    }
    return writer.status();
}

int EffectLayerC::load(ChunkReaderC& reader)
{
    ClassRegistryC* registry = reader.registry();
    return endOfChildren(loadVersionedChunks(reader, LAYER_CHUNK_VERSION, [&](uint32_t id) {
        if (id == CHUNK_LAYER_BASE) {
            std::string name;
            uint32_t flags = 0;
            if (reader.readString(name) == CHUNK_OK)
                name_ = std::move(name);
            if (reader.readU32(flags) == CHUNK_OK)
                flags_ = flags;
            return timeSegment_.get()->load(reader);
        }
        // Chunks with unknown ids are skipped so that the rest of the layer still loads.
        if (id != CHUNK_LAYER_EFFECT)
            return static_cast<int>(CHUNK_OK);
        ClassIdC classId;
        std::string className;
        reader.readClassId(classId);
        if (const int read = reader.readString(className); read != CHUNK_OK)
            return read;
        // The class name is used only for the error message; the effect is created from the class
        // id alone.
        EffectC* effect = createEffect(registry, classId);
        if (!effect) {
            reader.addError(missingEffectMessage(className, classId).c_str());
            // This chunk fails. The registry's error list holds the message, naming the class and
            // both id words.
            return static_cast<int>(CHUNK_READ_ERROR);
        }
        // Kept even when its load fails, with what it did read.
        const int loaded = effect->load(reader);
        // Added at the front, which undoes the back-to-front order of save.
        addEffect(effect);
        return loaded;
    }));
}

EffectC* EffectLayerC::getEffect(int index) const
{
    if (index < 0 || index >= getEffectCount())
        return nullptr;
    return effects_[static_cast<size_t>(index)].get();
}

int EffectLayerC::addEffect(EffectC* effect)
{
    if (effect)
        effects_.insert(effects_.begin(), adopt(effect));
    // This is the index of the last effect, not of the one just inserted at 0; an empty layer
    // given null returns -1.
    return getEffectCount() - 1;
}
