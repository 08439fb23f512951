#pragma once

#include <cstddef>

// Files built into the executable (the demo document, the music, the splash
// pictures), found by type and name as Windows resources are. The bytes are
// part of the executable image: nothing is loaded or copied, and the pointer
// stays valid for the life of the process. A trailing zero byte that is not
// counted in the size follows every resource.
struct ResourceS {
    const void* data = nullptr;
    std::size_t size = 0;
};

// Type and name compare without regard to ASCII case. A missing resource (or
// an executable without any) gives null and 0.
ResourceS findResource(const char* type, const char* name);
// Numbered resources (bitmaps 119 and 120) are named by their decimal number.
ResourceS findResource(const char* type, int id);

// The table zx_embed_resources (cmake/resources.cmake) generates for an
// executable; findResource reads it.
struct EmbeddedResourceS {
    const char* type;
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};
