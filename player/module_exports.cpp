// The entry points of a plug-in module, exported by the programs themselves,
// which describe one class: the OpenGL device driver. The names are the
// decorated names of these exact signatures; nothing else may change them.
#include "device/device_classes.h"
#include "modules/plugin_module.h"

__attribute__((visibility("default"))) int get_classdesc_count()
{
    return 1;
}

__attribute__((visibility("default"))) PluginClass::ClassDescC* get_classdesc(int index)
{
    return index == 0 ? openGLDeviceClassDesc() : nullptr;
}

__attribute__((visibility("default"))) int get_api_version()
{
    return PLUGIN_API_VERSION;
}

__attribute__((visibility("default"))) const char* get_dll_name()
{
    return "opengldevice.dll - OpenGL Device Driver (built into Zentavox)";
}
