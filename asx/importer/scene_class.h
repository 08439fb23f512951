#pragma once

namespace PluginClass {
class ClassDescC;
}

// The class descriptor of the scene importer ("ASX 3D Scene"), for the
// class registry. A static object that lives for the whole process.
PluginClass::ClassDescC* asxSceneClassDesc();
