/*
 * Checks the PNG importer against the PngSuite files found under the test data directory. Each
 * file is decoded two ways: imported from its path, and loaded from a document that embeds its
 * bytes. The two results must agree, and files marked as corrupt or as CgBI variants must be
 * refused with the error text. Decoded colours at sample points are compared with the stored
 * samples after the decoder's gamma correction. Interlaced and split files must match their plain
 * twins, and cut or bit-flipped copies must either decode to their header size or fail with
 * CHUNK_WRONG_FORMAT.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "importers/image/png_decoder.h"
#include "png_test_support.h"

namespace {

using PngSuite = ImageTest;

// Files that must be refused: PngSuite's corrupt ones and Apple's CgBI
// variants, which are not PNG.
bool mustFail(const std::string& name)
{
    // A leading 'x' marks a refused file. rfind with start position 0 can only match at the front,
    // so "iphone_" counts only as a prefix.
    return name[0] == 'x' || name.rfind("iphone_", 0) == 0;
}

// For these refused files only the import path is checked; the result code and info of loading
// them from a document are not compared below.
bool signatureDamaged(const std::string& name)
{
    return name.rfind("xs", 0) == 0 || name == "xcrn0g04" || name == "xlfn0g04";
}

std::vector<std::string> pngSuiteNames()
{
    std::vector<std::string> names;
    // directory_iterator yields entries in no fixed order, so the names are sorted below to keep
    // failures in a stable sequence.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZX_TEST_DATA_DIR) + "/png"))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PngSuite, EveryFileDecodesToItsSizeOrIsRefused)
{
    const auto names = pngSuiteNames();
    // Guards against an empty or partial data directory, in which the loop below would pass
    // without checking anything.
    ASSERT_GT(names.size(), 180u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Bytes file = readBytes(pngPath(name));
        auto imported = importedPng(name);
        int result = -1;
        auto loaded = loadedPng(file, &result);
        // A refused file must leave no pixels, and its import must report the generic error text.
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
        // ASSERT ends the whole test at the first file that fails to import, because the checks
        // below read its pixels.
        ASSERT_TRUE(imported->isLoaded());
        EXPECT_EQ(result, CHUNK_END);
        // Width and height are read straight from the IHDR bytes, without using the decoder under
        // test.
        const HeaderS header = readHeader(file);
        EXPECT_EQ(imported->getWidth(), header.width);
        EXPECT_EQ(imported->getHeight(), header.height);
        // The stored block is rounded up to powers of two: a 32-wide picture keeps 32, while 35
        // would need 64 if the maximum texture size allows it.
        EXPECT_EQ(imported->getDataWidth(), powerOfTwo(header.width));
        EXPECT_EQ(imported->getDataHeight(), powerOfTwo(header.height));
        const int pixelBytes = imported->getImage().pixelBytes;
        // Grey, palette and 16-bit sources all come out as 8-bit RGB or RGBA bytes.
        EXPECT_TRUE(pixelBytes == 3 || pixelBytes == 4) << pixelBytes;
        // The document load and the file import must give byte-identical pixel blocks.
        EXPECT_EQ(pixelsOf(*loaded), pixelsOf(*imported));
    }
}

// Colour samples as the file stores them (bit depth `depth`; alpha -1 when
// the decoded picture has none), read with an independent decoder; a file
// gamma of 0 means the file has no gAMA chunk.
struct SampleS {
    const char* name;
    // depth is the bit depth of the stored sample, so the largest raw value is 2^depth − 1.
    // Palette files use 8 because their values are palette entries.
    int x, y, depth;
    int rgba[4];
    double fileGamma;
};

// Rows for one name share one imported picture in the colour test below.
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
    // This normalises the raw sample to 0..1; for example, raw 2 at depth 2 gives 2/3.
    const double value = raw / static_cast<double>((1 << depth) - 1);
    // Without gAMA the product is 2.2 × (1/2.2) = 1, so the raw value passes unchanged.
    const double product = 2.2 * (fileGamma > 0 ? fileGamma : 1.0 / 2.2);
    // For fileGamma 0.35 the product is 0.77. Since |0.77 − 1| > 0.05, raw 151 of 255 becomes
    // 0.592^(1/0.77) ≈ 0.506, about 129. A file gamma of 0.45 (product 0.99) would be left
    // uncorrected.
    const double corrected = std::fabs(product - 1.0) > 0.05 ? std::pow(value, 1.0 / product) : value;
    return 255.0 * corrected;
}

TEST_F(PngSuite, DecodedColoursAreTheFilesAfterGammaCorrection)
{
    // operator[] inserts an empty Owned for a new name, so each picture is imported once and
    // reused for its later samples.
    std::map<std::string, Owned<PngImageC>> pictures;
    for (const SampleS& sample : SAMPLES) {
        SCOPED_TRACE(testing::Message() << sample.name << " (" << sample.x << ", " << sample.y << ")");
        auto& image = pictures[sample.name];
        if (!image)
            image = importedPng(sample.name);
        ASSERT_TRUE(image->isLoaded());
        // An alpha of −1 marks a picture without alpha, which must decode to 3 bytes per pixel
        // instead of 4.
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
            // Alpha is scaled linearly: for example, 16-bit 29597 gives 255 × 29597 / 65535 ≈ 115.
            EXPECT_NEAR(pixel[3], 255.0 * sample.rgba[3] / ((1 << sample.depth) - 1), 1.0);
        }
    }
}

TEST_F(PngSuite, InterlacedAndSplitFilesDecodeLikeTheirPlainTwins)
{
    const auto names = pngSuiteNames();
    int pairs = 0;
    for (const std::string& name : names) {
        std::string twin = name;
        // The twin of basi0g01 is basn0g01, of an "oi" file it is the same name with '1' third,
        // and every other z0 file pairs with z00n2c08.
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
        // The twin's load is not asserted; if it fails, pixelsOf returns empty bytes and the
        // comparison below fails.
        auto plain = importedPng(twin);
        ASSERT_TRUE(image->isLoaded());
        EXPECT_EQ(pixelsOf(*image), pixelsOf(*plain));
        ++pairs;
    }
    // More than 40 pairs must be found, so a change in file naming cannot quietly skip most of
    // them.
    EXPECT_GT(pairs, 40);
}

TEST_F(PngSuite, DamagedFilesDecodeToTheirSizeOrFailWithoutCrashing)
{
    for (const char* name : {"basn6a16", "basi3p02", "tbbn3p08", "basn0g01", "s35i3p04", "monkey16"}) {
        SCOPED_TRACE(name);
        const Bytes file = readBytes(pngPath(name));
        const HeaderS header = readHeader(file);
        // A decode reporting CHUNK_END must give the IHDR size; any other result must be
        // CHUNK_WRONG_FORMAT with the error text.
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
        // A file over 4000 bytes is stepped by 997, others by 7; for example, a 2000-byte file
        // gets about 285 cuts and 285 flips.
        const size_t step = file.size() > 4000 ? 997 : 7;
        // Lengths start after the signature and stay below the full size, so the intact file is
        // never tried here.
        for (size_t length = SIGNATURE_SIZE; length < file.size(); length += step)
            check(Bytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(length)), "cut at " + std::to_string(length));
        for (size_t at = SIGNATURE_SIZE; at < file.size(); at += step) {
            Bytes damaged = file;
            // XOR with 0x81 flips the top and bottom bits, so the byte changes whatever its value
            // (0x00 becomes 0x81).
            damaged[at] ^= 0x81;
            check(damaged, "damaged at " + std::to_string(at));
        }
    }
}

TEST_F(PngSuite, TruncatedDataIsAnErrorNotAReadPastTheEnd)
{
    const Bytes file = readBytes(pngPath("basn2c08"));
    // Everything but IEND: the data ends while libpng still wants bytes.
    const Bytes cut(file.begin(), file.end() - 12);
    PngPictureS picture;
    // decodePng is handed the bytes after the signature.
    EXPECT_FALSE(decodePng(cut.data() + SIGNATURE_SIZE, cut.size() - SIGNATURE_SIZE, PngDecodeOptionsS{}, picture));
    // The same file decodes when whole, showing that the failure above came from the cut.
    EXPECT_TRUE(decodePng(file.data() + SIGNATURE_SIZE, file.size() - SIGNATURE_SIZE, PngDecodeOptionsS{}, picture));
}

} // namespace
