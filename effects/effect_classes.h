#pragma once

namespace PluginClass {
class ClassDescC;
}

// The class descriptors of the 2D effects, for the class registry. Static
// objects that live for the whole process.
PluginClass::ClassDescC* zUviziClassDesc();
PluginClass::ClassDescC* pixelCopyClassDesc();
