#pragma once

#include <cstdint>

// Colour-index textures (GL_EXT_paletted_texture): a palette picture can be
// uploaded as indices plus its palette instead of being expanded to RGB.
// Mesa does not offer the extension, so there palettes are always expanded.

// True when `extensions` names GL_EXT_paletted_texture as a whole name and
// `version` is not the 3Dfx beta driver, which lists it without working.
bool palettedTextureListed(const char* extensions, const char* version);

// How extension entry points are found; the platform layer installs its own
// (an EGL or SDL lookup). Null puts the built-in one back, which searches
// the symbols already loaded into the process.
using GLProcResolverT = void* (*)(const char* name);
void setGLProcResolver(GLProcResolverT resolver);

// Whether palette pictures become colour-index textures: decided once, from
// the strings of the current context, and only when the glColorTableEXT
// entry point can be found. Without a current context the answer is no and
// the decision waits for a later call.
bool palettedTexturesSupported();
// Forgets the decision (tests).
void resetPalettedTextureSupport();

using ColorTableProcT = void (*)(unsigned target, unsigned internalFormat, int width, unsigned format,
                                 unsigned type, const void* table);
// The entry point found by the decision; null when unsupported.
ColorTableProcT colorTableProc();

// The colour-index internal format for a palette of that many entries (2,
// 4, 16, 256, 4096 or 65536), or 0 for any other count.
unsigned colorIndexFormat(int32_t paletteSize);
