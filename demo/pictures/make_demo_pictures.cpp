// Draws the pictures of the demo (demo/assets): procedural, so that every
// one of them can be made again from this file alone.
//
//   make_demo_pictures OUTPUT_DIR
//
// The player decodes pictures while it loads the document, before any
// rendering context exists, so it takes 256 as the largest texture side and
// resamples anything bigger: every picture here is at most 256 wide and high,
// and a power of two, so none is resampled at all.
//
// What each is for, and the transparency the project gives it:
//   sky.jpg       dusk gradient with stars, the backdrop (no alpha)
//   plasma.jpg    sine plasma, the groove's backdrop (no alpha)
//   flare.jpg     a glow with rays on black, added to the frame (alpha r+g+b)
//   ring.png      rings and tick marks with their own alpha (alpha from PNG)
//   logo.png      the title in block letters with a soft shadow (alpha from PNG)
//   sun.png       a striped sunset sun on pure black (stencil colour black)
//   line.png      a soft line in the lower half only, so that turning the
//                 picture about its centre turns the line about its top end
//                 (alpha from PNG)
//   scroll1-4.png grey text on black, the scroller in four pieces ((r+g+b)/3)
//   grid.jpg      a neon grid tile that repeats seamlessly, the texture of the
//                 3D tunnel and the city's ground (no alpha)
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

struct PictureS {
    int width;
    int height;
    int channels; // 1 grey, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;

    PictureS(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<size_t>(w * h * c)) {}

    uint8_t* at(int x, int y) { return &pixels[static_cast<size_t>((y * width + x) * channels)]; }
};

uint8_t byte(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0) + 0.5); }

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

// A small deterministic generator, so the pictures are the same everywhere.
class NoiseC {
public:
    double next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

private:
    uint32_t state_ = 12345u;
};

bool writePng(const std::string& path, PictureS& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = picture.channels == 1 ? PNG_FORMAT_GRAY : picture.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) != 0;
    if (!written)
        std::fprintf(stderr, "make_demo_pictures: %s: %s\n", path.c_str(), image.message);
    return written;
}

bool writeJpeg(const std::string& path, PictureS& picture, int quality)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "make_demo_pictures: cannot create %s\n", path.c_str());
        return false;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = picture.at(0, static_cast<int>(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// 5x7 capitals, digits and a little punctuation, one string per row.
struct GlyphS {
    char c;
    const char* rows[7];
};
constexpr GlyphS GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

const GlyphS& glyph(char c)
{
    for (const GlyphS& g : GLYPHS)
        if (g.c == c)
            return g;
    return GLYPHS[sizeof GLYPHS / sizeof GLYPHS[0] - 1];
}

// Cells of a text: 6 columns a character (one of them the gap), 7 rows,
// top row first.
std::vector<std::vector<bool>> textCells(const std::string& text)
{
    std::vector<std::vector<bool>> cells(7, std::vector<bool>(text.size() * 6, false));
    for (size_t i = 0; i < text.size(); ++i) {
        const GlyphS& g = glyph(text[i]);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                cells[static_cast<size_t>(row)][i * 6 + static_cast<size_t>(column)] = g.rows[row][column] == '#';
    }
    return cells;
}

// Box blur of a coverage mask, run twice for a rounder falloff.
std::vector<double> blurred(const std::vector<double>& mask, int width, int height, int radius)
{
    std::vector<double> current = mask;
    std::vector<double> scratch(mask.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double sum = 0.0;
                for (int k = -radius; k <= radius; ++k)
                    sum += current[static_cast<size_t>(y * width + std::clamp(x + k, 0, width - 1))];
                scratch[static_cast<size_t>(y * width + x)] = sum / (2 * radius + 1);
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double sum = 0.0;
                for (int k = -radius; k <= radius; ++k)
                    sum += scratch[static_cast<size_t>(std::clamp(y + k, 0, height - 1) * width + x)];
                current[static_cast<size_t>(y * width + x)] = sum / (2 * radius + 1);
            }
    }
    return current;
}

PictureS sky()
{
    PictureS picture(256, 256, 3);
    NoiseC noise;
    for (int y = 0; y < 256; ++y) {
        // 0 at the top, 1 at the bottom; the horizon sits at 0.62.
        const double v = y / 255.0;
        double r, g, b;
        if (v < 0.62) {
            const double t = v / 0.62;
            r = mix(8, 150, t * t);
            g = mix(6, 40, t * t * t);
            b = mix(40, 120, t);
        } else {
            const double t = (v - 0.62) / 0.38;
            r = mix(255, 30, std::sqrt(t));
            g = mix(120, 5, std::sqrt(t));
            b = mix(90, 45, t);
        }
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = picture.at(x, y);
            p[0] = byte(r);
            p[1] = byte(g);
            p[2] = byte(b);
        }
    }
    for (int i = 0; i < 90; ++i) {
        const int x = static_cast<int>(noise.next() * 255);
        const int y = static_cast<int>(noise.next() * noise.next() * 140);
        const double light = 120 + noise.next() * 135;
        for (int c = 0; c < 3; ++c)
            picture.at(x, y)[c] = byte(std::max<double>(picture.at(x, y)[c], light));
    }
    return picture;
}

PictureS plasma()
{
    PictureS picture(256, 256, 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double u = x / 256.0 * 2 * PI;
            const double w = y / 256.0 * 2 * PI;
            // Whole periods across the picture, so it tiles when mirrored.
            const double value = std::sin(u * 2) + std::sin(w * 3) + std::sin((u + w) * 2) +
                                 std::sin(std::sqrt(std::pow(std::sin(u) * 3, 2) + std::pow(std::cos(w) * 3, 2)) * 2);
            const double t = value * PI / 2;
            uint8_t* p = picture.at(x, y);
            p[0] = byte(128 + 110 * std::sin(t));
            p[1] = byte(60 + 60 * std::sin(t + 2 * PI / 3));
            p[2] = byte(150 + 100 * std::sin(t + 4 * PI / 3));
        }
    return picture;
}

PictureS flare()
{
    PictureS picture(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double dx = (x - 63.5) / 64.0;
            const double dy = (y - 63.5) / 64.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double angle = std::atan2(dy, dx);
            const double glow = std::exp(-d * d * 6.0) * 0.9 + std::exp(-d * 12.0) * 1.0;
            const double rays = std::pow(std::fabs(std::cos(angle * 2)), 40.0) * std::max(0.0, 1.0 - d) * 0.7 +
                                std::pow(std::fabs(std::cos(angle * 2 + PI / 4)), 60.0) * std::max(0.0, 1.0 - d * 1.6) *
                                    0.35;
            const double edge = smoothstep(1.0, 0.8, d);
            const double light = (glow + rays) * edge;
            uint8_t* p = picture.at(x, y);
            p[0] = byte(255 * light);
            p[1] = byte(230 * light);
            p[2] = byte(190 * light);
        }
    return picture;
}

PictureS ring()
{
    PictureS picture(256, 256, 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double dx = x - 127.5;
            const double dy = y - 127.5;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double angle = std::atan2(dy, dx);
            auto band = [&](double centre, double half) { return smoothstep(half + 1.0, half - 0.5, std::fabs(d - centre)); };
            double alpha = band(118, 6) + band(100, 1.5) * 0.8;
            // Tick marks every ten degrees between the two rings.
            const double tick = std::fmod(angle / (2 * PI) * 36.0 + 36.0, 1.0);
            alpha += smoothstep(0.12, 0.06, std::fabs(tick - 0.5)) * smoothstep(103, 105, d) * smoothstep(112, 110, d);
            // Four arcs inside, a quarter of a turn each with gaps.
            const double quarter = std::fmod(angle / (PI / 2) + 4.0, 1.0);
            alpha += band(84, 3) * smoothstep(0.05, 0.1, quarter) * smoothstep(0.95, 0.9, quarter);
            alpha = std::min(alpha, 1.0);
            const double shade = 0.75 + 0.25 * std::sin(angle * 4); // a quarter turn maps it onto itself
            uint8_t* p = picture.at(x, y);
            p[0] = byte(255 * shade);
            p[1] = byte(255 * (0.85 + 0.15 * shade));
            p[2] = 255;
            p[3] = byte(255 * alpha);
        }
    return picture;
}

PictureS logo()
{
    constexpr int W = 256, H = 64, CELL = 5;
    const std::vector<std::vector<bool>> cells = textCells("ZENTAVOX");
    const int columns = static_cast<int>(cells[0].size()) - 1;
    const int left = (W - columns * CELL) / 2;
    const int top = (H - 7 * CELL) / 2;
    std::vector<double> mask(W * H, 0.0);
    std::vector<double> cellV(W * H, 0.0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int cx = (x - left) / CELL;
            const int cy = (y - top) / CELL;
            if (x < left || y < top || cx >= columns || cy >= 7 || !cells[static_cast<size_t>(cy)][static_cast<size_t>(cx)])
                continue;
            const int ix = (x - left) % CELL;
            const int iy = (y - top) % CELL;
            // Each cell a tile with a one-pixel seam, lit from above.
            if (ix == CELL - 1 || iy == CELL - 1)
                continue;
            mask[static_cast<size_t>(y * W + x)] = 1.0;
            cellV[static_cast<size_t>(y * W + x)] = iy;
        }
    const std::vector<double> shadow = blurred(mask, W, H, 2);
    PictureS picture(W, H, 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = picture.at(x, y);
            const size_t i = static_cast<size_t>(y * W + x);
            if (mask[i] > 0.0) {
                const double v = (y - top) / (7.0 * CELL); // 0 top .. 1 bottom of the letters
                const double highlight = cellV[i] == 0 ? 60.0 : 0.0;
                p[0] = byte(mix(120, 255, v) + highlight);
                p[1] = byte(mix(240, 60, v) + highlight);
                p[2] = byte(mix(255, 200, v) + highlight);
                p[3] = 255;
            } else {
                p[0] = 30;
                p[1] = 0;
                p[2] = 60;
                p[3] = byte(255 * std::min(1.0, shadow[i] * 2.2) * 0.8);
            }
        }
    return picture;
}

PictureS sun()
{
    PictureS picture(256, 256, 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double dx = x - 127.5;
            const double dy = y - 127.5;
            const double v = y / 255.0;
            uint8_t* p = picture.at(x, y);
            // Bands cut out of the lower half, thicker towards the bottom.
            const double cut = v > 0.5 ? std::fmod((v - 0.5) * 18.0, 1.0) < (v - 0.5) * 1.3 : false;
            if (dx * dx + dy * dy > 120.0 * 120.0 || cut) {
                p[0] = p[1] = p[2] = 0; // the stencil colour: transparent
                continue;
            }
            p[0] = 255;
            p[1] = byte(mix(235, 40, v));
            p[2] = byte(mix(60, 150, v));
        }
    return picture;
}

PictureS line()
{
    PictureS picture(16, 256, 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 16; ++x) {
            const double across = (x - 7.5) / 1.2;
            const double along = (y - 128) / 128.0; // 0 at the centre, 1 at the bottom
            uint8_t* p = picture.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = y < 128 ? 0 : byte(255 * std::exp(-across * across) * smoothstep(0.0, 0.25, along));
        }
    return picture;
}

// Glowing lines on the tile's edges (so neighbours share them) and a fainter
// one across the middle, on a dark violet that brightens towards the lines.
PictureS grid()
{
    constexpr int N = 128;
    PictureS picture(N, N, 3);
    auto glow = [](double distance, double width) { return std::exp(-distance * distance / (width * width)); };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Distance to the nearest edge line, wrapping round the tile.
            const double dx = std::min(x + 0.5, N - x - 0.5), dy = std::min(y + 0.5, N - y - 0.5);
            const double mx = std::abs(x + 0.5 - N / 2.0), my = std::abs(y + 0.5 - N / 2.0);
            const double edge = std::max(glow(dx, 2.2), glow(dy, 2.2));
            const double halo = std::max(glow(dx, 14.0), glow(dy, 14.0));
            const double middle = std::max(glow(mx, 1.2), glow(my, 1.2)) * 0.45;
            uint8_t* p = picture.at(x, y);
            p[0] = byte(22 + 230 * edge + 60 * halo + 120 * middle);
            p[1] = byte(6 + 120 * edge * edge + 10 * halo + 200 * middle);
            p[2] = byte(40 + 215 * edge + 90 * halo + 255 * middle);
        }
    return picture;
}

// One piece of the scroller: up to 21 characters of 2-unit cells, 256 wide.
PictureS scroller(const std::string& text)
{
    constexpr int CELL = 2, W = 256, H = 16;
    const std::vector<std::vector<bool>> cells = textCells(text);
    PictureS picture(W, H, 1);
    for (int y = 0; y < 7 * CELL; ++y)
        for (int x = 0; x < static_cast<int>(cells[0].size()) * CELL && x < W; ++x)
            if (cells[static_cast<size_t>(y / CELL)][static_cast<size_t>(x / CELL)])
                picture.at(x, y + 1)[0] = 255;
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_pictures OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    PictureS pictures[] = {sky(), plasma(), flare(), ring(), logo(), sun(), line()};
    bool ok = writeJpeg(dir + "sky.jpg", pictures[0], 92);
    ok = writeJpeg(dir + "plasma.jpg", pictures[1], 90) && ok;
    ok = writeJpeg(dir + "flare.jpg", pictures[2], 92) && ok;
    ok = writePng(dir + "ring.png", pictures[3]) && ok;
    ok = writePng(dir + "logo.png", pictures[4]) && ok;
    ok = writePng(dir + "sun.png", pictures[5]) && ok;
    ok = writePng(dir + "line.png", pictures[6]) && ok;
    PictureS tile = grid();
    ok = writeJpeg(dir + "grid.jpg", tile, 92) && ok;
    // Pieces of 21 characters (252 of the 256 columns), which the project
    // places 252 columns apart so that the text runs on without a seam.
    const std::string message = "ZENTAVOX * A CORVALUX DEMO * 120 BPM * FIXED FUNCTION FOREVER * HELLO DEMO MAKERS * ";
    for (size_t i = 0; i * 21 < message.size(); ++i) {
        PictureS piece = scroller(message.substr(i * 21, 21));
        ok = writePng(dir + "scroll" + std::to_string(i + 1) + ".png", piece) && ok;
    }
    return ok ? 0 : 1;
}
