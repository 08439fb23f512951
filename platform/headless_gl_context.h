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

// Reads frames back without waiting for the renderer: each frame goes into
// one of two pixel-buffer objects and is collected one frame later, so the
// copy overlaps with drawing the next frame. Same bytes as
// readFramebufferRGBA of the whole width × height. Made, used and destroyed
// with the same context current.
class AsyncFramebufferReaderC {
public:
    AsyncFramebufferReaderC(int width, int height);
    ~AsyncFramebufferReaderC();
    AsyncFramebufferReaderC(const AsyncFramebufferReaderC&) = delete;
    AsyncFramebufferReaderC& operator=(const AsyncFramebufferReaderC&) = delete;

    // False when the context has no pixel-buffer objects.
    bool valid() const { return buffers_[0] != 0; }
    std::size_t frameBytes() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4; }
    // Starts reading the current read buffer; at most two frames may wait.
    bool start();
    // Copies the oldest waiting frame into `out` (frameBytes) in `order`;
    // false when none waits or it cannot be mapped.
    bool collect(std::uint8_t* out, RowOrderE order = RowOrderE::TopDown);
    int waiting() const { return waiting_; }

private:
    int width_;
    int height_;
    unsigned int buffers_[2] = {0, 0};
    int next_ = 0; // the buffer the next start reads into
    int waiting_ = 0;
};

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
