/*
 * Finds a symbol by name among everything already loaded into the process.
 */
#include "platform/loaded_symbols.h"

#include <dlfcn.h>

void* findLoadedSymbol(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}
