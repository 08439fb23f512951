#include "player/builtin_classes.h"

#include <iterator>

#include "asx/effect/asx_player_class.h"
#include "asx/importer/scene_class.h"
#include "device/device_classes.h"
#include "effects/effect_classes.h"
#include "importers/image/image_classes.h"
#include "platform/gl_window.h"
#include "plugin/class_registry.h"

int registerBuiltInClasses(ClassRegistryC& registry)
{
    // In registration order.
    PluginClass::ClassDescC* const classes[] = {
        // Nothing to draw on with the null window backend: the device that
        // draws nothing stands in, so documents still load and play.
        glBackend() == GLBackendE::Null ? nullDeviceClassDesc() : openGLDeviceClassDesc(),
        asxSceneClassDesc(),
        jpgImageClassDesc(),
        pngImageClassDesc(),
        asxPlayerClassDesc(),
        zUviziClassDesc(),
        pixelCopyClassDesc(),
    };
    for (PluginClass::ClassDescC* desc : classes)
        registry.registerClass(desc);
    return static_cast<int>(std::size(classes));
}
