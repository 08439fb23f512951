#pragma once

#include "tools/corvalux/project_params.h"

class FileListC;

// Stores the project's "scenes" as imported 3D scenes appended to `files`
// after the pictures, in their order, so that scene i has the file index
// (number of "files") + i. Each entry is a scene in the shape that
// `corvalux dump --json` prints for a scene file ("timing", "cameras",
// "materials", "lights", "nodes") plus its "path", with the nodes' geometry
// given as lists ("vertexList", "faceList", ...). File references (textures,
// node files) are indices into the file list as it stands. An entry that
// fails still takes its file index.
void buildProjectScenes(const ProjectJsonT& entries, const JsonPathC& path, const ProjectContextS& context,
                        FileListC& files);
