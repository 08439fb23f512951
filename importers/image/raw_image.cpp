#include "importers/image/raw_image.h"

#include "platform/picture_memory.h"

std::shared_ptr<uint8_t[]> allocatePixels(size_t size)
{
    if (size == 0 || size > MAX_DECODED_BYTES)
        return nullptr;
    // Not make_shared: that would clear megabytes the decoder overwrites anyway.
    return allocatePictureMemory(size);
}
