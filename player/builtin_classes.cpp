#include "player/builtin_classes.h"

#include "device/device_classes.h"
#include "effects/effect_classes.h"
#include "importers/image/image_classes.h"
#include "platform/gl_window.h"
#include "plugin/class_registry.h"

int registerBuiltInClasses(ClassRegistryC& registry)
{
    // In registration order; null slots are classes not built yet.
    PluginClass::ClassDescC* const classes[] = {
        // Nothing to draw on with the null window backend: the device that
        // draws nothing stands in, so documents still load and play.
        glBackend() == GLBackendE::Null ? nullDeviceClassDesc() : openGLDeviceClassDesc(),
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
