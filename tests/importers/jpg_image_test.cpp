/*
 * Tests the JPEG importer JpgImageC end to end. It checks decoding through import() and through a
 * loaded document chunk, compares the pixels with libjpeg's output, and covers power-of-two data
 * sizes, info text, the saved chunk layout and the GL texture life cycle. Most tests start with
 * loadedJpg, which gives loadImporter a document holding only the 0x3000 data chunk. After a bind
 * the importer keeps only the texture and drops its pixel copy; a release event followed by
 * another bind decodes the stored file again.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "composition/effect.h"
#include "image_test_support.h"
#include "importers/image/jpg_image.h"
#include "jpeg_test_support.h"

namespace {

using JpgImage = ImageTest;

// Returns a fresh importer with default settings, owned through adopt, so reset() or the end of
// its scope destroys it.
Owned<JpgImageC> newJpg()
{
    return adopt(new JpgImageC());
}

// An importer loaded from a document chunk holding `file`.
Owned<JpgImageC> loadedJpg(const Bytes& file, int* result = nullptr)
{
    auto image = newJpg();
    // The load result goes out only when a pointer is given; callers that skip it check the
    // picture instead.
    const int loaded = loadImporter(*image, documentWith({{0x3000, 1, dataPayload(file)}}));
    if (result)
        *result = loaded;
    return image;
}

TEST_F(JpgImage, StoredPicturesDecodeAsLibjpegDecodesThemOrFail)
{
    struct Case {
        const char* name;
        bool decodes;
        int width, height;
    } const cases[] = {
        {"testorig", true, 227, 149},      {"testimgint", true, 227, 149}, {"testimgp", true, 227, 149},
        {"testimggray", true, 227, 149},   {"testimgcrop", true, 124, 92}, {"testimgfst100", true, 227, 149},
        {"testimgari", true, 227, 149},    // arithmetic coding
        {"testorig12", false, 0, 0},       // 12-bit samples
        {"monkey12", false, 0, 0},         // 12-bit samples
        {"testimgl", false, 0, 0},         // lossless
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = readBytes(jpegPath(c.name));
        ASSERT_FALSE(file.empty());

        auto imported = newJpg();
        // Importing the same file by path must agree with chunk loading on success, and later on
        // every decoded byte.
        EXPECT_EQ(imported->import(jpegPath(c.name).c_str(), nullptr), c.decodes);
        int result = -1;
        auto image = loadedJpg(file, &result);
        // Refused files must fail cleanly on both routes: a wrong-format result, the error text
        // and no pixel buffer.
        if (!c.decodes) {
            EXPECT_EQ(result, CHUNK_WRONG_FORMAT);
            EXPECT_STREQ(image->getInfo(), "error loading file");
            EXPECT_STREQ(imported->getInfo(), "error loading file");
            EXPECT_EQ(image->getPixels(), nullptr);
            continue;
        }
        EXPECT_EQ(result, CHUNK_END);
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        // Data sizes round up to powers of two: 227x149 gives 256x256, and 124x92 gives 128x128.
        EXPECT_EQ(image->getDataWidth(), powerOfTwo(c.width));
        EXPECT_EQ(image->getDataHeight(), powerOfTwo(c.height));
        EXPECT_EQ(image->getBitsPerPixel(), 24);

        int width = 0, height = 0;
        const Bytes reference = decodeJpegReference(file, width, height);
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        // Mismatching pixels are counted instead of asserted one by one, so a wrong picture yields
        // a single failure.
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* got = pixelAt(*image, x, y);
                const uint8_t* want = reference.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) +
                                                          static_cast<size_t>(x)) * 3;
                differing += std::memcmp(got, want, 3) != 0;
            }
        EXPECT_EQ(differing, 0);
        // The whole data buffers must match between the chunk route and the import route, not only
        // the picture area.
        EXPECT_EQ(std::memcmp(image->getPixels(), imported->getPixels(), image->getImage().dataSize()), 0);
    }
}

TEST_F(JpgImage, DamagedStreamsDecodeToTheirSizeOrFailWithoutCrashing)
{
    for (const char* name : {"testorig", "testimgp", "testimgari"}) {
        SCOPED_TRACE(name);
        const Bytes file = readBytes(jpegPath(name));
        // A damaged stream may decode or fail. A success must report the full 227x149 size with
        // pixels, and a failure must give the wrong-format result with the error text; any other
        // result, or a crash, fails the test.
        auto check = [](const Bytes& bytes, const std::string& what) {
            int result = -1;
            auto image = loadedJpg(bytes, &result);
            if (result == CHUNK_END) {
                EXPECT_EQ(image->getWidth(), 227) << what;
                EXPECT_EQ(image->getHeight(), 149) << what;
                EXPECT_NE(image->getPixels(), nullptr) << what;
            } else {
                EXPECT_EQ(result, CHUNK_WRONG_FORMAT) << what;
                EXPECT_STREQ(image->getInfo(), "error loading file") << what;
            }
        };
        // The file is cut at lengths 0, 61, 122 and so on, each one strictly shorter than the
        // file.
        for (size_t length = 0; length < file.size(); length += 61)
            check(Bytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(length)),
                  "cut at " + std::to_string(length));
        // Each pass flips one byte with XOR 0x5A, starting after the two-byte start marker, and
        // forces a second byte to 0xFF, the JPEG marker prefix. For example, at=2 flips byte 2 and
        // sets byte 14.
        for (size_t at = 2; at < file.size(); at += 37) {
            Bytes damaged = file;
            damaged[at] ^= 0x5A;
            damaged[(at * 7) % damaged.size()] = 0xFF;
            check(damaged, "damaged at " + std::to_string(at));
        }
    }
}

TEST_F(JpgImage, PicturesAreResampledToPowerOfTwoSizes)
{
    struct Case {
        // A 640x480 picture rounds up to 1024x512 when maxSize is 0, and a maximum of 512 caps
        // both sides at 512x512. A 1x9 picture keeps width 1 and pads its height to 16.
        int width, height, maxSize, dataWidth, dataHeight;
    } const cases[] = {
        {640, 480, 0, 1024, 512}, {640, 480, 512, 512, 512}, {256, 256, 0, 256, 256},
        {90, 90, 0, 128, 128},    {1, 9, 0, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " max " << c.maxSize);
        // The maximum is set before each picture is loaded, because loading is where the data size
        // gets decided.
        setMaxTextureSize(c.maxSize);
        auto image = loadedJpg(encodeJpeg(c.width, c.height));
        ASSERT_TRUE(image->isLoaded());
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        EXPECT_EQ(image->getDataWidth(), c.dataWidth);
        EXPECT_EQ(image->getDataHeight(), c.dataHeight);

        // Level 0 is uploaded at the data size, not the picture size, and after the upload the
        // importer drops its pixel copy.
        image->bindTexture(device(), 0);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), c.dataWidth);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), c.dataHeight);
        EXPECT_EQ(image->getPixels(), nullptr) << "the texture holds the picture now";
    }
}

TEST_F(JpgImage, InformationTextNamesSizesAndModes)
{
    const Bytes file = readBytes(jpegPath("testorig"));
    // Mipmap 0 prints NO, -1 prints BUILD, -2 prints SIMPLE, a positive level prints its number,
    // and -7 prints ?. Transparency -1 prints SOLID, 0 prints STENCIL and 4 prints BLEND4, while
    // -2 and -3 print ? for a JPEG.
    struct Case {
        int32_t mipmap, transparency;
        const char* text;
    } const cases[] = {
        {0, -1, "RGB 227x149x24 (5.6KB) | 256x256 M:NO T:SOLID"},
        {-1, 4, "RGB 227x149x24 (5.6KB) | 256x256 M:BUILD T:BLEND4"},
        {-2, 0, "RGB 227x149x24 (5.6KB) | 256x256 M:SIMPLE T:STENCIL"},
        {3, -2, "RGB 227x149x24 (5.6KB) | 256x256 M:3 T:?"},
        {-7, -3, "RGB 227x149x24 (5.6KB) | 256x256 M:? T:?"},
    };
    for (const Case& c : cases) {
        auto image = loadedJpg(file);
        image->setMipmapMode(c.mipmap);
        image->setTransparencyMode(c.transparency);
        EXPECT_STREQ(image->getInfo(), c.text);
    }
    // An importer that never loaded reports the error text instead of a size line.
    auto empty = newJpg();
    EXPECT_STREQ(empty->getInfo(), "error loading file");
}

TEST_F(JpgImage, InformationTextShowsTheStoredSizeInKilobytes)
{
    // 46 080 bytes are 45 KB: pad a small JPEG with bytes after its end.
    Bytes file = encodeJpeg(640, 480, 50);
    ASSERT_LT(file.size(), 46080u);
    // The stored size counts every byte kept, so 46080 = 45 x 1024 prints as 45KB.
    file.resize(46080, 0);
    auto image = loadedJpg(file);
    EXPECT_STREQ(image->getInfo(), "RGB 640x480x24 (45KB) | 1024x512 M:NO T:SOLID");
}

TEST_F(JpgImage, SaveAndLoadRoundTripByteForByte)
{
    auto image = newJpg();
    // These settings are made before import so that the saved settings chunk carries them; stencil
    // blue 300 reads back as 255.
    image->setMipmapMode(-2);
    image->setTransparencyMode(5);
    image->setStencilColor(1, 2, 300);
    ASSERT_TRUE(image->import(jpegPath("testimgcrop").c_str(), nullptr));
    const Bytes saved = saveImporter(*image);

    auto again = newJpg();
    ASSERT_EQ(loadImporter(*again, saved), CHUNK_END);
    EXPECT_EQ(again->getMipmapMode(), -2);
    EXPECT_EQ(again->getTransparencyMode(), 5);
    EXPECT_EQ(again->getStencilBlue(), 255);
    EXPECT_EQ(again->getWidth(), 124);
    EXPECT_EQ(std::string(again->getFileName()), jpegPath("testimgcrop"));
    // Saving the reloaded importer must reproduce the first save exactly, including the name,
    // settings and data chunks.
    EXPECT_EQ(saveImporter(*again), saved);
}

TEST_F(JpgImage, ChunkLayoutIsAsDocumentsStoreIt)
{
    const Bytes file = readBytes(jpegPath("testimgcrop"));
    // These are 21 settings bytes. Mipmap 0xFF and transparency 0xFD read back sign-extended as -1
    // and -3, and stencil red, green and blue are 7, 8 and 9. Eight zero bytes follow, then 124
    // and 92 as little-endian 32-bit values that match the picture's size.
    const Bytes settings = {0xFF, 0xFD, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 124, 0, 0, 0, 92, 0, 0, 0};
    // The name chunk starts with a two-byte little-endian length, which is 5 for a.jpg.
    const Bytes document = documentWith({{0x1000, 1, {5, 0, 'a', '.', 'j', 'p', 'g'}},
                                         {0x2000, 1, settings},
                                         {0x3000, 1, dataPayload(file)}});
    auto image = newJpg();
    ASSERT_EQ(loadImporter(*image, document), CHUNK_END);
    EXPECT_EQ(image->getMipmapMode(), -1);
    EXPECT_EQ(image->getTransparencyMode(), -3);
    EXPECT_EQ(image->getStencilRed(), 7);
    EXPECT_STREQ(image->getFileName(), "a.jpg");
    // Saving writes the three chunks back in this order, byte for byte, so the input document is
    // also the expected save.
    EXPECT_EQ(saveImporter(*image), document);
}

TEST_F(JpgImage, LoadReadsModesSignExtendedAndSkipsUnknownChunks)
{
    const Bytes file = readBytes(jpegPath("testimgcrop"));
    // solid gives mipmap 0 and transparency 0xFF = -1; other gives 5 and 3 with stencil 9, 9, 9.
    // Both store a 1x1 size that the decoded picture overrides.
    const Bytes solid = {0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const Bytes other = {0x05, 0x03, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The cases are a version 1 settings chunk; a version 2 settings chunk, which is skipped; an
    // unknown chunk and a version 2 data chunk, both skipped before the real data; and settings
    // placed after the data, which still apply.
    struct Case {
        std::vector<RawChunkS> chunks;
        int32_t mipmap, transparency;
    } const cases[] = {
        {{{0x2000, 1, solid}, {0x3000, 1, dataPayload(file)}}, 0, -1},
        {{{0x2000, 2, other}, {0x3000, 1, dataPayload(file)}}, 0, -1}, // version 2: defaults kept
        {{{0x7000, 1, other}, {0x3000, 2, other}, {0x3000, 1, dataPayload(file)}}, 0, -1},
        {{{0x3000, 1, dataPayload(file)}, {0x2000, 1, other}}, 5, 3},
    };
    for (const Case& c : cases) {
        auto image = newJpg();
        ASSERT_EQ(loadImporter(*image, documentWith(c.chunks)), CHUNK_END);
        EXPECT_EQ(image->getMipmapMode(), c.mipmap);
        EXPECT_EQ(image->getTransparencyMode(), c.transparency);
        EXPECT_EQ(image->getWidth(), 124) << "width comes from the picture";
    }
}

TEST_F(JpgImage, LoadFailsWithoutPictureDataOrWithADamagedDataChunk)
{
    auto none = newJpg();
    // A document with only a name chunk is a wrong format, because no picture data arrives.
    EXPECT_EQ(loadImporter(*none, documentWith({{0x1000, 1, {1, 0, 'x'}}})), CHUNK_WRONG_FORMAT);
    EXPECT_FALSE(none->isLoaded());

    // A size larger than the chunk is damage, refused before allocating it.
    auto tooLong = newJpg();
    // A damaged chunk gives a read error, which is distinct from the wrong-format result for a
    // missing or undecodable picture.
    EXPECT_EQ(loadImporter(*tooLong, documentWith({{0x3000, 1, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}}})),
              CHUNK_READ_ERROR);
    EXPECT_FALSE(tooLong->isLoaded());

    // A data chunk too short for its size field, followed by bytes that
    // would read as a huge size.
    auto tooShort = newJpg();
    EXPECT_EQ(loadImporter(*tooShort, documentWith({{0x3000, 1, {1, 2}}, {0x7000, 1, {0xFF, 0xFF, 0xFF, 0xFF}}})),
              CHUNK_READ_ERROR);

    // Nothing saved for it either: the data chunk is written only when loaded.
    const Bytes saved = saveImporter(*none);
    auto reloaded = newJpg();
    EXPECT_EQ(loadImporter(*reloaded, saved), CHUNK_WRONG_FORMAT);
}

TEST_F(JpgImage, LongPathsAreSavedCut)
{
    auto image = loadedJpg(readBytes(jpegPath("testimgcrop")));
    // A 300-character name is saved cut to 255 characters, and the reload still succeeds.
    image->setFileName(std::string(300, 'p'));
    auto again = newJpg();
    ASSERT_EQ(loadImporter(*again, saveImporter(*image)), CHUNK_END);
    EXPECT_EQ(std::string(again->getFileName()), std::string(255, 'p'));
}

TEST_F(JpgImage, BindMakesTheTextureOnceAndSetsFlagsOnEveryCall)
{
    auto image = loadedJpg(readBytes(jpegPath("testimgcrop")));
    // The first bind creates the texture, with clamp wrapping and linear filtering taken from the
    // flags. The upload is RGB with no alpha bits, and the environment mode is modulate.
    image->bindTexture(device(), TEXTURE_CLAMP | TEXTURE_LINEAR);
    const uint32_t name = image->getTextureName();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(name));
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 128);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE), 0);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(image->getImage().alphaBits, 0);
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);

    // Unbinding first proves that the second call binds the same name itself. Flags 0 turn
    // wrapping back to repeat and filtering back to nearest.
    glBindTexture(GL_TEXTURE_2D, 0);
    image->bindTexture(device(), 0);
    EXPECT_EQ(image->getTextureName(), name) << "bound again, not made again";
    EXPECT_EQ(boundTexture(), static_cast<GLint>(name));
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(JpgImage, BindIgnoresMissingAndOtherDevices)
{
    auto image = loadedJpg(readBytes(jpegPath("testimgcrop")));
    GLTestDeviceC other;
    // A null device and a GL test device with another class id are both ignored: no texture is
    // made and the pixels stay for a later bind.
    other.classId = ClassIdC(0, 10001);
    glBindTexture(GL_TEXTURE_2D, 0);
    image->bindTexture(nullptr, 0);
    image->bindTexture(&other, 0);
    EXPECT_EQ(image->getTextureName(), 0u);
    EXPECT_NE(image->getPixels(), nullptr);
}

TEST_F(JpgImage, PictureThatNeverDecodedBindsNoTexture)
{
    // testimgl is a lossless JPEG, which the importer refuses, so there is nothing to upload.
    auto image = loadedJpg(readBytes(jpegPath("testimgl")));
    GLuint other = 0;
    // Another texture is bound first, so the test can see the importer bind 0 in its place.
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    image->bindTexture(device(), 0);
    EXPECT_EQ(image->getTextureName(), 0u);
    EXPECT_EQ(boundTexture(), 0) << "drawn untextured rather than with another picture";
    glDeleteTextures(1, &other);
}

TEST_F(JpgImage, ColourAlphaModesUploadRgbaFromTheDecodedColours)
{
    const Bytes file = readBytes(jpegPath("testimgcrop"));
    // Transparency -3 and 0 to 8 each compute alpha from the colour, so the upload becomes RGBA
    // with 8 alpha bits.
    for (int32_t mode : {-3, 0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(testing::Message() << "transparency " << mode);
        auto image = loadedJpg(file);
        image->setTransparencyMode(mode);
        image->setStencilColor(255, 255, 255);
        // The pixels are copied before binding because the bind frees the importer's pixels.
        const Bytes decoded(image->getPixels(), image->getPixels() + image->getImage().dataSize());
        image->bindTexture(device(), 0);
        EXPECT_EQ(image->getImage().alphaBits, 8);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE), 8);
        const Bytes texels = readTexture();
        // Each data pixel gains one byte; for example, 128x128 data is 49152 RGB bytes and 65536
        // RGBA bytes.
        ASSERT_EQ(texels.size(), decoded.size() / 3 * 4);
        // setUploadStencilColor gets the same white as the importer before transparencyAlpha is
        // used as the reference.
        setUploadStencilColor(255, 255, 255);
        int wrong = 0;
        for (size_t i = 0; i < decoded.size() / 3; ++i) {
            const uint8_t* rgb = &decoded[i * 3];
            const uint8_t* rgba = &texels[i * 4];
            wrong += std::memcmp(rgb, rgba, 3) != 0 || rgba[3] != transparencyAlpha(mode, rgb[0], rgb[1], rgb[2]);
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(JpgImage, ModesWithoutAColourFormulaUploadRgb)
{
    // -2 ("use alpha from PNG") and values no dialog makes: a JPEG has no
    // alpha, so the picture goes up as it is.
    for (int32_t mode : {-1, -2, -4, 9, 127}) {
        auto image = loadedJpg(readBytes(jpegPath("testimgcrop")));
        image->setTransparencyMode(mode);
        image->bindTexture(device(), 0);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE), 0) << mode;
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 128) << mode;
        EXPECT_EQ(image->getImage().alphaBits, 0) << mode;
    }
}

TEST_F(JpgImage, MipmapModesDecideTheUploadedLevels)
{
    // A negative mode builds every level down to 1x1: 128 >> 7 = 1 at level 7, and level 8 stays
    // empty. Mode 0 defines only level 0. A positive mode n defines only level n, at the full
    // width of 128.
    struct Case {
        int32_t mode;
        int first, last;
    } const cases[] = {{-1, 0, 7}, {-2, 0, 7}, {0, 0, 0}, {3, 3, 3}};
    for (const Case& c : cases) {
        auto image = loadedJpg(readBytes(jpegPath("testimgcrop"))); // 128×128 data
        image->setMipmapMode(c.mode);
        image->bindTexture(device(), 0);
        // Level 8 is checked so that an extra level past 1x1 would be caught; an undefined level
        // reports width 0.
        for (int level = 0; level <= 8; ++level) {
            const bool defined = level >= c.first && level <= c.last;
            EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), defined ? 128 >> (c.mode < 0 ? level : 0) : 0)
                << "mode " << c.mode << ", level " << level;
        }
    }
}

TEST_F(JpgImage, ReleaseEventDeletesTheTextureAndTheNextBindMakesItAgain)
{
    DeviceContextC devices;
    auto* glDevice = new GLTestDeviceC();
    devices.addDevice(glDevice);

    auto image = loadedJpg(readBytes(jpegPath("testimgcrop")));
    image->setTransparencyMode(4);
    // Transparency 4 makes an RGBA upload, so the rebuilt texture must compute its alpha again
    // from the stored file.
    image->bindTexture(glDevice, 0);
    const Bytes first = readTexture();
    const uint32_t name = image->getTextureName();
    ASSERT_EQ(image->getPixels(), nullptr);

    // Ignored: another reason, or a device not releasing.
    image->onDeviceEvent(DEVICE_EVENT_INIT, &devices, nullptr);
    // The release ignores an init event, a device whose user word is 1 and a context with no
    // devices; only user word 2 below deletes the texture.
    glDevice->setUserWord(1);
    image->onDeviceEvent(DEVICE_EVENT_RELEASE, &devices, nullptr);
    DeviceContextC empty;
    image->onDeviceEvent(DEVICE_EVENT_RELEASE, &empty, nullptr);
    EXPECT_EQ(image->getTextureName(), name);
    EXPECT_TRUE(glIsTexture(name));

    glDevice->setUserWord(2);
    image->onDeviceEvent(DEVICE_EVENT_RELEASE, &devices, nullptr);
    EXPECT_EQ(image->getTextureName(), 0u);
    EXPECT_FALSE(glIsTexture(name));

    // Made again from the stored file, not from freed pixels.
    image->bindTexture(glDevice, 0);
    ASSERT_NE(image->getTextureName(), 0u);
    // The rebuilt texels must equal the first upload exactly, and the pixel copy is dropped again.
    EXPECT_EQ(readTexture(), first);
    EXPECT_EQ(image->getPixels(), nullptr);
}

TEST_F(JpgImage, ReleasingTheImporterDeletesItsTextureUnlessItIsARestoreCopy)
{
    auto image = loadedJpg(readBytes(jpegPath("testimgcrop")));
    image->bindTexture(device(), 0);
    const uint32_t name = image->getTextureName();

    Owned<EditableObjectC> copy(image->makeRestoreCopy());
    auto* restored = dynamic_cast<JpgImageC*>(copy.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getTextureName(), name);
    EXPECT_EQ(restored->getStoredData(), image->getStoredData()) << "shared, not copied";
    // Destroying the copy leaves the shared texture alive; only destroying the original deletes
    // it.
    copy.reset();
    EXPECT_TRUE(glIsTexture(name));

    image.reset();
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(JpgImage, AnswersAsAnImageImporter)
{
    auto image = newJpg();
    EXPECT_EQ(image->getClassId(), ClassIdC(0x12C4AA06, 0xEA423B32));
    EXPECT_EQ(image->getSuperClassId(), SuperClassIdC(0x2000001));
    EXPECT_STREQ(image->getClassName(), "JPG Image");
    EXPECT_EQ(image->getDefaultEffectClass(), ClassIdC(0x18DA039D, 0xA74B471F));
    EXPECT_EQ(image->getDuration(nullptr), -1);
    EXPECT_EQ(image->getFirstFrame(), 0.0f);
    EXPECT_EQ(image->getReferencedFileCount(), 0);
    EXPECT_EQ(image->getReferencedFile(0), nullptr);
    EXPECT_STREQ(image->getFileName(), "");
    EXPECT_EQ(image->getMipmapMode(), 0);
    EXPECT_EQ(image->getTransparencyMode(), -1);
    // create() returns a new importer of the same class, owned here by the caller.
    Owned<JpgImageC> made(image->create());
    EXPECT_NE(made, nullptr);
}

} // namespace
