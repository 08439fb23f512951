/*
 * Describes the JPG and PNG importer classes for the class registry. Each function builds its
 * descriptor once, as a function-local static on the first call, and returns that same pointer on
 * every later call. The descriptor's create function makes a new importer of its class. Both
 * classes share the image superclass, the importer class type and the one required device.
 */
#include "importers/image/image_classes.h"

#include "importers/image/jpg_image.h"
#include "importers/image/png_image.h"
#include "plugin/class_desc.h"

namespace {

// Pictures become textures of the OpenGL device.
constexpr ClassIdC REQUIRED_DEVICES[] = {CLASS_OPENGL_DEVICEDRIVER};
// The file extensions each class claims, written without a dot.
constexpr const char* JPG_EXTENSIONS[] = {"jpg", "jif", "jpeg"};
constexpr const char* PNG_EXTENSIONS[] = {"png"};

} // namespace

PluginClass::ClassDescC* jpgImageClassDesc()
{
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return new JpgImageC(); },
        .classType = CLASS_TYPE_IMPORTER,
        .classId = CLASS_JPG_IMPORTER,
        .superClassId = SuperClassIdC(SUPERCLASS_IMAGE),
        .name = "JPG Image",
        .description = "Importer for JPG images based on zeDIV",
        .authorName = "Zentavox",
        .helpFileName = "res://jpghelp.html",
        .extensions = JPG_EXTENSIONS,
        .requiredDevices = REQUIRED_DEVICES,
    });
    return &desc;
}

PluginClass::ClassDescC* pngImageClassDesc()
{
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return new PngImageC(); },
        .classType = CLASS_TYPE_IMPORTER,
        .classId = CLASS_PNG_IMPORTER,
        .superClassId = SuperClassIdC(SUPERCLASS_IMAGE),
        .name = "PNG Image",
        .description = "Importer for PNG images based on reZID",
        .authorName = "Zentavox",
        .helpFileName = "res://pnghelp.html",
        .extensions = PNG_EXTENSIONS,
        .requiredDevices = REQUIRED_DEVICES,
    });
    return &desc;
}
