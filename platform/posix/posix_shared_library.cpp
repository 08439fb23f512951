#include "platform/shared_library.h"

#include <dlfcn.h>

void* loadSharedLibrary(const char* path, std::string* error)
{
    if (!path || !*path) {
        if (error)
            *error = "no file name";
        return nullptr;
    }
    // A name without a slash would be searched for along the library path;
    // a module is always the file it names.
    std::string file = path;
    if (file.find('/') == std::string::npos)
        file = "./" + file;
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char* reason = dlerror();
        *error = reason ? reason : "cannot be loaded";
    }
    return library;
}

void* findSharedLibrarySymbol(void* library, const char* name)
{
    return library && name ? dlsym(library, name) : nullptr;
}

void unloadSharedLibrary(void* library)
{
    if (library)
        dlclose(library);
}
