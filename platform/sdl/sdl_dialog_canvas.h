#pragma once

#include <cstdint>
#include <vector>

// Internal to zx_platform_sdl: the picture the start-up windows are drawn
// into before one copy puts it on the screen. RGBA, top row first; every
// drawing call clips to the canvas.

struct DialogColorS {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct DialogRectS {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    DialogRectS inset(int by) const { return {x + by, y + by, width - 2 * by, height - 2 * by}; }
};

class DialogCanvasC {
public:
    DialogCanvasC(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* pixels() const { return pixels_.data(); }
    DialogColorS pixel(int x, int y) const;

    void fill(const DialogRectS& rect, DialogColorS color);
    void setPixel(int x, int y, DialogColorS color);
    // `coverage` 0..255 of `color` over what is there (anti-aliased text).
    void blendPixel(int x, int y, DialogColorS color, int coverage);
    // A one-pixel frame: top and left in one colour, bottom and right in the
    // other (the two halves of a 3D edge).
    void frame(const DialogRectS& rect, DialogColorS topLeft, DialogColorS bottomRight);
    // Every other pixel of the rectangle's outline.
    void dottedFrame(const DialogRectS& rect, DialogColorS color);
    // An RGBA picture (top row first) with its top-left corner at (x, y),
    // limited to `clip`.
    void drawImage(int x, int y, int width, int height, const std::uint8_t* rgba, const DialogRectS& clip);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};
