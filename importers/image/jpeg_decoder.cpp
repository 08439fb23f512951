#include "importers/image/jpeg_decoder.h"

#include <csetjmp>

#include "importers/image/jpeg_memory_source.h"
#include "importers/image/raw_image.h"
#include "importers/image/texture_builder.h"
#include "platform/debug_output.h"

namespace {

// libjpeg's standard error manager ends the process on a fatal error; this
// one jumps back to the decoder, which gives up on the picture instead.
struct JpegErrorS {
    jpeg_error_mgr manager; // first, so libjpeg's pointer is ours
    std::jmp_buf recovery;
};

void outputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    debugPrintf("JPEG: %s\n", text);
}

[[noreturn]] void errorExit(j_common_ptr info)
{
    info->err->output_message(info);
    std::longjmp(reinterpret_cast<JpegErrorS*>(info->err)->recovery, 1);
}

// What a decode builds, kept by the caller of guardedDecode so that it is
// still valid after libjpeg jumps back. Plain values only: the jump skips
// no destructor.
struct JpegBuildS {
    jpeg_source_mgr source; // lives as long as the decompressor
    // Out here, in the caller's frame, not in the frames an error jumps out
    // of: a jump skips destructors.
    std::shared_ptr<uint8_t[]> pixels;
    size_t capacity;
    JDIMENSION width;
    JDIMENSION height;
};

bool refuse(JDIMENSION width, JDIMENSION height)
{
    debugPrintf("JPEG: picture of %ux%u refused\n", width, height);
    return false;
}

bool decodeInto(jpeg_decompress_struct& info, const uint8_t* data, size_t size, JpegBuildS& build)
{
    setJpegMemorySource(&info, build.source, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&info);
    const JDIMENSION width = info.output_width;
    const JDIMENSION height = info.output_height;
    if (width == 0 || height == 0 || info.output_components != 3 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION)
        return refuse(width, height);
    build.capacity = pictureBlockSize(static_cast<int>(width), static_cast<int>(height), 3);
    if (build.capacity > MAX_DECODED_BYTES)
        return refuse(width, height);
    build.pixels = allocatePixels(build.capacity);
    if (!build.pixels)
        return false;
    build.width = width;
    build.height = height;

    const size_t rowSize = static_cast<size_t>(width) * 3;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = build.pixels.get() + static_cast<size_t>(info.output_scanline) * rowSize;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false; // cannot happen with a memory source, which never suspends
    }
    jpeg_finish_decompress(&info);
    return true;
}

// The recovery point; it has no locals of its own, so nothing it holds can
// be left indeterminate by the jump.
bool guardedDecode(jpeg_decompress_struct& info, JpegErrorS& error, const uint8_t* data, size_t size,
                   JpegBuildS& build)
{
    if (setjmp(error.recovery) != 0)
        return false;
    jpeg_create_decompress(&info);
    return decodeInto(info, data, size, build);
}

} // namespace

bool decodeJpeg(const uint8_t* data, size_t size, RawImageC& image)
{
    if (!data || size == 0)
        return false;
    // Cleared so that destroying is safe even if creating failed half-way.
    jpeg_decompress_struct info{};
    JpegErrorS error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = errorExit;
    error.manager.output_message = outputMessage;

    JpegBuildS build{};
    const bool decoded = guardedDecode(info, error, data, size, build);
    jpeg_destroy_decompress(&info);

    if (!decoded)
        return false;
    image.width = static_cast<int32_t>(build.width);
    image.height = static_cast<int32_t>(build.height);
    image.bitsPerPixel = 24;
    image.alphaBits = 0;
    image.components = 3;
    image.pixelBytes = 3;
    image.pixels = std::move(build.pixels);
    image.capacity = build.capacity;
    image.palette.reset();
    return true;
}
