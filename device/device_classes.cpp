/*
 * Builds the class descriptors of the two graphics devices from designated-initializer tables.
 * Each descriptor is a function-local static, built on the first call and returned by address on
 * every call. Fields a table leaves out keep the aggregate's defaults.
 */
#include "device/device_classes.h"
#include "device/null_device.h"
#include "device/opengl_device.h"
#include "plugin/class_desc.h"

// The device is what other classes require; it needs none itself.
PluginClass::ClassDescC* openGLDeviceClassDesc()
{
    // The null device's table below has this same class id, super class and name, so the two
    // descriptors cannot be told apart by any of them.
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return new OpenGLDeviceC(); },
        .classType = CLASS_TYPE_DEVICE,
        .classId = CLASS_OPENGL_DEVICEDRIVER,
        .superClassId = SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE),
        .name = "OpenGL Device Driver",
        .description = "OpenGL Device Driver",
        .authorName = "Zentavox",
        .helpFileName = "res://OpenGLDeviceHelp.html",
    });
    return &desc;
}

PluginClass::ClassDescC* nullDeviceClassDesc()
{
    // Only creation, type, ids and name are set; description, author and help file keep their
    // defaults.
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return new NullDeviceC(); },
        .classType = CLASS_TYPE_DEVICE,
        .classId = CLASS_OPENGL_DEVICEDRIVER,
        .superClassId = SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE),
        .name = "OpenGL Device Driver",
    });
    return &desc;
}
