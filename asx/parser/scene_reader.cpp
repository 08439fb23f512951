/*
 * Runs a parser over one file and, when parsing succeeds, passes its nodes, cameras, materials,
 * lights, timing and text warnings on to content. When parsing fails, content is left untouched.
 */
#include "asx/parser/scene_reader.h"

#include "asx/importer/asx_scene.h"
#include "asx/parser/parser.h"

bool asxReadSceneFile(const char* path, ImportHostI* host, AsxSceneContentS& content)
{
    AsxParserC parser;
    if (!parser.parse(path, host))
        return false;
    content.nodes = parser.takeNodes();
    content.cameras = parser.takeCameras();
    content.materials = parser.takeMaterials();
    content.lights = parser.takeLights();
    content.timing = {parser.getFrameSpeed(), parser.getTicksPerFrame(), parser.getFirstFrame(),
                      parser.getLastFrame()};
    content.warnings = parser.textWarnings();
    return true;
}
