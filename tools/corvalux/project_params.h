#pragma once

#include <cstdint>

#include "tools/corvalux/project_values.h"

class EffectC;
class FileListC;
class GizmoBaseC;
class ParameterC;

// What reading an effect's parameters needs besides the JSON.
struct ProjectContextS {
    ProjectDiagnosticsC& diagnostics;
    int32_t ticksPerBeat;
    const FileListC* files; // for file parameters; may be empty
};

// Applies an effect's "gizmos" object, {"Transform": {"Position": ...}},
// to the effect's gizmos and their parameters. Gizmos are named as the
// effect names them (or by their index); parameters by name, by
// "Group.Name" where a gizmo repeats a name under several headings (the
// Blur gizmo's "Time.Frames"), or by id.
void applyGizmos(EffectC& effect, const ProjectJsonT& gizmos, const JsonPathC& path, const ProjectContextS& context);

// Applies one parameter's entry: a bare value in the kind's form, or an
// object with "value", "keys", "min", "max", "labels" (added to the
// parameter's own, or renaming them), "increment", "rate", "flags",
// "beforeMode", "afterMode" (file parameters: "value", "timeOffset",
// "timeScale").
void applyParam(ParameterC& param, const ProjectJsonT& entry, const JsonPathC& path, const ProjectContextS& context);

// The parameter a project key names inside `gizmo`, or null after
// reporting why at `path`.
ParameterC* findParam(const GizmoBaseC& gizmo, const std::string& key, const JsonPathC& path,
                      ProjectDiagnosticsC& diagnostics);
