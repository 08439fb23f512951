#include "importers/image/paletted_texture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "platform/loaded_symbols.h"

namespace {

struct PalettedStateS {
    // -1 means undecided, 0 unsupported and 1 supported.
    int support = -1; // -1 not yet known
    ColorTableProcT colorTable = nullptr;
    GLProcResolverT resolver = findLoadedSymbol;
};

PalettedStateS& state()
{
    static PalettedStateS instance;
    return instance;
}

constexpr char EXTENSION_NAME[] = "GL_EXT_paletted_texture";
constexpr char BROKEN_VERSION[] = "1.1.0 3Dfx Beta";

} // namespace

bool palettedTextureListed(const char* extensions, const char* version)
{
    if (!extensions)
        return false;
    if (version && std::strstr(version, BROKEN_VERSION))
        return false;
    const size_t length = sizeof EXTENSION_NAME - 1;
    for (const char* at = std::strstr(extensions, EXTENSION_NAME); at;
         at = std::strstr(at + length, EXTENSION_NAME)) {
        // The name must stand alone between spaces or string ends, so "GL_EXT_paletted_texture_x"
        // is skipped and the search goes on past it.
        const bool startsName = at == extensions || at[-1] == ' ';
        const bool endsName = at[length] == ' ' || at[length] == '\0';
        if (startsName && endsName)
            return true;
    }
    return false;
}

void setGLProcResolver(GLProcResolverT resolver)
{
    // Changing the resolver does not undo a decision already made.
    state().resolver = resolver ? resolver : findLoadedSymbol;
}

bool palettedTexturesSupported()
{
    PalettedStateS& s = state();
    if (s.support >= 0)
        return s.support == 1;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!extensions || !version)
        return false; // no current context: ask again next time
    // Marked unsupported before the lookup, so a listed extension without an entry point stays
    // unsupported until reset.
    s.support = 0;
    if (palettedTextureListed(extensions, version)) {
        s.colorTable = reinterpret_cast<ColorTableProcT>(s.resolver("glColorTableEXT"));
        s.support = s.colorTable ? 1 : 0;
    }
    return s.support == 1;
}

void resetPalettedTextureSupport()
{
    state().support = -1;
    state().colorTable = nullptr;
}

ColorTableProcT colorTableProc()
{
    return state().support == 1 ? state().colorTable : nullptr;
}

unsigned colorIndexFormat(int32_t paletteSize)
{
    // The count must match exactly: 256 entries give the 8-bit index format, while 255 or 200 give
    // 0.
    switch (paletteSize) {
    case 2:
        return GL_COLOR_INDEX1_EXT;
    case 4:
        return GL_COLOR_INDEX2_EXT;
    case 16:
        return GL_COLOR_INDEX4_EXT;
    case 256:
        return GL_COLOR_INDEX8_EXT;
    case 4096:
        return GL_COLOR_INDEX12_EXT;
    case 65536:
        return GL_COLOR_INDEX16_EXT;
    default:
        return 0;
    }
}
