/*
 * Stores one JPEG picture and turns it into 8-bit RGB when asked: decode passes the stored bytes
 * to decodeJpeg, which fills image_ only on success. Settings travel as one fixed layout:
 * saveSettings writes five mode and stencil bytes, two zero words, then the picture size, and
 * loadSettings reads the same fields back in that order. restore copies the reserved words only
 * when the source is also a JPG importer.
 */
#include "importers/image/jpg_image.h"

#include <cstdio>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "importers/image/jpeg_decoder.h"
#include "importers/image/texture_builder.h"

JpgImageC::JpgImageC(EditableObjectC* restoreSource) : ImageImporterC(TRANSPARENCY_SOLID, restoreSource) {}

JpgImageC* JpgImageC::create()
{
    return new JpgImageC();
}

JpgImageC* JpgImageC::createLinked(EditableObjectC* source)
{
    return new JpgImageC(source);
}

void JpgImageC::restore(EditableObjectC* source)
{
    ImageImporterC::restore(source);
    if (auto* from = sameClassSource<JpgImageC>(this, source)) {
        reserved_[0] = from->reserved_[0];
        reserved_[1] = from->reserved_[1];
    }
}

const char* JpgImageC::getInfo() const
{
    // One buffer shared by every JPG importer, so each call overwrites the text the previous call
    // returned.
    static char text[256];
    if (!loaded_)
        return "error loading file";
    // For example, 51200 stored bytes print as "(50KB)", because %.2g of 50.0 gives "50".
    std::snprintf(text, sizeof text, "RGB %dx%dx%d (%.2gKB) | %dx%d M:%s T:%s", getWidth(), getHeight(),
                  getBitsPerPixel(), static_cast<double>(getStoredSize()) / 1024.0, image_.width, image_.height,
                  mipmapCode(mipmapMode_), transparencyCode(transparencyMode_, false));
    return text;
}

bool JpgImageC::decode()
{
    return decodeJpeg(getStoredData(), getStoredSize(), image_);
}

int JpgImageC::saveSettings(ChunkWriterC& writer) const
{
    writer.writeU8(static_cast<uint8_t>(mipmapMode_));
    writer.writeU8(static_cast<uint8_t>(transparencyMode_));
    writer.writeU8(static_cast<uint8_t>(stencil_[0]));
    writer.writeU8(static_cast<uint8_t>(stencil_[1]));
    writer.writeU8(static_cast<uint8_t>(stencil_[2]));
    writer.writeU32(0);
    writer.writeU32(0);
    writer.writeI32(pictureWidth_);
    writer.writeI32(pictureHeight_);
    return writer.status();
}

int JpgImageC::loadSettings(ChunkReaderC& reader)
{
    uint8_t bytes[5] = {};
    uint32_t reserved[2] = {};
    int32_t width = 0;
    int32_t height = 0;
    reader.read(bytes, sizeof bytes);
    reader.readU32(reserved[0]);
    reader.readU32(reserved[1]);
    reader.readI32(width);
    // Only the last read's result is checked, and no member changes before that check passes, so a
    // failure it reports leaves every setting as it was.
    if (int result = reader.readI32(height); result != CHUNK_OK)
        return result;
    mipmapMode_ = static_cast<int8_t>(bytes[0]);
    transparencyMode_ = static_cast<int8_t>(bytes[1]);
    stencil_[0] = bytes[2];
    stencil_[1] = bytes[3];
    stencil_[2] = bytes[4];
    reserved_[0] = reserved[0];
    reserved_[1] = reserved[1];
    // Replaced by the decoded size when the picture decodes.
    pictureWidth_ = width;
    pictureHeight_ = height;
    return CHUNK_OK;
}
