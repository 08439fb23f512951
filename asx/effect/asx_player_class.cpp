/*
 * Registers the scene-playing effect with the plugin registry: one static descriptor that creates
 * the effect and requires the OpenGL device driver.
 */
#include "asx/effect/asx_player_class.h"

#include "asx/effect/asx_player.h"
#include "plugin/class_desc.h"

namespace {

constexpr ClassIdC REQUIRED_DEVICES[] = {CLASS_OPENGL_DEVICEDRIVER};

} // namespace

PluginClass::ClassDescC* asxPlayerClassDesc()
{
    // A function-local static is built on the first call, and every later call returns the same
    // address.
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return AsxPlayerC::createEffect(); },
        .classType = CLASS_TYPE_EFFECT,
        .classId = CLASS_ZED_AZERER,
        .superClassId = SuperClassIdC(SUPERCLASS_EFFECT),
        .name = "ZED Azerer",
        .description = "ZED Azerer",
        .authorName = "Zentavox",
        .helpFileName = "res://enginehelp.html",
        .requiredDevices = REQUIRED_DEVICES,
    });
    return &desc;
}
