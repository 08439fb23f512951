#pragma once

#include <cstddef>
#include <cstdint>

class RawImageC;

// How an importer's decoded picture becomes an OpenGL texture; shared by the
// JPG and PNG importers. Every routine that touches OpenGL needs a current
// context.

// Flags an effect passes to bindTexture; other bits are ignored.
enum TextureBindFlagsE : uint32_t {
    TEXTURE_CLAMP = 0x10,  // GL_CLAMP on S and T, else GL_REPEAT
    TEXTURE_LINEAR = 0x20, // GL_LINEAR filters, else GL_NEAREST
};

// Mipmap modes; 1 to 8 upload the picture alone as that mip level.
enum MipmapModeE : int32_t {
    MIPMAP_SIMPLE = -2, // every level down to 1×1 from the first pixel of each 2×2 block
    MIPMAP_BUILD = -1,  // every level down to 1×1 from the average of each 2×2 block
    MIPMAP_NONE = 0,
    MIPMAP_LEVEL_MAX = 8,
};

// Transparency modes; 1 to 8 are the blend formulas of transparencyAlpha.
enum TransparencyModeE : int32_t {
    TRANSPARENCY_CALLBACK = -3,    // the process-wide alpha callback
    TRANSPARENCY_IMAGE_ALPHA = -2, // the picture's own alpha (PNG)
    TRANSPARENCY_SOLID = -1,       // no alpha channel
    TRANSPARENCY_STENCIL = 0,      // 0 for the stencil colour, else 255
    TRANSPARENCY_BLEND_MAX = 8,
};

// Process-wide state read by the upload.
using AlphaCallbackT = uint8_t (*)(uint8_t r, uint8_t g, uint8_t b);
// Null puts the built-in callback (always 255) back.
void setAlphaCallback(AlphaCallbackT callback);
AlphaCallbackT alphaCallback();
// Overwritten from the importer's own stencil colour before each upload.
void setUploadStencilColor(uint8_t r, uint8_t g, uint8_t b);
// GL_MAX_TEXTURE_SIZE, read the first time it is asked for (the first
// decode) and kept; 256 when there is no answer (no current context).
int maxTextureSize();
// Puts a size in place (tests, tools); 0 makes the next call query again.
void setMaxTextureSize(int size);

// The texture size for a picture size n: the maximum texture size when n
// exceeds it, otherwise the smallest power of two that holds n.
int powerOfTwo(int n);
// Nearest-pixel scaling; the pixel bytes are copied unchanged.
void resample(int components, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target,
              int targetWidth, int targetHeight);
// Bytes of a pixel block that holds a decoded picture and also its
// power-of-two version, so that resampleToPowerOfTwo can work in place.
size_t pictureBlockSize(int width, int height, int pixelBytes);
// Scales the picture's pixels to power-of-two size (nothing to do when it
// already has it): within the same block when it is large enough and the
// picture grows or shrinks in both directions, else into a new block. False
// when a new block cannot be allocated; the picture is then left as it was.
bool resampleToPowerOfTwo(RawImageC& image);

// True for the modes whose alpha is computed from the colour (-3 and 0 to 8).
bool alphaFromColor(int32_t transparencyMode);
// The alpha of one pixel for those modes; 255 for any other mode.
uint8_t transparencyAlpha(int32_t transparencyMode, uint8_t r, uint8_t g, uint8_t b);

// One mipmap reduction step from source into target (which may be the same
// block); false when the picture is already 1×1.
bool halve(int components, int width, int height, const uint8_t* source, uint8_t* target, bool average);
// Uploads level 0 and every smaller level down to 1×1.
void uploadWithMipmaps(int components, int width, int height, unsigned format, const uint8_t* pixels,
                       bool average);
// Uploads as the mipmap mode says.
void uploadLevels(int32_t mipmapMode, int components, int width, int height, unsigned format,
                  const uint8_t* pixels);
// Uploads the pixels as they are: 3 bytes per pixel as GL_RGB, 4 as
// GL_RGBA; sets alphaBits accordingly. Other layouts are not uploaded.
void uploadAsStored(RawImageC& image, int32_t mipmapMode);
// Uploads RGBA with the alpha of transparencyAlpha from the first three
// bytes of each pixel; sets alphaBits to 8. Uploads nothing when the RGBA
// block cannot be allocated.
void uploadWithColorAlpha(RawImageC& image, int32_t transparencyMode, int32_t mipmapMode);

// Filter and wrap of the bound texture from the bind flags.
void setBindParameters(uint32_t flags);

// Restores both pixel-store alignments when it goes out of scope; sets them
// to 1 while it lives, since picture rows are not padded.
class PixelAlignmentC {
public:
    PixelAlignmentC();
    ~PixelAlignmentC();
    PixelAlignmentC(const PixelAlignmentC&) = delete;
    PixelAlignmentC& operator=(const PixelAlignmentC&) = delete;

private:
    int pack_ = 4;
    int unpack_ = 4;
};

// The codes of the information texts; "?" for values without one. Only an
// importer whose pictures can bring their own alpha has a code for
// TRANSPARENCY_IMAGE_ALPHA.
const char* mipmapCode(int32_t mipmapMode);
const char* transparencyCode(int32_t transparencyMode, bool imageAlphaMode);
