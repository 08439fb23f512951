/*
 * Reads a framebuffer rectangle synchronously into a packed RGBA vector, using ReadbackPackStateC
 * so that packing and transfer state are neutral only during the read, and flipping rows when a
 * top-down order is asked for.
 */
#include <GL/gl.h>

#include <cstring>

#include "platform/gl/gl_readback_pack_state.h"
#include "platform/headless_gl_context.h"

std::vector<std::uint8_t> readFramebufferRGBA(int x, int y, int width, int height, RowOrderE order)
{
    if (width <= 0 || height <= 0)
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));

    {
        ReadbackPackStateC packing;
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    if (order == RowOrderE::TopDown) {
        std::vector<std::uint8_t> row(rowBytes);
        // Row pairs swap from both ends inward; a middle row of an odd height stays where it is.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::uint8_t* a = pixels.data() + static_cast<std::size_t>(top) * rowBytes;
            std::uint8_t* b = pixels.data() + static_cast<std::size_t>(bottom) * rowBytes;
            std::memcpy(row.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, row.data(), rowBytes);
        }
    }
    return pixels;
}
