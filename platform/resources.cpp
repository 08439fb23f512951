/*
 * Finds embedded resources by scanning the table the build links in, matching type and name
 * without regard to ASCII case. A numbered lookup turns the number into its decimal text and
 * searches by that name.
 */
#include "platform/resources.h"

#include <string>

// Defined only in executables that embed resources; weak, so that every other
// program links and simply finds nothing.
extern "C" {
extern const EmbeddedResourceS zx_embedded_resources[] __attribute__((weak));
extern const std::size_t zx_embedded_resource_count __attribute__((weak));
}

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (lowerAscii(*a) != lowerAscii(*b))
            return false;
    }
    // Equal only when both strings end together, so a name that is a prefix of the other, such as
    // BITMAP against BITMAPS, never matches.
    return *a == *b;
}

} // namespace

ResourceS findResource(const char* type, const char* name)
{
    // An unresolved weak symbol has a null address, which is how an executable with no table is
    // recognised.
    if (!type || !name || &zx_embedded_resource_count == nullptr || zx_embedded_resources == nullptr)
        return {};
    for (std::size_t i = 0; i < zx_embedded_resource_count; ++i) {
        const EmbeddedResourceS& entry = zx_embedded_resources[i];
        if (sameName(entry.type, type) && sameName(entry.name, name))
            return {entry.begin, static_cast<std::size_t>(entry.end - entry.begin)};
    }
    return {};
}

ResourceS findResource(const char* type, int id) { return findResource(type, std::to_string(id).c_str()); }
