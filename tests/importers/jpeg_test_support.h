/*
 * Builds JPEG test input and a reference decoding, both entirely in memory through libjpeg.
 * encodeJpeg compresses a synthetic RGB gradient and returns the file bytes. decodeJpegReference
 * turns a file back into packed RGB rows, so tests can compare an importer's pixels with libjpeg's
 * own result byte for byte.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "image_test_support.h"

// A JPEG of the given size made here with libjpeg: a smooth gradient, so the
// pictures decode close to what went in.
inline Bytes encodeJpeg(int width, int height, int quality = 90)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // jpeg_mem_dest allocates the output buffer itself and fills out and outSize when compression
    // finishes; the bytes are copied into Bytes and the buffer is then released with free.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // libjpeg needs in_color_space set before jpeg_set_defaults, because the defaults are chosen
    // from it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            // Red rises across x and green down y, each reaching 255 at the last column or row;
            // for example x=320 of 640 gives 320*255/639 = 127. A one-pixel side divides by 1
            // instead of by zero.
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            row[static_cast<size_t>(x) * 3 + 2] = 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

// The reference: libjpeg's own memory source and error handling, RGB out.
// Only for files the library accepts.
inline Bytes decodeJpegReference(const Bytes& file, int& width, int& height)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    // This is set between reading the header and starting, so grayscale files also come out as
    // three bytes per pixel and fit the packed RGB buffer.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}
