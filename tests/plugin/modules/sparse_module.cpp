// A module with its entry points as C++ functions and three descriptor
// slots, the middle one empty; its classes need no code of the program.
#include "modules/plugin_module.h"
#include "plugin/test_support_classes.h"

namespace {

FakeClassDesc g_first(ClassIdC(0x5A1, 1), 1, "Sparse One");
FakeClassDesc g_third(ClassIdC(0x5A1, 3), 3, "Sparse Three");

} // namespace

int get_classdesc_count() { return 3; }
PluginClass::ClassDescC* get_classdesc(int index)
{
    return index == 0 ? &g_first : index == 2 ? &g_third : nullptr;
}
int get_api_version() { return PLUGIN_API_VERSION; }
const char* get_dll_name() { return "sparse_module.so"; }
