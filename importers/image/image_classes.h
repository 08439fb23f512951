#pragma once

namespace PluginClass {
class ClassDescC;
}

// The class descriptors of the image importers, for the class registry.
// Static objects that live for the whole process.
PluginClass::ClassDescC* jpgImageClassDesc();
PluginClass::ClassDescC* pngImageClassDesc();
