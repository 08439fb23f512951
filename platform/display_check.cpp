/*
 * Reports a window system as reachable when either display variable is set and non-empty.
 */
#include "platform/display_check.h"

#include <cstdlib>

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value != '\0';
}

} // namespace

bool platformHasDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }
