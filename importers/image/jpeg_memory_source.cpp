#include "importers/image/jpeg_memory_source.h"

#include <jerror.h>

namespace {

const JOCTET END_OF_IMAGE[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr) {}

void termSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr info)
{
    // Everything was supplied at once, so a request for more means the data
    // ends too early: hand over a fake marker that ends the picture.
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = END_OF_IMAGE;
    info->src->bytes_in_buffer = sizeof END_OF_IMAGE;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    if (static_cast<size_t>(count) > source->bytes_in_buffer) {
        // Past the end: the next read gets the end marker.
        source->next_input_byte += source->bytes_in_buffer;
        source->bytes_in_buffer = 0;
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

} // namespace

void setJpegMemorySource(j_decompress_ptr info, jpeg_source_mgr& source, const uint8_t* data, size_t size)
{
    source.init_source = initSource;
    source.fill_input_buffer = fillInputBuffer;
    source.skip_input_data = skipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = termSource;
    source.next_input_byte = data;
    source.bytes_in_buffer = size;
    info->src = &source;
}
