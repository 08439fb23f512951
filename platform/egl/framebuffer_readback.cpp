/*
 * Reads a framebuffer rectangle into a tightly packed RGBA byte vector, bottom-up as OpenGL
 * returns it or flipped to top-down. Packing and pixel transfer state are reset around the read
 * and restored afterwards.
 */
#include <GL/gl.h>

#include <cstring>

#include "platform/headless_gl_context.h"

std::vector<std::uint8_t> readFramebufferRGBA(int x, int y, int width, int height, RowOrderE order)
{
    // A non-positive size gives an empty vector, never a zero-sized read.
    if (width <= 0 || height <= 0)
        return {};
    // Sizes are computed in size_t so a large width times height cannot overflow int.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));

    // Whatever packing and pixel transfer state the drawing left behind, the
    // bytes come out unscaled and tightly packed.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
        glPixelTransferf(scale, 1.0f);
    for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS})
        glPixelTransferf(bias, 0.0f);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Popped in reverse order of the pushes.
    glPopAttrib();
    glPopClientAttrib();

    if (order == RowOrderE::TopDown) {
        std::vector<std::uint8_t> row(rowBytes);
        // Swaps row pairs in place from both ends; for height 5 rows 0 and 4, then 1 and 3 swap,
        // and row 2 stays.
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
