/*
 * Sends diagnostics to an optional hook and, when enabled, to standard error; the enabled flag
 * starts from ZENTAVOX_DEBUG.
 */
#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool initialEnabled()
{
    const char* value = std::getenv("ZENTAVOX_DEBUG");
    // Unset, empty or "0" leave output off; any other value, even "no", turns it on.
    return value && std::strcmp(value, "0") != 0 && *value != '\0';
}

bool g_enabled = initialEnabled();
DebugOutputHookT g_hook = nullptr;
void* g_hookUser = nullptr;

} // namespace

void debugOutput(const char* text)
{
    if (!text)
        return;
    if (g_hook)
        g_hook(text, g_hookUser);
    if (g_enabled)
        std::fputs(text, stderr);
}

void debugPrintf(const char* format, ...)
{
    // Skips the formatting when nothing would read the text; longer texts are cut to 1023
    // characters.
    if (!g_enabled && !g_hook)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    debugOutput(buffer);
}

void setDebugOutputEnabled(bool enabled) { g_enabled = enabled; }
bool debugOutputEnabled() { return g_enabled; }

void setDebugOutputHook(DebugOutputHookT hook, void* user)
{
    g_hook = hook;
    g_hookUser = user;
}
