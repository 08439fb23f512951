#include "importers/image/raw_image.h"

#include <new>

std::shared_ptr<uint8_t[]> allocatePixels(size_t size)
{
    if (size == 0 || size > MAX_DECODED_BYTES)
        return nullptr;
    // Not make_shared: that would clear megabytes the decoder overwrites anyway.
    uint8_t* block = new (std::nothrow) uint8_t[size];
    if (!block)
        return nullptr;
    return std::shared_ptr<uint8_t[]>(block);
}
