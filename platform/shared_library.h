#pragma once

#include <string>

// Shared libraries loaded at run time: plug-in modules, and the running
// program itself, which exports the same entry points as a module.

// Loads the library at `path`, which is always taken as a path (never a
// name to search for). Null on failure, with the system's reason in `error`.
void* loadSharedLibrary(const char* path, std::string* error = nullptr);
// The address of an exported symbol, or null.
void* findSharedLibrarySymbol(void* library, const char* name);
void unloadSharedLibrary(void* library);
// A handle to the running program's own exports (never unloaded).
void* programLibrary();
