/*
 * Builds one class descriptor per 2D effect so the class registry can list and create them. Each
 * descriptor pairs a factory lambda with the effect's class id, the effect superclass, its display
 * strings, its help page and the OpenGL device requirement. A function-local static builds each
 * descriptor once, on the first call, and the returned pointer stays valid for the rest of the
 * process.
 */
#include "effects/effect_classes.h"

#include "effects/pixel_copy_effect.h"
#include "effects/ximage_effect.h"
#include "plugin/class_desc.h"

namespace {

// Both effects draw with the OpenGL device.
constexpr ClassIdC REQUIRED_DEVICES[] = {CLASS_OPENGL_DEVICEDRIVER};

} // namespace

// Since C++11 the local static is initialised exactly once, even when first calls run
// concurrently, so every caller gets the same descriptor.
PluginClass::ClassDescC* zUviziClassDesc()
{
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return XImageEffectC::createEffect(); },
        .classType = CLASS_TYPE_EFFECT,
        .classId = CLASS_Z_UVIZI,
        .superClassId = SuperClassIdC(SUPERCLASS_EFFECT),
        .name = "Z-Uvizi",
        .description = "Z-Uvizi effect",
        .authorName = "Zentavox",
        .helpFileName = "res://img_help.html",
        .requiredDevices = REQUIRED_DEVICES,
    });
    return &desc;
}

PluginClass::ClassDescC* pixelCopyClassDesc()
{
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return PixelCopyEffectC::createEffect(); },
        .classType = CLASS_TYPE_EFFECT,
        .classId = CLASS_PIXEL_COPY,
        .superClassId = SuperClassIdC(SUPERCLASS_EFFECT),
        .name = "Pixel Copy",
        .description = "Pixel copy effect",
        .authorName = "Zentavox",
        .helpFileName = "res://pcp_help.html",
        .requiredDevices = REQUIRED_DEVICES,
    });
    return &desc;
}
