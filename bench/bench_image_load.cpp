// Loading a document of 20 JPEG and 20 PNG pictures of 1024×768 through the
// image importers, against decoding the same files with libjpeg and libpng
// alone. The importers add the copy out of the document, the power-of-two
// resampling (768 rows become 1024) and, for PNG, the transformations; the
// "ratio" counters say what that costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include <malloc.h>

#include <jpeglib.h>
#include <png.h>

#include "chunk/chunk_writer.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "document/document.h"
#include "importers/image/image_classes.h"
#include "importers/image/image_importer.h"
#include "importers/image/texture_builder.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int PICTURES = 20;

// A photo-like picture: smooth gradients with some grain, different for
// every seed, so neither codec gets an unusually easy picture.
Bytes makeRgb(uint32_t seed)
{
    Bytes rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3);
    uint32_t noise = seed * 2654435761u + 1;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 3];
            p[0] = static_cast<uint8_t>(std::clamp((x + static_cast<int>(seed) * 37) % 256 + grain, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp((y * 3 / 4 + x / 8) % 256 + grain, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(((x ^ y) >> 2) % 256 + grain, 0, 255));
        }
    return rgb;
}

Bytes encodeJpeg(const Bytes& rgb)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = WIDTH;
    info.image_height = HEIGHT;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&rgb[static_cast<size_t>(info.next_scanline) * WIDTH * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

void appendPng(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes encodePng(const Bytes& rgb)
{
    Bytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendPng, nullptr);
    png_set_IHDR(png, info, WIDTH, HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < HEIGHT; ++y)
        png_write_row(png, &rgb[static_cast<size_t>(y) * WIDTH * 3]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

struct PicturesS {
    std::vector<Bytes> jpegs;
    std::vector<Bytes> pngs;
    Bytes document;     // all 40
    Bytes jpegDocument; // the JPEG pictures alone
    Bytes pngDocument;  // the PNG pictures alone
};

void writeImporter(ChunkWriterC& writer, const ClassIdC& id, const char* name, const uint8_t* data, size_t size,
                   bool png)
{
    writer.beginChunk(0x1000, 0x10000);
    writer.writeClassId(id);
    writer.writeString(name, 255);
    writer.beginChunk(0x1000, 1);
    writer.writeString(png ? "picture.png" : "picture.jpg", 255);
    writer.endChunk();
    writer.beginChunk(0x2000, 1);
    writer.writeU8(0);                                 // no mipmaps
    writer.writeU8(png ? 0xFE : 0xFF);                 // use alpha from PNG / no alpha
    if (png) {
        const double gamma = 1.0;
        writer.write(&gamma, sizeof gamma);
        writer.writeU8(1);
        writer.write("\0\0\0", 3);
        writer.writeI32(0);
        writer.writeI32(2);
        writer.writeU8(3);
    } else {
        writer.write("\0\0\0", 3);
        writer.writeU32(0);
        writer.writeU32(0);
    }
    writer.writeI32(WIDTH);
    writer.writeI32(HEIGHT);
    writer.endChunk();
    writer.beginChunk(0x3000, 1);
    writer.writeU32(static_cast<uint32_t>(size));
    writer.write(data, size);
    writer.endChunk();
    writer.endChunk();
}

const PicturesS& pictures()
{
    static const PicturesS made = [] {
        PicturesS p;
        for (int i = 0; i < PICTURES; ++i) {
            const Bytes rgb = makeRgb(static_cast<uint32_t>(i));
            p.jpegs.push_back(encodeJpeg(rgb));
            p.pngs.push_back(encodePng(rgb));
        }
        auto write = [&](bool withJpegs, bool withPngs) {
            MemoryChunkWriterC writer;
            writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
            for (const Bytes& jpeg : withJpegs ? p.jpegs : std::vector<Bytes>{})
                writeImporter(writer, CLASS_JPG_IMPORTER, "JPG Image", jpeg.data(), jpeg.size(), false);
            for (const Bytes& png : withPngs ? p.pngs : std::vector<Bytes>{}) // stored without the signature
                writeImporter(writer, CLASS_PNG_IMPORTER, "PNG Image", png.data() + 8, png.size() - 8, true);
            writer.close();
            return writer.data();
        };
        p.document = write(true, true);
        p.jpegDocument = write(true, false);
        p.pngDocument = write(false, true);
        return p;
    }();
    return made;
}

// Plain library decoding into a fresh block, as an application would (not
// cleared first: neither do the importers).
using PixelsT = std::unique_ptr<uint8_t[]>;

PixelsT plainJpeg(const Bytes& file)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t rowSize = static_cast<size_t>(info.output_width) * 3;
    PixelsT pixels(new uint8_t[rowSize * info.output_height]);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &pixels[info.output_scanline * rowSize];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

struct PngReadS {
    const Bytes* file;
    size_t position;
};

void readPng(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<PngReadS*>(png_get_io_ptr(png));
    std::memcpy(out, source->file->data() + source->position, length);
    source->position += length;
}

PixelsT plainPng(const Bytes& file)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngReadS source{&file, 0};
    png_set_read_fn(png, &source, readPng);
    png_read_info(png, info);
    const size_t rowSize = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    PixelsT pixels(new uint8_t[rowSize * height]);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = &pixels[y * rowSize];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

// The decoded pictures are kept until all are done, as a document keeps its
// pictures until their textures are made.
void decodeAll(const std::vector<Bytes>& files, PixelsT (*decode)(const Bytes&))
{
    std::vector<PixelsT> decoded;
    decoded.reserve(files.size());
    for (const Bytes& file : files)
        decoded.push_back(decode(file));
    benchmark::DoNotOptimize(decoded.data());
}

struct RegistryS {
    ClassRegistryC registry;
    RegistryS()
    {
        registry.registerClass(jpgImageClassDesc());
        registry.registerClass(pngImageClassDesc());
    }
};

// No rendering context here: fix the texture size limit as a desktop
// driver reports it, so pictures resample to 1024×1024 as in the player.
void setUp()
{
    setMaxTextureSize(8192);
    pictures();
}

// Loads the document; false unless every picture decoded at full size.
bool loadDocumentOnce(ClassRegistryC& registry, const Bytes& bytes)
{
    DeviceContextC devices;
    DocumentC document;
    if (loadDocument(bytes.data(), bytes.size(), registry, devices, document) != 0)
        return false;
    bool complete = true;
    for (int i = 0; i < document.files->getFileCount(); ++i) {
        const auto* image = dynamic_cast<const ImageImporterC*>(document.files->getFile(i)->getImporter());
        complete = complete && image && image->isLoaded() && image->getDataHeight() == 1024;
    }
    return complete;
}

void BM_LoadDocumentThroughImporters(benchmark::State& state)
{
    setUp();
    RegistryS classes;
    for (auto _ : state) {
        if (!loadDocumentOnce(classes.registry, pictures().document))
            state.SkipWithError("the document did not load");
    }
    state.SetItemsProcessed(state.iterations() * PICTURES * 2);
}
BENCHMARK(BM_LoadDocumentThroughImporters)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_DecodeWithLibrariesAlone(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        decodeAll(pictures().jpegs, plainJpeg);
        decodeAll(pictures().pngs, plainPng);
    }
    state.SetItemsProcessed(state.iterations() * PICTURES * 2);
}
BENCHMARK(BM_DecodeWithLibrariesAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Both ways in the same iteration, alternating, so the ratios see the same
// machine state; a ratio is importer time / library time, in CPU time of
// this thread so that other processes on the machine do not count.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_ImporterToLibraryRatio(benchmark::State& state)
{
    setUp();
    // Fresh memory: every picture-sized block is mapped from the system when
    // it is made and goes back when freed, as in a player that loads its
    // document once; otherwise the allocator's reuse hides the page faults.
    const bool freshMemory = state.range(0) != 0;
    if (freshMemory)
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    RegistryS classes;
    double jpegImporter = 0, jpegLibrary = 0, pngImporter = 0, pngLibrary = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        if (!loadDocumentOnce(classes.registry, pictures().jpegDocument))
            state.SkipWithError("the JPEG document did not load");
        double end = threadSeconds();
        jpegImporter += end - start;
        start = end;
        decodeAll(pictures().jpegs, plainJpeg);
        end = threadSeconds();
        jpegLibrary += end - start;
        start = end;
        if (!loadDocumentOnce(classes.registry, pictures().pngDocument))
            state.SkipWithError("the PNG document did not load");
        end = threadSeconds();
        pngImporter += end - start;
        start = end;
        decodeAll(pictures().pngs, plainPng);
        end = threadSeconds();
        pngLibrary += end - start;
    }
    state.counters["jpegRatio"] = jpegImporter / jpegLibrary;
    state.counters["pngRatio"] = pngImporter / pngLibrary;
    state.counters["ratio"] = (jpegImporter + pngImporter) / (jpegLibrary + pngLibrary);
    const double perRun = 1e3 / static_cast<double>(state.iterations());
    state.counters["importerMs"] = (jpegImporter + pngImporter) * perRun;
    state.counters["libraryMs"] = (jpegLibrary + pngLibrary) * perRun;
    if (freshMemory)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024 * 1024); // large: back to reuse for what follows
}
// Fresh memory first, while the process's heap is still small: after the
// reuse case the allocator holds freed blocks that the libraries' side
// would get back.
BENCHMARK(BM_ImporterToLibraryRatio)->ArgName("fresh_memory")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
