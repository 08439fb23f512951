/*
 * Saves a document built in memory, loads it back, and compares the result with the model and with
 * a second save. The fixture registers the fake device and importer classes and the test effect,
 * and puts one fake device into the save-side device context. Each load gets its own fresh
 * DocumentC and DeviceContextC. buildDocument sets up two files, a composition with markers, two
 * layers and three effects, two of which refer to files through FileHandleC pointers. When a
 * stored file number has no matching file chunk, the expected outcome is an error text and a null
 * reference, not a failed load.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/effect_layer.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/parameter_kinds.h"
#include "composition/time_span.h"
#include "document/document.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "support/fake_device.h"
#include "support/fake_importer.h"
#include "support/test_effect.h"

namespace {

class DocumentRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.registerClass(&deviceClass);
        registry.registerClass(&importerClass);
        registry.registerClass(&testEffectClassDesc());
        // This device is what saveDocument writes as the device chunk; the load recreates it in
        // the other context through deviceClass.
        devices.addDevice(new FakeDeviceC());
    }

    static std::vector<uint8_t> save(const DocumentC& document, const DeviceContextC& deviceContext)
    {
        MemoryChunkWriterC writer;
        writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void; a failed save still returns whatever was written.
        EXPECT_EQ(saveDocument(writer, document, &deviceContext), 0);
        writer.close();
        return writer.data();
    }

    int load(const std::vector<uint8_t>& bytes, DocumentC& document, DeviceContextC& deviceContext)
    {
        return loadDocument(bytes.data(), bytes.size(), registry, deviceContext, document);
    }

    // Two files; layer 0 holds two effects, the first animated and pointing
    // at the second file; layer 1 holds one effect pointing at the first.
    void buildDocument(DocumentC& document)
    {
        document.musicFileName = "zentavox.mp3";
        document.files = adopt(new FileListC());
        auto* first = new FakeImporterC();
        first->fileName = "pictures\\first.png";
        auto* second = new FakeImporterC();
        second->fileName = "pictures\\second.jpg";
        // Handles follow insertion order: first is file 0 and second is file 1, as the reference
        // checks after loading expect.
        FileHandleC* firstHandle = document.files->addFile(first);
        FileHandleC* secondHandle = document.files->addFile(second);

        document.composition = adopt(new CompositionC());
        CompositionC& composition = *document.composition;
        composition.setName("Round Trip");
        composition.setSize(800, 600);
        composition.setLength(30000);
        // The markers are added out of time order; the loaded composition is expected to list
        // "start", at time 0, first.
        composition.addMarker(2048, "drop");
        composition.addMarker(0, "start");

        auto* front = new EffectLayerC();
        front->setName("front");
        front->getTimeSegment()->addPoint(0);
        front->getTimeSegment()->addPoint(20000);
        auto* animated = new TestEffectC();
        animated->setName("animated");
        animated->getTimeSegment()->setOffset(100);
        animated->getTimeSegment()->addPoint(100);
        animated->getTimeSegment()->addPoint(5000);
        // The loaded position reports two keys, from the values set at 0 and 1024.
        animated->position()->addFlags(PARAM_FLAG_ANIMATED);
        animated->position()->setValue(0, {1.0f, 2.0f});
        animated->position()->setValue(1024, {-3.5f, 40.25f});
        animated->mode()->addFlags(PARAM_FLAG_ANIMATED);
        // Mode's only value is −1 at 512; the loaded value at 600 is still −1.
        animated->mode()->setValue(512, -1);
        animated->mode()->addLabel(5, "Extra");
        animated->color()->setValue(0, {0.25f, 0.5f, 0.75f, 1.0f});
        animated->text()->setValue(0, "hello");
        // Refers to the second file, which is loaded back as file 1.
        animated->image()->setFile(secondHandle);
        auto* plain = new TestEffectC();
        plain->setName("plain");
        // plain is added first and animated second; after loading, plain is expected at index 1.
        front->addEffect(plain);
        front->addEffect(animated); // index 0
        composition.addLayer(front);

        auto* back = new EffectLayerC();
        back->setName("back");
        // A negative offset with points at 50 and 30050 puts signed times into the layer's time
        // segment.
        back->getTimeSegment()->setOffset(-50);
        back->getTimeSegment()->addPoint(50);
        back->getTimeSegment()->addPoint(30050);
        auto* backEffect = new TestEffectC();
        // Refers to the first file, which is loaded back as file 0.
        backEffect->image()->setFile(firstHandle);
        back->addEffect(backEffect);
        composition.addLayer(back);
    }

    FakeDeviceClassDescC deviceClass;
    FakeImporterClassDescC importerClass;
    ClassRegistryC registry;
    DeviceContextC devices;
};

TEST_F(DocumentRoundTripTest, SaveLoadSaveGivesIdenticalBytes)
{
    DocumentC original;
    buildDocument(original);
    const std::vector<uint8_t> first = save(original, devices);

    DocumentC loaded;
    DeviceContextC loadedDevices;
    ASSERT_EQ(load(first, loaded, loadedDevices), 0);
    EXPECT_TRUE(loaded.messages.empty());
    EXPECT_TRUE(loaded.errors.empty());
    // Byte-for-byte equality needs every written field to be read back and rewritten identically,
    // including the order of markers, layers, effects and files.
    EXPECT_EQ(save(loaded, loadedDevices), first);
}

TEST_F(DocumentRoundTripTest, LoadedDocumentHasTheSameModel)
{
    DocumentC original;
    buildDocument(original);
    DocumentC loaded;
    DeviceContextC loadedDevices;
    ASSERT_EQ(load(save(original, devices), loaded, loadedDevices), 0);

    EXPECT_EQ(loaded.musicFileName, "zentavox.mp3");
    ASSERT_EQ(loadedDevices.getDeviceCount(), 1);
    ASSERT_EQ(loaded.files->getFileCount(), 2);
    const CompositionC& composition = *loaded.composition;
    EXPECT_STREQ(composition.getName(), "Round Trip");
    EXPECT_EQ(composition.getWidth(), 800);
    EXPECT_EQ(composition.getLength(), 30000);
    ASSERT_EQ(composition.getMarkers().size(), 2u);
    EXPECT_EQ(composition.getMarkers()[0].name, "start");
    ASSERT_EQ(composition.getLayerCount(), 2);

    const EffectLayerC& front = *composition.getLayer(0);
    EXPECT_STREQ(front.getName(), "front");
    ASSERT_EQ(front.getEffectCount(), 2);
    const auto& animated = dynamic_cast<const TestEffectC&>(*front.getEffect(0));
    EXPECT_STREQ(animated.getName(), "animated");
    EXPECT_STREQ(front.getEffect(1)->getName(), "plain");
    EXPECT_EQ(animated.position()->getValue(1024), (Vector2C{-3.5f, 40.25f}));
    EXPECT_EQ(animated.position()->getController()->getKeyCount(), 2);
    EXPECT_EQ(animated.mode()->getValue(600), -1);
    EXPECT_EQ(animated.mode()->getLabelCount(), 4);
    EXPECT_STREQ(animated.text()->getValue(0, nullptr, 0), "hello");

    // File references are resolved to the loaded handles after the whole read.
    EXPECT_EQ(animated.image()->getFile(), loaded.files->getFile(1));
    const auto& backEffect = dynamic_cast<const TestEffectC&>(*composition.getLayer(1)->getEffect(0));
    EXPECT_EQ(backEffect.image()->getFile(), loaded.files->getFile(0));
}

TEST_F(DocumentRoundTripTest, ReferenceToAMissingFileIsAFailedPatchNotAFailedLoad)
{
    DocumentC original;
    buildDocument(original);
    // The second file's import is gone: it is not written, and the effect that
    // points at it stores a number that refers to no file chunk.
    FileHandleC* orphan = original.files->getFile(1);
    // Handle 1 stays in the list, so the animated effect's reference still points at it.
    orphan->getImporter()->release();
    orphan->setImporter(nullptr);

    DocumentC loaded;
    DeviceContextC loadedDevices;
    // The result is still 0: the unresolved number is recorded in errors, not as a message box or
    // a non-zero result.
    ASSERT_EQ(load(save(original, devices), loaded, loadedDevices), 0);
    EXPECT_TRUE(loaded.messages.empty());
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_EQ(loaded.errors[0], "Load Doc: FileHandle patching failed.");
    // Only the first file was written.
    EXPECT_EQ(loaded.files->getFileCount(), 1);
    const auto& animated = dynamic_cast<const TestEffectC&>(*loaded.composition->getLayer(0)->getEffect(0));
    EXPECT_EQ(animated.image()->getFile(), nullptr) << "a failed patch leaves the reference unset";
}

} // namespace
