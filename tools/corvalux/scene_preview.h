#pragma once

#include <cstdint>
#include <string>

class AsxSceneC;
class FileHandleC;
class FileListC;

struct ScenePreviewS {
    std::string out;
    int width = 640;
    int height = 480;
    // A "ZED Azerer" render mode: "Material" shows the surfaces lit, in the
    // colours of their materials (white for a mesh without one).
    int32_t mode = 3;
    int32_t sceneTick = 0;
};

// Draws a scene through a "ZED Azerer" effect filling a headless picture of
// the preview's size, at a scene tick, and writes the PNG. The scene's
// first camera shows it; a scene without one is given a camera that looks
// at the centre of its bounds from above, front and right, its bounding
// sphere filling the view; a scene without lights is given a light where
// the camera is. The scene's pictures (in `files` with it) are its
// textures. Answers what was drawn ("camera "Camera01"", "a default
// camera"), or sets `error` and answers nothing.
std::string renderScenePreview(FileListC& files, FileHandleC& sceneFile, AsxSceneC& scene,
                               const ScenePreviewS& preview, std::string& error);

// The value of a render mode given by its number or by its name in the
// effect's "Mode" list (any case); -1 for neither.
int32_t scenePreviewMode(const std::string& text);
