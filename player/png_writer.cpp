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

constexpr std::size_t REASON_SIZE = 128;

// libpng's own texts ("Write Error") do not say why; the system's does.
[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    // A plain buffer in the caller's frame: nothing with a destructor lives
    // across the jump.
    auto* reason = static_cast<char*>(png_get_error_ptr(png));
    if (reason)
        std::snprintf(reason, REASON_SIZE, "%s", errno != 0 ? std::strerror(errno) : message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; nothing with a destructor may live
// between setjmp and the calls that can jump.
bool encode(std::FILE* file, int width, int height, const std::uint8_t* pixels, PngEncodingE encoding,
            std::string& error)
{
    char reason[REASON_SIZE] = "PNG encoding failed";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, onError, onWarning);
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
    errno = 0;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = reason;
        return false;
    }
    png_init_io(png, file);
    if (encoding == PngEncodingE::Fastest) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + stride * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePngRGBA(const std::string& path, int width, int height, const std::uint8_t* pixels, std::string& error,
                  PngEncodingE encoding)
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
    // A picture that could not be written whole is no picture: it goes.
    const auto failed = [&] {
        file.reset();
        std::remove(path.c_str());
        return false;
    };
    if (!encode(file.get(), width, height, pixels, encoding, error))
        return failed();
    errno = 0;
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        error = errno != 0 ? std::strerror(errno) : "the file could not be written";
        return failed();
    }
    if (std::fclose(file.release()) != 0) {
        error = std::strerror(errno);
        std::remove(path.c_str());
        return false;
    }
    return true;
}
