/*
 * Tests the PNG importer and its decoder. It covers which alpha a texture keeps in each
 * transparency mode, alpha computed from colours, the stencil colour, info text, palettes and the
 * saved chunk layout. importedPng imports a named file with a transparency mode. Binding uploads
 * the picture and frees the pixels, and it also installs the importer's orientation and gamma for
 * every later decode, so tests that decode after a bind expect different output.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "composition/effect.h"
#include "importers/image/png_decoder.h"
#include "png_test_support.h"

namespace {

using PngImage = ImageTest;

TEST_F(PngImage, OwnAlphaIsKeptOnlyForUseAlphaFromPng)
{
    // Only transparency -2 keeps the file's alpha as 4-byte RGBA. Mode -1 strips it, turning
    // colour type 6 into 2 and 4 into 0, while a palette keeps type 3. Mode 4 strips the file's
    // alpha and computes a new 8-bit alpha at upload.
    struct Case {
        const char* name;
        int32_t transparency;
        int pixelBytes;
        int32_t colorType;
        int alphaSize;
    } const cases[] = {
        {"basn2c08", -2, 3, 2, 0}, // no alpha in the file: RGB texture
        {"basn6a08", -2, 4, 6, 8}, {"basn6a08", -1, 3, 2, 0}, {"basn4a08", -2, 4, 4, 8},
        {"basn4a08", -1, 3, 0, 0}, {"tbbn3p08", -2, 4, 3, 8}, // palette with tRNS: RGBA data, type still 3
        {"tbbn3p08", -1, 3, 3, 0}, {"basn0g16", -2, 3, 0, 0}, {"basn6a16", -2, 4, 6, 8},
        {"basn6a08", 4, 3, 2, 8},  // alpha from colour replaces the file's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " transparency " << c.transparency);
        auto image = importedPng(c.name, c.transparency);
        ASSERT_TRUE(image->isLoaded());
        EXPECT_EQ(image->getImage().pixelBytes, c.pixelBytes);
        EXPECT_EQ(image->getColorType(), c.colorType);
        image->bindTexture(device(), 0);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 32);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE), c.alphaSize);
        EXPECT_EQ(image->getImage().alphaBits, c.alphaSize);
    }
}

TEST_F(PngImage, TexturesCarryTheFilesAlpha)
{
    for (const char* name : {"basn6a08", "tbbn3p08", "basn4a16"}) {
        SCOPED_TRACE(name);
        auto image = importedPng(name);
        // The pixels are copied before binding, which frees them; the RGBA texture must equal the
        // decoded bytes.
        const Bytes decoded = pixelsOf(*image);
        image->bindTexture(device(), 0);
        EXPECT_EQ(readTexture(), decoded);
    }
}

TEST_F(PngImage, ColourAlphaModesComputeAlphaFromTheDecodedColours)
{
    for (const char* name : {"basn2c08", "tbbn3p08", "basn6a08"}) {
        for (int32_t mode : {-3, 0, 1, 2, 3, 4, 5, 6, 7, 8}) {
            SCOPED_TRACE(testing::Message() << name << " transparency " << mode);
            auto image = importedPng(name, mode);
            image->setStencilColor(255, 255, 255);
            const Bytes decoded = pixelsOf(*image);
            // Even files with their own alpha decode to 3 bytes per pixel in these modes, because
            // the colour formula replaces that alpha.
            ASSERT_EQ(image->getImage().pixelBytes, 3);
            image->bindTexture(device(), 0);
            const Bytes texels = readTexture();
            ASSERT_EQ(texels.size(), decoded.size() / 3 * 4);
            setUploadStencilColor(255, 255, 255);
            int wrong = 0;
            for (size_t i = 0; i < decoded.size() / 3; ++i) {
                const uint8_t* rgb = &decoded[i * 3];
                const uint8_t* rgba = &texels[i * 4];
                wrong += std::memcmp(rgb, rgba, 3) != 0 ||
                         rgba[3] != transparencyAlpha(mode, rgb[0], rgb[1], rgb[2]);
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(PngImage, StencilColourMakesItsPixelsTransparent)
{
    // g03n2c08's top-left pixel is pure red, which gamma leaves pure red.
    auto image = importedPng("g03n2c08", TRANSPARENCY_STENCIL);
    image->setStencilColor(255, 0, 0);
    const uint8_t* first = image->getPixels();
    ASSERT_EQ(std::vector<int>(first, first + 3), (std::vector<int>{255, 0, 0}));
    image->bindTexture(device(), 0);
    const Bytes texels = readTexture();
    // The first texel is that red pixel, so its alpha byte is 0. Every other pixel keeps alpha
    // 255, and at least one red pixel must exist.
    EXPECT_EQ(texels[3], 0);
    int transparent = 0;
    for (size_t i = 0; i < texels.size(); i += 4) {
        const bool red = texels[i] == 255 && texels[i + 1] == 0 && texels[i + 2] == 0;
        EXPECT_EQ(texels[i + 3], red ? 0 : 255);
        transparent += red;
    }
    EXPECT_GT(transparent, 0);
}

TEST_F(PngImage, InformationTextNamesKindSizesAndModes)
{
    // The kind is GRAY, RGB, RGB+A or PAL. The depth follows the file's rows even when alpha is
    // stripped, as 32 for basn6a08 at -1, and PAL prints no depth. Mode -2 prints ALPHA here, and
    // a 9x9 picture has 16x16 data.
    struct Case {
        const char* name;
        int32_t mipmap, transparency;
        const char* text;
    } const cases[] = {
        {"basn0g08", 0, -2, "GRAY 32x32x8 (0.13KB) | 32x32 M:NO T:ALPHA"},
        {"basn6a08", -1, -2, "RGB+A 32x32x32 (0.17KB) | 32x32 M:BUILD T:ALPHA"},
        {"basn6a08", 0, -1, "RGB 32x32x32 (0.17KB) | 32x32 M:NO T:SOLID"},
        {"basn2c16", 2, 8, "RGB 32x32x48 (0.29KB) | 32x32 M:2 T:BLEND8"},
        {"basn3p08", -2, 0, "PAL 32x32 (1.2KB) | 32x32 M:SIMPLE T:STENCIL"},
        {"s09n3p02", 0, -3, "PAL 9x9 (0.13KB) | 16x16 M:NO T:?"},
    };
    for (const Case& c : cases) {
        auto image = newPng();
        image->setMipmapMode(c.mipmap);
        image->setTransparencyMode(c.transparency);
        // Modes are set before import because they steer the decoding shown in the kind and depth.
        ASSERT_TRUE(image->import(pngPath(c.name).c_str(), nullptr));
        EXPECT_STREQ(image->getInfo(), c.text);
    }
    EXPECT_STREQ(newPng()->getInfo(), "error loading file");
}

TEST_F(PngImage, PicturesDecodeTopRowFirstWhateverTheirOwnOrientation)
{
    auto image = importedPng("basn2c08");
    ASSERT_EQ(image->getOrientation(), 1);
    const Bytes topFirst = pixelsOf(*image);

    // Binding installs the importer's orientation: later decodes follow it.
    image->bindTexture(device(), 0);
    EXPECT_EQ(pngOrientation(), 1);
    auto later = importedPng("basn2c08");
    const Bytes bottomFirst = pixelsOf(*later);
    // Row y of the later decode equals row 31 - y of the first; for example, row 0 matches row 31.
    const size_t row = 32 * 3;
    for (size_t y = 0; y < 32; ++y)
        EXPECT_EQ(std::memcmp(&bottomFirst[y * row], &topFirst[(31 - y) * row], row), 0) << "row " << y;
}

TEST_F(PngImage, TextureMadeAgainAfterReleaseMatchesTheFirst)
{
    DeviceContextC devices;
    auto* glDevice = new GLTestDeviceC();
    devices.addDevice(glDevice);
    glDevice->setUserWord(2);

    auto image = importedPng("tbbn3p08");
    image->setViewingGamma(0.5);
    image->bindTexture(glDevice, 0);
    const Bytes first = readTexture();
    ASSERT_EQ(image->getPixels(), nullptr);

    // The bind installed orientation 1 and another gamma process-wide; the
    // picture must still come back as it was first decoded.
    image->onDeviceEvent(DEVICE_EVENT_RELEASE, &devices, nullptr);
    ASSERT_EQ(image->getTextureName(), 0u);
    image->bindTexture(glDevice, 0);
    EXPECT_EQ(readTexture(), first);
    EXPECT_EQ(image->getPixels(), nullptr);
}

TEST_F(PngImage, ViewingGammaSetsTheScreenGammaForLaterDecodes)
{
    // basn0g08 carries gAMA 1.0: with a screen gamma of 1.0 its samples
    // come out unchanged.
    auto plain = importedPng("basn0g08");
    ASSERT_NE(pixelAt(*plain, 31, 0)[0], 31) << "corrected at the default screen gamma";

    // An environment value of 2.2 yields screen gamma 1.0, and a bound viewing gamma of 1.1 yields
    // 2.0. Both match 2.2 divided by the viewing gamma.
    setenv("VIEWING_GAMMA", "2.2", 1);
    auto fromEnvironment = importedPng("basn0g08");
    EXPECT_NEAR(pngScreenGamma(), 1.0, 1e-9);
    EXPECT_EQ(pixelAt(*fromEnvironment, 31, 0)[0], 31);

    // An importer's gamma, once bound, wins over the environment.
    auto installer = importedPng("basn0g08");
    installer->setViewingGamma(1.1);
    installer->bindTexture(device(), 0);
    EXPECT_TRUE(pngGammaSet());
    EXPECT_NEAR(pngScreenGamma(), 2.0, 1e-9);

    // No gamma (0) brings the default back and lets the environment count.
    installer = importedPng("basn0g08");
    installer->setViewingGamma(0.0);
    installer->bindTexture(device(), 0);
    EXPECT_FALSE(pngGammaSet());
    EXPECT_NEAR(pngScreenGamma(), 2.2, 1e-9);
    // With no gamma installed, the default of 2.2 holds until the next import reads the
    // environment again and restores 1.0.
    importedPng("basn0g08");
    EXPECT_NEAR(pngScreenGamma(), 1.0, 1e-9);

    // A value that is no positive number is ignored.
    resetPngDecodingState();
    for (const char* value : {"abc", "0", "-2"}) {
        setenv("VIEWING_GAMMA", value, 1);
        auto image = importedPng("basn0g08");
        EXPECT_TRUE(image->isLoaded()) << value;
        EXPECT_EQ(pixelsOf(*image), pixelsOf(*plain)) << value;
    }
    unsetenv("VIEWING_GAMMA");
}

TEST_F(PngImage, PalettesStayIndicesOnlyForAColourIndexTexture)
{
    // Indices stay at one byte per pixel only with colour-index support, mipmap 0 or a fixed
    // level, solid transparency and a palette size that has an index format. 2-bit rows unpack to
    // bytes, while 15 entries, built mipmaps or alpha modes give 3 bytes, and a palette with tRNS
    // under -2 gives 4.
    struct Case {
        const char* name;
        bool support;
        int32_t mipmap, transparency;
        int pixelBytes;
    } const cases[] = {
        {"basn3p08", true, 0, -1, 1},  {"basn3p08", true, 3, -1, 1},  {"basn3p02", true, 0, -1, 1}, // packed → bytes
        {"basn3p08", false, 0, -1, 3}, {"basn3p08", true, -1, -1, 3}, {"basn3p08", true, 0, -2, 3},
        {"basn3p08", true, 0, 4, 3},   {"basn3p04", true, 0, -1, 3}, // 15 entries: no index format
        {"tbbn3p08", true, 0, -2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.support ? " with" : " without") << " support, mipmap "
                                        << c.mipmap << ", transparency " << c.transparency);
        const Bytes file = readBytes(pngPath(c.name));
        PngDecodeOptionsS options;
        options.colorIndexTextures = c.support;
        options.mipmapMode = c.mipmap;
        options.transparencyMode = c.transparency;
        PngPictureS picture;
        // decodePng takes the bytes after the signature, which is the form the data chunk stores.
        ASSERT_TRUE(decodePng(file.data() + SIGNATURE_SIZE, file.size() - SIGNATURE_SIZE, options, picture));
        EXPECT_EQ(picture.colorType, 3);
        EXPECT_EQ(picture.image.pixelBytes, c.pixelBytes);
        ASSERT_NE(picture.image.palette, nullptr);
        if (c.pixelBytes == 1) {
            for (size_t i = 0; i < static_cast<size_t>(32 * 32); ++i)
                ASSERT_LT(picture.image.pixels[i], picture.paletteSize) << "pixel " << i;
        }
    }
}

TEST_F(PngImage, MesaExpandsPalettesToRgb)
{
    // The test GL context lacks paletted textures, so palettes expand to RGB while the 256-entry
    // palette size is still reported.
    EXPECT_FALSE(palettedTexturesSupported());
    auto image = importedPng("basn3p08", TRANSPARENCY_SOLID);
    EXPECT_EQ(image->getImage().pixelBytes, 3);
    EXPECT_EQ(image->getPaletteSize(), 256);
    image->bindTexture(device(), 0);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 32);
    EXPECT_EQ(image->getPixels(), nullptr);
}

TEST_F(PngImage, SaveAndLoadRoundTripByteForByte)
{
    auto image = newPng();
    image->setMipmapMode(-1);
    image->setTransparencyMode(-2);
    image->setViewingGamma(1.7);
    image->setOrientation(0);
    image->setStencilColor(9, 8, 7);
    // basn3p04 has 15 palette entries, a size that has no index format.
    ASSERT_TRUE(image->import(pngPath("basn3p04").c_str(), nullptr));
    const Bytes saved = saveImporter(*image);

    auto again = newPng();
    ASSERT_EQ(loadImporter(*again, saved), CHUNK_END);
    EXPECT_EQ(again->getViewingGamma(), 1.7);
    EXPECT_EQ(again->getOrientation(), 0);
    EXPECT_EQ(again->getPaletteSize(), 15);
    EXPECT_EQ(again->getStoredSize(), readBytes(pngPath("basn3p04")).size() - SIGNATURE_SIZE);
    EXPECT_EQ(saveImporter(*again), saved);
}

TEST_F(PngImage, ChunkLayoutIsAsDocumentsStoreIt)
{
    const Bytes file = readBytes(pngPath("basn6a08"));
    const Bytes settings = {
        0xFE, 0xFF,                                     // mipmap -2, transparency -1
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, // gamma 2.0
        0x01, 200, 100, 50,                             // orientation, stencil colour
        0, 0, 0, 0,                                     // palette size
        2, 0, 0, 0,                                     // colour type after stripping the alpha
        4,                                              // bytes per pixel of the file's rows
        32, 0, 0, 0, 32, 0, 0, 0,
    };
    // The 31 bytes are 2 for the modes, 8 for gamma, 4 for orientation and stencil, 4 for palette
    // size, 4 for colour type, 1 for bytes per pixel and 8 for width and height.
    ASSERT_EQ(settings.size(), 31u);
    const Bytes document = documentWith({{0x1000, 1, {3, 0, 'a', 'b', 'c'}},
                                         {0x2000, 1, settings},
                                         {0x3000, 1, dataPayload(file, SIGNATURE_SIZE)}});
    auto image = newPng();
    ASSERT_EQ(loadImporter(*image, document), CHUNK_END);
    EXPECT_EQ(image->getMipmapMode(), -2);
    EXPECT_EQ(image->getTransparencyMode(), -1);
    EXPECT_EQ(image->getViewingGamma(), 2.0);
    EXPECT_EQ(image->getStencilRed(), 200);
    // The value 32 is the 4 stored bytes per pixel times 8, even though the colour type says the
    // alpha was stripped.
    EXPECT_EQ(image->getBitsPerPixel(), 32);
    EXPECT_EQ(saveImporter(*image), document);
}

TEST_F(PngImage, LoadedFieldsOfThePictureComeFromTheDecoding)
{
    const Bytes file = readBytes(pngPath("basn3p04"));
    // Bytes 14, 18, 22 and 23 hold the palette size, colour type, bytes per pixel and low width
    // byte. Decoding overwrites all four, so only the mode bytes survive, here transparency 0xFE =
    // -2.
    Bytes settings(31, 0);
    settings[1] = 0xFE;
    settings[14] = 99; // palette size
    settings[18] = 6;  // colour type
    settings[22] = 9;  // bytes per pixel
    settings[23] = 77; // width
    auto image = newPng();
    ASSERT_EQ(loadImporter(*image, documentWith({{0x2000, 1, settings}, {0x3000, 1, dataPayload(file, 8)}})),
              CHUNK_END);
    EXPECT_EQ(image->getPaletteSize(), 15);
    EXPECT_EQ(image->getColorType(), 3);
    EXPECT_EQ(image->getBitsPerPixel(), 0) << "4-bit rows hold less than a byte per pixel";
    EXPECT_EQ(image->getWidth(), 32);

    auto skipped = newPng();
    // A version 2 settings chunk is skipped whole, which leaves the defaults: transparency -2,
    // orientation 1 and gamma 1.0.
    ASSERT_EQ(loadImporter(*skipped, documentWith({{0x2000, 2, settings}, {0x3000, 1, dataPayload(file, 8)}})),
              CHUNK_END);
    EXPECT_EQ(skipped->getTransparencyMode(), -2);
    EXPECT_EQ(skipped->getOrientation(), 1);
    EXPECT_EQ(skipped->getViewingGamma(), 1.0);

    auto none = newPng();
    // Settings without a data chunk do not make a picture.
    EXPECT_EQ(loadImporter(*none, documentWith({{0x2000, 1, settings}})), CHUNK_WRONG_FORMAT);
}

TEST_F(PngImage, ImportRefusesFilesWithoutThePngSignature)
{
    auto image = newPng();
    // A JPEG lacks the PNG signature and a missing file cannot be read; neither leaves anything
    // stored.
    EXPECT_FALSE(image->import(jpegPath("testorig").c_str(), nullptr));
    EXPECT_FALSE(image->import((pngPath("basn0g01") + ".missing").c_str(), nullptr));
    EXPECT_EQ(image->getStoredSize(), 0u);
    EXPECT_STREQ(image->getInfo(), "error loading file");
}

TEST_F(PngImage, AnswersAsAnImageImporter)
{
    auto image = newPng();
    EXPECT_EQ(image->getClassId(), ClassIdC(0x12C4AA04, 0xEA423B31));
    EXPECT_EQ(image->getSuperClassId(), SuperClassIdC(0x2000001));
    EXPECT_STREQ(image->getClassName(), "PNG Image");
    EXPECT_EQ(image->getDefaultEffectClass(), ClassIdC(0x18DA039D, 0xA74B471F));
    EXPECT_EQ(image->getDuration(nullptr), -1);
    EXPECT_EQ(image->getMipmapMode(), 0);
    EXPECT_EQ(image->getTransparencyMode(), -2);
    EXPECT_EQ(image->getViewingGamma(), 1.0);
    EXPECT_EQ(image->getOrientation(), 1);
}

} // namespace
