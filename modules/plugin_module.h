#pragma once

#include "plugin/class_registry.h"

// The names of the four entry points of a plug-in module, as global C++
// functions (first choice, under the compiler's decorated names) and as plain
// C symbols (second choice).
inline constexpr const char* PLUGIN_ENTRY_CLASSDESC_COUNT = "get_classdesc_count";
inline constexpr const char* PLUGIN_ENTRY_API_VERSION = "get_api_version";
inline constexpr const char* PLUGIN_ENTRY_DLL_NAME = "get_dll_name";
inline constexpr const char* PLUGIN_ENTRY_CLASSDESC = "get_classdesc";

// The file names that a module scan considers.
inline constexpr const char* PLUGIN_MODULE_SUFFIX = ".so";

// The one interface version a module may report (0.6).
inline constexpr int PLUGIN_API_VERSION = 6;

// One loaded plug-in module: a shared library whose four entry points hand
// out its class descriptors. The descriptors stay owned by the module and
// are valid while it is loaded; destroying the module unloads the library.
class PluginModuleC : public LoadedModuleC {
public:
    PluginModuleC() = default;
    ~PluginModuleC() override;
    PluginModuleC(const PluginModuleC&) = delete;
    PluginModuleC& operator=(const PluginModuleC&) = delete;

    // Loads the library and resolves the four entry points; false (with the
    // library unloaded again) when it cannot be loaded or lacks one of them.
    bool load(const char* fileName);

    // Calls through the entry points; 0 or null while nothing is loaded.
    int getClassDescCount() const;
    PluginClass::ClassDescC* getClassDesc(int index) const;
    int getApiVersion() const;
    const char* getDllName() const;

private:
    using CountFunctionT = int (*)();
    using DescFunctionT = PluginClass::ClassDescC* (*)(int);
    using NameFunctionT = const char* (*)();

    void* library_ = nullptr;
    CountFunctionT classDescCount_ = nullptr;
    CountFunctionT apiVersion_ = nullptr;
    NameFunctionT dllName_ = nullptr;
    DescFunctionT classDesc_ = nullptr;
};
