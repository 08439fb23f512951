#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "composition/effect.h"
#include "image_test_support.h"
#include "importers/image/png_decoder.h"
#include "importers/image/png_image.h"

namespace {

using PngImage = ImageTest;

constexpr size_t SIGNATURE_SIZE = 8;

Owned<PngImageC> newPng()
{
    return adopt(new PngImageC());
}

Owned<PngImageC> importedPng(const std::string& name, int32_t transparency = -2)
{
    auto image = newPng();
    image->setTransparencyMode(transparency);
    image->import(pngPath(name).c_str(), nullptr);
    return image;
}

// Loads a PNG file (signature included) as a document stores it.
Owned<PngImageC> loadedPng(const Bytes& file, int* result = nullptr, int32_t transparency = -2)
{
    auto image = newPng();
    RawChunkS settings{0x2000, 1, Bytes(31, 0)};
    settings.payload[1] = static_cast<uint8_t>(transparency);
    const Bytes document = documentWith({settings, {0x3000, 1, dataPayload(file, SIGNATURE_SIZE)}});
    const int loaded = loadImporter(*image, document);
    if (result)
        *result = loaded;
    return image;
}

struct HeaderS {
    int width = 0, height = 0;
};

HeaderS readHeader(const Bytes& file)
{
    auto word = [&](size_t at) {
        return static_cast<int>(uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 |
                                uint32_t{file[at + 2]} << 8 | file[at + 3]);
    };
    return file.size() >= 24 ? HeaderS{word(16), word(20)} : HeaderS{};
}

// Files that must be refused: PngSuite's corrupt ones and Apple's CgBI
// variants, which are not PNG.
bool mustFail(const std::string& name)
{
    return name[0] == 'x' || name.rfind("iphone_", 0) == 0;
}

bool signatureDamaged(const std::string& name)
{
    return name.rfind("xs", 0) == 0 || name == "xcrn0g04" || name == "xlfn0g04";
}

std::vector<std::string> pngSuiteNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZX_TEST_DATA_DIR) + "/png"))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

Bytes pixelsOf(const ImageImporterC& image)
{
    const uint8_t* pixels = image.getPixels();
    return pixels ? Bytes(pixels, pixels + image.getImage().dataSize()) : Bytes{};
}

TEST_F(PngImage, EveryPngSuiteFileDecodesToItsSizeOrIsRefused)
{
    const auto names = pngSuiteNames();
    ASSERT_GT(names.size(), 180u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Bytes file = readBytes(pngPath(name));
        auto imported = importedPng(name);
        int result = -1;
        auto loaded = loadedPng(file, &result);
        if (mustFail(name)) {
            EXPECT_FALSE(imported->isLoaded());
            EXPECT_STREQ(imported->getInfo(), "error loading file");
            EXPECT_EQ(imported->getPixels(), nullptr);
            if (!signatureDamaged(name)) {
                EXPECT_EQ(result, CHUNK_WRONG_FORMAT);
                EXPECT_STREQ(loaded->getInfo(), "error loading file");
            }
            continue;
        }
        ASSERT_TRUE(imported->isLoaded());
        EXPECT_EQ(result, CHUNK_END);
        const HeaderS header = readHeader(file);
        EXPECT_EQ(imported->getWidth(), header.width);
        EXPECT_EQ(imported->getHeight(), header.height);
        EXPECT_EQ(imported->getDataWidth(), powerOfTwo(header.width));
        EXPECT_EQ(imported->getDataHeight(), powerOfTwo(header.height));
        const int pixelBytes = imported->getImage().pixelBytes;
        EXPECT_TRUE(pixelBytes == 3 || pixelBytes == 4) << pixelBytes;
        EXPECT_EQ(pixelsOf(*loaded), pixelsOf(*imported));
    }
}

// Colour samples as the file stores them (bit depth `depth`; alpha -1 when
// the decoded picture has none), read with an independent decoder; a file
// gamma of 0 means the file has no gAMA chunk.
struct SampleS {
    const char* name;
    int x, y, depth;
    int rgba[4];
    double fileGamma;
};

const SampleS SAMPLES[] = {
    {"basn0g01", 0, 0, 1, {1, 1, 1, -1}, 1},
    {"basn0g01", 15, 7, 1, {1, 1, 1, -1}, 1},
    {"basn0g01", 31, 31, 1, {0, 0, 0, -1}, 1},
    {"basn0g02", 0, 0, 2, {0, 0, 0, -1}, 1},
    {"basn0g02", 15, 7, 2, {0, 0, 0, -1}, 1},
    {"basn0g02", 31, 31, 2, {2, 2, 2, -1}, 1},
    {"basn0g04", 0, 0, 4, {0, 0, 0, -1}, 1},
    {"basn0g04", 15, 7, 4, {4, 4, 4, -1}, 1},
    {"basn0g04", 31, 31, 4, {14, 14, 14, -1}, 1},
    {"basn0g08", 0, 0, 8, {0, 0, 0, -1}, 1},
    {"basn0g08", 15, 7, 8, {239, 239, 239, -1}, 1},
    {"basn0g08", 31, 31, 8, {3, 3, 3, -1}, 1},
    {"basn0g16", 0, 0, 16, {0, 0, 0, -1}, 1},
    {"basn0g16", 15, 7, 16, {38144, 38144, 38144, -1}, 1},
    {"basn0g16", 31, 31, 16, {255, 255, 255, -1}, 1},
    {"basn2c08", 0, 0, 8, {255, 255, 255, -1}, 1},
    {"basn2c08", 15, 7, 8, {255, 255, 16, -1}, 1},
    {"basn2c08", 31, 31, 8, {0, 0, 0, -1}, 1},
    {"basn2c16", 0, 0, 16, {65535, 65535, 0, -1}, 1},
    {"basn2c16", 15, 7, 16, {33825, 50737, 0, -1}, 1},
    {"basn2c16", 31, 31, 16, {0, 0, 65535, -1}, 1},
    {"basn3p01", 0, 0, 8, {238, 255, 34, -1}, 1},
    {"basn3p01", 15, 7, 8, {238, 255, 34, -1}, 1},
    {"basn3p01", 31, 31, 8, {238, 255, 34, -1}, 1},
    {"basn3p02", 0, 0, 8, {0, 0, 255, -1}, 1},
    {"basn3p02", 15, 7, 8, {255, 255, 0, -1}, 1},
    {"basn3p02", 31, 31, 8, {0, 0, 255, -1}, 1},
    {"basn3p04", 0, 0, 8, {255, 0, 0, -1}, 1},
    {"basn3p04", 15, 7, 8, {119, 255, 0, -1}, 1},
    {"basn3p04", 31, 31, 8, {255, 0, 187, -1}, 1},
    {"basn3p08", 0, 0, 8, {1, 0, 0, -1}, 1},
    {"basn3p08", 15, 7, 8, {58, 119, 0, -1}, 1},
    {"basn3p08", 31, 31, 8, {255, 254, 255, -1}, 1},
    {"basn4a08", 0, 0, 8, {255, 255, 255, 0}, 1},
    {"basn4a08", 15, 7, 8, {197, 197, 197, 123}, 1},
    {"basn4a08", 31, 31, 8, {0, 0, 0, 255}, 1},
    {"basn4a16", 0, 0, 16, {0, 0, 0, 0}, 1},
    {"basn4a16", 15, 7, 16, {61679, 61679, 61679, 29597}, 1},
    {"basn4a16", 31, 31, 16, {0, 0, 0, 0}, 1},
    {"basn6a08", 0, 0, 8, {255, 0, 8, 0}, 1},
    {"basn6a08", 15, 7, 8, {255, 223, 7, 123}, 1},
    {"basn6a08", 31, 31, 8, {0, 32, 255, 255}, 1},
    {"basn6a16", 0, 0, 16, {65535, 65535, 0, 0}, 1},
    {"basn6a16", 15, 7, 16, {34694, 65535, 0, 29597}, 1},
    {"basn6a16", 31, 31, 16, {0, 0, 65535, 0}, 1},
    {"tbbn3p08", 0, 0, 8, {255, 255, 255, 0}, 1},
    {"tbbn3p08", 15, 7, 8, {222, 0, 0, 255}, 1},
    {"tbbn3p08", 31, 31, 8, {255, 255, 255, 0}, 1},
    {"tm3n3p02", 0, 0, 8, {0, 0, 255, 0}, 0},
    {"tm3n3p02", 15, 7, 8, {0, 0, 255, 0}, 0},
    {"tm3n3p02", 31, 31, 8, {0, 0, 255, 255}, 0},
    {"f02n2c08", 0, 0, 8, {255, 0, 8, -1}, 0},
    {"f02n2c08", 15, 7, 8, {255, 231, 71, -1}, 0},
    {"f02n2c08", 31, 31, 8, {0, 32, 255, -1}, 0},
    {"z00n2c08", 0, 0, 8, {255, 255, 0, -1}, 0},
    {"z00n2c08", 15, 7, 8, {132, 197, 0, -1}, 0},
    {"z00n2c08", 31, 31, 8, {0, 0, 255, -1}, 0},
    {"g03n2c08", 0, 0, 8, {255, 0, 0, -1}, 0.35},
    {"g03n2c08", 15, 7, 8, {151, 151, 255, -1}, 0.35},
    {"g03n2c08", 31, 31, 8, {0, 0, 0, -1}, 0.35},
    {"g03n3p04", 0, 0, 8, {255, 255, 0, -1}, 0.35},
    {"g03n3p04", 15, 7, 8, {255, 0, 255, -1}, 0.35},
    {"g03n3p04", 31, 31, 8, {0, 0, 0, -1}, 0.35},
    {"g05n0g16", 0, 0, 16, {65535, 65535, 65535, -1}, 0.55},
    {"g05n0g16", 15, 7, 16, {28784, 28784, 28784, -1}, 0.55},
    {"g05n0g16", 31, 31, 16, {0, 0, 0, -1}, 0.55},
    {"g25n0g16", 0, 0, 16, {65535, 65535, 65535, -1}, 2.5},
    {"g25n0g16", 15, 7, 16, {1542, 1542, 1542, -1}, 2.5},
    {"g25n0g16", 31, 31, 16, {0, 0, 0, -1}, 2.5},
    {"s03n3p01", 0, 0, 8, {0, 255, 0, -1}, 1},
    {"s03n3p01", 2, 1, 8, {0, 255, 0, -1}, 1},
    {"monkey16", 0, 0, 16, {34973, 38141, 39291, -1}, 0},
    {"monkey16", 15, 7, 16, {12733, 16760, 21092, -1}, 0},
    {"monkey16", 31, 31, 16, {5603, 8631, 9761, -1}, 0},
};

// What libpng makes of a sample: gamma is corrected from the file's gamma
// (1/2.2 without gAMA) to a screen gamma of 2.2 unless the two nearly cancel.
double expectedSample(int raw, int depth, double fileGamma)
{
    const double value = raw / static_cast<double>((1 << depth) - 1);
    const double product = 2.2 * (fileGamma > 0 ? fileGamma : 1.0 / 2.2);
    const double corrected = std::fabs(product - 1.0) > 0.05 ? std::pow(value, 1.0 / product) : value;
    return 255.0 * corrected;
}

TEST_F(PngImage, DecodedColoursAreTheFilesAfterGammaCorrection)
{
    std::map<std::string, Owned<PngImageC>> pictures;
    for (const SampleS& sample : SAMPLES) {
        SCOPED_TRACE(testing::Message() << sample.name << " (" << sample.x << ", " << sample.y << ")");
        auto& image = pictures[sample.name];
        if (!image)
            image = importedPng(sample.name);
        ASSERT_TRUE(image->isLoaded());
        const bool hasAlpha = sample.rgba[3] >= 0;
        ASSERT_EQ(image->getImage().pixelBytes, hasAlpha ? 4 : 3);
        const uint8_t* pixel = pixelAt(*image, sample.x, sample.y);
        ASSERT_NE(pixel, nullptr);
        // libpng corrects 16-bit samples through a table indexed by their
        // high bits, a little coarser near black where the curve is steep.
        const double tolerance = sample.depth == 16 ? 2.0 : 1.0;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pixel[k], expectedSample(sample.rgba[k], sample.depth, sample.fileGamma), tolerance)
                << "component " << k;
        if (hasAlpha) { // alpha is never gamma corrected
            EXPECT_NEAR(pixel[3], 255.0 * sample.rgba[3] / ((1 << sample.depth) - 1), 1.0);
        }
    }
}

TEST_F(PngImage, InterlacedAndSplitFilesDecodeLikeTheirPlainTwins)
{
    const auto names = pngSuiteNames();
    int pairs = 0;
    for (const std::string& name : names) {
        std::string twin = name;
        if (name.size() == 8 && name[3] == 'i' && (name.rfind("bas", 0) == 0 || name[0] == 's'))
            twin[3] = 'n';
        else if (name.rfind("oi", 0) == 0 && name[2] != '1')
            twin[2] = '1';
        else if (name.rfind("z0", 0) == 0 && name != "z00n2c08")
            twin = "z00n2c08";
        else
            continue;
        SCOPED_TRACE(name + " / " + twin);
        auto image = importedPng(name);
        auto plain = importedPng(twin);
        ASSERT_TRUE(image->isLoaded());
        EXPECT_EQ(pixelsOf(*image), pixelsOf(*plain));
        ++pairs;
    }
    EXPECT_GT(pairs, 40);
}

TEST_F(PngImage, DamagedFilesDecodeToTheirSizeOrFailWithoutCrashing)
{
    for (const char* name : {"basn6a16", "basi3p02", "tbbn3p08", "basn0g01", "s35i3p04", "monkey16"}) {
        SCOPED_TRACE(name);
        const Bytes file = readBytes(pngPath(name));
        const HeaderS header = readHeader(file);
        auto check = [&](const Bytes& bytes, const std::string& what) {
            int result = -1;
            auto image = loadedPng(bytes, &result);
            if (result == CHUNK_END) {
                EXPECT_EQ(image->getWidth(), header.width) << what;
                EXPECT_EQ(image->getHeight(), header.height) << what;
            } else {
                EXPECT_EQ(result, CHUNK_WRONG_FORMAT) << what;
                EXPECT_STREQ(image->getInfo(), "error loading file") << what;
            }
        };
        const size_t step = file.size() > 4000 ? 997 : 7;
        for (size_t length = SIGNATURE_SIZE; length < file.size(); length += step)
            check(Bytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(length)), "cut at " + std::to_string(length));
        for (size_t at = SIGNATURE_SIZE; at < file.size(); at += step) {
            Bytes damaged = file;
            damaged[at] ^= 0x81;
            check(damaged, "damaged at " + std::to_string(at));
        }
    }
}

TEST_F(PngImage, TruncatedDataIsAnErrorNotAReadPastTheEnd)
{
    const Bytes file = readBytes(pngPath("basn2c08"));
    // Everything but IEND: the data ends while libpng still wants bytes.
    const Bytes cut(file.begin(), file.end() - 12);
    PngPictureS picture;
    EXPECT_FALSE(decodePng(cut.data() + SIGNATURE_SIZE, cut.size() - SIGNATURE_SIZE, PngDecodeOptionsS{}, picture));
    EXPECT_TRUE(decodePng(file.data() + SIGNATURE_SIZE, file.size() - SIGNATURE_SIZE, PngDecodeOptionsS{}, picture));
}

TEST_F(PngImage, OwnAlphaIsKeptOnlyForUseAlphaFromPng)
{
    struct Case {
        const char* name;
        int32_t transparency;
        int pixelBytes;
        int32_t colorType;
        int alphaSize;
    } const cases[] = {
        {"basn2c08", -2, 3, 2, 0}, // no alpha in the file: RGB texture
        {"basn6a08", -2, 4, 6, 8}, {"basn6a08", -1, 3, 2, 0}, {"basn4a08", -2, 4, 4, 8},
        {"basn4a08", -1, 3, 0, 0}, {"tbbn3p08", -2, 4, 3, 8}, // palette with tRNS: RGBA data, type still 3
        {"tbbn3p08", -1, 3, 3, 0}, {"basn0g16", -2, 3, 0, 0}, {"basn6a16", -2, 4, 6, 8},
        {"basn6a08", 4, 3, 2, 8},  // alpha from colour replaces the file's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " transparency " << c.transparency);
        auto image = importedPng(c.name, c.transparency);
        ASSERT_TRUE(image->isLoaded());
        EXPECT_EQ(image->getImage().pixelBytes, c.pixelBytes);
        EXPECT_EQ(image->getColorType(), c.colorType);
        image->bindTexture(device(), 0);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 32);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE), c.alphaSize);
        EXPECT_EQ(image->getImage().alphaBits, c.alphaSize);
    }
}

TEST_F(PngImage, TexturesCarryTheFilesAlpha)
{
    for (const char* name : {"basn6a08", "tbbn3p08", "basn4a16"}) {
        SCOPED_TRACE(name);
        auto image = importedPng(name);
        const Bytes decoded = pixelsOf(*image);
        image->bindTexture(device(), 0);
        EXPECT_EQ(readTexture(), decoded);
    }
}

TEST_F(PngImage, ColourAlphaModesComputeAlphaFromTheDecodedColours)
{
    for (const char* name : {"basn2c08", "tbbn3p08", "basn6a08"}) {
        for (int32_t mode : {-3, 0, 1, 2, 3, 4, 5, 6, 7, 8}) {
            SCOPED_TRACE(testing::Message() << name << " transparency " << mode);
            auto image = importedPng(name, mode);
            image->setStencilColor(255, 255, 255);
            const Bytes decoded = pixelsOf(*image);
            ASSERT_EQ(image->getImage().pixelBytes, 3);
            image->bindTexture(device(), 0);
            const Bytes texels = readTexture();
            ASSERT_EQ(texels.size(), decoded.size() / 3 * 4);
            setUploadStencilColor(255, 255, 255);
            int wrong = 0;
            for (size_t i = 0; i < decoded.size() / 3; ++i) {
                const uint8_t* rgb = &decoded[i * 3];
                const uint8_t* rgba = &texels[i * 4];
                wrong += std::memcmp(rgb, rgba, 3) != 0 ||
                         rgba[3] != transparencyAlpha(mode, rgb[0], rgb[1], rgb[2]);
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(PngImage, StencilColourMakesItsPixelsTransparent)
{
    // g03n2c08's top-left pixel is pure red, which gamma leaves pure red.
    auto image = importedPng("g03n2c08", TRANSPARENCY_STENCIL);
    image->setStencilColor(255, 0, 0);
    const uint8_t* first = image->getPixels();
    ASSERT_EQ(std::vector<int>(first, first + 3), (std::vector<int>{255, 0, 0}));
    image->bindTexture(device(), 0);
    const Bytes texels = readTexture();
    EXPECT_EQ(texels[3], 0);
    int transparent = 0;
    for (size_t i = 0; i < texels.size(); i += 4) {
        const bool red = texels[i] == 255 && texels[i + 1] == 0 && texels[i + 2] == 0;
        EXPECT_EQ(texels[i + 3], red ? 0 : 255);
        transparent += red;
    }
    EXPECT_GT(transparent, 0);
}

TEST_F(PngImage, InformationTextNamesKindSizesAndModes)
{
    struct Case {
        const char* name;
        int32_t mipmap, transparency;
        const char* text;
    } const cases[] = {
        {"basn0g08", 0, -2, "GRAY 32x32x8 (0.13KB) | 32x32 M:NO T:ALPHA"},
        {"basn6a08", -1, -2, "RGB+A 32x32x32 (0.17KB) | 32x32 M:BUILD T:ALPHA"},
        {"basn6a08", 0, -1, "RGB 32x32x32 (0.17KB) | 32x32 M:NO T:SOLID"},
        {"basn2c16", 2, 8, "RGB 32x32x48 (0.29KB) | 32x32 M:2 T:BLEND8"},
        {"basn3p08", -2, 0, "PAL 32x32 (1.2KB) | 32x32 M:SIMPLE T:STENCIL"},
        {"s09n3p02", 0, -3, "PAL 9x9 (0.13KB) | 16x16 M:NO T:?"},
    };
    for (const Case& c : cases) {
        auto image = newPng();
        image->setMipmapMode(c.mipmap);
        image->setTransparencyMode(c.transparency);
        ASSERT_TRUE(image->import(pngPath(c.name).c_str(), nullptr));
        EXPECT_STREQ(image->getInfo(), c.text);
    }
    EXPECT_STREQ(newPng()->getInfo(), "error loading file");
}

TEST_F(PngImage, PicturesDecodeTopRowFirstWhateverTheirOwnOrientation)
{
    auto image = importedPng("basn2c08");
    ASSERT_EQ(image->getOrientation(), 1);
    const Bytes topFirst = pixelsOf(*image);

    // Binding installs the importer's orientation: later decodes follow it.
    image->bindTexture(device(), 0);
    EXPECT_EQ(pngOrientation(), 1);
    auto later = importedPng("basn2c08");
    const Bytes bottomFirst = pixelsOf(*later);
    const size_t row = 32 * 3;
    for (size_t y = 0; y < 32; ++y)
        EXPECT_EQ(std::memcmp(&bottomFirst[y * row], &topFirst[(31 - y) * row], row), 0) << "row " << y;
}

TEST_F(PngImage, TextureMadeAgainAfterReleaseMatchesTheFirst)
{
    DeviceContextC devices;
    auto* glDevice = new GLTestDeviceC();
    devices.addDevice(glDevice);
    glDevice->setUserWord(2);

    auto image = importedPng("tbbn3p08");
    image->setViewingGamma(0.5);
    image->bindTexture(glDevice, 0);
    const Bytes first = readTexture();
    ASSERT_EQ(image->getPixels(), nullptr);

    // The bind installed orientation 1 and another gamma process-wide; the
    // picture must still come back as it was first decoded.
    image->onDeviceEvent(DEVICE_EVENT_RELEASE, &devices, nullptr);
    ASSERT_EQ(image->getTextureName(), 0u);
    image->bindTexture(glDevice, 0);
    EXPECT_EQ(readTexture(), first);
    EXPECT_EQ(image->getPixels(), nullptr);
}

TEST_F(PngImage, ViewingGammaSetsTheScreenGammaForLaterDecodes)
{
    // basn0g08 carries gAMA 1.0: with a screen gamma of 1.0 its samples
    // come out unchanged.
    auto plain = importedPng("basn0g08");
    ASSERT_NE(pixelAt(*plain, 31, 0)[0], 31) << "corrected at the default screen gamma";

    setenv("VIEWING_GAMMA", "2.2", 1);
    auto fromEnvironment = importedPng("basn0g08");
    EXPECT_NEAR(pngScreenGamma(), 1.0, 1e-9);
    EXPECT_EQ(pixelAt(*fromEnvironment, 31, 0)[0], 31);

    // An importer's gamma, once bound, wins over the environment.
    auto installer = importedPng("basn0g08");
    installer->setViewingGamma(1.1);
    installer->bindTexture(device(), 0);
    EXPECT_TRUE(pngGammaSet());
    EXPECT_NEAR(pngScreenGamma(), 2.0, 1e-9);

    // No gamma (0) brings the default back and lets the environment count.
    installer = importedPng("basn0g08");
    installer->setViewingGamma(0.0);
    installer->bindTexture(device(), 0);
    EXPECT_FALSE(pngGammaSet());
    EXPECT_NEAR(pngScreenGamma(), 2.2, 1e-9);
    importedPng("basn0g08");
    EXPECT_NEAR(pngScreenGamma(), 1.0, 1e-9);

    // A value that is no positive number is ignored.
    resetPngDecodingState();
    for (const char* value : {"abc", "0", "-2"}) {
        setenv("VIEWING_GAMMA", value, 1);
        auto image = importedPng("basn0g08");
        EXPECT_TRUE(image->isLoaded()) << value;
        EXPECT_EQ(pixelsOf(*image), pixelsOf(*plain)) << value;
    }
    unsetenv("VIEWING_GAMMA");
}

TEST_F(PngImage, PalettesStayIndicesOnlyForAColourIndexTexture)
{
    struct Case {
        const char* name;
        bool support;
        int32_t mipmap, transparency;
        int pixelBytes;
    } const cases[] = {
        {"basn3p08", true, 0, -1, 1},  {"basn3p08", true, 3, -1, 1},  {"basn3p02", true, 0, -1, 1}, // packed → bytes
        {"basn3p08", false, 0, -1, 3}, {"basn3p08", true, -1, -1, 3}, {"basn3p08", true, 0, -2, 3},
        {"basn3p08", true, 0, 4, 3},   {"basn3p04", true, 0, -1, 3}, // 15 entries: no index format
        {"tbbn3p08", true, 0, -2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.support ? " with" : " without") << " support, mipmap "
                                        << c.mipmap << ", transparency " << c.transparency);
        const Bytes file = readBytes(pngPath(c.name));
        PngDecodeOptionsS options;
        options.colorIndexTextures = c.support;
        options.mipmapMode = c.mipmap;
        options.transparencyMode = c.transparency;
        PngPictureS picture;
        ASSERT_TRUE(decodePng(file.data() + SIGNATURE_SIZE, file.size() - SIGNATURE_SIZE, options, picture));
        EXPECT_EQ(picture.colorType, 3);
        EXPECT_EQ(picture.image.pixelBytes, c.pixelBytes);
        ASSERT_NE(picture.image.palette, nullptr);
        if (c.pixelBytes == 1) {
            for (size_t i = 0; i < static_cast<size_t>(32 * 32); ++i)
                ASSERT_LT(picture.image.pixels[i], picture.paletteSize) << "pixel " << i;
        }
    }
}

TEST_F(PngImage, MesaExpandsPalettesToRgb)
{
    EXPECT_FALSE(palettedTexturesSupported());
    auto image = importedPng("basn3p08", TRANSPARENCY_SOLID);
    EXPECT_EQ(image->getImage().pixelBytes, 3);
    EXPECT_EQ(image->getPaletteSize(), 256);
    image->bindTexture(device(), 0);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 32);
    EXPECT_EQ(image->getPixels(), nullptr);
}

TEST_F(PngImage, SaveAndLoadRoundTripByteForByte)
{
    auto image = newPng();
    image->setMipmapMode(-1);
    image->setTransparencyMode(-2);
    image->setViewingGamma(1.7);
    image->setOrientation(0);
    image->setStencilColor(9, 8, 7);
    ASSERT_TRUE(image->import(pngPath("basn3p04").c_str(), nullptr));
    const Bytes saved = saveImporter(*image);

    auto again = newPng();
    ASSERT_EQ(loadImporter(*again, saved), CHUNK_END);
    EXPECT_EQ(again->getViewingGamma(), 1.7);
    EXPECT_EQ(again->getOrientation(), 0);
    EXPECT_EQ(again->getPaletteSize(), 15);
    EXPECT_EQ(again->getStoredSize(), readBytes(pngPath("basn3p04")).size() - SIGNATURE_SIZE);
    EXPECT_EQ(saveImporter(*again), saved);
}

TEST_F(PngImage, ChunkLayoutIsAsDocumentsStoreIt)
{
    const Bytes file = readBytes(pngPath("basn6a08"));
    const Bytes settings = {
        0xFE, 0xFF,                                     // mipmap -2, transparency -1
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, // gamma 2.0
        0x01, 200, 100, 50,                             // orientation, stencil colour
        0, 0, 0, 0,                                     // palette size
        2, 0, 0, 0,                                     // colour type after stripping the alpha
        4,                                              // bytes per pixel of the file's rows
        32, 0, 0, 0, 32, 0, 0, 0,
    };
    ASSERT_EQ(settings.size(), 31u);
    const Bytes document = documentWith({{0x1000, 1, {3, 0, 'a', 'b', 'c'}},
                                         {0x2000, 1, settings},
                                         {0x3000, 1, dataPayload(file, SIGNATURE_SIZE)}});
    auto image = newPng();
    ASSERT_EQ(loadImporter(*image, document), CHUNK_END);
    EXPECT_EQ(image->getMipmapMode(), -2);
    EXPECT_EQ(image->getTransparencyMode(), -1);
    EXPECT_EQ(image->getViewingGamma(), 2.0);
    EXPECT_EQ(image->getStencilRed(), 200);
    EXPECT_EQ(image->getBitsPerPixel(), 32);
    EXPECT_EQ(saveImporter(*image), document);
}

TEST_F(PngImage, LoadedFieldsOfThePictureComeFromTheDecoding)
{
    const Bytes file = readBytes(pngPath("basn3p04"));
    Bytes settings(31, 0);
    settings[1] = 0xFE;
    settings[14] = 99; // palette size
    settings[18] = 6;  // colour type
    settings[22] = 9;  // bytes per pixel
    settings[23] = 77; // width
    auto image = newPng();
    ASSERT_EQ(loadImporter(*image, documentWith({{0x2000, 1, settings}, {0x3000, 1, dataPayload(file, 8)}})),
              CHUNK_END);
    EXPECT_EQ(image->getPaletteSize(), 15);
    EXPECT_EQ(image->getColorType(), 3);
    EXPECT_EQ(image->getBitsPerPixel(), 0) << "4-bit rows hold less than a byte per pixel";
    EXPECT_EQ(image->getWidth(), 32);

    auto skipped = newPng();
    ASSERT_EQ(loadImporter(*skipped, documentWith({{0x2000, 2, settings}, {0x3000, 1, dataPayload(file, 8)}})),
              CHUNK_END);
    EXPECT_EQ(skipped->getTransparencyMode(), -2);
    EXPECT_EQ(skipped->getOrientation(), 1);
    EXPECT_EQ(skipped->getViewingGamma(), 1.0);

    auto none = newPng();
    EXPECT_EQ(loadImporter(*none, documentWith({{0x2000, 1, settings}})), CHUNK_WRONG_FORMAT);
}

TEST_F(PngImage, ImportRefusesFilesWithoutThePngSignature)
{
    auto image = newPng();
    EXPECT_FALSE(image->import(jpegPath("testorig").c_str(), nullptr));
    EXPECT_FALSE(image->import((pngPath("basn0g01") + ".missing").c_str(), nullptr));
    EXPECT_EQ(image->getStoredSize(), 0u);
    EXPECT_STREQ(image->getInfo(), "error loading file");
}

TEST_F(PngImage, AnswersAsAnImageImporter)
{
    auto image = newPng();
    EXPECT_EQ(image->getClassId(), ClassIdC(0x12C4AA04, 0xEA423B31));
    EXPECT_EQ(image->getSuperClassId(), SuperClassIdC(0x2000001));
    EXPECT_STREQ(image->getClassName(), "PNG Image");
    EXPECT_EQ(image->getDefaultEffectClass(), ClassIdC(0x18DA039D, 0xA74B471F));
    EXPECT_EQ(image->getDuration(nullptr), -1);
    EXPECT_EQ(image->getMipmapMode(), 0);
    EXPECT_EQ(image->getTransparencyMode(), -2);
    EXPECT_EQ(image->getViewingGamma(), 1.0);
    EXPECT_EQ(image->getOrientation(), 1);
}

} // namespace
