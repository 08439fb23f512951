/*
 * Answers a ChunkLayoutS for a chunk met at a given level of a stored scene. The layout says which
 * level its nested chunks belong to and which fields it carries, or is the default layout when the
 * id or version is not one listed. sceneChunkLayout switches on the level and then on the chunk
 * id. Each case accepts only the version numbers shown, so a chunk of any other version gets the
 * default layout.
 */
#include "tools/corvalux/chunk_layout.h"

// The stored form of an imported 3D scene: which of its chunks hold nested
// chunks (and which versions the player reads), level by level.

namespace {

// Builds a layout whose nested chunks are read at `children`; the last two members are always
// false and -1 here.
ChunkLayoutS nested(ChunkLevelE children, ChunkFieldsE fields = ChunkFieldsE::None)
{
    return {fields, children, false, -1};
}

// A track in a chunk of the version its owner writes.
ChunkLayoutS trackIn(uint32_t version, uint32_t wanted)
{
    // For example, a mesh track chunk 0x2001 of version 1 nests a SceneTrack level, while the same
    // chunk at version 2 gets the default layout.
    return version == wanted ? nested(ChunkLevelE::SceneTrack) : ChunkLayoutS{};
}

ChunkLayoutS sceneChunk(uint32_t id, uint32_t version)
{
    switch (id) {
    // Mesh nodes come in two versions with different fields: version 2 carries MeshNode and
    // version 1 carries NodeIndices.
    case 0x2000:
        if (version == 2)
            return nested(ChunkLevelE::SceneMesh, ChunkFieldsE::MeshNode);
        return version == 1 ? nested(ChunkLevelE::SceneMesh, ChunkFieldsE::NodeIndices) : ChunkLayoutS{};
    case 0x3000: return version == 1 ? nested(ChunkLevelE::SceneCamera) : ChunkLayoutS{};
    case 0x4000: return version == 1 ? nested(ChunkLevelE::SceneLight) : ChunkLayoutS{};
    case 0x5000: return version == 1 ? nested(ChunkLevelE::SceneMaterial) : ChunkLayoutS{};
    case 0x6000: return version == 1 ? nested(ChunkLevelE::SceneCameraLink, ChunkFieldsE::NodeIndices) : ChunkLayoutS{};
    default: return {};
    }
}

} // namespace

ChunkLayoutS sceneChunkLayout(ChunkLevelE level, uint32_t id, uint32_t version)
{
    switch (level) {
    case ChunkLevelE::Scene:
        return sceneChunk(id, version);
    case ChunkLevelE::SceneMesh:
        if (id == 0x1000)
            return version == 1 ? nested(ChunkLevelE::SceneNodeBase) : ChunkLayoutS{};
        return id >= 0x2000 && id <= 0x2004 ? trackIn(version, 1) : ChunkLayoutS{};
    case ChunkLevelE::SceneCamera:
        if (id == 0x1000)
            return version == 2 ? nested(ChunkLevelE::SceneNodeBase) : ChunkLayoutS{};
        return id >= 0x2000 && id <= 0x2002 ? trackIn(version, 2) : ChunkLayoutS{};
    case ChunkLevelE::SceneCameraLink:
        return id == 0x1000 && version == 1 ? nested(ChunkLevelE::SceneNodeBase) : ChunkLayoutS{};
    case ChunkLevelE::SceneLight:
        if (id == 0x1000)
            return version == 1 || version == 2 ? nested(ChunkLevelE::SceneNodeBase) : ChunkLayoutS{};
        if (id == 0x2000)
            return trackIn(version, 2);
        // Only version 2 lights carry the 0x3000 chunk, which is read at the TableGizmo level.
        return id == 0x3000 && version == 2 ? nested(ChunkLevelE::TableGizmo) : ChunkLayoutS{};
    case ChunkLevelE::SceneMaterial:
        return id >= 0x2000 && id <= 0x2003 ? trackIn(version, 2) : ChunkLayoutS{};
    case ChunkLevelE::SceneNodeBase:
        return id == 0x2000 && version == 2 ? nested(ChunkLevelE::SceneAttributes) : ChunkLayoutS{};
    case ChunkLevelE::SceneAttributes:
        // The 0x1000 chunk is a leaf that carries name and flags only at version 1. Every id from
        // 0x2000 up, of any version, holds a parameter.
        if (id == 0x1000)
            return {version == 1 ? ChunkFieldsE::NameAndFlags : ChunkFieldsE::None, ChunkLevelE::Leaf, false, -1};
        return id >= 0x2000 ? nested(ChunkLevelE::Parameter, ChunkFieldsE::KindNameStyle) : ChunkLayoutS{};
    default:
        return {};
    }
}
