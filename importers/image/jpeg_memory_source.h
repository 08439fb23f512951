#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

// A libjpeg data source over a block that is available at once and that the
// source never owns. When the decoder wants more than the block holds, or
// asks to skip past its end, the source ends the stream with an end-of-image
// marker (and libjpeg's "premature end" warning) instead of reading beyond
// the block; libjpeg then finishes the picture with what it has.
//
// Installs `source` (which must outlive the decompression) as the data
// source of `info`, reading `size` bytes at `data`.
void setJpegMemorySource(j_decompress_ptr info, jpeg_source_mgr& source, const uint8_t* data, size_t size);
