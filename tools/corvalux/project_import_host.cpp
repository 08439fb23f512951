/*
 * Resolves the picture names a scene file gives to files on disk and hands the scene importer file
 * handles for them. Files already known are shared by their canonical path; others are imported
 * once and appended to the file list. setSceneFile must be called before each scene's import so
 * that names resolve against its folder, while addFolder and addKnownFile build up the search
 * folders and shared files beforehand. Names that resolve to nothing collect in missing.
 */
#include "tools/corvalux/project_import_host.h"

#include <algorithm>

#include "base/text_compare.h"
#include "composition/file_list.h"
#include "importers/image/image_importer.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"
#include "plugin/root_object.h"
#include "tools/corvalux/project_values.h"

namespace {

// The same file under whatever spelling of its path; the path as given when
// it cannot be resolved.
std::filesystem::path identity(const std::filesystem::path& path)
{
    // weakly_canonical accepts paths whose tail does not exist; if it still fails, the normalized
    // path serves as the key, so "a/./b.png" and "a/b.png" still match.
    std::error_code problem;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, problem);
    return problem ? path.lexically_normal() : canonical;
}

bool isFile(const std::filesystem::path& path)
{
    // An empty path never counts as a file, and errors read as absent.
    std::error_code problem;
    return !path.empty() && std::filesystem::is_regular_file(path, problem);
}

} // namespace

ProjectImportHostC::ProjectImportHostC(ClassRegistryC& registry, FileListC& files,
                                       std::filesystem::path projectDirectory)
    : registry_(registry), files_(files), projectDirectory_(std::move(projectDirectory))
{
}

void ProjectImportHostC::setSceneFile(const std::filesystem::path& path)
{
    sceneDirectory_ = path.parent_path();
}

void ProjectImportHostC::addFolder(const std::filesystem::path& folder)
{
    // Duplicates are dropped, so the first time a folder is added sets its place in the search
    // order.
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
        folders_.push_back(folder);
}

void ProjectImportHostC::addKnownFile(const std::filesystem::path& path, FileHandleC* handle)
{
    // emplace keeps the first handle registered for a file; a later one for the same file is
    // ignored.
    if (handle)
        known_.emplace(identity(path), handle);
}

std::filesystem::path ProjectImportHostC::locate(const std::string& name) const
{
    // Scene files written on Windows separate folders with backslashes.
    std::string portable = name;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    const std::filesystem::path given(portable);
    // "textures\wood.jpg" becomes "textures/wood.jpg" and is tried under the scene folder, then
    // "wood.jpg" is tried there and in each added folder.
    if (given.is_absolute() ? isFile(given) : isFile(sceneDirectory_ / given))
        return given.is_absolute() ? given : sceneDirectory_ / given;
    const std::filesystem::path fileName = given.filename();
    // A name that ends in a separator has no file name left to search for.
    if (fileName.empty())
        return {};
    if (isFile(sceneDirectory_ / fileName))
        return sceneDirectory_ / fileName;
    for (const std::filesystem::path& folder : folders_)
        if (isFile(folder / fileName))
            return folder / fileName;
    return {};
}

FileHandleC* ProjectImportHostC::requestFile(const char* name, SuperClassIdC superClassFilter, ClassIdC classFilter)
{
    // A null or empty name returns null without being recorded as missing.
    const std::string text = name ? name : "";
    const std::filesystem::path path = text.empty() ? std::filesystem::path() : locate(text);
    FileHandleC* handle = nullptr;
    if (!path.empty()) {
        const auto known = known_.find(identity(path));
        // A known file is shared whatever the filters ask; only new files go through them.
        handle = known != known_.end() ? known->second : importFile(path, superClassFilter, classFilter);
    }
    // Both a name that locates nothing and a file that no importer reads are recorded.
    if (!handle && !text.empty())
        missing_.push_back(text);
    return handle;
}

FileHandleC* ProjectImportHostC::importFile(const std::filesystem::path& path, SuperClassIdC superClassFilter,
                                            ClassIdC classFilter)
{
    const std::string extension = path.extension().string();
    // An extension of only "." or none matches no importer; only importers of the requested super
    // class, and of the requested class when one is given, are considered, and the first that
    // claims the extension is used.
    for (int i = 0; i < registry_.classCount() && extension.size() > 1; ++i) {
        const PluginClass::ClassDescC* desc = registry_.classAt(i);
        if (!desc || desc->classType() != CLASS_TYPE_IMPORTER || !(desc->superClassId() == superClassFilter) ||
            (!classFilter.isNull() && !(desc->classId() == classFilter)))
            continue;
        bool claims = false;
        for (int e = 0; e < desc->extensionCount() && !claims; ++e)
            claims = desc->extension(e) && equalIgnoringCase(extension.substr(1), desc->extension(e));
        if (!claims)
            continue;
        Owned<RootObjectC> object(registry_.createByClass(desc->classId()));
        auto* importer = dynamic_cast<ImportableI*>(object.get());
        // The importer gets this host too, so a file it reads can request further files; a failed
        // import returns null without trying the other importers that claim the extension.
        if (!importer || !importer->import(path.string().c_str(), this))
            return nullptr;
        // The document names the picture relative to the project, as a
        // project's own "files" do, not as this machine found it.
        if (auto* image = dynamic_cast<ImageImporterC*>(importer))
            image->setFileName(path.lexically_proximate(projectDirectory_).generic_string());
        // Ownership passes to the list only when addFile gives a handle, and the path is then
        // registered so that a second request shares it.
        FileHandleC* handle = files_.addFile(importer);
        if (!handle)
            return nullptr;
        (void)object.release();
        known_.emplace(identity(path), handle);
        return handle;
    }
    return nullptr;
}
