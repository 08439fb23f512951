/*
 * Imports the entries of a project's "files" list into the document's file list, one handle per
 * entry in order, so that entry i takes index first + i even when it fails. Each entry picks an
 * importer class by name or by extension, has its image settings checked and applied, then imports
 * its resolved path. Scene entries only reserve their handle and are put aside in
 * ProjectSceneFilesC. Every handle that has an importer is registered with the shared import host,
 * along with its folder, so that importAll can later import each scene and let it share or append
 * the pictures it names without moving any listed index.
 */
#include "tools/corvalux/project_files.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "asx/importer/asx_scene.h"
#include "base/text_compare.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/importable.h"
#include "importers/image/image_importer.h"
#include "importers/image/png_image.h"
#include "importers/image/texture_builder.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"
#include "plugin/root_object.h"
#include "tools/corvalux/project_import_host.h"

namespace {

bool isImporterClass(const PluginClass::ClassDescC& desc)
{
    return desc.classType() == CLASS_TYPE_IMPORTER;
}

// Builds the quoted, comma-separated names of every importer class in the registry for error
// messages; the result is empty when there is none.
std::string importerNames(const ClassRegistryC& registry)
{
    std::string names;
    for (int i = 0; i < registry.classCount(); ++i) {
        const PluginClass::ClassDescC* desc = registry.classAt(i);
        if (desc && isImporterClass(*desc))
            names += (names.empty() ? "\"" : ", \"") + std::string(desc->name()) + "\"";
    }
    return names;
}

// The importer class named by "class", or else the one that claims the
// path's extension.
const PluginClass::ClassDescC* importerClass(const ProjectJsonT& entry, const std::string& path,
                                             const JsonPathC& entryPath, const ClassRegistryC& registry,
                                             ProjectDiagnosticsC& diagnostics)
{
    // An explicit "class" wins over the extension, and a bad or unknown name is an error rather
    // than a fall back to the extension.
    if (entry.contains("class")) {
        const auto name = readString(entry["class"], entryPath / "class", diagnostics);
        if (!name)
            return nullptr;
        for (int i = 0; i < registry.classCount(); ++i)
            if (const PluginClass::ClassDescC* desc = registry.classAt(i); desc && isImporterClass(*desc) &&
                                                                            *name == desc->name())
                return desc;
        diagnostics.error(entryPath / "class",
                          "no importer class \"" + *name + "\"; the program has " + importerNames(registry));
        return nullptr;
    }
    // extension() keeps the leading dot, so "a.PNG" gives ".PNG" and substr(1) compares "PNG"
    // without case; a path with no extension skips the loop and gets the error below.
    const std::string extension = std::filesystem::path(path).extension().string();
    for (int i = 0; i < registry.classCount() && !extension.empty(); ++i) {
        const PluginClass::ClassDescC* desc = registry.classAt(i);
        if (!desc || !isImporterClass(*desc))
            continue;
        // The first importer in registry order that lists the extension wins.
        for (int e = 0; e < desc->extensionCount(); ++e)
            if (desc->extension(e) && equalIgnoringCase(extension.substr(1), desc->extension(e)))
                return desc;
        // The scene importer reads the ASCII exports of 3D Studio as they
        // are named in the wild too.
        if (desc->classId() == CLASS_ASX_IMPORTER && equalIgnoringCase(extension, ".ase"))
            return desc;
    }
    diagnostics.error(entryPath, "no importer claims the extension of \"" + path + "\"; name one with \"class\" (" +
                                     importerNames(registry) + ")");
    return nullptr;
}

// A mode as its number or as the code the importer's information text uses
// ("BUILD", "SOLID", "BLEND3"...).
std::optional<int32_t> readMode(const ProjectJsonT& value, int32_t lowest, int32_t highest,
                                const char* (*code)(int32_t), const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    // The list of codes is built before the value is read, so that every failure message can name
    // each accepted code.
    std::string codes;
    for (int32_t mode = lowest; mode <= highest; ++mode)
        codes += (codes.empty() ? "\"" : ", \"") + std::string(code(mode)) + "\"";
    // A string is matched without case against each mode's code, and a number must be an integer
    // inside [lowest, highest]; anything else, including a string that matches no code, falls to
    // the error below.
    if (value.is_string()) {
        for (int32_t mode = lowest; mode <= highest; ++mode)
            if (equalIgnoringCase(value.get_ref<const std::string&>(), code(mode)))
                return mode;
    } else if (value.is_number()) {
        const std::optional<int32_t> mode = readInt(value, path, diagnostics);
        // A number that readInt rejects returns at once, without the range message.
        if (!mode)
            return std::nullopt;
        if (*mode >= lowest && *mode <= highest)
            return mode;
    }
    diagnostics.error(path, "expected a number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                                " or one of " + codes);
    return std::nullopt;
}

// These plain functions let readMode take each code table as a function pointer; transparencyCode
// is asked with true for the PNG importer and false for the others.
const char* mipmapName(int32_t mode) { return mipmapCode(mode); }
const char* pngTransparencyName(int32_t mode) { return transparencyCode(mode, true); }
const char* jpgTransparencyName(int32_t mode) { return transparencyCode(mode, false); }

// Settings the importer takes before it imports; false when one is wrong.
bool applySettings(ImportableI& importer, const ProjectJsonT& entry, const JsonPathC& path,
                   ProjectDiagnosticsC& diagnostics)
{
    // Either cast may be null: the image settings need an ImageImporterC, while gamma and
    // orientation need a PngImageC.
    auto* image = dynamic_cast<ImageImporterC*>(&importer);
    auto* png = dynamic_cast<PngImageC*>(&importer);
    bool valid = true;
    // refuse reports a key that is present for an importer that cannot take it, and clears valid;
    // absent keys are ignored.
    auto refuse = [&](const char* key) {
        if (!entry.contains(key))
            return false;
        diagnostics.error(path / key, std::string("the \"") + importer.getClassName() + "\" importer has no " + key +
                                          " setting");
        valid = false;
        return true;
    };
    // Every unsupported key is reported, not just the first, before a non-image importer returns.
    for (const char* key : {"mipmap", "transparency", "stencil"})
        if (!image)
            refuse(key);
    for (const char* key : {"gamma", "orientation"})
        if (!png)
            refuse(key);
    if (!image)
        return valid;

    if (entry.contains("mipmap")) {
        const auto mode = readMode(entry["mipmap"], MIPMAP_SIMPLE, MIPMAP_LEVEL_MAX, mipmapName, path / "mipmap",
                                   diagnostics);
        // Even on a bad value the mode is set (to 0), but valid turns false, so importEntry drops
        // the importer anyway.
        valid = valid && mode;
        image->setMipmapMode(mode.value_or(0));
    }
    if (entry.contains("transparency")) {
        // "Use alpha from PNG" is the PNG importer's alone.
        const auto mode = png ? readMode(entry["transparency"], TRANSPARENCY_IMAGE_ALPHA, TRANSPARENCY_BLEND_MAX,
                                         pngTransparencyName, path / "transparency", diagnostics)
                              : readMode(entry["transparency"], TRANSPARENCY_SOLID, TRANSPARENCY_BLEND_MAX,
                                         jpgTransparencyName, path / "transparency", diagnostics);
        // Unlike mipmap, a bad transparency value leaves the importer's mode untouched.
        valid = valid && mode;
        if (mode)
            image->setTransparencyMode(*mode);
    }
    if (entry.contains("stencil")) {
        const ProjectJsonT& stencil = entry["stencil"];
        // read stays true only while each of the three items is an integer from 0 to 255, so [255,
        // 0, 300] stops at the third item and is reported once for the whole key.
        int32_t rgb[3] = {};
        bool read = stencil.is_array() && stencil.size() == 3;
        for (size_t i = 0; read && i < 3; ++i) {
            // The range is checked on int64_t before narrowing to int32_t, so a huge integer
            // cannot wrap into range.
            read = stencil[i].is_number_integer() && stencil[i].get<int64_t>() >= 0 && stencil[i].get<int64_t>() <= 255;
            rgb[i] = read ? stencil[i].get<int32_t>() : 0;
        }
        if (read)
            image->setStencilColor(rgb[0], rgb[1], rgb[2]);
        else
            diagnostics.error(path / "stencil", "expected a colour [r, g, b] of integers from 0 to 255");
        valid = valid && read;
    }
    if (png && entry.contains("gamma")) {
        const auto gamma = readDouble(entry["gamma"], path / "gamma", diagnostics);
        // Only a negative value gets this message; 0 is accepted.
        if (gamma && *gamma < 0.0)
            diagnostics.error(path / "gamma", "the viewing gamma is positive (0 keeps the screen's 2.2)");
        valid = valid && gamma && *gamma >= 0.0;
        // setViewingGamma still runs, with 1.0, when reading failed; valid carries the failure.
        png->setViewingGamma(gamma.value_or(1.0));
    }
    if (png && entry.contains("orientation")) {
        const auto orientation = readInt(entry["orientation"], path / "orientation", diagnostics);
        // Only 0 and 1 are known; an unreadable value gets no message here, falls back to 1 below
        // and leaves valid false.
        const bool known = orientation && (*orientation == 0 || *orientation == 1);
        if (orientation && !known)
            diagnostics.error(path / "orientation", "expected 0 (top row first) or 1 (bottom row first)");
        valid = valid && known;
        png->setOrientation(orientation.value_or(1));
    }
    return valid;
}

// A scene entry waits until every picture of the project has its index, so
// that the pictures it refers to and the project does not list come after
// them.
struct DeferredSceneS {
    JsonPathC path;
    // The path as found on disk, used to import; storedName is the project's own spelling, which
    // the document keeps.
    std::filesystem::path resolved;
    std::string storedName;
};

// Imports one entry; null when it cannot be imported or is deferred.
ImportableI* importEntry(const ProjectJsonT& entry, const JsonPathC& path, const std::filesystem::path& baseDirectory,
                         ClassRegistryC& registry, ProjectDiagnosticsC& diagnostics,
                         std::optional<DeferredSceneS>& deferred)
{
    // Each step below that fails reports and returns null, and importProjectFiles still appends a
    // handle for the entry.
    if (!expectObject(entry, path, diagnostics,
                      {"class", "path", "mipmap", "transparency", "stencil", "gamma", "orientation"}))
        return nullptr;
    if (!entry.contains("path")) {
        diagnostics.error(path, "a file needs a \"path\"");
        return nullptr;
    }
    const auto filePath = readString(entry["path"], path / "path", diagnostics);
    if (!filePath)
        return nullptr;
    // The text the document will store is checked before anything is created; if it fails, the
    // entry is not imported.
    const auto storedName = toDocumentText(*filePath, path / "path", diagnostics);
    if (!storedName)
        return nullptr;
    const PluginClass::ClassDescC* desc = importerClass(entry, *filePath, path, registry, diagnostics);
    if (!desc)
        return nullptr;
    // object owns the created importer until it is released, so every early return below destroys
    // it, including the scene case, where importAll later creates a fresh importer.
    Owned<RootObjectC> object(registry.createByClass(desc->classId()));
    auto* importer = dynamic_cast<ImportableI*>(object.get());
    if (!importer) {
        diagnostics.error(path, "the importer \"" + std::string(desc->name()) + "\" could not be created");
        return nullptr;
    }
    // Settings are checked before the file's existence, so an entry with both a bad setting and a
    // missing file reports only the setting.
    if (!applySettings(*importer, entry, path, diagnostics))
        return nullptr;

    // An absolute path is used as given, and a relative one is joined to baseDirectory:
    // "tex/a.png" under "/p" gives "/p/tex/a.png".
    const std::filesystem::path resolved = std::filesystem::path(*filePath).is_absolute()
                                               ? std::filesystem::path(*filePath)
                                               : baseDirectory / *filePath;
    std::error_code problem;
    // The error_code overload keeps a lookup failure from throwing; such a failure simply counts
    // as no file.
    if (!std::filesystem::is_regular_file(resolved, problem)) {
        diagnostics.error(path / "path", "no file \"" + *filePath + "\" next to the project");
        return nullptr;
    }
    // Scenes are not imported now; the caller still adds a handle with no importer to hold the
    // index.
    if (desc->classId() == CLASS_ASX_IMPORTER) {
        deferred = DeferredSceneS{path / "path", resolved, *storedName};
        return nullptr;
    }
    if (!importer->import(resolved.string().c_str(), nullptr)) {
        diagnostics.error(path / "path", "the \"" + std::string(desc->name()) + "\" importer cannot read \"" +
                                             *filePath + "\"");
        return nullptr;
    }
    // The document names the file as the project does, not as this machine
    // found it.
    if (auto* image = dynamic_cast<ImageImporterC*>(importer))
        image->setFileName(*storedName);
    (void)object.release();
    // Ownership left object just above; the caller's Owned takes it and keeps it only if the list
    // gives a handle.
    return importer;
}

} // namespace

// The project folder is the first folder the host searches by file name, ahead of the folders of
// listed pictures.
ProjectSceneFilesC::ProjectSceneFilesC(ClassRegistryC& registry, FileListC& files,
                                       const std::filesystem::path& baseDirectory)
    : registry_(registry), files_(files), host_(std::make_unique<ProjectImportHostC>(registry, files, baseDirectory))
{
    host_->addFolder(baseDirectory);
}

ProjectSceneFilesC::~ProjectSceneFilesC() = default;

void ProjectSceneFilesC::importAll(ProjectDiagnosticsC& diagnostics)
{
    // Scenes run in the order they were listed; the pictures they pull in are appended after every
    // project entry, so no reserved index moves.
    for (const SceneS& scene : scenes_) {
        // A scene whose handle the list cannot give back is skipped without a message.
        FileHandleC* handle = files_.getFile(scene.fileIndex);
        if (!handle)
            continue;
        Owned<RootObjectC> object(registry_.createByClass(CLASS_ASX_IMPORTER));
        auto* importer = dynamic_cast<AsxSceneC*>(object.get());
        // The scene's own folder is searched first, and missingBefore marks where this scene's
        // names begin in the host's shared missing list.
        host_->setSceneFile(scene.resolved);
        const size_t missingBefore = host_->missing().size();
        // On failure, object destroys the fresh importer and the handle keeps no importer, so the
        // index stays reserved but empty.
        if (!importer || !importer->import(scene.resolved.string().c_str(), host_.get())) {
            diagnostics.error(scene.path, "the \"ASX 3D Scene\" importer cannot read \"" + scene.storedName + "\"");
            continue;
        }
        // What the parser found wrong with the text (a file with no scene
        // text in it, blocks left open) keeps the build going, as a
        // picture the scene lacks does.
        for (const std::string& warning : importer->getImportWarnings())
            diagnostics.warning(scene.path, "the scene file: " + warning);
        // Only names added during this import are reported: with 2 names already missing and 5
        // after, m runs over 2 to 4.
        for (size_t m = missingBefore; m < host_->missing().size(); ++m)
            diagnostics.warning(scene.path, "the scene's picture \"" + host_->missing()[m] +
                                                "\" is neither next to it nor in a folder of the project: the "
                                                "material has no texture");
        // The document names the file as the project does.
        importer->setFileName(scene.storedName);
        handle->setImporter(importer);
        (void)object.release();
    }
    // Clearing the list makes a second call do nothing.
    scenes_.clear();
}

void importProjectFiles(const ProjectJsonT& entries, const JsonPathC& path,
                        const std::filesystem::path& baseDirectory, ClassRegistryC& registry, FileListC& files,
                        ProjectDiagnosticsC& diagnostics, ProjectSceneFilesC& scenes)
{
    // Input that is not an array adds no handles at all.
    if (!expectArray(entries, path, diagnostics))
        return;
    // first + i is the index that entry i's handle takes, because each entry adds its handle in
    // turn.
    const int first = files.getFileCount();
    for (size_t i = 0; i < entries.size(); ++i) {
        std::optional<DeferredSceneS> deferred;
        // importEntry returns null both for failures and for deferred scenes; addFile is still
        // called with null so the entry keeps its place.
        Owned<ImportableI> importer(importEntry(entries[i], path / i, baseDirectory, registry, diagnostics, deferred));
        FileHandleC* handle = files.addFile(importer.get());
        // The list takes ownership only when it returns a handle; otherwise Owned deletes the
        // importer.
        if (handle)
            (void)importer.release();
        // A deferred scene is recorded only if its placeholder handle exists.
        if (deferred && handle)
            scenes.scenes_.push_back(
                {first + static_cast<int>(i), deferred->path, deferred->resolved, deferred->storedName});
        // Imported files are registered with the host by resolved path, so a scene naming the same
        // picture shares this handle, and their folder becomes a search folder in listing order.
        if (handle && handle->getImporter()) {
            const std::filesystem::path filePath(handle->getImporter()->getFileName());
            const std::filesystem::path resolved = filePath.is_absolute() ? filePath : baseDirectory / filePath;
            scenes.host_->addKnownFile(resolved, handle);
            scenes.host_->addFolder(resolved.parent_path());
        }
    }
}
