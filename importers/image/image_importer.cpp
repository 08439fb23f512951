/*
 * Implements what the JPG and PNG importers share: keeping the picture file's bytes, saving and
 * loading them as document chunks with the path and settings, decoding them through the subclass
 * and resampling to power-of-two size, and making an OpenGL texture at the first bind. Import and
 * load both end in decodeStored, which fills image_ and sets loaded_. After the upload the pixels
 * are freed, so a texture deleted by a device release is rebuilt from the stored bytes.
 */
#include "importers/image/image_importer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "importers/image/texture_builder.h"
#include "platform/debug_output.h"
#include "platform/file_reader.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"
#include "plugin/device_events.h"

namespace {

// Sub-chunk ids inside an importer's chunk; load skips any other id.
enum ImageChunkE : uint32_t {
    CHUNK_PATH = 0x1000,
    CHUNK_SETTINGS = 0x2000,
    CHUNK_DATA = 0x3000,
};

constexpr uint32_t CHUNK_VERSION = 1;
constexpr size_t MAX_PATH_LENGTH = 255;
// The device's user word while it is releasing what it handed out.
constexpr uint32_t DEVICE_RELEASING = 2;

} // namespace

ImageImporterC::ImageImporterC(int32_t transparencyMode, EditableObjectC* restoreSource)
    : ImportableI(restoreSource), transparencyMode_(transparencyMode)
{
}

ImageImporterC::~ImageImporterC()
{
    // A restore copy holds the same texture name as its source, so deleting it here would leave
    // the source with a dead texture.
    if (!isRestoreCopy() && textureName_ != 0) {
        const GLuint name = textureName_;
        glDeleteTextures(1, &name);
    }
}

void ImageImporterC::restore(EditableObjectC* source)
{
    auto* from = sameClassSource<ImageImporterC>(this, source);
    if (!from)
        return;
    mipmapMode_ = from->mipmapMode_;
    transparencyMode_ = from->transparencyMode_;
    std::copy(std::begin(from->stencil_), std::end(from->stencil_), std::begin(stencil_));
    stored_ = from->stored_;
    image_ = from->image_;
    textureName_ = from->textureName_;
    pictureWidth_ = from->pictureWidth_;
    pictureHeight_ = from->pictureHeight_;
    path_ = from->path_;
    loaded_ = from->loaded_;
}

void ImageImporterC::setStencilColor(int32_t r, int32_t g, int32_t b)
{
    // Clamped so each value fits the byte handed to the upload; for example -5 becomes 0 and 300
    // becomes 255.
    stencil_[0] = std::clamp(r, 0, 255);
    stencil_[1] = std::clamp(g, 0, 255);
    stencil_[2] = std::clamp(b, 0, 255);
}

int ImageImporterC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_PATH, CHUNK_VERSION);
    writer.writeString(std::string_view(path_), MAX_PATH_LENGTH);
    writer.endChunk();

    writer.beginChunk(CHUNK_SETTINGS, CHUNK_VERSION);
    saveSettings(writer);
    writer.endChunk();

    // The data chunk is a 32-bit byte count followed by the file bytes, which is what loadData
    // reads back; a picture that did not decode writes only path and settings.
    if (loaded_ && stored_) {
        writer.beginChunk(CHUNK_DATA, CHUNK_VERSION);
        writer.writeU32(static_cast<uint32_t>(stored_->size()));
        writer.write(stored_->data(), stored_->size());
        writer.endChunk();
    }
    return writer.status();
}

int ImageImporterC::load(ChunkReaderC& reader)
{
    // Cleared first so a document without a data chunk cannot keep the previous picture;
    // decodeStored then finds no bytes and the load reports CHUNK_WRONG_FORMAT.
    stored_.reset();
    loaded_ = false;

    const int result = loadVersionedChunks(reader, CHUNK_VERSION, [&](uint32_t id) {
        switch (id) {
        case CHUNK_PATH:
            return reader.readString(path_);
        case CHUNK_SETTINGS:
            return loadSettings(reader);
        case CHUNK_DATA:
            return loadData(reader);
        default:
            return static_cast<int>(CHUNK_OK);
        }
    });
    if (result != CHUNK_END)
        return result;

    image_.freeData();
    if (!decodeStored())
        return CHUNK_WRONG_FORMAT;
    return result;
}

int ImageImporterC::loadData(ChunkReaderC& reader)
{
    // A 10-byte chunk allows at most 6 data bytes after the 4-byte count; the chunk size is tested
    // against 4 first so the subtraction cannot wrap round.
    uint32_t size = 0;
    if (int result = reader.readU32(size); result != CHUNK_OK)
        return result;
    // The size comes from the document: a block larger than its chunk is
    // damage, refused before anything is allocated for it. (The reader does
    // not stop reads at the chunk's end, so the size itself may come from
    // the next chunk's bytes.)
    if (reader.chunkSize() < sizeof size || size > reader.chunkSize() - sizeof size)
        return CHUNK_READ_ERROR;
    auto bytes = std::make_shared<BytesT>(size);
    if (int result = reader.read(bytes->data(), size); result != CHUNK_OK)
        return result;
    // Set only after the whole read succeeded, so a short read leaves stored_ empty.
    stored_ = std::move(bytes);
    return CHUNK_OK;
}

bool ImageImporterC::import(const char* path, ImportHostI* host)
{
    BytesT bytes;
    std::string error;
    if (!path || readWholeFile(path, bytes, error) != FileReadE::Ok) {
        debugPrintf("image import: %s\n", error.c_str());
        return false;
    }
    if (!acceptFile(bytes))
        return false;
    // Taken only after acceptFile passed, so a rejected file changes nothing.
    path_ = path;
    stored_ = std::make_shared<const BytesT>(std::move(bytes));
    image_.freeData();
    // The asker runs before decoding, so the chosen settings are in place for the decode and the
    // upload.
    if (settingsAsker_)
        settingsAsker_(*this, path);
    return decodeStored();
}

bool ImageImporterC::decodeStored()
{
    loaded_ = false;
    if (!stored_ || stored_->empty())
        return false;
    maxTextureSize(); // read with the first decode, whatever happens later
    loaded_ = finishDecode(decode());
    return loaded_;
}

bool ImageImporterC::finishDecode(bool decoded)
{
    if (decoded) {
        pictureWidth_ = image_.width;
        pictureHeight_ = image_.height;
        if (resampleToPowerOfTwo(image_))
            return true;
    }
    // Any failure leaves an empty image_, so no half-decoded or unresampled pixels reach an
    // upload.
    image_ = RawImageC{};
    return false;
}

void ImageImporterC::onDeviceEvent(int reason, DeviceContextC* devices, TimeContextC* timeContext)
{
    if (reason != DEVICE_EVENT_RELEASE || !devices)
        return;
    DeviceDriverC* device = devices->findByClass(CLASS_OPENGL_DEVICEDRIVER);
    if (!device || device->getUserWord() != DEVICE_RELEASING)
        return;
    if (textureName_ != 0) {
        const GLuint name = textureName_;
        glDeleteTextures(1, &name);
    }
    // Cleared even when there was no name, so the next bindTexture goes through makeTexture.
    textureName_ = 0;
}

void ImageImporterC::bindTexture(DeviceDriverC* device, uint32_t flags)
{
    if (!device || device->getClassId() != CLASS_OPENGL_DEVICEDRIVER)
        return;
    // makeTexture binds the texture it creates, so only an existing name needs binding here.
    if (textureName_ != 0)
        glBindTexture(GL_TEXTURE_2D, textureName_);
    else
        makeTexture();
    if (textureName_ == 0) {
        // Nothing to show: draw untextured rather than with whatever
        // texture the previous effect left bound.
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    setBindParameters(flags);
}

void ImageImporterC::makeTexture()
{
    if (!image_.pixels) {
        // The upload frees the pixels, so a texture deleted by a device
        // event is made again from the stored file, decoded as the first
        // time. A picture that never decoded gets no texture.
        if (!loaded_ || !finishDecode(decodeAgain()))
            return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return; // no current context; keep the pixels for a later bind
    // Kept only when nonzero, so a failed generation leaves textureName_ at 0 and the next bind
    // tries again.
    textureName_ = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Set right before each upload, because the stencil colour is process-wide and another
    // importer may have changed it.
    installSettings();
    {
        PixelAlignmentC alignment;
        upload();
    }
    image_.freeData();
}

void ImageImporterC::installSettings()
{
    setUploadStencilColor(static_cast<uint8_t>(stencil_[0]), static_cast<uint8_t>(stencil_[1]),
                          static_cast<uint8_t>(stencil_[2]));
}

void ImageImporterC::upload()
{
    // Modes that derive alpha from the colour take the colour-alpha upload; all others upload the
    // pixels as decoded.
    if (alphaFromColor(transparencyMode_))
        uploadWithColorAlpha(image_, transparencyMode_, mipmapMode_);
    else
        uploadAsStored(image_, mipmapMode_);
}
