/*
 * Reads a PNG of any layout into 8-bit RGBA rows through libpng, writes such a picture back as an
 * RGBA PNG, and scales a picture into a centred square icon. readPngRgba and writePngRgba wrap
 * decode and encode with file handling and report failures as a message in the caller's string;
 * libpng errors reach that string through keepPngError. fitToSquare keeps the aspect ratio,
 * averages the source pixels each output pixel covers by area and alpha, and leaves the margins
 * fully transparent.
 */
#include "packaging/icon/icon_image.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    // Closes the file when the handle goes out of scope, including on every early return.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// libpng's messages, kept for the caller instead of printed.
void keepPngError(png_structp png, png_const_charp message)
{
    // The error pointer is the caller's string, registered when the read or write struct is
    // created. The jump lands at the setjmp in decode or encode, which destroys the structs and
    // returns false.
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: the rows live in the caller's image,
// allocated before setjmp, and nothing with a destructor is created after it.
bool decode(std::FILE* file, IconImageS& image, std::vector<png_bytep>& rows, std::string& error)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, keepPngError, ignorePngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Any libpng error after this point resumes here, with the message already stored.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // A picture with a larger side fails in png_read_info with an error instead of being
    // allocated.
    png_set_user_limits(png, MAX_ICON_SOURCE_SIDE, MAX_ICON_SOURCE_SIDE);
    png_init_io(png, file);
    png_read_info(png, info);
    // Every layout becomes 8-bit RGBA: palettes and grey expanded, tRNS
    // turned into alpha, 16-bit samples reduced, opaque pictures given a
    // full alpha channel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms, every row must be exactly width × 4 bytes, because the row pointers
    // below depend on it.
    if (png_get_rowbytes(png, info) != png_get_image_width(png, info) * 4)
        png_error(png, "unexpected row layout");
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    rows.resize(static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = image.pixels.data() + y * static_cast<std::size_t>(image.width) * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool encode(std::FILE* file, const IconImageS& image, std::string& error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, keepPngError, ignorePngWarning);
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
        return false;
    }
    png_init_io(png, file);
    // 9 is zlib's strongest compression level.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + stride * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// How much of source pixel `index` lies inside [begin, end), in source pixels.
double overlap(int index, double begin, double end)
{
    // Example: source pixel 3 covers [3, 4), so against [0, 3.125) it contributes 0.125. A pixel
    // wholly outside the range contributes 0.
    return std::max(0.0, std::min(end, index + 1.0) - std::max(begin, static_cast<double>(index)));
}

} // namespace

bool readPngRgba(const std::string& path, IconImageS& image, std::string& error)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // Decodes into a local copy, so the caller's image is left as it was on failure.
    IconImageS read;
    std::vector<png_bytep> rows;
    if (!decode(file.get(), read, rows, error))
        return false;
    image = std::move(read);
    return true;
}

bool writePngRgba(const std::string& path, const IconImageS& image, std::string& error)
{
    // The byte count must equal width × height × 4 before anything is written, since encode reads
    // whole rows from the vector.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "empty picture";
        return false;
    }
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    if (!encode(file.get(), image, error))
        return false;
    // Buffered write errors may only show up at the flush, so they are reported here, before the
    // file is closed.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

IconImageS fitToSquare(const IconImageS& source, int size)
{
    IconImageS icon;
    if (size <= 0)
        return icon;
    icon.width = size;
    icon.height = size;
    // Starts fully transparent, so the margins around the fitted picture stay 0.
    icon.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    if (source.width <= 0 || source.height <= 0)
        return icon;

    // The longer side fills the square. A 200 × 100 picture fitted into 64 gives scale 0.32, a
    // fitted size of 64 × 32, left 0 and top 16, with both steps 3.125 source pixels.
    const double scale = static_cast<double>(size) / std::max(source.width, source.height);
    // Clamped so that a very thin picture still gets one pixel and rounding never exceeds the
    // square.
    const int fittedWidth = std::clamp(static_cast<int>(std::lround(source.width * scale)), 1, size);
    const int fittedHeight = std::clamp(static_cast<int>(std::lround(source.height * scale)), 1, size);
    const int left = (size - fittedWidth) / 2;
    const int top = (size - fittedHeight) / 2;
    const double stepX = static_cast<double>(source.width) / fittedWidth;
    const double stepY = static_cast<double>(source.height) / fittedHeight;

    for (int y = 0; y < fittedHeight; ++y) {
        const double y0 = y * stepY;
        const double y1 = y0 + stepY;
        for (int x = 0; x < fittedWidth; ++x) {
            const double x0 = x * stepX;
            const double x1 = x0 + stepX;
            // Colours are weighted by their alpha: the colour hidden under a
            // transparent pixel must not bleed into the edge of the logo.
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            // Starts at the source pixel that contains the near edge and stops at the first pixel
            // beginning at or past the far edge. The bounds check keeps float steps from reaching
            // past the last pixel.
            for (int sy = static_cast<int>(y0); sy < source.height && sy < y1; ++sy) {
                const double wy = overlap(sy, y0, y1);
                for (int sx = static_cast<int>(x0); sx < source.width && sx < x1; ++sx) {
                    const double weight = wy * overlap(sx, x0, x1);
                    const std::uint8_t* pixel =
                        &source.pixels[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) +
                                        static_cast<std::size_t>(sx)) *
                                       4];
                    const double alpha = weight * pixel[3];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += alpha * pixel[c];
                    sum[3] += alpha;
                    area += weight;
                }
            }
            std::uint8_t* out = &icon.pixels[(static_cast<std::size_t>(top + y) * static_cast<std::size_t>(size) +
                                              static_cast<std::size_t>(left + x)) *
                                             4];
            // No alpha lies under this output pixel, so it stays transparent black.
            if (sum[3] <= 0 || area <= 0)
                continue;
            // Colour is the alpha-weighted mean and alpha is the mean over the covered area. A
            // pixel covering half transparent and half opaque red becomes red with alpha 128,
            // without the hidden colour.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
            out[3] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[3] / area), 0L, 255L));
        }
    }
    return icon;
}
