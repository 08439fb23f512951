/*
 * Writes an ASX scene as a flat run of chunks and reads it back. save emits one scene-fields
 * chunk, then one chunk per camera, material and light, then every node tree in pre-order, each
 * mesh or camera-link node tagged with its parent's index. load clears the scene and dispatches
 * each child chunk by id. For ids and versions it does not know, it returns CHUNK_OK without
 * reading. Each loaded node goes to a TreeBuilderC, which rebuilds the hierarchy from the parent
 * indices. contentChanged runs after every load, whether it succeeded or not.
 */
#include "asx/importer/asx_scene.h"

#include <unordered_map>

#include "asx/scene/mesh.h"
#include "asx/scene/mesh_factory.h"
#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_SCENE_FIELDS = 0x1000;
constexpr uint32_t CHUNK_MESH_NODE = 0x2000;
constexpr uint32_t CHUNK_CAMERA = 0x3000;
constexpr uint32_t CHUNK_LIGHT = 0x4000;
constexpr uint32_t CHUNK_MATERIAL = 0x5000;
constexpr uint32_t CHUNK_CAMERA_LINK = 0x6000;
constexpr uint32_t SCENE_VERSION = 1;
constexpr uint32_t MESH_NODE_VERSION = 2;
// Version 1 mesh-node chunks carry no kind byte, so load keeps ASX_KIND_PLAIN for them.
constexpr uint32_t MESH_NODE_WITHOUT_KIND = 1;
constexpr size_t MAX_NAME_LENGTH = 255;
// Parent index written for top-level nodes and read back as "no parent".
constexpr int32_t NO_PARENT = -1;
// Deeper nodes are kept at the top level: the tree is walked recursively
// when it is drawn, searched and released. The text parser holds to the
// same depth.
constexpr int MAX_TREE_DEPTH = 256;

// Wraps the object's own save in a chunk, so load can route it by id and version.
template <class T>
void saveInChunk(ChunkWriterC& writer, uint32_t id, uint32_t version, T& object)
{
    writer.beginChunk(id, version);
    object.save(writer);
    writer.endChunk();
}

// Writes the node, then recurses into its children with this node's index as their parent. Nodes
// of other types write no chunk, but their children still do, tagged with the skipped node's
// index. On load such a child finds no placed parent, unless another written node carries that
// index, and goes to the top level.
void saveTree(ChunkWriterC& writer, AsxNodeC& node, int32_t parentIndex)
{
    switch (node.getTypeCode()) {
    case ASX_TYPE_MESH:
        writer.beginChunk(CHUNK_MESH_NODE, MESH_NODE_VERSION);
        // The kind byte comes first, in the order load reads a MESH_NODE_VERSION chunk.
        writer.writeU8(node.getKind());
        writer.writeI32(parentIndex);
        writer.writeI32(node.getIndex());
        node.save(writer);
        writer.endChunk();
        break;
    case ASX_TYPE_CAMERA_LINK:
        writer.beginChunk(CHUNK_CAMERA_LINK, SCENE_VERSION);
        writer.writeI32(parentIndex);
        writer.writeI32(node.getIndex());
        node.save(writer);
        writer.endChunk();
        break;
    default:
        // Cameras and lights have lists of their own.
        break;
    }
    const int count = node.getChildCount();
    for (int i = 0; i < count; ++i)
        saveTree(writer, *node.getChild(i), node.getIndex());
}

// Hangs loaded nodes into the tree by their parents' indices.
class TreeBuilderC {
public:
    explicit TreeBuilderC(AsxNodeList& nodes) : nodes_(nodes) {}

    // Example: a parent at depth 254 gives its child depth 255, which is kept. A child of a node
    // at depth 255 would reach 256, so it is pushed to nodes_ with depth 0, and its own children
    // count on from there.
    void attach(Owned<AsxNodeC> node, int32_t parentIndex)
    {
        // Taken before ownership passes on, for the map entry below.
        AsxNodeC* raw = node.get();
        int depth = 0;
        const auto parent = parentIndex == NO_PARENT ? placed_.end() : placed_.find(parentIndex);
        if (parent != placed_.end() && parent->second.depth + 1 < MAX_TREE_DEPTH) {
            depth = parent->second.depth + 1;
            parent->second.node->addChild(node.release());
        } else {
            nodes_.push_back(std::move(node));
        }
        // Nodes come depth first, so the first node of an index is the one
        // a depth-first search would find.
        placed_.try_emplace(raw->getIndex(), PlacedS{raw, depth});
    }

private:
    // depth is 0 for nodes placed at the top level.
    struct PlacedS {
        AsxNodeC* node;
        int depth;
    };

    AsxNodeList& nodes_;
    // Maps an index to the first node placed with it; try_emplace keeps later duplicates from
    // replacing it.
    std::unordered_map<int32_t, PlacedS> placed_;
};

// Loads one object of a list from the open chunk. The object joins its list
// even when the load fails: the reader may already hold addresses inside
// it for file references.
template <class T, class List>
int loadInto(ChunkReaderC& reader, List& list)
{
    // If allocation fails, nothing is read and nothing joins the list.
    Owned<T> object = adopt(new (std::nothrow) T);
    if (!object)
        return CHUNK_READ_ERROR;
    const int loaded = object->load(reader);
    list.push_back(std::move(object));
    return loaded;
}

} // namespace

// Returns the writer's status once, after the last chunk; failures in between are not checked.
int AsxSceneC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_SCENE_FIELDS, SCENE_VERSION);
    writer.writeString(fileName_, MAX_NAME_LENGTH);
    writer.writeI32(timing_.frameSpeed);
    writer.writeI32(timing_.ticksPerFrame);
    writer.writeI32(timing_.firstFrame);
    writer.writeI32(timing_.lastFrame);
    writer.endChunk();
    for (const auto& camera : cameras_)
        saveInChunk(writer, CHUNK_CAMERA, SCENE_VERSION, *camera);
    for (const auto& material : materials_)
        saveInChunk(writer, CHUNK_MATERIAL, SCENE_VERSION, *material);
    for (const auto& light : lights_)
        saveInChunk(writer, CHUNK_LIGHT, SCENE_VERSION, *light);
    for (const auto& node : nodes_)
        saveTree(writer, *node, NO_PARENT);
    return writer.status();
}

int AsxSceneC::load(ChunkReaderC& reader)
{
    // Clearing first makes a load replace the scene rather than merge into it.
    clear();
    TreeBuilderC tree(nodes_);
    const int result = endOfChildren(loadChildChunks(reader, [&](uint32_t id, uint32_t version) -> int {
        switch (id) {
        case CHUNK_SCENE_FIELDS: {
            // A scene-fields chunk of another version leaves the cleared name and timing in place.
            if (version != SCENE_VERSION)
                return CHUNK_OK;
            std::string name;
            AsxSceneTimingS timing;
            reader.readString(name);
            reader.readI32(timing.frameSpeed);
            reader.readI32(timing.ticksPerFrame);
            reader.readI32(timing.firstFrame);
            reader.readI32(timing.lastFrame);
            // Name and timing are committed only after every read succeeds, so a short chunk
            // changes neither.
            if (reader.status() != CHUNK_OK)
                return reader.status();
            fileName_ = std::move(name);
            timing_ = timing;
            return CHUNK_OK;
        }
        case CHUNK_CAMERA:
            return version == SCENE_VERSION ? loadInto<AsxCameraC>(reader, cameras_) : static_cast<int>(CHUNK_OK);
        case CHUNK_MATERIAL:
            return version == SCENE_VERSION ? loadInto<AsxMaterialC>(reader, materials_)
                                            : static_cast<int>(CHUNK_OK);
        case CHUNK_LIGHT:
            return version == SCENE_VERSION ? loadInto<AsxLightC>(reader, lights_) : static_cast<int>(CHUNK_OK);
        case CHUNK_MESH_NODE:
        case CHUNK_CAMERA_LINK: {
            const bool mesh = id == CHUNK_MESH_NODE;
            // Mesh nodes accept versions 2 and 1; camera links accept only SCENE_VERSION.
            const bool known = mesh ? version == MESH_NODE_VERSION || version == MESH_NODE_WITHOUT_KIND
                                    : version == SCENE_VERSION;
            if (!known)
                return CHUNK_OK;
            uint8_t kind = ASX_KIND_PLAIN;
            int32_t parentIndex = NO_PARENT;
            int32_t ownIndex = 0;
            if (mesh && version == MESH_NODE_VERSION)
                reader.readU8(kind);
            reader.readI32(parentIndex);
            reader.readI32(ownIndex);
            if (reader.status() != CHUNK_OK)
                return reader.status();
            // kind picks the mesh class through asxCreateMeshOfKind; a null result becomes
            // CHUNK_READ_ERROR.
            Owned<AsxNodeC> node = mesh ? adopt<AsxNodeC>(asxCreateMeshOfKind(kind))
                                        : adopt<AsxNodeC>(new (std::nothrow) AsxCameraLinkC);
            if (!node)
                return CHUNK_READ_ERROR;
            node->setIndex(ownIndex);
            // finish and attach run even when the load fails, so the node stays in the tree as
            // loadInto keeps its objects.
            const int loaded = node->load(reader);
            node->finish();
            tree.attach(std::move(node), parentIndex);
            return loaded;
        }
        default:
            return CHUNK_OK;
        }
    }));
    contentChanged();
    return result;
}
