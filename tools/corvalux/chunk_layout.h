#pragma once

#include <cstdint>

#include "plugin/class_id.h"

// What the tool knows of the document's chunk tree: which chunks hold nested
// chunks, and which fields come before them. A chunk this table does not
// name (another identifier, a version the player would skip, the data of a
// class it does not know) is a leaf.

// The levels of the tree whose chunks have a known meaning.
enum class ChunkLevelE {
    Leaf,          // plain data, or nothing known
    Document,      // the top-level chunks
    ToolState,     // the authoring tool's 0x6000 chunk: nested chunks, never read
    Composition,
    Layer,
    TimeSegment,
    Effect,        // the chunks of an effect of a known class
    Gizmo,         // a generic gizmo: each parameter chunk starts with the kind
    TableGizmo,    // a gizmo whose parameters sit in fixed chunks without a kind
    Parameter,     // a parameter's own chunks
    Controller,
    ImageImporter, // the chunks of a JPG or PNG picture
    Scene,         // the chunks of an imported 3D scene
    SceneMesh,     // a mesh, billboard or stream node
    SceneCamera,
    SceneCameraLink,
    SceneLight,
    SceneMaterial,
    SceneNodeBase,   // what every scene node stores first
    SceneAttributes, // a node's custom attributes: each with kind, name, style
    SceneTrack,      // an animation track: its codes, then one chunk per key
};

// Fields that stand before a chunk's nested chunks.
enum class ChunkFieldsE {
    None,
    ClassAndName, // class identifier (two words) and class name
    NameAndFlags, // string name, uint32 flags
    Kind,         // int32 parameter kind
    FlagsAndRate, // int32 flags, int32 rate
    MeshNode,     // uint8 kind, int32 parent index, int32 own index
    NodeIndices,  // int32 parent index, int32 own index
    KindNameStyle, // int32 parameter kind, string name, int32 style
};

struct ChunkLayoutS {
    ChunkFieldsE fields = ChunkFieldsE::None;
    ChunkLevelE children = ChunkLevelE::Leaf;
    // The children depend on the class that the fields name (an imported
    // file's importer, a layer's effect): see levelOfClass.
    bool childrenByClass = false;
    // For a gizmo of an effect: its slot, which decides what its load reads.
    int gizmoSlot = -1;
};

// A level and, for an effect, the class that decides its gizmos' layouts.
struct ChunkContextS {
    ChunkLevelE level = ChunkLevelE::Document;
    ClassIdC effectClass;
    int gizmoSlot = -1;
};

ChunkLayoutS chunkLayout(const ChunkContextS& parent, uint32_t id, uint32_t version);
// The same for the levels of an imported 3D scene.
ChunkLayoutS sceneChunkLayout(ChunkLevelE level, uint32_t id, uint32_t version);

// The level of the nested chunks of a chunk whose fields name `classId`
// (childrenByClass); Leaf for a class whose layout the tool does not know.
ChunkContextS levelOfClass(const ChunkContextS& parent, const ClassIdC& classId);
