/*
 * Tests the texture helpers: rounding up to a power of two capped by the maximum texture size,
 * nearest-pixel resampling, alpha from a transparency mode, halving for mipmaps, uploading levels
 * into the bound GL texture, and the code-name tables. The maximum size, stencil colour and alpha
 * callback are process-wide, so tests set them before relying on them. GL tests generate and bind
 * a texture, upload inside a PixelAlignmentC scope, query its levels and delete it.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image_test_support.h"
#include "importers/image/raw_image.h"
#include "importers/image/texture_builder.h"

namespace {

using TextureBuilder = ImageTest;

TEST_F(TextureBuilder, PowerOfTwoRoundsUpAndStopsAtTheMaximumTextureSize)
{
    struct Case {
        int maxSize, n, expected;
    } const cases[] = {
        {16384, 1, 1},    {16384, 2, 2},     {16384, 3, 4},      {16384, 90, 128},  {16384, 256, 256},
        {16384, 257, 512}, {16384, 640, 1024}, {16384, 480, 512}, {512, 640, 512},   {512, 480, 512},
        {512, 512, 512},  {256, 257, 256},   {256, 200, 256},
    };
    for (const Case& c : cases) {
        // When n exceeds the cap, the cap wins: 640 with a maximum of 512 gives 512, not 1024.
        setMaxTextureSize(c.maxSize);
        EXPECT_EQ(powerOfTwo(c.n), c.expected) << "max " << c.maxSize << ", n " << c.n;
    }
}

TEST_F(TextureBuilder, MaximumTextureSizeIsReadOnceFromTheContext)
{
    GLint real = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &real);
    ASSERT_GT(real, 0);
    // The first read takes GL_MAX_TEXTURE_SIZE from the current context.
    EXPECT_EQ(maxTextureSize(), real);
    // Kept for the rest of the run, context or not.
    gl_.window()->releaseCurrent();
    EXPECT_EQ(maxTextureSize(), real);
    // Zero clears the cached value, and with no current context the next read falls back to 256.
    setMaxTextureSize(0);
    EXPECT_EQ(maxTextureSize(), 256) << "no context: the default";
    // Later tests need the context current again.
    ASSERT_TRUE(gl_.makeCurrent());
}

TEST_F(TextureBuilder, ResamplePicksTheNearestPixelBySinglePrecisionSteps)
{
    // 3×2 source, one byte per pixel holding its index.
    const std::vector<uint8_t> source = {0, 1, 2, 3, 4, 5};
    std::vector<uint8_t> target(4 * 4);
    // Column step is 3/4 = 0.75 and row step is 2/4 = 0.5, with each target index truncated, so
    // column 3 reads source column 2 (2.25).
    resample(1, source.data(), 3, 2, target.data(), 4, 4);
    // Columns: 0.75 × j → 0, 0, 1, 2; rows: 0.5 × i → 0, 0, 1, 1.
    EXPECT_EQ(target, (std::vector<uint8_t>{0, 0, 1, 2, 0, 0, 1, 2, 3, 3, 4, 5, 3, 3, 4, 5}));

    // Shrinking: 5 → 2 takes source columns 0 and 2 (2.5 × 1).
    const std::vector<uint8_t> row = {10, 11, 12, 13, 14};
    std::vector<uint8_t> small(2);
    // Step 5/2 = 2.5, so target column 1 reads source column 2.
    resample(1, row.data(), 5, 1, small.data(), 2, 1);
    EXPECT_EQ(small, (std::vector<uint8_t>{10, 12}));
}

TEST_F(TextureBuilder, ResampleCopiesEveryByteOfAPixel)
{
    const std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> target(4 * 3);
    // Each 3-byte pixel is duplicated whole, never split across bytes.
    resample(3, source.data(), 2, 1, target.data(), 4, 1);
    EXPECT_EQ(target, (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

TEST_F(TextureBuilder, ResampleToPowerOfTwoKeepsPowerOfTwoPictures)
{
    RawImageC image;
    image.width = 4;
    image.height = 2;
    image.pixelBytes = 3;
    image.pixels = allocatePixels(image.dataSize());
    const uint8_t* before = image.pixels.get();
    ASSERT_TRUE(resampleToPowerOfTwo(image));
    // A 4×2 picture is already power-of-two, so the block is not reallocated.
    EXPECT_EQ(image.pixels.get(), before);

    image.width = 3;
    ASSERT_TRUE(resampleToPowerOfTwo(image));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
}

TEST_F(TextureBuilder, ResamplingWithinTheDecodedBlockGivesTheSamePixels)
{
    // Decoders make their blocks large enough for the power-of-two picture;
    // growing and shrinking then happen in place, a mixed change in a new block.
    setMaxTextureSize(64);
    struct Case {
        int width, height, pixelBytes;
    } const cases[] = {{3, 2, 3}, {5, 9, 4}, {33, 1, 3}, {1, 17, 1}, {32, 3, 3},
                       {100, 70, 3}, {70, 100, 4}, {100, 20, 3}, {20, 100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.pixelBytes);
        const size_t size = static_cast<size_t>(c.width * c.height * c.pixelBytes);
        std::vector<uint8_t> source(size);
        for (size_t i = 0; i < size; ++i)
            source[i] = static_cast<uint8_t>(i * 7 + i / 251);
        const int targetWidth = powerOfTwo(c.width), targetHeight = powerOfTwo(c.height);
        std::vector<uint8_t> expected(static_cast<size_t>(targetWidth * targetHeight * c.pixelBytes));
        resample(c.pixelBytes, source.data(), c.width, c.height, expected.data(), targetWidth, targetHeight);

        RawImageC image;
        image.width = c.width;
        image.height = c.height;
        image.pixelBytes = c.pixelBytes;
        // The capacity is sized the way decoders size their blocks, so the block can be larger
        // than the picture's data.
        image.capacity = pictureBlockSize(c.width, c.height, c.pixelBytes);
        image.pixels = allocatePixels(image.capacity);
        std::copy(source.begin(), source.end(), image.pixels.get());
        ASSERT_TRUE(resampleToPowerOfTwo(image));
        ASSERT_EQ(image.width, targetWidth);
        ASSERT_EQ(image.height, targetHeight);
        // Only the resampled picture is compared, since the rest of the block is left undefined.
        EXPECT_EQ(std::vector<uint8_t>(image.pixels.get(), image.pixels.get() + expected.size()), expected);
    }
}

TEST_F(TextureBuilder, TransparencyAlphaFollowsTheTable)
{
    // With mode 0, only the exact stencil colour (10, 20, 30) becomes transparent; (10, 20, 31)
    // stays opaque.
    setUploadStencilColor(10, 20, 30);
    struct Case {
        int32_t mode;
        uint8_t r, g, b, alpha;
    } const cases[] = {
        {0, 10, 20, 30, 0},      {0, 10, 20, 31, 255},    {0, 0, 0, 0, 255},
        {1, 100, 100, 55, 255},  {1, 100, 100, 56, 255},  {1, 100, 100, 54, 254},
        {2, 200, 200, 110, 255}, {2, 200, 200, 111, 255}, {2, 200, 200, 109, 254}, {2, 255, 255, 1, 255},
        {3, 255, 255, 255, 255}, {3, 10, 10, 11, 10},
        {4, 10, 10, 10, 255},    {4, 5, 5, 5, 75},        {4, 9, 9, 9, 243},
        {5, 13, 13, 13, 253},    {5, 14, 14, 14, 255},
        {6, 15, 15, 15, 225},    {6, 16, 16, 16, 255},
        {7, 18, 18, 18, 243},    {7, 19, 19, 18, 255},
        {8, 255, 0, 0, 255},     {8, 3, 4, 0, 5},         {8, 100, 100, 100, 173}, {8, 255, 255, 255, 255},
        {-3, 1, 2, 3, 255},
        // Outside the table: opaque, never an index past it.
        {9, 1, 2, 3, 255},       {-4, 1, 2, 3, 255},      {-2, 1, 2, 3, 255},     {127, 1, 2, 3, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transparencyAlpha(c.mode, c.r, c.g, c.b), c.alpha)
            << "mode " << c.mode << " (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

TEST_F(TextureBuilder, CallbackModeAsksTheProcessWideCallback)
{
    // The callback returns red XOR blue: 0x0F ^ 0xF0 = 0xFF and 3 ^ 1 = 2.
    setAlphaCallback([](uint8_t r, uint8_t, uint8_t b) { return static_cast<uint8_t>(r ^ b); });
    EXPECT_EQ(transparencyAlpha(TRANSPARENCY_CALLBACK, 0x0F, 0, 0xF0), 0xFF);
    EXPECT_EQ(transparencyAlpha(TRANSPARENCY_CALLBACK, 3, 0, 1), 2);
    // The callback is cleared so later tests do not inherit it; without one, the mode yields
    // opaque 255.
    setAlphaCallback(nullptr);
    EXPECT_EQ(transparencyAlpha(TRANSPARENCY_CALLBACK, 3, 0, 1), 255);
}

TEST_F(TextureBuilder, HalveAveragesOrPicksEachBlock)
{
    // 2×2 RGB-less picture of one byte per pixel, and 1-pixel-wide/high strips.
    struct Case {
        int width, height;
        std::vector<uint8_t> source;
        bool average;
        std::vector<uint8_t> expected;
    } const cases[] = {
        {4, 2, {1, 2, 10, 20, 3, 5, 30, 41}, true, {2, 25}},
        {4, 2, {1, 2, 10, 20, 3, 5, 30, 41}, false, {1, 10}},
        {4, 1, {1, 2, 10, 21}, true, {1, 15}},
        {4, 1, {1, 2, 10, 21}, false, {1, 10}},
        {1, 4, {1, 2, 10, 21}, true, {1, 15}},
        {1, 4, {1, 2, 10, 21}, false, {1, 10}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> target(c.expected.size());
        EXPECT_TRUE(halve(1, c.width, c.height, c.source.data(), target.data(), c.average));
        EXPECT_EQ(target, c.expected) << c.width << "x" << c.height << (c.average ? " average" : " first");
    }
    uint8_t one = 7;
    // A 1×1 picture cannot be halved any further, so the call reports failure.
    EXPECT_FALSE(halve(1, 1, 1, &one, &one, true));
}

TEST_F(TextureBuilder, HalveWorksInPlaceOnSeveralComponents)
{
    std::vector<uint8_t> pixels = {0, 100, 2, 200, 4, 0, 6, 50,   // row 0: four RG pixels
                                   8, 100, 10, 200, 12, 0, 14, 50}; // row 1
    ASSERT_TRUE(halve(2, 4, 2, pixels.data(), pixels.data(), true));
    // Red is (0 + 2 + 8 + 10) / 4 = 5 and green is (100 + 200 + 100 + 200) / 4 = 150; the second
    // pixel gives 9 and 25.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{5, 150, 9, 25}));
}

TEST_F(TextureBuilder, MipmapUploadDefinesEveryLevelDownToOnePixel)
{
    struct Case {
        int width, height;
    } const cases[] = {{256, 64}, {1, 8}, {8, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width * c.height * 3), 0x80);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        {
            PixelAlignmentC alignment;
            // A 1-wide RGB row is 3 bytes, which GL's default unpack alignment of 4 would misread,
            // hence the alignment scope around the upload.
            uploadWithMipmaps(3, c.width, c.height, GL_RGB, pixels.data(), true);
        }
        // 256×64 halves to 128×32 and onward, with each side held at 1 once it reaches 1, down to
        // 1×1 at level 8.
        int width = c.width, height = c.height, level = 0;
        for (;; ++level) {
            EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), width) << "level " << level;
            EXPECT_EQ(levelParameter(level, GL_TEXTURE_HEIGHT), height) << "level " << level;
            if (width == 1 && height == 1)
                break;
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        // Querying a level below the last defined one reports width 0.
        EXPECT_EQ(levelParameter(level + 1, GL_TEXTURE_WIDTH), 0) << "nothing below 1×1";
        glDeleteTextures(1, &name);
    }
}

TEST_F(TextureBuilder, MipmapLevelsHoldTheReducedPictures)
{
    // 2×2 RGBA: the averaged level 1 and the first-pixel level 1.
    const std::vector<uint8_t> pixels = {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 61, 61, 61, 255};
    for (bool average : {true, false}) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        {
            PixelAlignmentC alignment;
            // The averaged level 1 is (0 + 100 + 200 + 61) / 4 = 90; the simple build keeps the
            // first pixel's 0.
            uploadLevels(average ? MIPMAP_BUILD : MIPMAP_SIMPLE, 4, 2, 2, GL_RGBA, pixels.data());
        }
        const Bytes level1 = readTexture(1);
        ASSERT_EQ(level1.size(), 4u);
        // Level 1 is a single RGBA pixel, so only 4 bytes come back.
        EXPECT_EQ(level1[0], average ? 90 : 0);
        glDeleteTextures(1, &name);
    }
}

TEST_F(TextureBuilder, SingleLevelModesUploadOnlyThatLevel)
{
    const std::vector<uint8_t> pixels(4 * 4 * 3, 0x40);
    struct Case {
        int32_t mode;
        int level;
    } const cases[] = {{0, 0}, {3, 3}, {8, 8}, {9, 0}, {-3, 0}, {100, 0}};
    for (const Case& c : cases) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        {
            PixelAlignmentC alignment;
            uploadLevels(c.mode, 3, 4, 4, GL_RGB, pixels.data());
        }
        for (int level = 0; level <= 8; ++level)
            EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), level == c.level ? 4 : 0)
                << "mode " << c.mode << ", level " << level;
        glDeleteTextures(1, &name);
    }
}

TEST_F(TextureBuilder, PixelAlignmentIsOneWhileUploadingAndRestoredAfter)
{
    // Non-default values are set so that restoring them cannot pass by coincidence.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    {
        PixelAlignmentC alignment;
        GLint pack = 0, unpack = 0;
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        EXPECT_EQ(pack, 1);
        EXPECT_EQ(unpack, 1);
    }
    GLint pack = 0, unpack = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(pack, 8);
    EXPECT_EQ(unpack, 2);
}

TEST_F(TextureBuilder, BindFlagsSetFilterAndWrap)
{
    struct Case {
        uint32_t flags;
        GLint filter, wrap;
    } const cases[] = {
        {0, GL_NEAREST, GL_REPEAT},
        {TEXTURE_CLAMP, GL_NEAREST, GL_CLAMP},
        {TEXTURE_LINEAR, GL_LINEAR, GL_REPEAT},
        {TEXTURE_CLAMP | TEXTURE_LINEAR, GL_LINEAR, GL_CLAMP},
        {0x28, GL_LINEAR, GL_REPEAT}, // other bits are ignored
    };
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (const Case& c : cases) {
        // The same texture is reused across cases, so each call must set all four parameters; the
        // last case expects GL_REPEAT again after a clamp.
        setBindParameters(c.flags);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), c.filter) << std::hex << c.flags;
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), c.filter) << std::hex << c.flags;
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), c.wrap) << std::hex << c.flags;
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), c.wrap) << std::hex << c.flags;
    }
    glDeleteTextures(1, &name);
}

TEST_F(TextureBuilder, InformationCodesNeverLeaveTheirTables)
{
    // Mipmap codes map −2, −1, 0 and 1 through 8 to names; anything else gives "?".
    EXPECT_STREQ(mipmapCode(-2), "SIMPLE");
    EXPECT_STREQ(mipmapCode(-1), "BUILD");
    EXPECT_STREQ(mipmapCode(0), "NO");
    EXPECT_STREQ(mipmapCode(5), "5");
    EXPECT_STREQ(mipmapCode(8), "8");
    EXPECT_STREQ(mipmapCode(9), "?");
    EXPECT_STREQ(mipmapCode(-3), "?");
    EXPECT_STREQ(transparencyCode(-1, false), "SOLID");
    EXPECT_STREQ(transparencyCode(0, false), "STENCIL");
    EXPECT_STREQ(transparencyCode(8, false), "BLEND8");
    EXPECT_STREQ(transparencyCode(-2, true), "ALPHA");
    // −2 names ALPHA only when the second argument is true.
    EXPECT_STREQ(transparencyCode(-2, false), "?");
    EXPECT_STREQ(transparencyCode(-3, true), "?");
    EXPECT_STREQ(transparencyCode(9, true), "?");
    // A large negative mode must give "?" and never index before the table.
    EXPECT_STREQ(transparencyCode(-128, true), "?");
}

} // namespace
