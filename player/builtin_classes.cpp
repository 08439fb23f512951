#include "player/builtin_classes.h"

#include "asx/effect/asx_player_class.h"
#include "asx/importer/scene_class.h"
#include "device/device_classes.h"
#include "effects/effect_classes.h"
#include "importers/image/image_classes.h"
#include "plugin/class_registry.h"

int registerBuiltInClasses(ClassRegistryC& registry)
{
    // In registration order.
    PluginClass::ClassDescC* const classes[] = {
        openGLDeviceClassDesc(), asxSceneClassDesc(), jpgImageClassDesc(),  pngImageClassDesc(),
        asxPlayerClassDesc(),    zUviziClassDesc(),   pixelCopyClassDesc(),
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
