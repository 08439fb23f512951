/*
 * Feeds loadDocument byte blocks built chunk by chunk with the real chunk writer. It checks the
 * result code, the message boxes, the error texts and what ends up in the document and the device
 * context. DocumentBuilder opens with the document magic and appends top-level chunks in the order
 * the calls are chained. Before each test the fixture registers a fake device class and a fake
 * importer class, so the OpenGL device driver and FAKE_IMPORTER_CLASS can be created. The result
 * codes expected here are: 0 loaded, 2 nothing after the magic, 3 no data, 5 a class that cannot
 * be created, and 6 a wrong magic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/file_list.h"
#include "document/document.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "support/fake_device.h"
#include "support/fake_importer.h"

namespace {

// Chunk version the loader accepts; known chunks with another version, such as 0x10001, are
// skipped.
constexpr uint32_t TOP = 0x10000;

// Builds documents chunk by chunk with the real writer.
class DocumentBuilder {
public:
    DocumentBuilder() { writer_.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH); }

    // Music chunk: a single string holding the music file name.
    DocumentBuilder& music(const char* name)
    {
        writer_.beginChunk(0x4000, TOP);
        writer_.writeString(name);
        writer_.endChunk();
        return *this;
    }
    // Device chunk: a class id, then a name. The id is looked up in the registry, and an id that
    // cannot be created makes the load return 5.
    DocumentBuilder& device(ClassIdC id, const char* name, uint32_t version = TOP)
    {
        writer_.beginChunk(0x5000, version);
        writer_.writeClassId(id);
        writer_.writeString(name);
        writer_.endChunk();
        return *this;
    }
    // An imported file whose importer stores nothing of its own.
    DocumentBuilder& file(ClassIdC id, const char* name, uint32_t version = TOP)
    {
        writer_.beginChunk(0x1000, version);
        writer_.writeClassId(id);
        writer_.writeString(name);
        writer_.endChunk();
        return *this;
    }
    // The inner chunk reuses id 0x1000 but is read as part of the composition, not as a file:
    // LoadsMusicDeviceFilesAndComposition counts only the two top-level file chunks. Only the
    // width and height vary here.
    DocumentBuilder& composition(int32_t width, int32_t height)
    {
        writer_.beginChunk(0x2000, TOP);
        writer_.beginChunk(0x1000, 1);
        writer_.writeString("Main");
        for (int32_t value : {width, height, 20480, 120, 4, 4, 2})
            writer_.writeI32(value);
        writer_.endChunk();
        writer_.endChunk();
        return *this;
    }
    // Chunk with an id the loader does not know and a one-word payload, which the loader has to
    // step over.
    DocumentBuilder& unknown(uint32_t id)
    {
        writer_.beginChunk(id, TOP);
        writer_.writeU32(0xDEADBEEF);
        writer_.endChunk();
        return *this;
    }
    // Closes the writer before taking its data, so this call ends a chain.
    std::vector<uint8_t> bytes()
    {
        writer_.close();
        return writer_.data();
    }

private:
    MemoryChunkWriterC writer_;
};

class DocumentLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.registerClass(&deviceClass);
        registry.registerClass(&importerClass);
    }

    // Loads into the fixture's shared registry, device context and document.
    int load(const std::vector<uint8_t>& bytes) { return loadDocument(bytes.data(), bytes.size(), registry, devices, document); }

    std::vector<std::string> captions() const
    {
        std::vector<std::string> result;
        for (const auto& box : document.messages)
            result.push_back(box.caption);
        return result;
    }

    FakeDeviceClassDescC deviceClass;
    FakeImporterClassDescC importerClass;
    ClassRegistryC registry;
    DeviceContextC devices;
    DocumentC document;
};

TEST_F(DocumentLoaderTest, EmptyBlockReturns3AndShowsNothing)
{
    // A null pointer with a non-zero size and a valid pointer with size 0 both count as no data.
    EXPECT_EQ(loadDocument(nullptr, 10, registry, devices, document), 3);
    const uint8_t byte = 0;
    EXPECT_EQ(loadDocument(&byte, 0, registry, devices, document), 3);
    EXPECT_TRUE(document.messages.empty());
}

TEST_F(DocumentLoaderTest, WrongMagicShowsWrongFormat)
{
    std::vector<uint8_t> bytes(DocumentBuilder().composition(640, 480).bytes());
    // Only the first magic byte is corrupted, so the magic check alone rejects the block.
    bytes[0] = 'X';
    EXPECT_EQ(load(bytes), 6);
    ASSERT_EQ(document.messages.size(), 1u);
    EXPECT_EQ(document.messages[0].caption, "Load Error");
    EXPECT_EQ(document.messages[0].text, "File is in wrong format.");
    EXPECT_NE(document.composition, nullptr) << "the new empty composition stays";
}

TEST_F(DocumentLoaderTest, MagicOnlyFailsWithEndOfData)
{
    const std::vector<uint8_t> bytes(DOCUMENT_MAGIC, DOCUMENT_MAGIC + DOCUMENT_MAGIC_LENGTH);
    // The magic passes but no chunk follows; the text ends in two newlines with no error list.
    EXPECT_EQ(load(bytes), 2);
    ASSERT_EQ(document.messages.size(), 1u);
    EXPECT_EQ(document.messages[0].text, "Loading file failed.\n\n");
}

TEST_F(DocumentLoaderTest, LoadsMusicDeviceFilesAndComposition)
{
    // The unknown 0x3000 chunk comes first and is skipped before anything known is read; the two
    // identical file chunks both load.
    auto bytes = DocumentBuilder()
                     .unknown(0x3000)
                     .music("music\\zentavox.mp3")
                     .device(CLASS_OPENGL_DEVICEDRIVER, "OpenGL Device Driver")
                     .file(FAKE_IMPORTER_CLASS, "Fake Image")
                     .file(FAKE_IMPORTER_CLASS, "Fake Image")
                     .composition(800, 600)
                     .bytes();
    EXPECT_EQ(load(bytes), 0);
    EXPECT_TRUE(document.messages.empty());
    EXPECT_EQ(document.musicFileName, "music\\zentavox.mp3");
    // One device, from the device chunk; no default device is added on top of it.
    EXPECT_EQ(devices.getDeviceCount(), 1);
    EXPECT_EQ(document.files->getFileCount(), 2);
    EXPECT_EQ(document.composition->getWidth(), 800);
    EXPECT_EQ(document.composition->getHeight(), 600);
    EXPECT_TRUE(document.errors.empty());
}

TEST_F(DocumentLoaderTest, MissingDeviceChunkAddsDefaultDeviceAfterMessage)
{
    // There is no device chunk, yet the result is still 0: the message is shown and the OpenGL
    // driver is created afterwards.
    EXPECT_EQ(load(DocumentBuilder().composition(640, 480).bytes()), 0);
    ASSERT_EQ(document.messages.size(), 1u);
    EXPECT_EQ(document.messages[0].caption, "Load Error");
    EXPECT_EQ(document.messages[0].text, "No default device dirver.");
    ASSERT_EQ(devices.getDeviceCount(), 1);
    EXPECT_EQ(devices.getDevice(0)->getClassId(), CLASS_OPENGL_DEVICEDRIVER);
}

TEST_F(DocumentLoaderTest, DefaultDeviceThatCannotBeCreatedIsAnErrorTextOnly)
{
    // This registry holds no classes, so even the default device cannot be created. The expected
    // outcome is result 0, no message box and one error text.
    ClassRegistryC empty;
    auto bytes = DocumentBuilder().composition(640, 480).bytes();
    EXPECT_EQ(loadDocument(bytes.data(), bytes.size(), empty, devices, document), 0);
    EXPECT_TRUE(document.messages.empty());
    ASSERT_EQ(document.errors.size(), 1u);
    EXPECT_EQ(document.errors[0], "Load Doc: Could not initialise graphics device.");
}

TEST_F(DocumentLoaderTest, UnknownClassesFailWithTheirLine)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string lastLine;
    };
    // ClassIdC(0, 10001) prints as 0x00000000, 0x00002711: each half is a zero-padded, lower-case
    // hex word.
    const Case cases[] = {
        {"device", DocumentBuilder().device(ClassIdC(0, 10001), "Vulkan Device").composition(640, 480).bytes(),
         "- Device driver: Device driver Vulkan Device (0x00000000, 0x00002711) cannot be created. Propably missing "
         "DLL."},
        {"importer", DocumentBuilder().file(ClassIdC(0xABCDEF01, 2), "GIF Image").composition(640, 480).bytes(),
         "- Load File: Importable GIF Image (0xabcdef01, 0x00000002) cannot be created. Propably missing DLL."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.bytes), 5);
        ASSERT_EQ(document.messages.size(), 1u);
        // The message text is a fixed header, then one line naming the chunk that failed.
        EXPECT_EQ(document.messages[0].text, "Loading file failed.\n\nFollowing error occured:\n" + c.lastLine + "\n");
    }
}

TEST_F(DocumentLoaderTest, OtherVersionsOfKnownChunksAreSkippedAndTakeNoFileIndex)
{
    // The first file chunk and the second device chunk carry version 0x10001. Both are skipped, so
    // the remaining file is the only one counted and the unknown device class causes no failure.
    auto bytes = DocumentBuilder()
                     .device(CLASS_OPENGL_DEVICEDRIVER, "OpenGL Device Driver")
                     .file(FAKE_IMPORTER_CLASS, "Fake Image", 0x10001)
                     .file(FAKE_IMPORTER_CLASS, "Fake Image")
                     .device(ClassIdC(9, 9), "Unknown", 0x10001)
                     .composition(640, 480)
                     .bytes();
    EXPECT_EQ(load(bytes), 0);
    EXPECT_EQ(document.files->getFileCount(), 1);
    EXPECT_EQ(devices.getDeviceCount(), 1);
}

TEST_F(DocumentLoaderTest, TruncatedDocumentsNeverCrash)
{
    auto full = DocumentBuilder()
                    .music("a.mp3")
                    .device(CLASS_OPENGL_DEVICEDRIVER, "OpenGL Device Driver")
                    .file(FAKE_IMPORTER_CLASS, "Fake Image")
                    .composition(640, 480)
                    .bytes();
    // Loads every prefix of a valid document, from empty to one byte short. Fresh contexts for
    // each size keep state from an earlier size from hiding a failure.
    for (size_t size = 0; size < full.size(); ++size) {
        SCOPED_TRACE(size);
        DeviceContextC freshDevices;
        DocumentC fresh;
        int result = loadDocument(full.data(), size, registry, freshDevices, fresh);
        // A block shorter than the magic must never report success.
        if (size < DOCUMENT_MAGIC_LENGTH) {
            EXPECT_NE(result, 0);
        }
        // A cut can fall anywhere inside a chunk; the result must still be one of the known codes.
        EXPECT_TRUE(result == 0 || result == 2 || result == 3 || result == 5 || result == 6) << result;
    }
}

} // namespace
