/*
 * Tests the helpers that decide whether colour-index (paletted) textures can be used. They cover
 * matching the extension name in the extension string, with an exception by version string, the
 * index format chosen for each palette size, and the state after a reset, before any GL context
 * has been queried.
 */
#include <gtest/gtest.h>

#include "importers/image/paletted_texture.h"

namespace {

TEST(PalettedTexture, ExtensionMustBeListedAsAWholeName)
{
    struct Case {
        const char* extensions;
        const char* version;
        bool supported;
    } const cases[] = {
        {"GL_EXT_paletted_texture", "1.1.0", true},
        {"GL_ARB_multitexture GL_EXT_paletted_texture GL_EXT_bgra", "1.2", true},
        {"GL_ARB_multitexture GL_EXT_paletted_texture", "1.2", true},
        {"GL_EXT_paletted_texture_extra", "1.2", false},
        {"GL_EXT_paletted_texture_extra GL_EXT_bgra", "1.2", false},
        {"GL_EXT_paletted_texture_extra GL_EXT_paletted_texture", "1.2", true},
        {"GL_XYZ_GL_EXT_paletted_texture", "1.2", false},
        {"GL_EXT_shared_texture_palette GL_EXT_bgra", "1.2", false},
        {"", "1.2", false},
        {nullptr, "1.2", false},
        {"GL_EXT_paletted_texture", "1.1.0 3Dfx Beta 2", false},
        {"GL_EXT_paletted_texture", "1.1.0 3Dfx Release", true},
    };
    // The extension must appear as a whole space-separated word anywhere in the list. Prefixes,
    // suffixes, empty lists and null lists fail, and a version string ending in Beta 2 is refused
    // even when the extension is listed.
    for (const Case& c : cases)
        EXPECT_EQ(palettedTextureListed(c.extensions, c.version), c.supported)
            << (c.extensions ? c.extensions : "(null)") << " / " << c.version;
}

TEST(PalettedTexture, IndexFormatsExistForTheListedPaletteSizes)
{
    EXPECT_NE(colorIndexFormat(2), 0u);
    EXPECT_NE(colorIndexFormat(4), 0u);
    EXPECT_NE(colorIndexFormat(16), 0u);
    EXPECT_NE(colorIndexFormat(256), 0u);
    EXPECT_NE(colorIndexFormat(4096), 0u);
    EXPECT_NE(colorIndexFormat(65536), 0u);
    // Only the power-of-two sizes above have a format; neighbours such as 15, 17, 255 and 257 give
    // 0.
    for (int size : {0, 1, 3, 15, 17, 255, 257})
        EXPECT_EQ(colorIndexFormat(size), 0u) << size;
}

TEST(PalettedTexture, NoContextMeansNoSupportYet)
{
    resetPalettedTextureSupport();
    EXPECT_FALSE(palettedTexturesSupported());
    EXPECT_EQ(colorTableProc(), nullptr);
}

} // namespace
