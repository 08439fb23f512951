#include "player/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp; nothing with a destructor may live
// between setjmp and the calls that can jump.
bool opaque(int width, int height, const std::uint8_t* pixels)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::uint8_t all = 0xFF;
    for (std::size_t i = 0; i < count; ++i)
        all &= pixels[i * 4 + 3];
    return all == 0xFF;
}

bool encode(std::FILE* file, int width, int height, const std::uint8_t* pixels, PngEncodingE encoding, bool withAlpha,
            std::string& error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "PNG encoding failed";
        return false;
    }
    png_init_io(png, file);
    if (encoding == PngEncodingE::Fastest) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows stay RGBA; libpng leaves out every fourth byte as it goes.
    if (!withAlpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + stride * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePngRGBA(const std::string& path, int width, int height, const std::uint8_t* pixels, std::string& error,
                  PngEncodingE encoding, PngAlphaE alpha)
{
    if (width <= 0 || height <= 0 || !pixels) {
        error = "empty picture";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    const bool withAlpha = alpha == PngAlphaE::Keep || !opaque(width, height, pixels);
    if (!encode(file.get(), width, height, pixels, encoding, withAlpha, error))
        return false;
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
