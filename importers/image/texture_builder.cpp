/*
 * Turns a decoded RawImageC into an OpenGL texture. powerOfTwo and resampleToPowerOfTwo bring the
 * pixels to the texture size, working inside the decoder's block when pictureBlockSize made it
 * large enough. uploadAsStored or uploadWithColorAlpha then hand the data to uploadLevels, which
 * uploads a single level or a mipmap chain built by halve. Alpha computed from colour goes through
 * transparencyAlpha, which reads the callback and stencil colour kept in one function-local state
 * object. That object also caches the maximum texture size, read from the GL on first use, so the
 * first resample needs a current context unless setMaxTextureSize ran before it.
 */
#include "importers/image/texture_builder.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "importers/image/raw_image.h"

namespace {

// The default alpha callback: every pixel is opaque, whatever its colour.
uint8_t opaqueAlpha(uint8_t, uint8_t, uint8_t)
{
    return 255;
}

// Settings shared by every upload in the process, reached only through state(), so the object
// exists before any setter or getter touches it.
struct TextureStateS {
    AlphaCallbackT alphaCallback = opaqueAlpha;
    uint8_t stencil[3] = {0, 0, 0};
    int maxTextureSize = 0; // 0 until read
};

TextureStateS& state()
{
    static TextureStateS instance;
    return instance;
}

// Used when the GL gives no positive answer for its maximum texture size.
constexpr int DEFAULT_MAX_TEXTURE_SIZE = 256;
// Caps the doubling in powerOfTwo at 23 steps, so its result never exceeds 2^23 even when the GL
// limit is larger.
constexpr int LARGEST_POWER = 23;

} // namespace

void setAlphaCallback(AlphaCallbackT callback)
{
    // A null callback is replaced here, so transparencyAlpha can always call through the pointer
    // without a check.
    state().alphaCallback = callback ? callback : opaqueAlpha;
}

AlphaCallbackT alphaCallback()
{
    return state().alphaCallback;
}

void setUploadStencilColor(uint8_t r, uint8_t g, uint8_t b)
{
    state().stencil[0] = r;
    state().stencil[1] = g;
    state().stencil[2] = b;
}

int maxTextureSize()
{
    TextureStateS& s = state();
    // Zero marks the value as not yet read. A query that fails or returns 0 falls back to 256, and
    // that value then stays cached; the GL is not asked again.
    if (s.maxTextureSize == 0) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        s.maxTextureSize = size > 0 ? size : DEFAULT_MAX_TEXTURE_SIZE;
    }
    return s.maxTextureSize;
}

void setMaxTextureSize(int size)
{
    // Negative sizes are treated like 0, which makes maxTextureSize query the GL again on its next
    // call.
    state().maxTextureSize = size > 0 ? size : 0;
}

int powerOfTwo(int n)
{
    const int limit = maxTextureSize();
    // Above the limit, the limit itself is returned without rounding. With a limit of 4096, a side
    // of 5000 becomes 4096, so the picture shrinks.
    if (limit < n)
        return limit;
    int size = 1;
    // Doubles from 1 until the size holds n. For n = 300 it goes 2, 4, …, 512 in nine steps. An n
    // of 0 or 1 gives 1.
    for (int k = 0; k < LARGEST_POWER && size < n; ++k)
        size <<= 1;
    return size;
}

namespace {

// Source offsets of the target columns: the integer part of step × index
// picks the source pixel. The step is a single-precision float, as stored
// pictures were made with.
std::vector<size_t> columnOffsets(int components, int sourceWidth, int targetWidth)
{
    // Example: a row of 3 pixels stretched to 4 has step 0.75. Target columns 0 to 3 take source
    // pixels 0, 0, 1 and 2 (0, 0.75, 1.5 and 2.25 truncated), each multiplied by components to
    // give a byte offset.
    const float step = static_cast<float>(sourceWidth) / static_cast<float>(targetWidth);
    std::vector<size_t> offsets(static_cast<size_t>(targetWidth));
    for (int j = 0; j < targetWidth; ++j)
        offsets[static_cast<size_t>(j)] =
            static_cast<size_t>(step * static_cast<float>(j)) * static_cast<size_t>(components);
    return offsets;
}

int sourceRow(float step, int targetRow)
{
    // Truncates toward zero; it is the same mapping as columnOffsets, applied to rows.
    return static_cast<int>(step * static_cast<float>(targetRow));
}

// Growing within one block: every target pixel lies at or after its source
// pixel, so going backwards from the last one reads each source pixel
// before anything overwrites it.
void growInPlace(int components, uint8_t* block, int sourceWidth, int sourceHeight, int targetWidth,
                 int targetHeight)
{
    const float rowStep = static_cast<float>(sourceHeight) / static_cast<float>(targetHeight);
    const size_t pixelSize = static_cast<size_t>(components);
    const size_t sourceRowSize = static_cast<size_t>(sourceWidth) * pixelSize;
    const size_t targetRowSize = static_cast<size_t>(targetWidth) * pixelSize;
    const std::vector<size_t> columns = columnOffsets(components, sourceWidth, targetWidth);
    // Target rows are made bottom-up, so a repeated source row is the one just written below this
    // one. It is copied whole instead of being resampled again.
    int laterRow = -1; // source row of the target row below
    for (int i = targetHeight - 1; i >= 0; --i) {
        const int row = sourceRow(rowStep, i);
        uint8_t* out = block + static_cast<size_t>(i) * targetRowSize;
        if (row == laterRow) {
            // The row below was already finished from the same source row, and it lies wholly
            // after out, so the two regions do not overlap.
            std::memcpy(out, out + targetRowSize, targetRowSize);
            continue;
        }
        laterRow = row;
        const uint8_t* in = block + static_cast<size_t>(row) * sourceRowSize;
        if (targetWidth == sourceWidth) {
            // memmove, because with equal widths the source row and the target row can overlap
            // inside the same block.
            std::memmove(out, in, targetRowSize);
            continue;
        }
        // Right to left within the row, for the same reason rows go bottom-up: later source pixels
        // are read before any write reaches them.
        for (int j = targetWidth - 1; j >= 0; --j)
            std::memmove(out + static_cast<size_t>(j) * pixelSize, in + columns[static_cast<size_t>(j)], pixelSize);
    }
}

// Shrinking within one block: every target pixel lies at or before its
// source pixel, so going forwards is safe.
void shrinkInPlace(int components, uint8_t* block, int sourceWidth, int sourceHeight, int targetWidth,
                   int targetHeight)
{
    const float rowStep = static_cast<float>(sourceHeight) / static_cast<float>(targetHeight);
    const size_t pixelSize = static_cast<size_t>(components);
    const size_t sourceRowSize = static_cast<size_t>(sourceWidth) * pixelSize;
    const size_t targetRowSize = static_cast<size_t>(targetWidth) * pixelSize;
    const std::vector<size_t> columns = columnOffsets(components, sourceWidth, targetWidth);
    // Rows go top-down and pixels left to right. Target offsets never exceed source offsets, so
    // each source pixel is read before a write can reach it.
    for (int i = 0; i < targetHeight; ++i) {
        uint8_t* out = block + static_cast<size_t>(i) * targetRowSize;
        const uint8_t* in = block + static_cast<size_t>(sourceRow(rowStep, i)) * sourceRowSize;
        for (int j = 0; j < targetWidth; ++j)
            std::memmove(out + static_cast<size_t>(j) * pixelSize, in + columns[static_cast<size_t>(j)], pixelSize);
    }
}

} // namespace

void resample(int components, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target,
              int targetWidth, int targetHeight)
{
    // Source and target must be distinct blocks, because the copies below use memcpy. The source
    // holds sourceWidth × sourceHeight pixels and the target holds targetWidth × targetHeight.
    const float rowStep = static_cast<float>(sourceHeight) / static_cast<float>(targetHeight);
    const size_t pixelSize = static_cast<size_t>(components);
    const size_t sourceRowSize = static_cast<size_t>(sourceWidth) * pixelSize;
    const size_t targetRowSize = static_cast<size_t>(targetWidth) * pixelSize;
    const std::vector<size_t> columns = columnOffsets(components, sourceWidth, targetWidth);
    int previousRow = -1;
    for (int i = 0; i < targetHeight; ++i) {
        // Row indexes only increase, so two equal consecutive values mean this target row repeats
        // the previous one.
        const int row = sourceRow(rowStep, i);
        uint8_t* out = target + static_cast<size_t>(i) * targetRowSize;
        if (row == previousRow) {
            // Enlarged pictures repeat rows: copy the one just made.
            std::memcpy(out, out - targetRowSize, targetRowSize);
            continue;
        }
        previousRow = row;
        const uint8_t* in = source + static_cast<size_t>(row) * sourceRowSize;
        if (targetWidth == sourceWidth) {
            std::memcpy(out, in, targetRowSize);
            continue;
        }
        for (int j = 0; j < targetWidth; ++j)
            std::memcpy(out + static_cast<size_t>(j) * pixelSize, in + columns[static_cast<size_t>(j)], pixelSize);
    }
}

size_t pictureBlockSize(int width, int height, int pixelBytes)
{
    // Each side is the larger of the picture and its texture size. Example: a 300 × 200 RGB
    // picture with a limit of 2048 needs 512 × 256 × 3 = 393216 bytes.
    const size_t blockWidth = static_cast<size_t>(std::max(width, powerOfTwo(width)));
    const size_t blockHeight = static_cast<size_t>(std::max(height, powerOfTwo(height)));
    return blockWidth * blockHeight * static_cast<size_t>(pixelBytes);
}

bool resampleToPowerOfTwo(RawImageC& image)
{
    // There is nothing to scale without pixels or with an unknown pixel size, so the caller gets
    // false.
    if (!image.pixels || image.pixelBytes <= 0)
        return false;
    const int targetWidth = powerOfTwo(image.width);
    const int targetHeight = powerOfTwo(image.height);
    if (targetWidth == image.width && targetHeight == image.height)
        return true;
    const size_t targetSize =
        static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight) * static_cast<size_t>(image.pixelBytes);
    // A picture can grow in one direction and shrink in the other. With a limit of 4096, 300 ×
    // 5000 becomes 512 × 4096; neither flag is set, so a new block is used.
    const bool grows = targetWidth >= image.width && targetHeight >= image.height;
    const bool shrinks = targetWidth <= image.width && targetHeight <= image.height;
    // Growing in place needs the target size within capacity, which pictureBlockSize provides when
    // the decoder used it. Shrinking always fits, because the target is no larger than the data
    // already there.
    if (grows && targetSize <= image.capacity) {
        growInPlace(image.pixelBytes, image.pixels.get(), image.width, image.height, targetWidth, targetHeight);
    } else if (shrinks) {
        shrinkInPlace(image.pixelBytes, image.pixels.get(), image.width, image.height, targetWidth, targetHeight);
    } else {
        // If the allocation fails, the picture keeps its old block and size.
        auto block = allocatePixels(targetSize);
        if (!block)
            return false;
        resample(image.pixelBytes, image.pixels.get(), image.width, image.height, block.get(), targetWidth,
                 targetHeight);
        // The old block is released here unless another shared owner still holds it.
        image.pixels = std::move(block);
        image.capacity = targetSize;
    }
    // Width and height change only after the pixels are in their new layout, so they always
    // describe the data.
    image.width = targetWidth;
    image.height = targetHeight;
    return true;
}

bool alphaFromColor(int32_t transparencyMode)
{
    // True for mode -3 and the range 0 to 8. Image alpha (-2) takes alpha from the pixels
    // themselves, and solid (-1) has none.
    return transparencyMode == TRANSPARENCY_CALLBACK ||
           (transparencyMode >= TRANSPARENCY_STENCIL && transparencyMode <= TRANSPARENCY_BLEND_MAX);
}

uint8_t transparencyAlpha(int32_t transparencyMode, uint8_t r, uint8_t g, uint8_t b)
{
    // Computed in int so nothing wraps: the sum is at most 765 and the squares at most 195075, and
    // capped then limits each result to 255.
    const int sum = r + g + b;
    const int squares = r * r + g * g + b * b;
    auto capped = [](int value) { return static_cast<uint8_t>(value <= 255 ? value : 255); };
    switch (transparencyMode) {
    case TRANSPARENCY_CALLBACK:
        return state().alphaCallback(r, g, b);
    case TRANSPARENCY_STENCIL: {
        const uint8_t* stencil = state().stencil;
        return (r == stencil[0] && g == stencil[1] && b == stencil[2]) ? 0 : 255;
    }
    // Example with r = g = b = 100: mode 1 gives 300, capped to 255; mode 2 gives 150; mode 3
    // gives 100; mode 4 gives 30000, capped to 255; mode 8 gives the square root of 30000, which
    // is 173.
    case 1:
        return capped(sum);
    case 2:
        return capped(sum / 2);
    case 3:
        return capped(sum / 3);
    case 4:
        return capped(squares);
    case 5:
        return capped(squares / 2);
    case 6:
        return capped(squares / 3);
    case 7:
        return capped(squares / 4);
    case 8:
        return capped(static_cast<int>(std::sqrt(static_cast<double>(squares))));
    default:
        return 255;
    }
}

bool halve(int components, int width, int height, const uint8_t* source, uint8_t* target, bool average)
{
    // A 1 × 1 picture is the last mipmap level, and returning false ends the loop in
    // uploadWithMipmaps.
    if (width <= 1 && height <= 1)
        return false;
    const size_t c = static_cast<size_t>(components);
    const size_t rowSize = static_cast<size_t>(width) * c;
    // Every output byte is written at or before the first byte it reads and
    // after all bytes earlier outputs read, so target may be source. Sizes
    // are powers of two here; an odd last column or row would be dropped,
    // never read past.
    if (width > 1 && height > 1) {
        // Both sides are above 1, so each output pixel comes from a 2 × 2 block: the truncated
        // average of its four pixels, or its top-left pixel.
        const int outWidth = width / 2;
        const int outHeight = height / 2;
        for (int y = 0; y < outHeight; ++y) {
            const uint8_t* upper = source + static_cast<size_t>(2 * y) * rowSize;
            const uint8_t* lower = upper + rowSize;
            for (int x = 0; x < outWidth; ++x) {
                const size_t left = static_cast<size_t>(2 * x) * c;
                for (size_t k = 0; k < c; ++k) {
                    *target++ = average ? static_cast<uint8_t>((upper[left + k] + upper[left + c + k] +
                                                                lower[left + k] + lower[left + c + k]) / 4)
                                        : upper[left + k];
                }
            }
        }
    } else if (width > 1) {
        // The height is already 1, so neighbouring pairs within the single row are combined.
        const int outWidth = width / 2;
        for (int x = 0; x < outWidth; ++x) {
            const size_t left = static_cast<size_t>(2 * x) * c;
            for (size_t k = 0; k < c; ++k)
                *target++ = average ? static_cast<uint8_t>((source[left + k] + source[left + c + k]) / 2)
                                    : source[left + k];
        }
    } else {
        // The width is already 1, so each row holds one pixel and vertically adjacent pairs are
        // combined.
        const int outHeight = height / 2;
        for (int y = 0; y < outHeight; ++y) {
            const uint8_t* upper = source + static_cast<size_t>(2 * y) * rowSize;
            for (size_t k = 0; k < c; ++k)
                *target++ = average ? static_cast<uint8_t>((upper[k] + upper[c + k]) / 2) : upper[k];
        }
    }
    return true;
}

void uploadWithMipmaps(int components, int width, int height, unsigned format, const uint8_t* pixels,
                       bool average)
{
    // Rounded up so that a picture one pixel wide or high still has room for
    // its first reduced level; every later level is smaller.
    const size_t scratchSize = static_cast<size_t>((width + 1) / 2) * static_cast<size_t>((height + 1) / 2) *
                               static_cast<size_t>(components);
    // With nothrow, a failed allocation leaves scratch null; then only level 0 is uploaded and the
    // loop stops.
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[scratchSize]);
    int level = 0;
    const uint8_t* source = pixels;
    for (;;) {
        // Each level is uploaded before the next is computed. From level 1 on, halve reads and
        // writes the same scratch block, which it allows.
        glTexImage2D(GL_TEXTURE_2D, level, components, width, height, 0, format, GL_UNSIGNED_BYTE, source);
        if (!scratch || !halve(components, width, height, source, scratch.get(), average))
            break;
        // Each side halves only while it is above 1, matching what halve writes: 8 × 2 becomes 4 ×
        // 1, then 2 × 1, then 1 × 1.
        if (height >= 2)
            height /= 2;
        if (width >= 2)
            width /= 2;
        ++level;
        source = scratch.get();
    }
}

void uploadLevels(int32_t mipmapMode, int components, int width, int height, unsigned format,
                  const uint8_t* pixels)
{
    switch (mipmapMode) {
    case MIPMAP_BUILD:
        uploadWithMipmaps(components, width, height, format, pixels, true);
        return;
    case MIPMAP_SIMPLE:
        uploadWithMipmaps(components, width, height, format, pixels, false);
        return;
    default:
        // A level outside the dialog's range would only raise a GL error and
        // leave the texture empty; such a document gets the picture as level 0.
        const int level = (mipmapMode >= MIPMAP_NONE && mipmapMode <= MIPMAP_LEVEL_MAX) ? mipmapMode : 0;
        // Mode 0 uploads the picture as level 0 with no smaller levels.
        glTexImage2D(GL_TEXTURE_2D, level, components, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
        return;
    }
}

void uploadAsStored(RawImageC& image, int32_t mipmapMode)
{
    if (!image.pixels)
        return;
    // alphaBits follows the bytes actually uploaded. With any other pixel size, nothing is
    // uploaded and alphaBits is left unchanged.
    if (image.pixelBytes == 3) {
        image.alphaBits = 0;
        uploadLevels(mipmapMode, 3, image.width, image.height, GL_RGB, image.pixels.get());
    } else if (image.pixelBytes == 4) {
        image.alphaBits = 8;
        uploadLevels(mipmapMode, 4, image.width, image.height, GL_RGBA, image.pixels.get());
    }
}

void uploadWithColorAlpha(RawImageC& image, int32_t transparencyMode, int32_t mipmapMode)
{
    if (!image.pixels || image.pixelBytes < 3)
        return;
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // A separate RGBA copy is needed because the alpha is computed per pixel, while the image
    // keeps its own layout.
    std::unique_ptr<uint8_t[]> rgba(new (std::nothrow) uint8_t[count * 4]);
    if (!rgba)
        return;
    // Only the first three bytes of each pixel are read, so with 4-byte pixels the stored alpha is
    // replaced by the computed one.
    const size_t step = static_cast<size_t>(image.pixelBytes);
    const uint8_t* in = image.pixels.get();
    uint8_t* out = rgba.get();
    for (size_t i = 0; i < count; ++i, in += step, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = transparencyAlpha(transparencyMode, in[0], in[1], in[2]);
    }
    image.alphaBits = 8;
    uploadLevels(mipmapMode, 4, image.width, image.height, GL_RGBA, rgba.get());
}

void setBindParameters(uint32_t flags)
{
    // Both filters get the same value, and neither is a mipmap filter.
    const GLint filter = (flags & TEXTURE_LINEAR) ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = (flags & TEXTURE_CLAMP) ? GL_CLAMP : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

PixelAlignmentC::PixelAlignmentC()
{
    // Both old values are read before either is changed, so the destructor restores exactly what
    // was set before.
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

PixelAlignmentC::~PixelAlignmentC()
{
    glPixelStorei(GL_PACK_ALIGNMENT, pack_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack_);
}

const char* mipmapCode(int32_t mipmapMode)
{
    // Indexed directly by modes 0 to 8, so its order must follow the mode numbers; mode 0 is shown
    // as NO.
    static const char* const levels[] = {"NO", "1", "2", "3", "4", "5", "6", "7", "8"};
    switch (mipmapMode) {
    case MIPMAP_SIMPLE:
        return "SIMPLE";
    case MIPMAP_BUILD:
        return "BUILD";
    default:
        if (mipmapMode >= MIPMAP_NONE && mipmapMode <= MIPMAP_LEVEL_MAX)
            return levels[mipmapMode];
        return "?";
    }
}

const char* transparencyCode(int32_t transparencyMode, bool imageAlphaMode)
{
    // Indexed by the mode number, so entry 0 is the stencil mode and entries 1 to 8 are the blend
    // formulas.
    static const char* const codes[] = {"STENCIL", "BLEND1", "BLEND2", "BLEND3", "BLEND4",
                                        "BLEND5",  "BLEND6", "BLEND7", "BLEND8"};
    if (transparencyMode == TRANSPARENCY_SOLID)
        return "SOLID";
    // Image alpha gets a code only when the caller says its pictures can carry alpha; otherwise it
    // falls through to "?".
    if (transparencyMode == TRANSPARENCY_IMAGE_ALPHA && imageAlphaMode)
        return "ALPHA";
    if (transparencyMode >= TRANSPARENCY_STENCIL && transparencyMode <= TRANSPARENCY_BLEND_MAX)
        return codes[transparencyMode];
    return "?";
}
