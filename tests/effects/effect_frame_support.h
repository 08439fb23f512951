#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "composition/effect.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "device/opengl_device.h"
#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"
#include "platform/window_messages.h"
#include "plugin/device_context.h"

// A pixel of the frame, from the lower left.
struct PointS {
    int x, y;
};

// What pixel() gives where nothing was drawn.
inline const std::vector<int> BLACK{0, 0, 0};

// Effects drawn by the real OpenGL device on a headless window whose layout
// is its own size, so one layout unit is one pixel and pixel (x, y) counts
// from the lower left, as layout coordinates do.
class EffectFrameTest : public testing::Test {
public:
    static constexpr int WIDTH = 256;
    static constexpr int HEIGHT = 128;

protected:

    void SetUp() override
    {
        previousBackend_ = glBackend();
        setGLBackend(GLBackendE::Headless);
        device_ = new OpenGLDeviceC();
        devices_.addDevice(device_);
        ASSERT_TRUE(device_->init(nullptr, 0, DEVICE_MODE_WINDOWED, WIDTH, HEIGHT, 0, nullptr));
        drainMessages();
        const BBox2C picture{{0.0f, 0.0f}, {static_cast<float>(WIDTH), static_cast<float>(HEIGHT)}};
        device_->viewport().setLayoutRect(picture);
        device_->viewport().setVisibleRect(picture);
        device_->setSize(0, 0, WIDTH, HEIGHT);
    }

    void TearDown() override
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        drainMessages();
        setGLBackend(previousBackend_);
    }

    static void drainMessages()
    {
        WindowMessageS message;
        while (peekMessage(nullptr, message, PM_REMOVE)) {
        }
    }

    // What the player does around the render walk, with a black frame.
    void beginFrame()
    {
        device_->clear(CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0);
        device_->saveState();
    }
    void endFrame() { device_->restoreState(); }

    void drawFrame(EffectC& effect, int32_t time = 0)
    {
        beginFrame();
        effect.evalState(time, nullptr);
        effect.render(&devices_);
        pixels_ = readFramebufferRGBA(0, 0, WIDTH, HEIGHT, RowOrderE::BottomUp);
        endFrame();
    }

    // Of the last drawn frame, pixel (x, y) from the lower left.
    std::vector<int> pixel(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 4;
        return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
    }

    DeviceContextC devices_;
    OpenGLDeviceC* device_ = nullptr; // owned by devices_
    std::vector<uint8_t> pixels_;

private:
    GLBackendE previousBackend_ = GLBackendE::SDL;
};

// Colours compared with one step of slack for rounding in the rasteriser.
#define EXPECT_RGB(actual, r, g, b)                                                                                   \
    do {                                                                                                               \
        const std::vector<int> rgb_ = (actual);                                                                        \
        EXPECT_NEAR(rgb_[0], (r), 2);                                                                                  \
        EXPECT_NEAR(rgb_[1], (g), 2);                                                                                  \
        EXPECT_NEAR(rgb_[2], (b), 2);                                                                                  \
    } while (0)

// Edits an effect's parameters the way an editing tool does.
template <class T>
T* paramOf(const EffectC& effect, int gizmo, int id)
{
    auto* param = dynamic_cast<T*>(effect.getGizmo(gizmo)->getParam(id));
    EXPECT_NE(param, nullptr) << "gizmo " << gizmo << " parameter " << id;
    return param;
}

template <class T, class V>
void setParam(const EffectC& effect, int gizmo, int id, V value)
{
    if (T* param = paramOf<T>(effect, gizmo, id))
        param->setValue(0, value);
}

inline void setInt(const EffectC& effect, int gizmo, int id, int32_t value)
{
    setParam<IntParameterC>(effect, gizmo, id, value);
}
inline void setFloat(const EffectC& effect, int gizmo, int id, float value)
{
    setParam<FloatParameterC>(effect, gizmo, id, value);
}
inline void setVector2(const EffectC& effect, int gizmo, int id, Vector2C value)
{
    setParam<Vector2ParameterC>(effect, gizmo, id, value);
}
inline void setColor(const EffectC& effect, int gizmo, int id, ColorC value)
{
    setParam<ColorParameterC>(effect, gizmo, id, value);
}

// An effect saved inside the chunk its layer opens for it.
inline std::vector<uint8_t> saveEffect(const EffectC& effect)
{
    MemoryChunkWriterC writer;
    EXPECT_EQ(writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    writer.beginChunk(0x3000, 1);
    EXPECT_EQ(effect.save(writer), CHUNK_OK);
    writer.endChunk();
    // A following chunk, as in a real document.
    writer.beginChunk(0x3001, 1);
    writer.writeU32(0);
    writer.endChunk();
    EXPECT_EQ(writer.close(), CHUNK_OK);
    return writer.data();
}

inline int loadEffect(EffectC& effect, const std::vector<uint8_t>& document)
{
    MemoryChunkReaderC reader(nullptr);
    EXPECT_EQ(reader.openMemory(document.data(), document.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    EXPECT_EQ(reader.openChunk(), CHUNK_OK);
    const int result = effect.load(reader);
    reader.closeChunkAndCheckEnd();
    return result;
}

// Ids and versions of the chunks directly inside the chunk at `path` (chunk
// ids from the document's top level down).
inline std::vector<std::pair<uint32_t, uint32_t>> chunksAt(const std::vector<uint8_t>& document,
                                                           const std::vector<uint32_t>& path)
{
    std::vector<std::pair<uint32_t, uint32_t>> chunks;
    MemoryChunkReaderC reader(nullptr);
    reader.openMemory(document.data(), document.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    for (uint32_t id : path) {
        bool found = false;
        while (!found && reader.openChunk() == CHUNK_OK) {
            found = reader.chunkId() == id;
            if (!found)
                reader.closeChunk();
        }
        if (!found)
            return chunks;
    }
    while (reader.openChunk() == CHUNK_OK) {
        chunks.emplace_back(reader.chunkId(), reader.chunkVersion());
        reader.closeChunk();
    }
    return chunks;
}

// An RGB PNG file of `width` × `height` pixels, rows given top row first.
// Named after the running test as well: ctest runs the tests of one suite in
// processes side by side, and they must not write each other's pictures.
inline std::string writePng(const std::string& name, int width, int height, const std::vector<uint8_t>& rgb)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string prefix = test ? std::string(test->test_suite_name()) + "." + test->name() + "." : "";
    const std::string path = testing::TempDir() + prefix + name;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr), 0) << image.message;
    return path;
}
