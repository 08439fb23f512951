#include "packaging/icon/icon_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

IconImageS iconSolidImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    IconImageS image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b, a});
    return image;
}

std::vector<std::uint8_t> iconPixelAt(const IconImageS& image, int x, int y)
{
    const auto* p = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                   static_cast<std::size_t>(x)) *
                                  4];
    return {p[0], p[1], p[2], p[3]};
}

std::string iconPngSuite(const char* name)
{
    std::string path = ZX_TEST_DATA_DIR;
    path += "/png/";
    path += name;
    return path;
}

} // namespace

// The logo keeps its shape and sits in the middle; the margin is fully
// transparent, so docks and menus show their own background there.
TEST(IconFit, KeepsTheShapeCentredOnATransparentSquare)
{
    struct Case {
        int width, height, size;
        int left, top, fittedWidth, fittedHeight;
    };
    const Case cases[] = {
        {256, 64, 256, 0, 96, 256, 64}, // the logo's own shape, at its own width
        {256, 64, 48, 0, 18, 48, 12},   // shrunk
        {4, 1, 4, 0, 1, 4, 1},
        {1, 4, 4, 1, 0, 1, 4},          // tall: margins left and right
        {3, 3, 2, 0, 0, 2, 2},
        {1, 1, 3, 0, 0, 3, 3},          // enlarged
        {1000, 1, 16, 0, 7, 16, 1},     // never thinner than one pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " -> " + std::to_string(c.size));
        const IconImageS icon = fitToSquare(iconSolidImage(c.width, c.height, 10, 20, 30, 255), c.size);
        ASSERT_EQ(icon.width, c.size);
        ASSERT_EQ(icon.height, c.size);
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                const bool inside =
                    x >= c.left && x < c.left + c.fittedWidth && y >= c.top && y < c.top + c.fittedHeight;
                const std::vector<std::uint8_t> expected =
                    inside ? std::vector<std::uint8_t>{10, 20, 30, 255} : std::vector<std::uint8_t>{0, 0, 0, 0};
                ASSERT_EQ(iconPixelAt(icon, x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

// Shrinking averages colours by coverage and alpha: the colour under a
// transparent pixel is no colour at all and must not tint the edge.
TEST(IconFit, AveragesColoursWeightedByAlpha)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pixels; // 2x1 RGBA
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {"hidden red beside blue", {255, 0, 0, 0, 0, 0, 255, 255}, {0, 0, 255, 128}},
        {"black beside white", {0, 0, 0, 255, 255, 255, 255, 255}, {128, 128, 128, 255}},
        {"half-transparent beside opaque", {200, 0, 0, 64, 0, 200, 0, 192}, {50, 150, 0, 128}},
        {"nothing but transparency", {9, 9, 9, 0, 7, 7, 7, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconImageS source;
        source.width = 2;
        source.height = 1;
        source.pixels = c.pixels;
        const IconImageS icon = fitToSquare(source, 1);
        EXPECT_EQ(iconPixelAt(icon, 0, 0), c.expected);
    }
}

// Whatever layout the logo is saved in, it is read as RGBA: grey, palette,
// 16-bit, interlaced, transparency from tRNS.
TEST(IconPng, ReadsEveryLayoutAsRgba)
{
    struct Case {
        const char* file;
        std::vector<std::uint8_t> firstPixel;
    };
    const Case cases[] = {
        {"basn0g01.png", {255, 255, 255, 255}}, // 1-bit grey
        {"basi0g16.png", {0, 0, 0, 255}},       // 16-bit grey, interlaced
        {"basn3p08.png", {1, 0, 0, 255}},       // palette
        {"basi4a16.png", {0, 0, 0, 0}},         // 16-bit grey and alpha, interlaced
        {"basn6a08.png", {255, 0, 8, 0}},       // RGBA
        {"tbrn2c08.png", {255, 255, 255, 0}},   // RGB with a tRNS colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IconImageS image;
        std::string error;
        ASSERT_TRUE(readPngRgba(iconPngSuite(c.file), image, error)) << error;
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 32);
        ASSERT_EQ(image.pixels.size(), 32u * 32u * 4u);
        EXPECT_EQ(iconPixelAt(image, 0, 0), c.firstPixel);
    }
}

TEST(IconPng, RefusesFilesThatAreNoReadablePng)
{
    for (const char* file : {"xs1n0g01.png", "xcrn0g04.png", "xd9n2c08.png", "xlfn0g04.png",
                             "iphone_basi0g01.png", "no-such-file.png"}) {
        SCOPED_TRACE(file);
        IconImageS image = iconSolidImage(1, 1, 1, 2, 3, 4);
        std::string error;
        EXPECT_FALSE(readPngRgba(iconPngSuite(file), image, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(image.width, 1) << "a failed read leaves the picture as it was";
    }
}

TEST(IconPng, WritesWhatItReadsBack)
{
    IconImageS source;
    std::string error;
    ASSERT_TRUE(readPngRgba(iconPngSuite("basn6a08.png"), source, error)) << error;
    const IconImageS icon = fitToSquare(source, 48);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("icon_image_test_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(writePngRgba(path, icon, error)) << error;
    IconImageS read;
    ASSERT_TRUE(readPngRgba(path, read, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(read.width, 48);
    EXPECT_EQ(read.height, 48);
    EXPECT_EQ(read.pixels, icon.pixels);

    EXPECT_FALSE(writePngRgba("/nonexistent-directory/icon.png", icon, error));
    EXPECT_FALSE(writePngRgba(path, IconImageS{}, error));
}
