#pragma once

#include <string>

// Shared libraries loaded at run time: plug-in modules.

// Loads the library at `path`, which is always taken as a path (never a
// name to search for). Null on failure, with the system's reason in `error`.
void* loadSharedLibrary(const char* path, std::string* error = nullptr);
// The address of an exported symbol, or null.
void* findSharedLibrarySymbol(void* library, const char* name);
void unloadSharedLibrary(void* library);
