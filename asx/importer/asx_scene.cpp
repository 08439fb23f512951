/*
 * Holds an imported scene's node tree, cameras, materials, lights and timing, and fills them
 * through a reader function installed from outside. import reads into a separate content object,
 * so a failed read leaves the scene unchanged. On a re-import, each node's attribute gizmo is
 * traded with the same-named new node before the new content replaces the old. Each replacement or
 * addition goes through contentChanged, which bumps the revision that the player compares against
 * and drops the cached list of referenced files.
 */
#include "asx/importer/asx_scene.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "asx/scene/mesh.h"
#include "composition/time_context.h"

namespace {

AsxSceneReaderT& sceneReader()
{
    // A function-local static starts out null, so import fails until a reader has been installed.
    static AsxSceneReaderT reader = nullptr;
    return reader;
}

AsxReloadAttributesQuestionT& reloadAttributesQuestion()
{
    static AsxReloadAttributesQuestionT question = nullptr;
    return question;
}

template <class T>
T* itemAt(const std::vector<Owned<T>>& list, int index)
{
    // Negative or too-large indices give null instead of reading outside the vector.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// A re-import keeps what the author animated: every node of the old tree
// hands its attributes to the node of the same name in the new one.
void keepAttributes(const AsxNodeList& oldNodes, const AsxNodeList& newNodes)
{
    asxEachNode(oldNodes, [&](AsxNodeC& oldNode) {
        AsxNodeC* newNode = asxFindNode(newNodes, oldNode.getName());
        if (!newNode)
            return;
        // The gizmos are swapped, not moved, so the old tree that setContent is about to discard
        // takes the new node's gizmo with it. Old nodes with no match keep theirs.
        AsxAttributeGizmoC* kept = oldNode.releaseAttributeGizmo();
        oldNode.setAttributeGizmo(newNode->releaseAttributeGizmo());
        newNode->setAttributeGizmo(kept);
    });
}

} // namespace

void asxSetSceneReader(AsxSceneReaderT reader)
{
    sceneReader() = reader;
}

void asxSetReloadAttributesQuestion(AsxReloadAttributesQuestionT question)
{
    reloadAttributesQuestion() = question;
}

AsxSceneC::AsxSceneC() = default;

AsxSceneC::AsxSceneC(EditableObjectC* restoreSource) : ImportableI(restoreSource) {}

AsxSceneC::~AsxSceneC() = default;

AsxSceneC* AsxSceneC::create()
{
    return new (std::nothrow) AsxSceneC;
}

AsxSceneC* AsxSceneC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) AsxSceneC(source);
}

bool AsxSceneC::import(const char* path, ImportHostI* host)
{
    const AsxSceneReaderT reader = sceneReader();
    // A null path or a missing reader returns false before anything is touched.
    if (!reader || !path)
        return false;
    AsxSceneContentS content;
    if (!reader(path, host, content))
        return false;
    // A first import has no old nodes, so there is nothing to keep. The attributes are kept unless
    // an installed question answers true.
    if (!nodes_.empty()) {
        const AsxReloadAttributesQuestionT question = reloadAttributesQuestion();
        if (!question || !question())
            keepAttributes(nodes_, content.nodes);
    }
    // keepAttributes must run before this line, because the move here discards the old nodes.
    setContent(std::move(content));
    fileName_ = path;
    importFlag_ = 0;
    // Indices are renumbered after every import, since the new tree may differ in size and order.
    assignNodeIndices();
    return true;
}

void AsxSceneC::clear()
{
    // Also bumps the revision, so an emptied scene makes the player collect again.
    nodes_.clear();
    cameras_.clear();
    materials_.clear();
    lights_.clear();
    timing_ = {};
    importWarnings_.clear();
    contentChanged();
}

void AsxSceneC::contentChanged()
{
    // Every change bumps the revision, even one that adds nothing. Readers compare against the
    // value they stored, so only inequality counts.
    ++revision_;
    referencedFilesValid_ = false;
}

void AsxSceneC::setContent(AsxSceneContentS content)
{
    nodes_ = std::move(content.nodes);
    cameras_ = std::move(content.cameras);
    materials_ = std::move(content.materials);
    lights_ = std::move(content.lights);
    timing_ = content.timing;
    importWarnings_ = std::move(content.warnings);
    contentChanged();
}

void AsxSceneC::addNode(AsxNodeC* node)
{
    if (node)
        nodes_.push_back(adopt(node));
    // contentChanged runs even for a null node, so the revision moves anyway.
    contentChanged();
}

void AsxSceneC::addCamera(AsxCameraC* camera)
{
    if (camera)
        cameras_.push_back(adopt(camera));
    contentChanged();
}

void AsxSceneC::addMaterial(AsxMaterialC* material)
{
    if (material)
        materials_.push_back(adopt(material));
    contentChanged();
}

void AsxSceneC::addLight(AsxLightC* light)
{
    if (light)
        lights_.push_back(adopt(light));
    contentChanged();
}

void AsxSceneC::assignNodeIndices()
{
    int32_t counter = 0;
    asxEachNode(nodes_, [&](AsxNodeC& node) { node.setIndex(counter++); });
}

AsxNodeC* AsxSceneC::getNode(int index) const
{
    return itemAt(nodes_, index);
}

AsxCameraC* AsxSceneC::getCamera(int index) const
{
    return itemAt(cameras_, index);
}

AsxMaterialC* AsxSceneC::getMaterial(int index) const
{
    return itemAt(materials_, index);
}

AsxLightC* AsxSceneC::getLight(int index) const
{
    return itemAt(lights_, index);
}

const std::vector<FileHandleC*>& AsxSceneC::referencedFiles() const
{
    // The list is built once per revision and rebuilt after contentChanged has cleared the flag.
    if (referencedFilesValid_)
        return referencedFiles_;
    referencedFiles_.clear();
    // Each node adds its own file handles first, then a mesh adds its material's texture when the
    // material index resolves and the material has one.
    asxEachNode(nodes_, [&](AsxNodeC& node) {
        for (int i = 0; i < node.getFileHandleCount(); ++i)
            referencedFiles_.push_back(node.getFileHandle(i));
        if (node.getTypeCode() != ASX_TYPE_MESH)
            return;
        const auto& mesh = static_cast<const AsxMeshC&>(node);
        if (const AsxMaterialC* material = asxMaterialAt(materials_, mesh.getMaterialIndex()))
            if (FileHandleC* texture = material->getTexture())
                referencedFiles_.push_back(texture);
    });
    referencedFilesValid_ = true;
    return referencedFiles_;
}

int AsxSceneC::getReferencedFileCount() const
{
    return static_cast<int>(referencedFiles().size());
}

FileHandleC* AsxSceneC::getReferencedFile(int index) const
{
    const std::vector<FileHandleC*>& files = referencedFiles();
    if (index < 0 || static_cast<size_t>(index) >= files.size())
        return nullptr;
    return files[static_cast<size_t>(index)];
}

const char* AsxSceneC::getInfo() const
{
    // The text is written into the member buffer, so the returned pointer stays valid only until
    // the next call. The node count covers top-level nodes only.
    std::snprintf(info_, sizeof info_, "%d meshes, %d cameras, %d materials, %d lights", getNodeCount(),
                  getCameraCount(), getMaterialCount(), getLightCount());
    return info_;
}

int32_t AsxSceneC::getDuration(TimeContextC* timeContext) const
{
    if (!timeContext)
        return -1;
    // Example: frames 0 to 100 give 100 frames, which framesToTicks converts at the scene's frame
    // speed.
    const double frames = static_cast<double>(timing_.lastFrame) - static_cast<double>(timing_.firstFrame);
    const double ticks = timeContext->framesToTicks(frames, timing_.frameSpeed);
    // Whole ticks toward zero; a timing beyond the tick range saturates.
    if (!std::isfinite(ticks))
        return ticks > 0 ? std::numeric_limits<int32_t>::max() : 0;
    // Positive infinity gives the maximum and NaN or negative infinity gives 0; finite values
    // beyond either bound are clamped to that bound.
    if (ticks >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (ticks <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(ticks);
}
