#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/corvalux/project_values.h"

class ClassRegistryC;
class FileListC;
class ProjectImportHostC;

// The scene files among a project's "files": their handles take their
// indices at once, but they are imported last, so that a picture a scene
// names and the project does not list comes after every file and scene of
// the project and moves no index.
class ProjectSceneFilesC {
public:
    ProjectSceneFilesC(ClassRegistryC& registry, FileListC& files, const std::filesystem::path& baseDirectory);
    ~ProjectSceneFilesC();

    // Imports every scene file put aside, finding its pictures next to it,
    // then in the folders of the project and of its pictures.
    void importAll(ProjectDiagnosticsC& diagnostics);

private:
    friend void importProjectFiles(const ProjectJsonT&, const JsonPathC&, const std::filesystem::path&,
                                   ClassRegistryC&, FileListC&, ProjectDiagnosticsC&, ProjectSceneFilesC&);
    struct SceneS {
        int fileIndex;
        JsonPathC path;
        std::filesystem::path resolved;
        std::string storedName;
    };

    ClassRegistryC& registry_;
    FileListC& files_;
    std::unique_ptr<ProjectImportHostC> host_;
    std::vector<SceneS> scenes_;
};

// Imports the project's "files" into `files` in their order, so that an
// entry's index is its file index in the document. Each entry is
// {"class", "path", "mipmap", "transparency", "stencil", "gamma",
// "orientation"}: the importer is the class of that name (or the one that
// claims the path's extension), given the settings before it imports the
// path (relative to `baseDirectory`) with its own import operation. The
// document keeps the path as the project writes it. An entry that fails
// still takes its index (with no importer), so later references are checked
// against the right entries.
void importProjectFiles(const ProjectJsonT& entries, const JsonPathC& path,
                        const std::filesystem::path& baseDirectory, ClassRegistryC& registry, FileListC& files,
                        ProjectDiagnosticsC& diagnostics);
