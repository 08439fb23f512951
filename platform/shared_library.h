#pragma once

#include <string>

// Shared libraries loaded at run time: plug-in modules, and the drivers the
// window system loads for us.

// Loads the library at `path`, which is always taken as a path (never a
// name to search for). Null on failure, with the system's reason in `error`.
void* loadSharedLibrary(const char* path, std::string* error = nullptr);
// The address of an exported symbol, or null.
void* findSharedLibrarySymbol(void* library, const char* name);
void unloadSharedLibrary(void* library);

// Keeps every shared library loaded now mapped until the process ends, even
// when its loader lets it go. For the OpenGL and X drivers that SDL unloads
// at exit: allocations they keep until then would otherwise be reported by
// the leak checker from code no longer mapped (an "unknown module" no
// suppression can name).
void keepLoadedLibrariesUntilExit();
