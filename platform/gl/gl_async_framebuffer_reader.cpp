// Reads whole frames into two pixel pack buffers so that a frame's read can run while the previous
// one is still being copied out. start queues a read of the frame into the buffer at next_ and
// toggles next_; collect maps the oldest queued buffer and copies it out. At most two reads wait
// at once, so start and collect have to alternate, with no more than one start ahead.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "platform/gl/gl_readback_pack_state.h"
#include "platform/headless_gl_context.h"

AsyncFramebufferReaderC::AsyncFramebufferReaderC(int width, int height) : width_(width), height_(height)
{
    if (width <= 0 || height <= 0)
        return;
    // Clears errors left from earlier calls, so the check after creating the buffers sees only
    // errors from it.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenBuffers(2, buffers_);
    for (unsigned int buffer : buffers_) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(frameBytes()), nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // If creation failed, both buffers are deleted and their ids reset to zero.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(2, buffers_);
        buffers_[0] = buffers_[1] = 0;
    }
}

AsyncFramebufferReaderC::~AsyncFramebufferReaderC()
{
    if (valid())
        glDeleteBuffers(2, buffers_);
}

bool AsyncFramebufferReaderC::start()
{
    // Both buffers are still waiting to be collected, so a further read would overwrite one of
    // them.
    if (!valid() || waiting_ == 2)
        return false;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[next_]);
    {
        // The same bytes as readFramebufferRGBA reads.
        ReadbackPackStateC packing;
        // With a pack buffer bound, the null pointer is an offset into that buffer, not an address
        // in memory.
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    next_ = 1 - next_;
    ++waiting_;
    return true;
}

bool AsyncFramebufferReaderC::collect(std::uint8_t* out, RowOrderE order)
{
    if (!valid() || waiting_ == 0)
        return false;
    // One waiting read sits in the buffer before next_; with two, next_ has wrapped around to the
    // oldest. After a single start from next_ 0, next_ is 1 and buffer 0 is collected.
    const int oldest = waiting_ == 2 ? next_ : 1 - next_;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[oldest]);
    const auto* pixels = static_cast<const std::uint8_t*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    bool copied = false;
    if (pixels) {
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
        if (order == RowOrderE::BottomUp) {
            std::memcpy(out, pixels, frameBytes());
        } else {
            // Reverses the row order while copying: row 0 of the buffer goes to the last row of
            // out.
            for (int row = 0; row < height_; ++row)
                std::memcpy(out + static_cast<std::size_t>(height_ - 1 - row) * rowBytes,
                            pixels + static_cast<std::size_t>(row) * rowBytes, rowBytes);
        }
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        copied = true;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Decremented even when mapping failed, so that frame is dropped and its buffer is free again.
    --waiting_;
    return copied;
}
