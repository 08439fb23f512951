#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl_window.h"

// Headless OpenGL on Mesa's surfaceless EGL platform: a pbuffer of fixed
// size with the same pixel format and context kind as a desktop window.
// Implemented in zx_platform_egl.

// A headless window (see GLWindowC); its context is current when it returns.
// Null when EGL is not usable (the reason goes to the debug output).
std::unique_ptr<GLWindowC> createHeadlessGLWindow(const GLWindowDescS& desc);

enum class RowOrderE {
    BottomUp, // as OpenGL stores the framebuffer: row 0 is the bottom row
    TopDown,  // as image files store pictures
};

// Reads the current context's read buffer as tightly packed RGBA bytes
// (width × 4 per row), unaffected by the caller's pixel-store and
// pixel-transfer state. A desktop window reads its back buffer: read before
// swapBuffers.
std::vector<std::uint8_t> readFramebufferRGBA(int x, int y, int width, int height,
                                              RowOrderE order = RowOrderE::TopDown);

// A current headless context of a given size for as long as the object
// lives: the shortest way for a test or tool to draw and read back.
class HeadlessGLContextC {
public:
    HeadlessGLContextC(int width, int height);
    ~HeadlessGLContextC();
    HeadlessGLContextC(const HeadlessGLContextC&) = delete;
    HeadlessGLContextC& operator=(const HeadlessGLContextC&) = delete;

    bool valid() const { return window_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    GLWindowC* window() const { return window_.get(); }
    bool makeCurrent() { return window_ && window_->makeCurrent(); }
    // The whole framebuffer.
    std::vector<std::uint8_t> readPixels(RowOrderE order = RowOrderE::TopDown) const;

private:
    int width_;
    int height_;
    std::unique_ptr<GLWindowC> window_;
};
