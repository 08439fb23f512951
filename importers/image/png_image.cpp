/*
 * Stores one PNG picture without its signature and decodes it with options taken from the
 * process-wide decoding state at that moment, not from this importer's own gamma and orientation.
 * Those two reach the shared state only through installSettings, when a texture is made. The
 * options used are kept in decodedWith_, so decodeAgain rebuilds the same pixels later. upload
 * picks one of three paths: colour indices plus palette, colours with alpha derived from colour,
 * or the pixels as stored. Settings are written and read back as one fixed binary layout.
 */
#include "importers/image/png_image.h"

#include <GL/gl.h>
#include <png.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "importers/image/paletted_texture.h"
#include "importers/image/png_decoding_state.h"
#include "importers/image/texture_builder.h"

namespace {

constexpr size_t SIGNATURE_SIZE = 8;

const char* colorTypeWord(int32_t colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        return "GRAY";
    case PNG_COLOR_TYPE_RGB:
        return "RGB";
    case PNG_COLOR_TYPE_PALETTE:
        return "PAL";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return "GRAY+A";
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return "RGB+A";
    default:
        return "?";
    }
}

} // namespace

// New PNG importers start with the picture's own alpha as their transparency.
PngImageC::PngImageC(EditableObjectC* restoreSource) : ImageImporterC(TRANSPARENCY_IMAGE_ALPHA, restoreSource) {}

PngImageC* PngImageC::create()
{
    return new PngImageC();
}

PngImageC* PngImageC::createLinked(EditableObjectC* source)
{
    return new PngImageC(source);
}

void PngImageC::restore(EditableObjectC* source)
{
    ImageImporterC::restore(source);
    // decodedWith_ is copied too, so decodeAgain on the copy reproduces the source's pixels.
    if (auto* from = sameClassSource<PngImageC>(this, source)) {
        viewingGamma_ = from->viewingGamma_;
        orientation_ = from->orientation_;
        paletteSize_ = from->paletteSize_;
        colorType_ = from->colorType_;
        bytesPerPixel_ = from->bytesPerPixel_;
        decodedWith_ = from->decodedWith_;
    }
}

const char* PngImageC::getInfo() const
{
    static char text[256];
    if (!loaded_)
        return "error loading file";
    const char* kind = colorTypeWord(colorType_);
    const double kilobytes = static_cast<double>(getStoredSize()) / 1024.0;
    const char* mipmap = mipmapCode(mipmapMode_);
    const char* transparency = transparencyCode(transparencyMode_, true);
    // Palette pictures are listed without a bit count.
    if (colorType_ == PNG_COLOR_TYPE_PALETTE)
        std::snprintf(text, sizeof text, "%s %dx%d (%.2gKB) | %dx%d M:%s T:%s", kind, getWidth(), getHeight(),
                      kilobytes, image_.width, image_.height, mipmap, transparency);
    else
        std::snprintf(text, sizeof text, "%s %dx%dx%d (%.2gKB) | %dx%d M:%s T:%s", kind, getWidth(),
                      getHeight(), getBitsPerPixel(), kilobytes, image_.width, image_.height, mipmap,
                      transparency);
    return text;
}

bool PngImageC::acceptFile(BytesT& bytes)
{
    if (bytes.size() < SIGNATURE_SIZE || png_sig_cmp(bytes.data(), 0, SIGNATURE_SIZE) != 0)
        return false;
    // The signature is removed from the stored bytes, since decodePng expects data without it.
    bytes.erase(bytes.begin(), bytes.begin() + SIGNATURE_SIZE);
    return true;
}

bool PngImageC::decode()
{
    PngDecodeOptionsS options;
    options.mipmapMode = mipmapMode_;
    options.transparencyMode = transparencyMode_;
    options.colorIndexTextures = palettedTexturesSupported();
    // Both gamma and orientation come from the shared state, so a document loaded before any
    // texture is bound decodes with the defaults.
    options.screenGamma = pngDecodeScreenGamma();
    options.orientation = pngOrientation();
    return decodeWith(options);
}

bool PngImageC::decodeAgain()
{
    // Reuses the recorded options instead of the shared state, which may have changed since the
    // first decode.
    return decodeWith(decodedWith_);
}

bool PngImageC::decodeWith(const PngDecodeOptionsS& options)
{
    PngPictureS picture;
    // Members change only after a successful decode; on failure the previous picture and its
    // description stay.
    if (!decodePng(getStoredData(), getStoredSize(), options, picture))
        return false;
    image_ = std::move(picture.image);
    colorType_ = picture.colorType;
    paletteSize_ = picture.paletteSize;
    bytesPerPixel_ = picture.bytesPerPixel;
    decodedWith_ = options;
    return true;
}

int PngImageC::saveSettings(ChunkWriterC& writer) const
{
    writer.writeU8(static_cast<uint8_t>(mipmapMode_));
    writer.writeU8(static_cast<uint8_t>(transparencyMode_));
    // The double's 64 bits are written low word first; for 1.0 (0x3FF0000000000000) the low word
    // is 0 and the high word is 0x3FF00000.
    writer.writeU32(static_cast<uint32_t>(std::bit_cast<uint64_t>(viewingGamma_)));
    writer.writeU32(static_cast<uint32_t>(std::bit_cast<uint64_t>(viewingGamma_) >> 32));
    writer.writeU8(static_cast<uint8_t>(orientation_));
    writer.writeU8(static_cast<uint8_t>(stencil_[0]));
    writer.writeU8(static_cast<uint8_t>(stencil_[1]));
    writer.writeU8(static_cast<uint8_t>(stencil_[2]));
    writer.writeI32(paletteSize_);
    writer.writeI32(colorType_);
    writer.writeU8(bytesPerPixel_);
    writer.writeI32(pictureWidth_);
    writer.writeI32(pictureHeight_);
    return writer.status();
}

int PngImageC::loadSettings(ChunkReaderC& reader)
{
    uint8_t modes[2] = {};
    uint32_t gammaLow = 0;
    uint32_t gammaHigh = 0;
    uint8_t bytes[4] = {};
    int32_t paletteSize = 0;
    int32_t colorType = 0;
    uint8_t bytesPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    reader.read(modes, sizeof modes);
    reader.readU32(gammaLow);
    reader.readU32(gammaHigh);
    reader.read(bytes, sizeof bytes);
    reader.readI32(paletteSize);
    reader.readI32(colorType);
    reader.readU8(bytesPerPixel);
    reader.readI32(width);
    if (int result = reader.readI32(height); result != CHUNK_OK)
        return result;
    mipmapMode_ = static_cast<int8_t>(modes[0]);
    transparencyMode_ = static_cast<int8_t>(modes[1]);
    // Puts the two words back together in the order saveSettings wrote them.
    viewingGamma_ = std::bit_cast<double>(static_cast<uint64_t>(gammaHigh) << 32 | gammaLow);
    orientation_ = bytes[0];
    stencil_[0] = bytes[1];
    stencil_[1] = bytes[2];
    stencil_[2] = bytes[3];
    // Replaced by the decoding when the picture decodes.
    paletteSize_ = paletteSize;
    colorType_ = colorType;
    bytesPerPixel_ = bytesPerPixel;
    pictureWidth_ = width;
    pictureHeight_ = height;
    return CHUNK_OK;
}

void PngImageC::installSettings()
{
    // The shared PNG state is set before the base class continues, so any decode that follows sees
    // this importer's gamma and orientation.
    setPngViewingGamma(viewingGamma_);
    setPngOrientation(orientation_);
    ImageImporterC::installSettings();
}

void PngImageC::upload()
{
    // One byte per pixel for a palette type means the decoder kept the indices; expanded palettes
    // have 3 or 4 bytes and take the other paths.
    if (colorType_ == PNG_COLOR_TYPE_PALETTE && image_.pixelBytes == 1) {
        uploadColorIndices();
        return;
    }
    // Alpha derived from colour needs 3-byte RGB pixels; any other layout is uploaded as stored.
    if (alphaFromColor(transparencyMode_) && image_.pixelBytes == 3)
        uploadWithColorAlpha(image_, transparencyMode_, mipmapMode_);
    else
        uploadAsStored(image_, mipmapMode_);
}

void PngImageC::uploadColorIndices()
{
    // The decoder kept the indices only where a colour-index texture can be
    // made: support on, mipmap mode 0 or more, no alpha, a listed size.
    const unsigned format = colorIndexFormat(paletteSize_);
    ColorTableProcT colorTable = colorTableProc();
    // Without a format, an entry point or a palette, nothing is uploaded at all.
    if (format == 0 || !colorTable || !image_.palette)
        return;
    image_.alphaBits = 0;
    // The palette is loaded into the bound 2D texture before the index image.
    colorTable(GL_TEXTURE_2D, GL_RGB8, paletteSize_, GL_RGB, GL_UNSIGNED_BYTE, image_.palette.get());
    // A mipmap mode outside the accepted range uploads at level 0.
    const int level = (mipmapMode_ >= MIPMAP_NONE && mipmapMode_ <= MIPMAP_LEVEL_MAX) ? mipmapMode_ : 0;
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), image_.width, image_.height, 0, GL_COLOR_INDEX,
                 GL_UNSIGNED_BYTE, image_.pixels.get());
}
