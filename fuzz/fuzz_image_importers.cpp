// Feeds arbitrary bytes to the JPG and PNG importers without any OpenGL
// context: decoding and resampling, and the importers' chunk loading. The
// first byte chooses the path:
//   0  a JPEG file, loaded as a document stores it
//   1  a PNG file without its signature; the second byte picks the decode
//      options (transparency, mipmap, colour indices, orientation)
//   2  the sub-chunks of a JPG importer's document chunk
//   3  the sub-chunks of a PNG importer's document chunk
#include <cstdint>
#include <cstring>
#include <vector>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_status.h"
#include "importers/image/jpg_image.h"
#include "importers/image/png_decoder.h"
#include "importers/image/png_image.h"
#include "importers/image/texture_builder.h"
#include "plugin/root_object.h"

namespace {

using Bytes = std::vector<uint8_t>;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void putU32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putChunkHeader(Bytes& out, uint32_t id, uint32_t version, size_t contentSize)
{
    putU32(out, id);
    putU32(out, version);
    putU32(out, static_cast<uint32_t>(contentSize + CHUNK_HEADER_SIZE));
}

// A document holding one imported-file chunk with the given contents.
Bytes documentAround(const Bytes& contents)
{
    Bytes document(DOCUMENT_MAGIC, DOCUMENT_MAGIC + DOCUMENT_MAGIC_LENGTH);
    putChunkHeader(document, 0x1000, 0x10000, contents.size());
    document.insert(document.end(), contents.begin(), contents.end());
    return document;
}

// The sub-chunks of an importer holding `file` as its data.
Bytes dataChunk(const uint8_t* file, size_t size)
{
    Bytes chunk;
    putChunkHeader(chunk, 0x3000, 1, size + 4);
    putU32(chunk, static_cast<uint32_t>(size));
    chunk.insert(chunk.end(), file, file + size);
    return chunk;
}

void checkLoaded(const ImageImporterC& image, int result)
{
    if (result != CHUNK_END) {
        check(!image.isLoaded());
        check(std::strcmp(image.getInfo(), "error loading file") == 0);
        return;
    }
    check(image.isLoaded());
    check(image.getWidth() > 0 && image.getHeight() > 0);
    const RawImageC& data = image.getImage();
    check(data.width == powerOfTwo(image.getWidth()) && data.height == powerOfTwo(image.getHeight()));
    check(data.pixels != nullptr && data.pixelBytes > 0);
    // Touch the first and last byte: the block must hold the whole picture.
    volatile uint8_t first = data.pixels[0];
    volatile uint8_t last = data.pixels[data.dataSize() - 1];
    (void)first;
    (void)last;
    check(image.getInfo()[0] != '\0');
}

void loadInto(ImageImporterC& image, const Bytes& contents)
{
    const Bytes document = documentAround(contents);
    MemoryChunkReaderC reader(nullptr);
    check(reader.openMemory(document.data(), document.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH) == CHUNK_OK);
    if (reader.openChunk() != CHUNK_OK)
        return;
    checkLoaded(image, image.load(reader));
}

void decodePngWithOptions(uint8_t choice, const uint8_t* data, size_t size)
{
    PngDecodeOptionsS options;
    options.transparencyMode = static_cast<int32_t>(choice & 3) - 2; // -2 .. 1
    options.mipmapMode = (choice & 4) ? 0 : -1;
    options.colorIndexTextures = (choice & 8) != 0;
    options.orientation = (choice >> 4) & 1;
    options.screenGamma = (choice & 0x20) ? 1.0 : 2.2;
    PngPictureS picture;
    if (!decodePng(data, size, options, picture))
        return;
    const RawImageC& image = picture.image;
    check(image.width > 0 && image.height > 0 && image.pixels != nullptr);
    check(image.pixelBytes >= 1 && image.pixelBytes <= 4);
    // Colour indices only come with the palette they index.
    check(image.pixelBytes != 1 || (image.palette != nullptr && picture.paletteSize > 0));
    volatile uint8_t last = image.pixels[image.dataSize() - 1];
    (void)last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No context: the texture size is fixed instead of asked for.
    setMaxTextureSize(1024);
    if (size < 2)
        return 0;
    const uint8_t mode = data[0] & 3;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (mode) {
    case 0: {
        Owned<JpgImageC> image(new JpgImageC());
        loadInto(*image, dataChunk(rest, restSize));
        break;
    }
    case 1: {
        decodePngWithOptions(rest[0], rest + 1, restSize - 1);
        Owned<PngImageC> image(new PngImageC());
        loadInto(*image, dataChunk(rest + 1, restSize - 1));
        break;
    }
    case 2: {
        Owned<JpgImageC> image(new JpgImageC());
        loadInto(*image, Bytes(rest, rest + restSize));
        break;
    }
    default: {
        Owned<PngImageC> image(new PngImageC());
        loadInto(*image, Bytes(rest, rest + restSize));
        break;
    }
    }
    return 0;
}
