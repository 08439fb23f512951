/*
 * Describes the chunk tree of a document so a generic walker can descend into it. Given the
 * context of the parent chunk and a child's id and version, chunkLayout returns the fields that
 * stand before the child's nested chunks and the level of those nested chunks. When a chunk's
 * fields name a class, the walker asks levelOfClass instead, and scene levels are passed on to
 * sceneChunkLayout. Effects carry their class down to their gizmos, and a gizmo carries its slot.
 * For table gizmos, a real instance of the built-in effect is asked which chunks its load reads,
 * so anything it would skip is shown as a leaf.
 */
#include "tools/corvalux/chunk_layout.h"

#include <vector>

#include "composition/effect.h"
#include "composition/table_gizmo.h"
#include "player/builtin_classes.h"
#include "plugin/class_registry.h"
#include "plugin/root_object.h"

namespace {

// Top-level chunks must carry this version to be opened; any other version makes the chunk a leaf.
constexpr uint32_t TOP_LEVEL_VERSION = 0x10000;
// In layers, effects and gizmos, this id holds the name-and-flags fields, or a time segment in
// layers and effects.
constexpr uint32_t FIELDS = 0x1000;
// Nested items start at this id and follow one another in GIZMO_STEP steps. For example, id 0x4000
// is gizmo index (0x4000 − 0x2000) / 0x1000 = 2.
constexpr uint32_t FIRST_CHILD = 0x2000;
constexpr uint32_t GIZMO_STEP = 0x1000;

// How the built-in effects store gizmo number i (chunk 0x2000 + 0x1000 × i):
// as a generic gizmo, or with parameters in fixed chunks (Render, Border,
// Blur, and every gizmo of the 3D effect).
struct EffectGizmosS {
    ClassIdC effect;
    int count;
    // Only the first `count` entries are read, and count never exceeds the five this array holds.
    bool table[5];
};

// Only these effect classes have gizmo layouts. levelOfClass turns any other class under a layer
// into a leaf, so its chunks are never opened.
constexpr EffectGizmosS EFFECT_GIZMOS[] = {
    {CLASS_Z_UVIZI, 5, {false, false, true, true, true}},
    {CLASS_PIXEL_COPY, 4, {false, false, true, true}},
    {CLASS_ZED_AZERER, 5, {true, true, true, true, true}},
};

// Linear search. Null for a class not in EFFECT_GIZMOS, and the callers treat that as "no known
// layout".
const EffectGizmosS* effectGizmos(const ClassIdC& effect)
{
    for (const EffectGizmosS& entry : EFFECT_GIZMOS)
        if (entry.effect == effect)
            return &entry;
    return nullptr;
}

// A plain container: its children do not depend on a class, and it carries no gizmo slot.
ChunkLayoutS containerOf(ChunkLevelE children, ChunkFieldsE fields = ChunkFieldsE::None)
{
    return {fields, children, false, -1};
}

// The table gizmo of a built-in effect's slot, as the class itself makes it:
// which chunks its load reads is the class's own knowledge, not the tool's.
const TableGizmoC* builtInTableGizmo(const ClassIdC& effectClass, int slot)
{
    struct EffectS {
        ClassIdC id;
        Owned<RootObjectC> object;
    };
    // The static lambda builds the instances once, on the first call. C++ makes that
    // initialisation happen once even with several threads, and the instances then last for the
    // whole run. A private registry holding only the built-in classes is used, so plug-ins given
    // on the command line cannot change these layouts.
    static const std::vector<EffectS> effects = [] {
        ClassRegistryC registry;
        registerBuiltInClasses(registry);
        std::vector<EffectS> made;
        for (const EffectGizmosS& entry : EFFECT_GIZMOS)
            made.push_back({entry.effect, adopt(registry.createByClass(entry.effect))});
        return made;
    }();
    for (const EffectS& effect : effects) {
        if (effect.id != effectClass)
            continue;
        // Yields null if the created object is not an EffectC, or if the gizmo in that slot is not
        // a TableGizmoC. The caller then skips the readsChunk filter.
        const auto* owner = dynamic_cast<const EffectC*>(effect.object.get());
        return owner ? dynamic_cast<const TableGizmoC*>(owner->getGizmo(slot)) : nullptr;
    }
    return nullptr;
}

ChunkLayoutS effectChunk(const ChunkContextS& parent, uint32_t id, uint32_t version)
{
    // Effect chunks of any version other than 1 are shown as leaves.
    if (version != 1)
        return {};
    if (id == FIELDS)
        return containerOf(ChunkLevelE::TimeSegment, ChunkFieldsE::NameAndFlags);
    const EffectGizmosS* gizmos = effectGizmos(parent.effectClass);
    // An id below FIRST_CHILD, or one off the step (for example 0x2800), is not a gizmo, so it
    // stays a leaf.
    if (!gizmos || id < FIRST_CHILD || (id - FIRST_CHILD) % GIZMO_STEP != 0)
        return {};
    const uint32_t index = (id - FIRST_CHILD) / GIZMO_STEP;
    // Guards against a gizmo index past the class's count. For CLASS_PIXEL_COPY (count 4), id
    // 0x6000 gives index 4, which becomes a leaf.
    if (index >= static_cast<uint32_t>(gizmos->count))
        return {};
    // The table flag picks between a generic gizmo, whose parameter chunks begin with a kind, and
    // a table gizmo, whose parameters sit in fixed chunks.
    ChunkLayoutS layout = containerOf(gizmos->table[index] ? ChunkLevelE::TableGizmo : ChunkLevelE::Gizmo);
    layout.gizmoSlot = static_cast<int>(index);
    return layout;
}

} // namespace

ChunkLayoutS chunkLayout(const ChunkContextS& parent, uint32_t id, uint32_t version)
{
    switch (parent.level) {
    // A wrong top-level version makes every top-level chunk a leaf, so nothing below is opened.
    case ChunkLevelE::Document:
        if (version != TOP_LEVEL_VERSION)
            return {};
        switch (id) {
        case 0x1000:
        // Both ids begin with a class id and name, and their children depend on that class.
        // levelOfClass turns the image and scene importers into their own levels and everything
        // else into a leaf.
        case 0x5000: return {ChunkFieldsE::ClassAndName, ChunkLevelE::Leaf, true, -1};
        case 0x2000: return containerOf(ChunkLevelE::Composition);
        case 0x6000: return containerOf(ChunkLevelE::ToolState);
        default: return {};
        }
    case ChunkLevelE::Composition:
        // A composition opens only its version-1 layer chunks; every other child is a leaf.
        return id == 0x2000 && version == 1 ? containerOf(ChunkLevelE::Layer) : ChunkLayoutS{};
    case ChunkLevelE::Layer:
        if (version != 1)
            return {};
        if (id == FIELDS)
            return containerOf(ChunkLevelE::TimeSegment, ChunkFieldsE::NameAndFlags);
        // The layer's 0x2000 chunk names its effect's class, which decides whether the effect's
        // gizmos can be opened.
        if (id == FIRST_CHILD)
            return {ChunkFieldsE::ClassAndName, ChunkLevelE::Leaf, true, -1};
        return {};
    case ChunkLevelE::Effect:
        return effectChunk(parent, id, version);
    case ChunkLevelE::Gizmo:
        // A gizmo's FIELDS chunk holds only the name and flags, with nothing nested inside it.
        if (id == FIELDS)
            return {ChunkFieldsE::NameAndFlags, ChunkLevelE::Leaf, false, -1};
        // Every id from FIRST_CHILD up is read as a parameter that begins with its kind. Ids below
        // it, other than FIELDS, are leaves.
        return id >= FIRST_CHILD ? containerOf(ChunkLevelE::Parameter, ChunkFieldsE::Kind) : ChunkLayoutS{};
    case ChunkLevelE::TableGizmo: {
        // A chunk the gizmo's load skips (another version, an id it does not
        // know) is data nobody reads: a leaf, whatever it looks like.
        const TableGizmoC* gizmo = builtInTableGizmo(parent.effectClass, parent.gizmoSlot);
        // When no table gizmo could be made for this class and slot, no filter applies and the
        // chunk is shown by its id alone.
        if (gizmo && !gizmo->readsChunk(id, version))
            return {};
        if (id == FIELDS)
            return {ChunkFieldsE::NameAndFlags, ChunkLevelE::Leaf, false, -1};
        // A table gizmo's parameters carry no kind field, unlike those of a generic gizmo.
        return containerOf(ChunkLevelE::Parameter);
    }
    case ChunkLevelE::Parameter:
        // Text and file parameters store no controller: their base chunk
        // simply ends after the two fields.
        return id == FIELDS && version == 1 ? containerOf(ChunkLevelE::Controller, ChunkFieldsE::FlagsAndRate)
                                            : ChunkLayoutS{};
    case ChunkLevelE::Scene:
    case ChunkLevelE::SceneMesh:
    case ChunkLevelE::SceneCamera:
    case ChunkLevelE::SceneCameraLink:
    case ChunkLevelE::SceneLight:
    case ChunkLevelE::SceneMaterial:
    case ChunkLevelE::SceneNodeBase:
    case ChunkLevelE::SceneAttributes:
    case ChunkLevelE::SceneTrack:
        return sceneChunkLayout(parent.level, id, version);
    case ChunkLevelE::Leaf:
    case ChunkLevelE::ToolState:
    case ChunkLevelE::TimeSegment:
    case ChunkLevelE::Controller:
    case ChunkLevelE::ImageImporter:
        // These levels have no nested chunks that the tool knows of.
        return {};
    }
    // Reached only for a value outside the enumerators listed above.
    return {};
}

// Importer classes are recognised only directly under the document, and effect classes only
// directly under a layer. Anywhere else, and for any unknown class, the result is Leaf.
ChunkContextS levelOfClass(const ChunkContextS& parent, const ClassIdC& classId)
{
    if (parent.level == ChunkLevelE::Document) {
        if (classId == CLASS_JPG_IMPORTER || classId == CLASS_PNG_IMPORTER)
            return {ChunkLevelE::ImageImporter, {}};
        if (classId == CLASS_ASX_IMPORTER)
            return {ChunkLevelE::Scene, {}};
        return {ChunkLevelE::Leaf, {}};
    }
    if (parent.level == ChunkLevelE::Layer && effectGizmos(classId))
        return {ChunkLevelE::Effect, classId};
    return {ChunkLevelE::Leaf, {}};
}
