#include "platform/shared_library.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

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

void keepLoadedLibrariesUntilExit()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // RTLD_NOLOAD only takes a reference to what is already there;
    // RTLD_NODELETE makes the last dlclose leave it mapped.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
