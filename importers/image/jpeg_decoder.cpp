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

// Everything libjpeg may jump out of lives here and holds only plain values,
// so the jump skips no destructor; `pixels` is owned by the caller.
bool decodeInto(jpeg_decompress_struct& info, const uint8_t* data, size_t size, uint8_t*& pixels,
                size_t& capacity, JDIMENSION& width, JDIMENSION& height)
{
    JpegMemorySourceS source;
    setJpegMemorySource(&info, source, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&info);
    width = info.output_width;
    height = info.output_height;
    const size_t rowSize = static_cast<size_t>(width) * 3;
    if (width == 0 || height == 0 || info.output_components != 3 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION ||
        (capacity = pictureBlockSize(static_cast<int>(width), static_cast<int>(height), 3)) > MAX_DECODED_BYTES) {
        debugPrintf("JPEG: picture of %ux%u refused\n", width, height);
        return false;
    }
    pixels = new (std::nothrow) uint8_t[capacity];
    if (!pixels)
        return false;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * rowSize;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false; // cannot happen with a memory source, which never suspends
    }
    jpeg_finish_decompress(&info);
    return true;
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

    uint8_t* pixels = nullptr;
    size_t capacity = 0;
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    bool decoded = false;
    if (setjmp(error.recovery) == 0) {
        jpeg_create_decompress(&info);
        decoded = decodeInto(info, data, size, pixels, capacity, width, height);
    }
    jpeg_destroy_decompress(&info);

    std::shared_ptr<uint8_t[]> block(pixels);
    if (!decoded)
        return false;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.bitsPerPixel = 24;
    image.alphaBits = 0;
    image.components = 3;
    image.pixelBytes = 3;
    image.pixels = std::move(block);
    image.capacity = capacity;
    image.palette.reset();
    return true;
}
