#pragma once

#include <filesystem>

#include "tools/corvalux/project_values.h"

class ClassRegistryC;
class DeviceContextC;
struct DocumentC;

// Builds the document that a project file describes (docs/project-format.md):
// the composition header, markers, layers and their effects with gizmo
// parameters and keys, the imported files, the music file name and the
// device drivers. Classes are found in `registry` by their names; file paths
// are relative to `baseDirectory`. Fills `document` and `devices` and
// answers true when the project had no problem; otherwise every problem is
// in `diagnostics` and what was built must not be written.
bool buildProjectDocument(const ProjectJsonT& project, const std::filesystem::path& baseDirectory,
                          ClassRegistryC& registry, DocumentC& document, DeviceContextC& devices,
                          ProjectDiagnosticsC& diagnostics);
