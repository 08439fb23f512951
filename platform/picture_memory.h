#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Blocks for decoded pictures: megabytes each, written once by a decoder and
// freed when the texture is made. Large blocks come straight from the system
// in huge pages where it offers them, so filling a fresh block costs a
// handful of page faults instead of hundreds; small ones come from the heap.
// Uninitialised; null when the memory cannot be had.
std::shared_ptr<uint8_t[]> allocatePictureMemory(size_t size);
