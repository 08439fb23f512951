#pragma once

namespace PluginClass {
class ClassDescC;
}

// The class descriptor of the OpenGL device driver, for the class registry.
// A static object that lives for the whole process.
PluginClass::ClassDescC* openGLDeviceClassDesc();

// The class descriptor of the null device (device/null_device.h), which
// registers in place of the OpenGL device where nothing is drawn.
PluginClass::ClassDescC* nullDeviceClassDesc();
