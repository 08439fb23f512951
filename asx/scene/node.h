#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "asx/math/matrix.h"
#include "asx/scene/attribute_gizmo.h"
#include "plugin/root_object.h"
#include "plugin/value_types.h"

class ChunkReaderC;
class ChunkWriterC;
class FileHandleC;
class ParameterC;

// Type codes every scene object answers.
enum AsxTypeCodeE : uint32_t {
    ASX_TYPE_MESH = 0x1000, // meshes, helpers, billboards, streams
    ASX_TYPE_CAMERA = 0x2000,
    ASX_TYPE_LIGHT = 0x3000,
    ASX_TYPE_CAMERA_LINK = 0x4000,
    ASX_TYPE_MATERIAL = 0x5000,
};

// What a mesh node draws as, from its name's prefix in the scene text.
enum AsxNodeKindE : uint8_t {
    ASX_KIND_PLAIN = 0,
    ASX_KIND_BILLBOARD = 1,
    ASX_KIND_STREAM = 2,
};

class AsxNodeC;
using AsxNodeList = std::vector<Owned<AsxNodeC>>;

// The base of every node of a scene (and of cameras and lights, which are
// kept in lists of their own): a name, the name of the parent it hangs
// under, its rest matrix, owned children, custom attributes and the files
// they refer to. Evaluation takes two times: scene ticks for the node's
// tracks, composition ticks for its attributes.
class AsxNodeC : public RootObjectC {
public:
    ~AsxNodeC() override;
    AsxNodeC* create() override = 0;

    virtual uint32_t getTypeCode() const = 0;
    // Takes ownership; null is ignored.
    virtual void addChild(AsxNodeC* child);
    virtual int getChildCount() const { return static_cast<int>(children_.size()); }
    virtual AsxNodeC* getChild(int index) const;
    // Releases the child and its subtree.
    virtual void removeChild(int index);
    // Takes ownership. The parameter gets the next attribute id (0, 1, 2 in
    // the order of adding) and the attribute gizmo, made on first use, as
    // its parent.
    virtual void addAttribute(ParameterC* param);
    virtual int getAttributeCount() const;
    virtual ParameterC* getAttribute(int index) const;
    virtual void removeAttribute(int index);
    // The index of the first attribute whose name equals `name` ignoring
    // ASCII case, or -1.
    virtual int findAttribute(const char* name) const;
    // The file list holds the handles; the node only refers to them. The
    // list's count is stored in 16 bits, so it takes at most 65535 entries
    // (null entries included); returns false when it is full.
    virtual bool addFileHandle(FileHandleC* handle);
    virtual int getFileHandleCount() const { return static_cast<int>(fileHandles_.size()); }
    virtual FileHandleC* getFileHandle(int index) const;
    virtual void removeFileHandle(int index);
    virtual AsxAttributeGizmoC* getAttributeGizmo() const { return attributes_.get(); }
    // Takes ownership and releases the gizmo held before.
    virtual void setAttributeGizmo(AsxAttributeGizmoC* gizmo);
    virtual void setName(std::string_view name) { name_ = name; }
    virtual const std::string& getName() const { return name_; }
    virtual void setParentName(std::string_view name) { parentName_ = name; }
    virtual const std::string& getParentName() const { return parentName_; }
    virtual void setRestMatrix(const MatrixC& matrix) { restMatrix_ = matrix; }
    virtual const MatrixC& getRestMatrix() const { return restMatrix_; }
    // The node's position at a scene tick plus those of its chain of
    // parents, found by name in `scene`. Only translations are chained.
    virtual Vector3C chainedPosition(const AsxNodeList& scene, int32_t time) const;
    virtual uint8_t getKind() const { return kind_; }
    virtual void setKind(uint8_t kind) { kind_ = kind; }
    virtual void setIndex(int32_t index) { index_ = index; }
    virtual int32_t getIndex() const { return index_; }
    // The node's stored form: its class's chunks, the node base first.
    // Saving a node may evaluate it first (a mesh stores its values at tick
    // 0). Loading skips chunks and versions it does not know and ends at
    // the first reader error with its status.
    virtual int save(ChunkWriterC& writer) = 0;
    virtual int load(ChunkReaderC& reader) = 0;
    // Called once the node is complete, after parsing and after loading.
    virtual void finish() {}
    virtual void evaluate(int32_t sceneTime, int32_t compositionTime) = 0;
    // Has no effect; kept so that the operations keep their order.
    virtual void idle() {}

    // Gives up the attribute gizmo without releasing it (for handing
    // attributes from one node to another).
    AsxAttributeGizmoC* releaseAttributeGizmo() { return attributes_.release(); }

protected:
    AsxNodeC() = default;
    AsxNodeC(const AsxNodeC&) = delete;
    AsxNodeC& operator=(const AsxNodeC&) = delete;

    // The node's own share of a chained position: nothing, except for
    // meshes.
    virtual Vector3C chainLink(int32_t time) const { return {}; }

    // The node base as chunks of the open chunk: 0x1000 name, parent name
    // and kind; 0x2000 the attribute gizmo, when there is one; 0x3000 the
    // file list as file numbers.
    void saveNodeBase(ChunkWriterC& writer) const;
    int loadNodeBase(ChunkReaderC& reader);

private:
    AsxNodeList children_;
    std::string name_;
    std::string parentName_;
    MatrixC restMatrix_;
    uint8_t kind_ = ASX_KIND_PLAIN;
    int32_t index_ = 0;
    Owned<AsxAttributeGizmoC> attributes_;
    std::vector<FileHandleC*> fileHandles_;
};

// Depth first: a node before its children, children in order, top-level
// nodes in order; names compared exactly; the first match wins. Null when
// no node has the name.
AsxNodeC* asxFindNode(const AsxNodeList& nodes, std::string_view name);

// Every node of the tree, depth first.
int asxCountNodes(const AsxNodeList& nodes);

// Calls `visit(node)` for every node of the tree, depth first: a node before
// its children, children in order, top-level nodes in order.
template <class Visit>
void asxEachNode(AsxNodeC& node, Visit&& visit)
{
    visit(node);
    const int count = node.getChildCount();
    for (int i = 0; i < count; ++i)
        asxEachNode(*node.getChild(i), visit);
}

template <class Visit>
void asxEachNode(const AsxNodeList& nodes, Visit&& visit)
{
    for (const auto& node : nodes)
        asxEachNode(*node, visit);
}
