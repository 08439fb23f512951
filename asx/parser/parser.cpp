#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "asx/math/affine_parts.h"
#include "asx/parser/parser_internal.h"
#include "platform/debug_output.h"
#include "platform/file_reader.h"

namespace {

// Groups nest by recursion; a text of thousands of nested groups must not
// exhaust the stack. Deeper groups are skipped whole.
constexpr int MAX_GROUP_DEPTH = 64;
// Nodes hang below one another by name, and the tree is walked by
// recursion; a node whose parent already sits this deep stays at the top.
constexpr int MAX_TREE_DEPTH = 256;

// The node of `name` in the subtree of `node`, depth first, or null.
AsxNodeC* findBelow(AsxNodeC& node, const std::string& name, int depth = 0)
{
    if (node.getName() == name)
        return &node;
    if (depth > MAX_TREE_DEPTH)
        return nullptr;
    const int count = node.getChildCount();
    for (int i = 0; i < count; ++i)
        if (AsxNodeC* found = findBelow(*node.getChild(i), name, depth + 1))
            return found;
    return nullptr;
}

} // namespace

MatrixC asxComposeRestMatrix(const Vector3C& position, const QuatC& rotation, const Vector3C& scale,
                             const QuatC& scaleAxis)
{
    // The quaternions as they stand: their rotation matrices turn the way
    // the file's own world matrices ("*TM_ROW") do and the way the scene is
    // drawn (glRotatef by minus the angle). Negating w would turn the other
    // way, and every rotated mesh and every child of a rotated parent would
    // come out turned twice.
    const MatrixC a = MatrixC::rotation(scaleAxis);
    return a.inverse() * MatrixC::scale(scale) * a * MatrixC::rotation(rotation) * MatrixC::translation(position);
}

AsxParserC::AsxParserC(AsxParserObjectsI& objects) : objects_(objects) {}

AsxParserC::~AsxParserC() = default;

bool AsxParserC::parse(const char* path, ImportHostI* host)
{
    // Regular files only: a FIFO would block and a directory has no text.
    FileBytesC text;
    std::string error;
    if (!path || readWholeFile(path, text, error) != FileReadE::Ok) {
        debugPrintf("scene: %s\n", error.c_str());
        return false;
    }
    parseText(std::string_view(text.data(), text.size()), host);
    return true;
}

void AsxParserC::parseText(std::string_view text, ImportHostI* host)
{
    reset();
    host_ = host;
    lines_ = std::make_unique<AsxLineReaderC>(text);
    readRoot(nullptr, 0);
    lines_.reset();
    host_ = nullptr;
    worldMatrices_.clear();
    parents_.clear();
}

void AsxParserC::reset()
{
    nodes_.clear();
    cameras_.clear();
    lights_.clear();
    materials_.clear();
    frameSpeed_ = ticksPerFrame_ = firstFrame_ = lastFrame_ = 0;
    worldMatrices_.clear();
    parents_.clear();
    warnings_.clear();
}

void AsxParserC::warn(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    warnings_.emplace_back(text);
    debugPrintf("ASX: %s\n", text);
}

bool AsxParserC::leavesBlock()
{
    if (lines_->opensBlock()) {
        skipBlock();
        return false;
    }
    return lines_->closesBlock();
}

void AsxParserC::skipBlock()
{
    // Counted rather than recursive: nesting in a text has no limit.
    size_t depth = 1;
    while (nextLine()) {
        if (lines_->opensBlock())
            ++depth;
        else if (lines_->closesBlock() && --depth == 0)
            return;
    }
}

void AsxParserC::readRoot(GroupS* group, int depth)
{
    while (nextLine()) {
        if (is("*3DSMAX_ASCIIEXPORT")) {
            // The version is not needed.
        } else if (is("*SCENE")) {
            readScene();
        } else if (is("*MATERIAL_LIST")) {
            readMaterialList();
        } else if (is("*CAMERAOBJECT")) {
            readCamera(group);
        } else if (is("*LIGHTOBJECT")) {
            readLight();
        } else if (is("*GEOMOBJECT")) {
            readGeomObject(group);
        } else if (is("*GROUP")) {
            if (depth >= MAX_GROUP_DEPTH) {
                warn("groups nested deeper than %d are skipped", MAX_GROUP_DEPTH);
                skipBlock();
                continue;
            }
            GroupS inner;
            inner.name = lines_->quoted();
            inner.outer = group;
            readRoot(&inner, depth + 1);
            if (inner.head) {
                AsxNodeC* head = inner.head.get();
                attach(std::move(inner.head), worldMatrices_[head], group);
            }
        } else if (is("*HELPEROBJECT")) {
            readHelperObject(group);
        } else if (leavesBlock() && group) {
            // A stray "}" at the top level ends nothing: the text goes on.
            return;
        }
    }
}

void AsxParserC::readScene()
{
    while (nextLine()) {
        int32_t* field = nullptr;
        if (is("*SCENE_FIRSTFRAME"))
            field = &firstFrame_;
        else if (is("*SCENE_LASTFRAME"))
            field = &lastFrame_;
        else if (is("*SCENE_FRAMESPEED"))
            field = &frameSpeed_;
        else if (is("*SCENE_TICKSPERFRAME"))
            field = &ticksPerFrame_;
        else if (leavesBlock())
            break;
        if (field)
            AsxScanC(lines_->values()).read(*field);
    }
}

AsxNodeC* AsxParserC::findParent(const std::string& name, GroupS* group) const
{
    if (group && group->head && group->head->getName() == name)
        return group->head.get();
    // Nodes already hung under the head of a group still open are not in the
    // tree yet; they are found before the top level.
    for (GroupS* open = group; open; open = open->outer)
        if (open->head)
            if (AsxNodeC* found = findBelow(*open->head, name))
                return found;
    for (const auto& node : nodes_)
        if (AsxNodeC* found = findBelow(*node, name))
            return found;
    return nullptr;
}

void AsxParserC::attach(Owned<AsxNodeC> node, const MatrixC& world, GroupS* group)
{
    if (!node)
        return;
    worldMatrices_[node.get()] = world;
    AsxNodeC* parent = node->getParentName().empty() ? nullptr : findParent(node->getParentName(), group);
    if (parent) {
        int depth = 1;
        for (auto up = parents_.find(parent); up != parents_.end() && depth <= MAX_TREE_DEPTH;
             up = parents_.find(up->second))
            ++depth;
        if (depth > MAX_TREE_DEPTH) {
            warn("\"%s\" would hang deeper than %d nodes; kept at the top level", node->getName().c_str(),
                 MAX_TREE_DEPTH);
            parent = nullptr;
        }
    }
    if (!parent) {
        nodes_.push_back(std::move(node));
        return;
    }
    // Local to the parent's place in the world, whether or not the parent
    // itself has been made local to its own parent already.
    const auto known = worldMatrices_.find(parent);
    const MatrixC parentWorld = known != worldMatrices_.end() ? known->second : parent->getRestMatrix();
    const MatrixC toParent = parentWorld.inverse();
    if (node->getTypeCode() == ASX_TYPE_MESH) {
        auto& mesh = static_cast<AsxMeshC&>(*node);
        const MatrixC local = world * toParent;
        const AffinePartsC parts = AffinePartsC::decompose(local);
        mesh.setRestMatrix(local);
        mesh.setBasePosition(parts.t);
        mesh.setBaseRotation(parts.q);
        mesh.setBaseScale(parts.k);
        mesh.setBaseScaleAxis(parts.u);
    } else if (node->getTypeCode() == ASX_TYPE_CAMERA_LINK) {
        const int32_t index = static_cast<AsxCameraLinkC&>(*node).getCameraIndex();
        if (index >= 0 && static_cast<size_t>(index) < cameras_.size()) {
            AsxCameraC& camera = *cameras_[static_cast<size_t>(index)];
            camera.setPosition(AffinePartsC::decompose(camera.getRestMatrix() * toParent).t);
            camera.setTarget(AffinePartsC::decompose(camera.getTargetRestMatrix() * toParent).t);
        }
    }
    parents_[node.get()] = parent;
    parent->addChild(node.release());
}
