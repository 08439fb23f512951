/*
 * Decodes a PNG held in memory with libpng, reading from a cursor over the block and reporting
 * errors by a jump back to one recovery point. decodePng creates the libpng structures, and
 * guardedDecode sets the jump target and calls decodeInto, which chooses the transformations,
 * sizes and fills the pixel block, and records the picture's description. Anything allocated on
 * the way is kept in a PngBuildS owned by decodePng, so it can be freed after either a normal
 * return or a jump. The caller's picture is replaced only after a decode succeeds.
 */
#include "importers/image/png_decoder.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "importers/image/paletted_texture.h"
#include "importers/image/png_decoding_state.h"
#include "importers/image/texture_builder.h"
#include "platform/debug_output.h"

namespace {

// The caller's data has no signature, so libpng is told these bytes have already been read.
constexpr int SIGNATURE_SIZE = 8;
constexpr double DEFAULT_FILE_GAMMA = 1.0 / 2.2;
// Gammas libpng's fixed-point setup accepts with room to spare; outside
// them it would fail every picture, so no correction is made instead.
constexpr double MIN_GAMMA = 1e-3;
constexpr double MAX_GAMMA = 1e3;

// position never passes size, which keeps the subtraction in readData from wrapping.
struct PngSourceS {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// What a decode builds, kept by the caller of guardedDecode so that it is
// still valid after libpng jumps back; plain pointers only, since the jump
// skips destructors.
struct PngBuildS {
    // Out here, in the caller's frame, not in the frames an error jumps out
    // of: a jump skips destructors.
    std::shared_ptr<uint8_t[]> pixels;
    size_t capacity;
    png_bytep* rows;
    PngPictureS* picture;
};

void readData(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<PngSourceS*>(png_get_io_ptr(png));
    // png_error does not return: it goes through onError and jumps back to guardedDecode.
    if (length > source->size - source->position)
        png_error(png, "PNG data ends early");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    debugPrintf("PNG: %s\n", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp message)
{
    debugPrintf("PNG warning: %s\n", message);
}

bool refuse(png_uint_32 width, png_uint_32 height)
{
    debugPrintf("PNG: picture of %ux%u refused\n", width, height);
    return false;
}

bool gammaUsable(double gamma)
{
    return gamma >= MIN_GAMMA && gamma <= MAX_GAMMA;
}

bool decodeInto(png_structp png, png_infop info, png_infop endInfo, const PngDecodeOptionsS& options,
                PngBuildS& build)
{
    PngPictureS& picture = *build.picture;
    png_set_sig_bytes(png, SIGNATURE_SIZE);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0)
        return false;
    // Measured on the file's own rows before any transformation, then truncated: an RGB row of
    // width 100 has 300 bytes and gives 3, while a 4-bit row of width 5 has 3 bytes and gives 0.
    picture.bytesPerPixel = static_cast<uint8_t>(png_get_rowbytes(png, info) / width);

    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // The alpha bit is cleared as well, so every later test on colorType sees the stripped layout.
    if ((colorType & PNG_COLOR_MASK_ALPHA) && options.transparencyMode != -2) {
        png_set_strip_alpha(png);
        colorType &= ~PNG_COLOR_MASK_ALPHA;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        // Indices stay only when every condition for a colour-index texture holds; otherwise the
        // palette is expanded to RGB.
        if (options.colorIndexTextures && options.mipmapMode >= 0 && options.transparencyMode == -1 &&
            colorIndexFormat(count) != 0) {
            // One index per byte, as the colour-index upload reads them.
            png_set_packing(png);
        } else {
            png_set_expand(png);
            // The expansion turns a tRNS chunk into an alpha channel; like a
            // picture's own alpha it is kept only for transparency -2.
            if (png_get_valid(png, info, PNG_INFO_tRNS) && options.transparencyMode != -2)
                png_set_strip_alpha(png);
        }
    }
    if (bitDepth == 16)
        png_set_strip_16(png);

    double fileGamma = DEFAULT_FILE_GAMMA;
    // Kept at the default when the file has no gAMA chunk.
    if (!png_get_gAMA(png, info, &fileGamma))
        fileGamma = DEFAULT_FILE_GAMMA;
    if (gammaUsable(options.screenGamma) && gammaUsable(fileGamma))
        png_set_gamma(png, options.screenGamma, fileGamma);

    // Makes png_read_image deliver whole de-interlaced rows, and png_read_update_info then makes
    // row sizes reflect every transformation chosen above.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const size_t rowBytes = png_get_rowbytes(png, info);
    const size_t pixelBytes = rowBytes / width;
    // Rejects a row that is not a whole number of bytes per pixel; dividing the limit by height
    // tests rowBytes times height without overflowing.
    if (pixelBytes == 0 || pixelBytes * width != rowBytes || rowBytes > MAX_DECODED_BYTES / height)
        return refuse(width, height);
    build.capacity =
        pictureBlockSize(static_cast<int>(width), static_cast<int>(height), static_cast<int>(pixelBytes));
    if (build.capacity > MAX_DECODED_BYTES)
        return refuse(width, height);
    build.pixels = allocatePixels(build.capacity);
    // A plain malloc block, because the jump would skip a destructor; decodePng frees it on both
    // paths.
    build.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!build.pixels || !build.rows)
        return false;
    for (png_uint_32 i = 0; i < height; ++i) {
        // With bottom row first and height 4, the first decoded row (i = 0) goes to memory row 3.
        const png_uint_32 row = options.orientation == PNG_BOTTOM_ROW_FIRST ? height - 1 - i : i;
        build.rows[i] = build.pixels.get() + static_cast<size_t>(row) * rowBytes;
    }
    png_read_image(png, build.rows);

    RawImageC& image = picture.image;
    image.palette.reset();
    picture.paletteSize = 0;
    // colorType is still the file's palette type even when the palette was expanded, so the
    // palette is copied in both cases; pixelBytes tells them apart, 1 for kept indices and 3 or 4
    // for expanded colours.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) && count > 0) {
            auto palette = allocatePixels(static_cast<size_t>(count) * 3);
            if (!palette)
                return false;
            for (int i = 0; i < count; ++i) {
                palette[static_cast<size_t>(i) * 3 + 0] = entries[i].red;
                palette[static_cast<size_t>(i) * 3 + 1] = entries[i].green;
                palette[static_cast<size_t>(i) * 3 + 2] = entries[i].blue;
            }
            image.palette = std::move(palette);
            picture.paletteSize = count;
        }
    }
    // Reads the chunks that follow the image data, so any error in them also fails the decode.
    png_read_end(png, endInfo);

    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.bitsPerPixel = bitDepth;
    // Eight alpha bits only when the alpha channel survived the transformations.
    image.alphaBits = (colorType & PNG_COLOR_MASK_ALPHA) ? 8 : 0;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        image.components = 2;
        break;
    case PNG_COLOR_TYPE_RGB:
        image.components = 3;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        image.components = 4;
        break;
    default:
        image.components = 1;
        break;
    }
    image.pixelBytes = static_cast<int32_t>(pixelBytes);
    picture.colorType = colorType;
    return true;
}

// The recovery point; it has no locals of its own, so nothing it holds can
// be left indeterminate by libpng's jump.
bool guardedDecode(png_structp png, png_infop info, png_infop endInfo, const PngDecodeOptionsS& options,
                   PngBuildS& build)
{
    // libpng jumps back here with a nonzero value after an error; what decodeInto already put in
    // build stays with the caller to be released.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    return decodeInto(png, info, endInfo, options, build);
}

} // namespace

bool decodePng(const uint8_t* data, size_t size, const PngDecodeOptionsS& options, PngPictureS& picture)
{
    // Empty input fails before any libpng structure is created.
    if (!data || size == 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    if (!info || !endInfo) {
        // Destroying with partly null pointers releases whichever structures were created.
        png_destroy_read_struct(&png, &info, &endInfo);
        return false;
    }

    PngSourceS source{data, size, 0};
    png_set_read_fn(png, &source, readData);
    PngPictureS result;
    // decodeInto writes into result, not into the caller's picture, so a failed decode leaves that
    // picture unchanged.
    PngBuildS build{nullptr, 0, nullptr, &result};
    const bool decoded = guardedDecode(png, info, endInfo, options, build);
    png_destroy_read_struct(&png, &info, &endInfo);

    // Freed on every path, including after a jump; free does nothing with a null pointer.
    std::free(build.rows);
    if (!decoded)
        return false;
    // The pixel block moves into the image only on success; after a failure it is released with
    // build.
    result.image.pixels = std::move(build.pixels);
    result.image.capacity = build.capacity;
    picture = std::move(result);
    return true;
}
