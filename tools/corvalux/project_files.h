#pragma once

#include <filesystem>

#include "tools/corvalux/project_values.h"

class ClassRegistryC;
class FileListC;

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
