#include "platform/sdl/sdl_dialog_canvas.h"

#include <algorithm>

// Keeps the canvas as four bytes per pixel in one vector, starting all white and opaque, with
// negative sizes made empty. Every write goes through setPixel or blendPixel, which drop pixels
// outside the canvas, so fill, frame, dottedFrame and drawImage can take rectangles that stick
// out. A read outside the canvas gives black.
DialogCanvasC::DialogCanvasC(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255)
{
}

DialogColorS DialogCanvasC::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
}

void DialogCanvasC::setPixel(int x, int y, DialogColorS color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    // setPixel always makes the pixel opaque; blendPixel leaves alpha as it was.
    p[3] = 255;
}

void DialogCanvasC::blendPixel(int x, int y, DialogColorS color, int coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
        return;
    // Coverage above 255 counts as full.
    coverage = std::min(coverage, 255);
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    auto mix = [coverage](int under, int over) {
        // Rounded to nearest: white under black at coverage 128 gives (255 × 127 + 127) / 255 =
        // 127.
        return static_cast<std::uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
    };
    p[0] = mix(p[0], color.r);
    p[1] = mix(p[1], color.g);
    p[2] = mix(p[2], color.b);
}

void DialogCanvasC::fill(const DialogRectS& rect, DialogColorS color)
{
    // Clipping the bounds first means an oversized rectangle costs only its visible pixels; an
    // empty or negative size skips the loops.
    const int x0 = std::max(rect.x, 0);
    const int y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, width_);
    const int y1 = std::min(rect.y + rect.height, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            setPixel(x, y, color);
}

void DialogCanvasC::frame(const DialogRectS& rect, DialogColorS topLeft, DialogColorS bottomRight)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    // Top and left stop one short of the far corners, which bottom and right cover in full: in a 4
    // × 3 frame the top-right and bottom-left pixels take bottomRight.
    fill({rect.x, rect.y, rect.width - 1, 1}, topLeft);
    fill({rect.x, rect.y, 1, rect.height - 1}, topLeft);
    fill({rect.x, bottom, rect.width, 1}, bottomRight);
    fill({right, rect.y, 1, rect.height}, bottomRight);
}

void DialogCanvasC::dottedFrame(const DialogRectS& rect, DialogColorS color)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    // Dots fall at even offsets from the top-left corner: width 5 dots columns 0, 2 and 4, width 4
    // only 0 and 2.
    for (int x = rect.x; x <= right; x += 2) {
        setPixel(x, rect.y, color);
        setPixel(x, bottom, color);
    }
    for (int y = rect.y; y <= bottom; y += 2) {
        setPixel(rect.x, y, color);
        setPixel(right, y, color);
    }
}

void DialogCanvasC::drawImage(int x, int y, int width, int height, const std::uint8_t* rgba, const DialogRectS& clip)
{
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int px = x + column;
            const int py = y + row;
            // The clip is tested per pixel in canvas coordinates; the source stride is width × 4
            // bytes and its alpha byte is ignored.
            if (!clip.contains(px, py))
                continue;
            const std::uint8_t* p = rgba + (static_cast<std::size_t>(row) * width + column) * 4;
            setPixel(px, py, {p[0], p[1], p[2]});
        }
    }
}
