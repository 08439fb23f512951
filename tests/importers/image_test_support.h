/*
 * Shared helpers for the image importer tests. They build data paths under ZX_TEST_DATA_DIR, read
 * whole files, and provide a fixture that resets process-wide importer settings with a headless GL
 * context current. Further helpers query the texture bound to GL_TEXTURE_2D, run importers through
 * chunk documents, and locate picture pixels in resampled data. saveImporter and loadImporter
 * share the same outer chunk wrapping, as does documentWith, so hand-built chunks load exactly
 * like saved ones.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "device/null_device.h"
#include "importers/image/image_importer.h"
#include "importers/image/paletted_texture.h"
#include "importers/image/png_decoding_state.h"
#include "importers/image/texture_builder.h"
#include "platform/headless_gl_context.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"
#include "plugin/root_object.h"

using Bytes = std::vector<uint8_t>;

inline std::string pngPath(const std::string& name)
{
    return std::string(ZX_TEST_DATA_DIR) + "/png/" + name + ".png";
}

inline std::string jpegPath(const std::string& name)
{
    return std::string(ZX_TEST_DATA_DIR) + "/jpeg/" + name + ".jpg";
}

inline Bytes readBytes(const std::string& path)
{
    Bytes bytes;
    // An unopenable file yields an empty vector. Otherwise the file is read in 4096-byte blocks
    // until fread returns 0.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

// A device of the OpenGL driver's class that does nothing itself: the test
// owns the context, as the player's device does.
class GLTestDeviceC : public NullDeviceC {
public:
    // Returns a fresh device whose classId starts at the OpenGL driver class again.
    GLTestDeviceC* create() override { return new GLTestDeviceC(); }
    ClassIdC getClassId() const override { return classId; }
    WindowHandleT getWindow() const override { return nullptr; }

    ClassIdC classId = CLASS_OPENGL_DEVICEDRIVER;
};

// Every test starts from the process-wide defaults with a current headless
// context, so the maximum texture size is the real one and textures can be
// made and read back.
class ImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a valid context no GL call below can work, so SetUp stops here.
        ASSERT_TRUE(gl_.valid());
        setMaxTextureSize(0);
        setAlphaCallback(nullptr);
        setUploadStencilColor(0, 0, 0);
        resetPngDecodingState();
        resetPalettedTextureSupport();
        // Keeps the environment from changing the viewing gamma a test expects.
        unsetenv("VIEWING_GAMMA");
    }

    // glGetError reports an error flag the test left behind, so GL misuse fails the test even if
    // its checks passed.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    DeviceDriverC* device() { return &device_; }

    HeadlessGLContextC gl_{4, 4};
    GLTestDeviceC device_;
};

inline GLint levelParameter(int level, GLenum name)
{
    // Stays 0 if the query records an error instead of writing.
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

inline GLint textureParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

inline GLint boundTexture()
{
    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    return value;
}

// The bound texture's level as RGBA bytes.
inline Bytes readTexture(int level = 0)
{
    const GLint width = levelParameter(level, GL_TEXTURE_WIDTH);
    const GLint height = levelParameter(level, GL_TEXTURE_HEIGHT);
    // Four bytes per pixel, sized from the level's own width and height.
    Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // 4 is GL's initial pack alignment, restored for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

// An importer's chunk as the document writer wraps it, and loads from it.
inline Bytes saveImporter(const ImportableI& importer)
{
    // Opens a memory document and an outer chunk 0x1000, version 0x10000, into which the importer
    // writes its own chunks.
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    writer.beginChunk(0x1000, 0x10000);
    importer.save(writer);
    writer.endChunk();
    writer.close();
    return writer.data();
}

inline int loadImporter(ImportableI& importer, const Bytes& document)
{
    MemoryChunkReaderC reader(nullptr);
    // Returns the first status that is not CHUNK_OK; otherwise returns the importer's own load
    // result.
    if (int result = reader.openMemory(document.data(), document.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        result != CHUNK_OK)
        return result;
    // Enters the outer chunk written by saveImporter or documentWith, so the importer reads only
    // its own chunks.
    if (int result = reader.openChunk(); result != CHUNK_OK)
        return result;
    return importer.load(reader);
}

// Builds an importer chunk by hand: each element is (id, version, payload).
struct RawChunkS {
    uint32_t id;
    uint32_t version;
    Bytes payload;
};

inline Bytes documentWith(const std::vector<RawChunkS>& chunks)
{
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    writer.beginChunk(0x1000, 0x10000);
    // Each payload is written as given, so tests can feed the importer malformed or unusual
    // chunks.
    for (const RawChunkS& chunk : chunks) {
        writer.beginChunk(chunk.id, chunk.version);
        writer.write(chunk.payload.data(), chunk.payload.size());
        writer.endChunk();
    }
    writer.endChunk();
    writer.close();
    return writer.data();
}

inline Bytes dataPayload(const Bytes& file, size_t skip = 0)
{
    // A 4-byte little-endian length comes first, then the bytes from skip onward. For example, a
    // 10-byte file with skip 2 gives 08 00 00 00 followed by 8 bytes.
    const uint32_t size = static_cast<uint32_t>(file.size() - skip);
    Bytes payload;
    payload.reserve(4 + size);
    for (int shift = 0; shift < 32; shift += 8)
        payload.push_back(static_cast<uint8_t>(size >> shift));
    payload.insert(payload.end(), file.begin() + static_cast<ptrdiff_t>(skip), file.end());
    return payload;
}

// The data pixel that holds picture pixel (x, y) after nearest-pixel
// resampling: the first target index whose source index is the wanted one.
inline int dataIndexFor(int index, int pictureSize, int dataSize)
{
    // For picture size 6 and data size 8 the step is 0.75. j = 0, 1 and 2 map to 0, 0 and 1, so
    // index 1 is found at j = 2. Returns -1 when no j maps to index.
    const float step = static_cast<float>(pictureSize) / static_cast<float>(dataSize);
    for (int j = 0; j < dataSize; ++j)
        if (static_cast<int>(step * static_cast<float>(j)) == index)
            return j;
    return -1;
}

inline const uint8_t* pixelAt(const ImageImporterC& importer, int x, int y)
{
    const RawImageC& image = importer.getImage();
    const int dx = dataIndexFor(x, importer.getWidth(), image.width);
    const int dy = dataIndexFor(y, importer.getHeight(), image.height);
    // nullptr when there are no pixels or either index has no data pixel.
    if (!image.pixels || dx < 0 || dy < 0)
        return nullptr;
    // Row-major offset: (dy × data width + dx) pixels of pixelBytes each.
    return image.pixels.get() +
           (static_cast<size_t>(dy) * static_cast<size_t>(image.width) + static_cast<size_t>(dx)) *
               static_cast<size_t>(image.pixelBytes);
}
