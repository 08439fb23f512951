#pragma once

namespace PluginClass {
class ClassDescC;
}

// The class descriptor of the OpenGL device driver, for the class registry.
// A static object that lives for the whole process.
PluginClass::ClassDescC* openGLDeviceClassDesc();
