/*
 * Manages a scene node's owned children, its custom attributes and its list of file handles, and
 * walks node trees by name. Attributes live in an attribute gizmo that is made on demand.
 * Index-based accessors return null, or do nothing, for indices out of range. chainedPosition
 * follows parent names with asxFindNode and bounds the walk with asxCountNodes.
 */
#include "asx/scene/node.h"

#include <limits>

#include "base/text_compare.h"
#include "composition/parameter.h"

namespace {

// Matches the 16-bit count the file list is stored with.
constexpr size_t MAX_FILE_HANDLES = std::numeric_limits<uint16_t>::max();

} // namespace

AsxNodeC::~AsxNodeC() = default;

void AsxNodeC::addChild(AsxNodeC* child)
{
    if (child)
        children_.push_back(adopt(child));
}

AsxNodeC* AsxNodeC::getChild(int index) const
{
    if (index < 0 || index >= getChildCount())
        return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

void AsxNodeC::removeChild(int index)
{
    if (index >= 0 && index < getChildCount())
        children_.erase(children_.begin() + index);
}

void AsxNodeC::addAttribute(ParameterC* param)
{
    if (!param)
        return;
    // The gizmo is created with the first attribute and named after the node. If creation fails,
    // the parameter is released, since the node has already taken ownership of it.
    if (!attributes_) {
        attributes_ = adopt(AsxAttributeGizmoC::createGizmo(name_.c_str()));
        if (!attributes_) {
            param->release();
            return;
        }
    }
    // The id is the parameter count before adding, so a new gizmo's attributes get ids 0, 1, 2 in
    // the order they are added.
    param->setId(attributes_->getParamCount());
    param->setParent(attributes_.get());
    attributes_->addParam(param);
}

int AsxNodeC::getAttributeCount() const
{
    return attributes_ ? attributes_->getParamCount() : 0;
}

ParameterC* AsxNodeC::getAttribute(int index) const
{
    return attributes_ ? attributes_->getParam(index) : nullptr;
}

void AsxNodeC::removeAttribute(int index)
{
    if (!attributes_)
        return;
    // A parameter handed back by removeParam is released here, since the node owns it.
    if (ParameterC* param = attributes_->removeParam(index))
        param->release();
}

int AsxNodeC::findAttribute(const char* name) const
{
    // A null name is searched for as the empty string.
    const std::string_view wanted = name ? name : "";
    const int count = getAttributeCount();
    for (int i = 0; i < count; ++i) {
        const ParameterC* param = getAttribute(i);
        if (param && equalIgnoringCase(param->getName(), wanted))
            return i;
    }
    return -1;
}

bool AsxNodeC::addFileHandle(FileHandleC* handle)
{
    if (fileHandles_.size() >= MAX_FILE_HANDLES)
        return false;
    fileHandles_.push_back(handle);
    return true;
}

FileHandleC* AsxNodeC::getFileHandle(int index) const
{
    if (index < 0 || index >= getFileHandleCount())
        return nullptr;
    return fileHandles_[static_cast<size_t>(index)];
}

void AsxNodeC::removeFileHandle(int index)
{
    if (index >= 0 && index < getFileHandleCount())
        fileHandles_.erase(fileHandles_.begin() + index);
}

void AsxNodeC::setAttributeGizmo(AsxAttributeGizmoC* gizmo)
{
    // Setting the gizmo already held does nothing, so it is not released while still in use.
    if (gizmo != attributes_.get())
        attributes_.reset(gizmo);
}

Vector3C AsxNodeC::chainedPosition(const AsxNodeList& scene, int32_t time) const
{
    // Parents are found by name, so a scene can name a node as its own
    // parent or ancestor. A node that finds itself ends the chain; a longer
    // cycle ends after as many links as the scene has nodes.
    Vector3C sum = chainLink(time);
    const AsxNodeC* node = this;
    const int limit = asxCountNodes(scene);
    // For example, with A's parent B and B's parent A in a scene of 2 nodes, the sum is A's link,
    // then B's, then A's again, before the limit of 2 links stops the walk.
    for (int links = 0; links < limit && !node->getParentName().empty(); ++links) {
        const AsxNodeC* parent = asxFindNode(scene, node->getParentName());
        if (!parent || parent == node)
            break;
        node = parent;
        const Vector3C link = node->chainLink(time);
        sum = {sum.x + link.x, sum.y + link.y, sum.z + link.z};
    }
    return sum;
}

namespace {

// Preorder search: a node is matched before any of its children are tried.
AsxNodeC* findBelow(AsxNodeC& node, std::string_view name)
{
    if (node.getName() == name)
        return &node;
    const int count = node.getChildCount();
    for (int i = 0; i < count; ++i)
        if (AsxNodeC* found = findBelow(*node.getChild(i), name))
            return found;
    return nullptr;
}

// Counts the node itself plus every descendant.
int countBelow(const AsxNodeC& node)
{
    int sum = 1;
    const int count = node.getChildCount();
    for (int i = 0; i < count; ++i)
        sum += countBelow(*node.getChild(i));
    return sum;
}

} // namespace

AsxNodeC* asxFindNode(const AsxNodeList& nodes, std::string_view name)
{
    for (const auto& node : nodes)
        if (AsxNodeC* found = findBelow(*node, name))
            return found;
    return nullptr;
}

int asxCountNodes(const AsxNodeList& nodes)
{
    int sum = 0;
    for (const auto& node : nodes)
        sum += countBelow(*node);
    return sum;
}
