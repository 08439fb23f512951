/*
 * Holds one fixed-size headless window made at construction, with its context current on return.
 * readPixels reads the current context's framebuffer at that size, and returns empty when no
 * window was made.
 */
#include "platform/headless_gl_context.h"

HeadlessGLContextC::HeadlessGLContextC(int width, int height) : width_(width), height_(height)
{
    GLWindowDescS desc;
    desc.title = "headless";
    desc.width = width;
    desc.height = height;
    window_ = createHeadlessGLWindow(desc);
}

HeadlessGLContextC::~HeadlessGLContextC() = default;

std::vector<std::uint8_t> HeadlessGLContextC::readPixels(RowOrderE order) const
{
    if (!window_)
        return {};
    return readFramebufferRGBA(0, 0, width_, height_, order);
}
