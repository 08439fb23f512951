/*
 * Copies a software-drawn canvas onto a GL window: the rows are flipped to OpenGL's bottom-up
 * order, a projection in window pixels is set, the client area is cleared to black, the pixels are
 * drawn anchored at the top left, and the buffers are swapped. If the window's context cannot be
 * made current, nothing is drawn.
 */
#include "platform/sdl/sdl_dialog_present.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gl_window.h"
#include "platform/sdl/sdl_dialog_canvas.h"

void presentDialogCanvas(GLWindowC& window, const DialogCanvasC& canvas)
{
    if (!window.makeCurrent())
        return;
    const int width = canvas.width();
    const int height = canvas.height();
    // OpenGL's rows go up from the bottom.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
        std::copy_n(canvas.pixels() + static_cast<std::size_t>(height - 1 - row) * stride, stride,
                    &bottomUp[static_cast<std::size_t>(row) * stride]);

    const DisplaySizeS client = window.clientSize();
    glViewport(0, 0, client.width, client.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, client.width, 0, client.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Each row is width × 4 bytes, so rows always meet a 4-byte alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelZoom(1.0f, 1.0f);
    // Puts the canvas's top row at the window's top: a 300-row canvas in a 480-row client starts
    // at y 180, and anything uncovered stays black.
    glRasterPos2i(0, client.height - height);
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    window.swapBuffers();
}
