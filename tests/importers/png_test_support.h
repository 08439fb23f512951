/*
 * Helpers for the PNG tests: they build PngImageC objects by importing a suite file or by loading
 * its bytes embedded in a document, read the IHDR size directly, and copy out decoded pixels.
 */
#pragma once

#include <cstdint>
#include <string>

#include "image_test_support.h"
#include "importers/image/png_image.h"

// IHDR width therefore starts at offset 16 and height at 20.
inline constexpr size_t SIGNATURE_SIZE = 8;

inline Owned<PngImageC> newPng()
{
    return adopt(new PngImageC());
}

inline Owned<PngImageC> importedPng(const std::string& name, int32_t transparency = -2)
{
    auto image = newPng();
    image->setTransparencyMode(transparency);
    image->import(pngPath(name).c_str(), nullptr);
    return image;
}

// Loads a PNG file (signature included) as a document stores it.
inline Owned<PngImageC> loadedPng(const Bytes& file, int* result = nullptr, int32_t transparency = -2)
{
    auto image = newPng();
    // Payload byte 1 carries the transparency mode, so the default −2 is stored as 0xFE.
    RawChunkS settings{0x2000, 1, Bytes(31, 0)};
    settings.payload[1] = static_cast<uint8_t>(transparency);
    const Bytes document = documentWith({settings, {0x3000, 1, dataPayload(file, SIGNATURE_SIZE)}});
    const int loaded = loadImporter(*image, document);
    if (result)
        *result = loaded;
    return image;
}

struct HeaderS {
    int width = 0, height = 0;
};

inline HeaderS readHeader(const Bytes& file)
{
    auto word = [&](size_t at) {
        return static_cast<int>(uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 |
                                uint32_t{file[at + 2]} << 8 | file[at + 3]);
    };
    // Fields are big-endian; a file shorter than 24 bytes gives a zero size.
    return file.size() >= 24 ? HeaderS{word(16), word(20)} : HeaderS{};
}

inline Bytes pixelsOf(const ImageImporterC& image)
{
    const uint8_t* pixels = image.getPixels();
    // Empty when there are no pixels, so failed loads compare equal to each other.
    return pixels ? Bytes(pixels, pixels + image.getImage().dataSize()) : Bytes{};
}
