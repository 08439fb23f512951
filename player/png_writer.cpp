/*
 * Writes an RGBA pixel buffer to a PNG file by one of two routes: libpng's encoder with its
 * default filtering and compression, or a file built in memory whose single IDAT chunk holds rows
 * filtered by the left neighbour's difference and compressed in one call by libdeflate.
 * writePngRGBA checks the input, opens the file, decides whether alpha is written, calls the
 * chosen encoder, then flushes and closes, deleting the file on any failure so no partial picture
 * is left behind. Both encoders read the same four bytes per pixel and leave out the fourth
 * themselves when alpha is dropped.
 */
#include "player/png_writer.h"

#include <libdeflate.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// ANDs every alpha byte together, so the result stays 0xFF only when each one is 0xFF; a single
// pixel at 0xFE leaves 0xFE. Every pixel is read, with no early exit.
bool opaque(int width, int height, const std::uint8_t* pixels)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::uint8_t all = 0xFF;
    for (std::size_t i = 0; i < count; ++i)
        all &= pixels[i * 4 + 3];
    return all == 0xFF;
}

// Size of the reason buffer that encode keeps on its stack; onError writes at most this many
// bytes, terminator included, cutting longer texts.
constexpr std::size_t REASON_SIZE = 128;

// libpng's own texts ("Write Error") do not say why; the system's does.
[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    // A plain buffer in the caller's frame: nothing with a destructor lives
    // across the jump.
    auto* reason = static_cast<char*>(png_get_error_ptr(png));
    // The error pointer is encode's reason buffer; since encode clears errno before writing, a
    // nonzero errno is taken as the cause, otherwise libpng's message is kept.
    if (reason)
        std::snprintf(reason, REASON_SIZE, "%s", errno != 0 ? std::strerror(errno) : message);
    png_longjmp(png, 1);
}

// Warnings are dropped and writing goes on.
void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; nothing with a destructor may live
// between setjmp and the calls that can jump.
bool encode(std::FILE* file, int width, int height, const std::uint8_t* pixels, bool withAlpha, std::string& error)
{
    char reason[REASON_SIZE] = "PNG encoding failed";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, onError, onWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Cleared so onError can tell whether a system call failed while writing.
    errno = 0;
    // Nonzero when onError jumped back here; both structures are released and the reason it stored
    // becomes the error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = reason;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows stay RGBA; libpng leaves out every fourth byte as it goes.
    if (!withAlpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    // The stride is width × 4 even without alpha, because the input rows are always RGBA.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + stride * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Most significant byte first, as PNG stores its integers; 640 becomes 00 00 02 80.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.insert(out.end(), {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                           static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

// A chunk: its length, its type and data, and their CRC.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data, std::size_t size)
{
    putBigEndian(out, static_cast<std::uint32_t>(size));
    // The CRC covers the four type bytes and the data but not the length, so it starts after the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBigEndian(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// The fast encoding: every row filtered by its left neighbour's difference,
// then the whole picture compressed at once by libdeflate at level 1, which
// takes half the time of zlib's quickest setting for a slightly smaller
// file. Each thread keeps its compressor and buffers for the next frame.
bool encodeFast(std::FILE* file, int width, int height, const std::uint8_t* pixels, bool withAlpha, std::string& error)
{
    // Allocated once per thread on the first call; if that allocation fails the pointer stays null
    // and every later call on the thread fails below.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(1));
    thread_local std::vector<std::uint8_t> filtered;
    thread_local std::vector<std::uint8_t> compressed;
    thread_local std::vector<std::uint8_t> out;
    if (!compressor) {
        error = "out of memory";
        return false;
    }
    const std::size_t channels = withAlpha ? 4 : 3;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    // Each row is one filter-type byte plus width × channels bytes; a 640-wide RGB row takes 1 +
    // 1920 = 1921 bytes.
    filtered.resize((rowBytes + 1) * static_cast<std::size_t>(height));
    std::uint8_t* to = filtered.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        *to++ = PNG_FILTER_VALUE_SUB;
        // Zero at the start of each row, so the first pixel's bytes are stored unchanged, as the
        // decoder assumes zeros left of the row.
        std::uint8_t left[4] = {};
        // The source steps four bytes per pixel even when three are written, which skips alpha.
        for (int x = 0; x < width; ++x, from += 4) {
            for (std::size_t c = 0; c < channels; ++c) {
                *to++ = static_cast<std::uint8_t>(from[c] - left[c]);
                left[c] = from[c];
            }
        }
    }
    compressed.resize(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const std::size_t size =
        libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), compressed.data(), compressed.size());
    // A zero size means libdeflate did not produce output.
    if (size == 0) {
        error = "PNG encoding failed";
        return false;
    }

    static constexpr std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, the colour type, then compression method, filter method and interlace all 0;
    // with width and height that makes the 13-byte IHDR data.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB),
                                 0, 0, 0});
    // Reassigned on every call, reusing the thread's earlier capacity.
    out.assign(std::begin(SIGNATURE), std::end(SIGNATURE));
    putChunk(out, "IHDR", header.data(), header.size());
    putChunk(out, "IDAT", compressed.data(), size);
    putChunk(out, "IEND", nullptr, 0);
    // The whole file goes out in one write from memory.
    if (std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool writePngRGBA(const std::string& path, int width, int height, const std::uint8_t* pixels, std::string& error,
                  PngEncodingE encoding, PngAlphaE alpha)
{
    if (width <= 0 || height <= 0 || !pixels) {
        error = "empty picture";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // A picture that could not be written whole is no picture: it goes.
    const auto failed = [&] {
        file.reset();
        std::remove(path.c_str());
        return false;
    };
    // The opacity scan only runs under DropWhenOpaque; alpha is still written there when any pixel
    // is not fully opaque.
    const bool withAlpha = alpha == PngAlphaE::Keep || !opaque(width, height, pixels);
    const bool encoded = encoding == PngEncodingE::Fastest
                             ? encodeFast(file.get(), width, height, pixels, withAlpha, error)
                             : encode(file.get(), width, height, pixels, withAlpha, error);
    if (!encoded)
        return failed();
    // Flushing pushes buffered bytes out so a full disk shows here; ferror also catches an earlier
    // write that failed. errno is cleared so the text comes only from this step.
    errno = 0;
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        error = errno != 0 ? std::strerror(errno) : "the file could not be written";
        return failed();
    }
    // release hands the stream to fclose so the deleter does not close it again; the path is then
    // removed directly, since the pointer no longer owns the file.
    if (std::fclose(file.release()) != 0) {
        error = std::strerror(errno);
        std::remove(path.c_str());
        return false;
    }
    return true;
}
