#pragma once

#include <optional>

#include "asx/math/quat.h"
#include "asx/tracks/morph_track.h"
#include "asx/tracks/rot_track.h"
#include "asx/tracks/tcb_track.h"
#include "plugin/value_types.h"
#include "tools/corvalux/project_values.h"

// Readers of the values of a scene in a project file: the shapes that
// `corvalux dump --json` prints for them.

std::optional<Vector3C> readVector3(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
std::optional<Vector2C> readUv(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
// [x, y, z, w].
std::optional<QuatC> readQuat(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
// [r, g, b] (opaque) or [r, g, b, a].
std::optional<ColorC> readRgba(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);

// A track: {"interpolation", "before", "after", "keys"}, null for none. The
// keys are read into the track as stored (times in scene ticks, rotation
// keys with their turns split off), then sorted and prepared.
AsxFloatTrackC* readFloatTrack(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
AsxPoint3TrackC* readPoint3Track(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
AsxRotTrackC* readRotTrack(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
AsxMorphTrackC* readMorphTrack(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
