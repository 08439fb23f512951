#include <cstdarg>
#include <cstdint>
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
    // Regular files only (a FIFO would block, a folder has no text), of any
    // size: the text is read through a window.
    std::string error;
    if (!path || checkReadableFile(path, error, UINT64_MAX) != FileReadE::Ok) {
        debugPrintf("scene: %s\n", error.c_str());
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
        std::rewind(file);
    }
    char head[2] = {};
    const size_t headLength = std::fread(head, 1, sizeof head, file);
    // Nothing readable (a directory) is a file that cannot be opened.
    if (headLength == 0 && std::ferror(file)) {
        std::fclose(file);
        return false;
    }
    bool parsed = true;
    if (headLength == 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'))) {
        parsed = parseWhole(file, head, headLength, host);
    } else {
        // Read through a window that moves along the file: a text of any
        // size costs the window and the scene it holds, nothing more.
        size_t pending = headLength;
        AsxLineReaderC lines(
            [&](char* into, size_t most) {
                size_t given = 0;
                for (; pending > 0 && given < most; --pending)
                    into[given++] = head[headLength - pending];
                return given + std::fread(into + given, 1, most - given, file);
            },
            size > 0 ? static_cast<size_t>(size) : 0);
        parseLines(lines, host);
    }
    std::fclose(file);
    return parsed;
}

bool AsxParserC::parseWhole(std::FILE* file, const char* head, size_t headLength, ImportHostI* host)
{
    std::string text(head, headLength);
    char buffer[1 << 16];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, read);
    parseText(text, host);
    return true;
}

void AsxParserC::parseText(std::string_view text, ImportHostI* host)
{
    AsxLineReaderC lines(text);
    parseLines(lines, host);
}

void AsxParserC::parseLines(AsxLineReaderC& lines, ImportHostI* host)
{
    reset();
    host_ = host;
    lines_ = &lines;
    readRoot(nullptr, 0);
    warnAtEnd();
    lines_ = nullptr;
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
    textWarnings_.clear();
    inMaterials_ = replay_ = recognised_ = stopped_ = false;
}

void AsxParserC::warnAtEnd()
{
    // Cut short: what the rest would have held is not known.
    if (stopped_)
        return;
    if (!recognised_) {
        // A picture, an archive or a text of another kind read as a scene:
        // said plainly rather than imported as an empty scene in silence.
        if (lines_->lineNumber() == 0)
            warn("the file is empty: there is no scene in it");
        else
            warn("nothing in the file is scene text (no line such as \"*3DSMAX_ASCIIEXPORT\", \"*GEOMOBJECT\" or "
                 "\"*MATERIAL_LIST\"): is it a scene file?");
        return;
    }
    if (lines_->strayCloses() > 0)
        warn("%lld \"}\" lines close no block", static_cast<long long>(lines_->strayCloses()));
    if (lines_->openBlocks() > 0)
        warn("the file ends inside %lld blocks that were never closed", static_cast<long long>(lines_->openBlocks()));
}

void AsxParserC::warn(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    warnings_.emplace_back(text);
    textWarnings_.emplace_back(text);
    debugPrintf("ASX: %s\n", text);
}

void AsxParserC::warnAtLine(const char* format, ...)
{
    char text[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    warn("line %lld: %s", static_cast<long long>(lines_->lineNumber()), text);
}

bool AsxParserC::tooDeep(size_t depth)
{
    if (depth <= MAX_BLOCK_DEPTH)
        return false;
    warnAtLine("blocks nested more than %zu deep; the rest of the file is not read", MAX_BLOCK_DEPTH);
    lines_->stop();
    stopped_ = true;
    return true;
}

bool AsxParserC::endsMaterials()
{
    if (!inMaterials_ || replay_)
        return false;
    static constexpr std::string_view OBJECTS[] = {"*GEOMOBJECT",  "*HELPEROBJECT", "*CAMERAOBJECT",
                                                   "*LIGHTOBJECT", "*GROUP",        "*SHAPEOBJECT"};
    const std::string_view keyword = lines_->keyword();
    bool object = false;
    for (std::string_view name : OBJECTS)
        object = object || keyword == name;
    if (!object)
        return false;
    // Some exporters never close the material list: the object that follows
    // it would be skipped with the list.
    warnAtLine("\"%.*s\" inside the material list, whose open blocks never closed: they end here",
               static_cast<int>(keyword.size()), keyword.data());
    replay_ = true;
    return true;
}

bool AsxParserC::leavesBlock()
{
    if (endsMaterials())
        return true;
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
        if (endsMaterials())
            return;
        if (lines_->opensBlock()) {
            if (tooDeep(++depth))
                return;
        } else if (lines_->closesBlock() && --depth == 0) {
            return;
        }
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
        } else {
            // A stray "}" at the top level ends nothing: the text goes on.
            if (leavesBlock() && group)
                return;
            continue;
        }
        recognised_ = true;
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
