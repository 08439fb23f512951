/*
 * Describes the ASX importer to the plugin class registry: a factory for an empty AsxSceneC, its
 * ids, the ASX extension and the OpenGL device it needs.
 */
#include "asx/importer/scene_class.h"

#include "asx/importer/asx_scene.h"
#include "plugin/class_desc.h"

namespace {

constexpr const char* EXTENSIONS[] = {"ASX"};
// Scenes are drawn with the OpenGL device.
constexpr ClassIdC REQUIRED_DEVICES[] = {CLASS_OPENGL_DEVICEDRIVER};

} // namespace

PluginClass::ClassDescC* asxSceneClassDesc()
{
    // A function-local static, built on the first call; the returned pointer stays valid for the
    // whole process.
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return new (std::nothrow) AsxSceneC(); },
        .classType = CLASS_TYPE_IMPORTER,
        .classId = CLASS_ASX_IMPORTER,
        .superClassId = SuperClassIdC(SUPERCLASS_IMPORT),
        .name = "ASX 3D Scene",
        .description = "Importer for ASX 3D scenes",
        .authorName = "Zentavox",
        .helpFileName = "res://asxhelp.html",
        .extensions = EXTENSIONS,
        .requiredDevices = REQUIRED_DEVICES,
    });
    return &desc;
}
