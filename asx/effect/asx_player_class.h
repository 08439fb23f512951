#pragma once

namespace PluginClass {
class ClassDescC;
}

// The class descriptor of the effect that plays scenes ("ZED Azerer"), for
// the class registry. A static object that lives for the whole process.
PluginClass::ClassDescC* asxPlayerClassDesc();
