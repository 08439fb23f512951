// A module of an older interface (1.0), with plain C entry points: it
// loads, and is turned away.
#include "modules/plugin_module.h"

extern "C" {
int get_classdesc_count() { return 0; }
PluginClass::ClassDescC* get_classdesc(int) { return nullptr; }
int get_api_version() { return 0x10000; }
const char* get_dll_name() { return "old_version_module.so"; }
}
