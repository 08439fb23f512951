/*
 * Writes a small RGBA picture with writePngRGBA under each pairing of encoding and alpha option.
 * It then checks the colour type in the file's header and that libpng's simplified reader returns
 * the very same RGBA bytes. Every case overwrites one temporary file, which is removed at the end.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/png_writer.h"

namespace {

constexpr int WIDTH = 7;
constexpr int HEIGHT = 5;

// A gradient that every row filter sees differently; `translucent` gives
// one pixel in the middle an alpha below 255.
std::vector<std::uint8_t> picture(bool translucent)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60),
                                     static_cast<std::uint8_t>((x * y * 17) & 0xFF), 0xFF});
    if (translucent)
        rgba[(2 * WIDTH + 3) * 4 + 3] = 0x80;
    return rgba;
}

std::vector<std::uint8_t> readBack(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Asking for RGBA makes libpng add an opaque alpha to an RGB file, so a picture written
    // without alpha still compares equal to its four-channel source.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return {};
    return rgba;
}

// The colour type byte of the header chunk.
int colourType(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Byte 25 is the colour type: it comes after the 8 signature bytes, the header chunk's 4-byte
    // length and 4-byte type, the 4-byte width and height and the 1-byte bit depth. A file too
    // short to hold it gives -1.
    return bytes.size() > 25 ? bytes[25] : -1;
}

TEST(PngWriter, AnOpaquePictureMayLeaveOutItsAlphaAndReadsBackTheSame)
{
    struct Case {
        const char* what;
        bool translucent;
        PngEncodingE encoding;
        PngAlphaE alpha;
        int colourType;
    };
    const Case cases[] = {
        {"kept", false, PngEncodingE::Default, PngAlphaE::Keep, PNG_COLOR_TYPE_RGB_ALPHA},
        {"dropped, libpng's filters", false, PngEncodingE::Default, PngAlphaE::DropWhenOpaque, PNG_COLOR_TYPE_RGB},
        {"dropped, the fast filter", false, PngEncodingE::Fastest, PngAlphaE::DropWhenOpaque, PNG_COLOR_TYPE_RGB},
        {"one translucent pixel keeps it", true, PngEncodingE::Fastest, PngAlphaE::DropWhenOpaque,
         PNG_COLOR_TYPE_RGB_ALPHA},
    };
    const std::string path = (std::filesystem::temp_directory_path() / "zx-png-writer-test.png").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> pixels = picture(c.translucent);
        std::string error;
        ASSERT_TRUE(writePngRGBA(path, WIDTH, HEIGHT, pixels.data(), error, c.encoding, c.alpha)) << error;
        EXPECT_EQ(colourType(path), c.colourType);
        EXPECT_EQ(readBack(path), pixels);
    }
    std::filesystem::remove(path);
}

} // namespace
