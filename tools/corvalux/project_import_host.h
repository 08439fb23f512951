#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "composition/importable.h"

class ClassRegistryC;
class FileListC;

// Finds the files an imported scene refers to (its textures) for the tools:
// a name is looked for relative to the scene file, then by its file name in
// each of the folders given, in their order. A file the list already holds
// under that place is shared, with the settings it was imported with; any
// other is imported by the importer that claims its extension (with that
// importer's defaults) and appended to the list.
class ProjectImportHostC : public ImportHostI {
public:
    // `projectDirectory` is where the document's own paths are relative to.
    ProjectImportHostC(ClassRegistryC& registry, FileListC& files, std::filesystem::path projectDirectory);

    // The scene file being imported; names are relative to its folder first.
    void setSceneFile(const std::filesystem::path& path);
    void addFolder(const std::filesystem::path& folder);
    // Lets a later request for the file at `path` share `handle`.
    void addKnownFile(const std::filesystem::path& path, FileHandleC* handle);

    FileHandleC* requestFile(const char* name, SuperClassIdC superClassFilter, ClassIdC classFilter) override;

    // The names no file was found or imported for, in the order asked.
    const std::vector<std::string>& missing() const { return missing_; }

private:
    std::filesystem::path locate(const std::string& name) const;
    FileHandleC* importFile(const std::filesystem::path& path, SuperClassIdC superClassFilter, ClassIdC classFilter);

    ClassRegistryC& registry_;
    FileListC& files_;
    std::filesystem::path projectDirectory_;
    std::filesystem::path sceneDirectory_;
    std::vector<std::filesystem::path> folders_;
    std::map<std::filesystem::path, FileHandleC*> known_;
    std::vector<std::string> missing_;
};
