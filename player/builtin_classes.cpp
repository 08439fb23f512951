#include "player/builtin_classes.h"

#include "device/device_classes.h"
#include "effects/effect_classes.h"
#include "importers/image/image_classes.h"
#include "plugin/class_registry.h"

int registerBuiltInClasses(ClassRegistryC& registry)
{
    // In registration order; null slots are classes not built yet.
    PluginClass::ClassDescC* const classes[] = {
        openGLDeviceClassDesc(),
        nullptr, // ASX 3D Scene
        jpgImageClassDesc(),
        pngImageClassDesc(),
        nullptr, // ZED Azerer
        zUviziClassDesc(),
        pixelCopyClassDesc(),
    };
    int count = 0;
    for (PluginClass::ClassDescC* desc : classes) {
        if (!desc)
            continue;
        registry.registerClass(desc);
        ++count;
    }
    return count;
}
