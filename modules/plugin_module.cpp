/*
 * Binds a shared library's four plug-in entry points, looking each up first by its decorated C++
 * name and then by its plain C name, and calls through them on request. load must succeed before
 * the getters return anything but 0 or null, and the destructor unloads the library.
 */
#include "modules/plugin_module.h"

#include "platform/debug_output.h"
#include "platform/shared_library.h"

namespace {

// The decorated names that a C++ compiler of the Itanium ABI (GCC, Clang)
// gives to global functions with exactly these signatures:
//   int get_classdesc_count(); int get_api_version();
//   const char* get_dll_name(); PluginClass::ClassDescC* get_classdesc(int);
// (the return type is not part of a function's decorated name).
constexpr const char* DECORATED_CLASSDESC_COUNT = "_Z19get_classdesc_countv";
constexpr const char* DECORATED_API_VERSION = "_Z15get_api_versionv";
constexpr const char* DECORATED_DLL_NAME = "_Z12get_dll_namev";
constexpr const char* DECORATED_CLASSDESC = "_Z13get_classdesci";

template <typename FunctionT>
FunctionT resolve(void* library, const char* decorated, const char* plain)
{
    // The decorated name is tried first, so a library that exports both forms has its C++ function
    // used.
    void* symbol = findSharedLibrarySymbol(library, decorated);
    if (!symbol)
        symbol = findSharedLibrarySymbol(library, plain);
    return reinterpret_cast<FunctionT>(symbol);
}

} // namespace

PluginModuleC::~PluginModuleC()
{
    unloadSharedLibrary(library_);
}

bool PluginModuleC::load(const char* fileName)
{
    library_ = loadSharedLibrary(fileName);
    if (!library_)
        return false;
    const char* failure = nullptr;
    classDescCount_ = resolve<CountFunctionT>(library_, DECORATED_CLASSDESC_COUNT, PLUGIN_ENTRY_CLASSDESC_COUNT);
    if (!classDescCount_)
        failure = "DLL_IFACE: class_desc_count failed\n";
    // Each lookup runs only while no earlier one has failed, so the message names the first
    // missing entry point.
    if (!failure && !(apiVersion_ = resolve<CountFunctionT>(library_, DECORATED_API_VERSION, PLUGIN_ENTRY_API_VERSION)))
        failure = "DLL_IFACE: class_api_version failed\n";
    if (!failure && !(dllName_ = resolve<NameFunctionT>(library_, DECORATED_DLL_NAME, PLUGIN_ENTRY_DLL_NAME)))
        failure = "DLL_IFACE: class_dll_name failed\n";
    if (!failure && !(classDesc_ = resolve<DescFunctionT>(library_, DECORATED_CLASSDESC, PLUGIN_ENTRY_CLASSDESC)))
        failure = "DLL_IFACE: class_classdesc failed\n";
    if (!failure)
        return true;
    // Every pointer into the library is cleared along with the handle, so the getters cannot call
    // into unloaded code.
    unloadSharedLibrary(library_);
    library_ = nullptr;
    classDescCount_ = nullptr;
    apiVersion_ = nullptr;
    dllName_ = nullptr;
    classDesc_ = nullptr;
    debugOutput(failure);
    return false;
}

int PluginModuleC::getClassDescCount() const
{
    return classDescCount_ ? classDescCount_() : 0;
}

PluginClass::ClassDescC* PluginModuleC::getClassDesc(int index) const
{
    return classDesc_ ? classDesc_(index) : nullptr;
}

int PluginModuleC::getApiVersion() const
{
    return apiVersion_ ? apiVersion_() : 0;
}

const char* PluginModuleC::getDllName() const
{
    return dllName_ ? dllName_() : nullptr;
}
