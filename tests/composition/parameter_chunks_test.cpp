/*
 * Round-trips parameters through the chunked document format. saveParam writes a parameter's
 * chunks inside one enclosing chunk, and loadParam reads them into a fresh parameter made the way
 * its creator would make it. The round trip then compares flags, rate, increment, range, keys and
 * values. Hand-written documents cover what the writer never produces: chunks in another order,
 * unknown ids, other versions, short data and overlong strings. File references are not resolved
 * on load; the reader records a patch address and a file index for the document loader to fill in
 * later.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "composition/file_handle.h"
#include "composition/parameter_kinds.h"
#include "composition/parameter_test_support.h"
#include "support/fake_importer.h"

namespace {

// Set together with the animated bit to show that load keeps flag bits it does not interpret.
constexpr uint32_t FOREIGN_FLAG = 0x10000; // a bit this program does not use

// Sets a key at each time through the animated setter.
void keyAt(ParameterC& param, int32_t time, float value)
{
    // Four equal floats serve every kind, from one component up to four.
    const float components[4] = {value, value, value, value};
    param.setValueFloats(time, components);
}

// A stored parameter of every numeric kind against a fresh one of the same
// kind, as its creator would make it before loading.
struct NumericRoundTrip {
    const char* name;
    int components;
    // stored builds the parameter that is saved; fresh builds the load target with neutral
    // defaults and the name "Fresh", so any stored field that reaches it shows up as a difference.
    std::function<ParameterC*()> stored;
    std::function<ParameterC*()> fresh;
};

TEST(ParameterChunks, NumericKindsRoundTripWithKeys)
{
    const NumericRoundTrip cases[] = {
        {"int", 1, [] { return IntParameterC::createParam(nullptr, "I", 2, 1, 2, true, -5, 5, 2); },
         [] { return IntParameterC::createParam(nullptr, "Fresh", 0, 1, 2, true, 0, 0, 1); }},
        {"float", 1, [] { return FloatParameterC::createParam(nullptr, "F", 2, 1, 65, true, -5, 5, 0.5f); },
         [] { return FloatParameterC::createParam(nullptr, "Fresh", 0, 1, 65, true, 0, 0, 1); }},
        {"vector2", 2,
         [] { return Vector2ParameterC::createParam(nullptr, "V", {2, 2}, 1, 129, true, {-5, -4}, {5, 4}, 0.1f); },
         [] { return Vector2ParameterC::createParam(nullptr, "Fresh", {}, 1, 129, true, {}, {}, 1); }},
        {"vector3", 3,
         [] {
             return Vector3ParameterC::createParam(nullptr, "V", {2, 2, 2}, 1, 1, true, {-5, -4, -3}, {5, 4, 3},
                                                   0.1f);
         },
         [] { return Vector3ParameterC::createParam(nullptr, "Fresh", {}, 1, 1, true, {}, {}, 1); }},
        {"color", 4, [] { return ColorParameterC::createParam(nullptr, "C", {0.1f, 0.2f, 0.3f, 0.4f}, 1, 16, true); },
         [] { return ColorParameterC::createParam(nullptr, "Fresh", {}, 1, 16, false); }},
    };
    for (const NumericRoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<ParameterC> source = adopt(c.stored());
        // The animated bit must be set before the keys are written, so that the setter adds keys
        // instead of writing the stored value.
        source->addFlags(PARAM_FLAG_ANIMATED | FOREIGN_FLAG);
        source->setRate(30);
        keyAt(*source, 0, 0.0f);
        keyAt(*source, 100, 3.0f);
        keyAt(*source, 250, -2.0f);
        // With the animated bit cleared, the next setter writes the stored value instead of a key,
        // so the stored value and the keys differ and both must survive the round trip.
        source->removeFlags(PARAM_FLAG_ANIMATED);
        keyAt(*source, 0, 0.75f); // the stored value differs from the keys
        source->addFlags(PARAM_FLAG_ANIMATED);

        const std::vector<uint8_t> bytes = saveParam(*source);
        Owned<ParameterC> loaded = adopt(c.fresh());
        MemoryChunkReaderC reader(nullptr);
        // loadParam first opens the magic and the enclosing chunk, and passes up their error code
        // if either fails.
        ASSERT_EQ(loadParam(reader, bytes, *loaded), CHUNK_OK);

        // The flags include FOREIGN_FLAG, so the loader takes the stored flag word as it is.
        EXPECT_EQ(loaded->getFlags(), source->getFlags());
        EXPECT_EQ(loaded->getRate(), 30);
        EXPECT_STREQ(loaded->getName(), "Fresh") << "the name is never stored";
        EXPECT_EQ(loaded->getIncrement(), source->getIncrement());
        std::vector<float> sourceMin(4), sourceMax(4), loadedMin(4), loadedMax(4);
        EXPECT_EQ(loaded->getRange(loadedMin.data(), loadedMax.data()),
                  source->getRange(sourceMin.data(), sourceMax.data()));
        EXPECT_EQ(loadedMin, sourceMin);
        EXPECT_EQ(loadedMax, sourceMax);
        ASSERT_EQ(loaded->getController()->getKeyCount(), 3);
        // The times lie before the first key, on keys, between keys and after the last key, so the
        // before and after modes and the tangents are compared too, not only the key values.
        for (int32_t time : {-10, 0, 50, 100, 175, 250, 400})
            EXPECT_EQ(valueAt(*loaded, time, c.components), valueAt(*source, time, c.components)) << time;

        // With the animated bit off on both sides, the getter returns the stored value, 0.75 as
        // set before saving.
        loaded->removeFlags(PARAM_FLAG_ANIMATED);
        source->removeFlags(PARAM_FLAG_ANIMATED);
        EXPECT_EQ(valueAt(*loaded, 0, c.components), valueAt(*source, 0, c.components)) << "stored value";
    }
}

TEST(ParameterChunks, IntLabelsRoundTripAndLongLabelsAreCut)
{
    Owned<IntParameterC> source = adopt(IntParameterC::createParam(nullptr, "Mode", 0, 3, 2, true, -1, 1, 1));
    // Labels are added out of value order, and one text has 300 characters, more than the store
    // keeps.
    source->addLabel(1, "Enabled");
    source->addLabel(-1, "N/A");
    source->addLabel(0, std::string(300, 'x'));
    const std::vector<uint8_t> bytes = saveParam(*source);

    // The stored string itself holds 255 characters.
    MemoryChunkReaderC raw(nullptr);
    ASSERT_EQ(openParamChunk(raw, bytes), CHUNK_OK);
    std::vector<size_t> storedLengths;
    // Walks the parameter's own chunks one level deep; each 0x2001 chunk holds one label with its
    // text first, and the lengths 3, 255 and 7 belong to values -1, 0 and 1.
    while (raw.openChunk() == CHUNK_OK) {
        if (raw.chunkId() == 0x2001) {
            std::string text;
            ASSERT_EQ(raw.readString(text), CHUNK_OK);
            storedLengths.push_back(text.size());
        }
        raw.closeChunk();
    }
    EXPECT_EQ(storedLengths, (std::vector<size_t>{3, 255, 7})) << "in ascending value order";

    Owned<IntParameterC> loaded = adopt(IntParameterC::createParam(nullptr, "Mode", 0, 3, 2, true, -1, 1, 1));
    loaded->addLabel(1, "On"); // the creator's label, replaced by the stored one
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(loadParam(reader, bytes, *loaded), CHUNK_OK);
    // Three labels, not four: the stored label for value 1 replaced "On" rather than being added
    // beside it.
    ASSERT_EQ(loaded->getLabelCount(), 3);
    EXPECT_STREQ(loaded->getLabelText(0), "N/A");
    EXPECT_EQ(std::string(loaded->getLabelText(1)), std::string(255, 'x'));
    EXPECT_STREQ(loaded->getLabelText(2), "Enabled");
}

TEST(ParameterChunks, TextRoundTripAndLongTextsAreCut)
{
    // The empty text, a short text and a text longer than the 1024 characters that are kept.
    const std::string texts[] = {"", "Hello", std::string(2000, 't')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        Owned<TextParameterC> source = adopt(TextParameterC::createParam(nullptr, "Text", text.c_str(), 0, 0));
        Owned<TextParameterC> loaded = adopt(TextParameterC::createParam(nullptr, "Text", "default", 0, 0));
        MemoryChunkReaderC reader(nullptr);
        ASSERT_EQ(loadParam(reader, saveParam(*source), *loaded), CHUNK_OK);
        // substr(0, 1024) leaves the shorter texts unchanged, so one check covers all three.
        EXPECT_EQ(loaded->text(), text.substr(0, 1024));
    }
}

TEST(ParameterChunks, FileReferenceIsPatchedAfterLoading)
{
    FakeImporterC scene("ship.asx");
    scene.superClassId = SuperClassIdC(SUPERCLASS_IMPORT);
    scene.classId = CLASS_ASX_IMPORTER;
    FileHandleC handle;
    handle.setImporter(&scene);
    // The handle's save number is what the stored reference carries; on load it comes back as the
    // patch's file index.
    handle.setSaveNumber(3);
    Owned<FileParameterC> source = adopt(
        FileParameterC::createParam(nullptr, "Scene", SuperClassIdC(SUPERCLASS_IMPORT), CLASS_ASX_IMPORTER, 0, 8));
    source->setFile(&handle);
    ASSERT_EQ(source->getFile(), &handle);
    source->setTimeOffset(-40);
    source->setTimeScale(0.5f);

    // The load target starts with empty filters, so the filters checked below can only come from
    // the stored chunks.
    Owned<FileParameterC> loaded = adopt(FileParameterC::createParam(nullptr, "Scene", {}, CLASS_NULL, 0, 8));
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(loadParam(reader, saveParam(*source), *loaded), CHUNK_OK);
    // One patch is recorded for the file handle, with save number 3 as its file index.
    ASSERT_EQ(reader.patchCount(), 1);
    EXPECT_EQ(reader.patchFileIndex(0), 3);
    EXPECT_EQ(loaded->getSuperClassFilter(), SuperClassIdC(SUPERCLASS_IMPORT));
    EXPECT_EQ(loaded->getClassFilter(), CLASS_ASX_IMPORTER);
    EXPECT_EQ(loaded->getTimeOffset(), -40);
    EXPECT_EQ(loaded->getTimeScale(), 0.5f);

    // The document loader writes the handle through the recorded address.
    FileHandleC resolved;
    *reader.patchAddress(0) = &resolved;
    // Writing through the patch address changes what getFile returns, so the address points at the
    // loaded parameter's own handle field.
    EXPECT_EQ(loaded->getFile(), &resolved);
}

TEST(ParameterChunks, NoFileStoresNoReference)
{
    Owned<FileParameterC> source = adopt(FileParameterC::createParam(nullptr, "Scene", {}, CLASS_NULL, 0, 8));
    source->setTimeScale(2.0f);
    Owned<FileParameterC> loaded =
        adopt(FileParameterC::createParam(nullptr, "Scene", SuperClassIdC(SUPERCLASS_IMPORT), {1, 2}, 0, 8));
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(loadParam(reader, saveParam(*source), *loaded), CHUNK_OK);
    // Without a file, no patch is recorded.
    EXPECT_EQ(reader.patchCount(), 0);
    EXPECT_EQ(loaded->getSuperClassFilter(), SuperClassIdC(SUPERCLASS_IMPORT)) << "the creator's filters stay";
    EXPECT_EQ(loaded->getClassFilter(), (ClassIdC{1, 2}));
    EXPECT_EQ(loaded->getTimeScale(), 1.0f) << "timing is stored only with a file";
}

// Chunks written by hand, for documents this program's writer would not
// produce: one enclosing chunk holding whatever `body` writes.
std::vector<uint8_t> handWritten(const std::function<void(ChunkWriterC&)>& body)
{
    MemoryChunkWriterC writer;
    // The same magic and enclosing chunk id as saveParam, so loadParam opens these bytes the same
    // way.
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    writer.beginChunk(0x2000, 1);
    body(writer);
    writer.endChunk();
    writer.close();
    return writer.data();
}

void floatValueChunk(ChunkWriterC& writer, uint32_t version, float value, float minimum, float maximum)
{
    // Writes four floats in the order value, 0.25, minimum, maximum; only the value and the
    // maximum are checked afterwards.
    writer.beginChunk(0x3000, version);
    for (float field : {value, 0.25f, minimum, maximum})
        writer.writeF32(field);
    writer.endChunk();
}

TEST(ParameterChunks, LoadedValuesAreTakenAsStoredInAnyOrder)
{
    // The value chunk comes before the flags chunk, with an unknown chunk between them, so the
    // loader must not rely on chunk order and must skip ids it does not know.
    const std::vector<uint8_t> bytes = handWritten([](ChunkWriterC& writer) {
        floatValueChunk(writer, 1, 50.0f, 0.0f, 10.0f); // outside its own range
        writer.beginChunk(0x9999, 1);                   // unknown
        writer.writeU32(0xDEADBEEF);
        writer.endChunk();
        writer.beginChunk(0x1000, 1);
        writer.writeU32(PARAM_FLAG_DEFAULT | PARAM_FLAG_RANGED);
        writer.writeI32(0); // a rate this program would raise to 1
        writer.endChunk();
    });
    Owned<FloatParameterC> param = adopt(FloatParameterC::createParam(nullptr, "F", 1, 0, 1, true, 0, 0, 1));
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(loadParam(reader, bytes, *param), CHUNK_OK);
    // 50 is kept even though the stored maximum is 10: loaded values are not clamped.
    EXPECT_EQ(param->getValue(0), 50.0f);
    EXPECT_EQ(param->getMaximum(), 10.0f);
    EXPECT_EQ(param->getFlags(), PARAM_FLAG_DEFAULT | PARAM_FLAG_RANGED);
    // A rate of 0 stays 0 on load; only setRate raises a rate to at least 1.
    EXPECT_EQ(param->getRate(), 0);
}

TEST(ParameterChunks, OtherVersionsAreSkipped)
{
    const std::vector<uint8_t> bytes = handWritten([](ChunkWriterC& writer) {
        // The version 2 chunks carry values that must not be taken; only the version 1 value chunk
        // at the end is applied.
        writer.beginChunk(0x1000, 2);
        writer.writeU32(0xFFFFFFFF);
        writer.writeI32(5);
        writer.endChunk();
        floatValueChunk(writer, 2, 50.0f, 0.0f, 10.0f);
        floatValueChunk(writer, 1, 3.0f, 0.0f, 0.0f);
    });
    Owned<FloatParameterC> param = adopt(FloatParameterC::createParam(nullptr, "F", 1, 0, 1, true, 0, 0, 1));
    MemoryChunkReaderC reader(nullptr);
    ASSERT_EQ(loadParam(reader, bytes, *param), CHUNK_OK);
    // The flags and the rate stay as created, 0x280 and 60, which is what a fresh animatable
    // parameter gets.
    EXPECT_EQ(param->getFlags(), 0x280u);
    EXPECT_EQ(param->getRate(), 60);
    // Of the two value chunks only the version 1 one counts, which gives 3.
    EXPECT_EQ(param->getValue(0), 3.0f);
}

TEST(ParameterChunks, ReaderErrorsArePassedUp)
{
    // The value chunk ends the data two floats short.
    const std::vector<uint8_t> bytes = handWritten([](ChunkWriterC& writer) {
        // Only two of the four floats the value chunk needs are written, so reading it runs past
        // its end.
        writer.beginChunk(0x3000, 1);
        writer.writeF32(9.0f);
        writer.writeF32(0.5f);
        writer.endChunk();
    });
    Owned<FloatParameterC> param = adopt(FloatParameterC::createParam(nullptr, "F", 1, 0, 1, true, 0, 0, 1));
    MemoryChunkReaderC reader(nullptr);
    // The reader's error reaches the caller instead of being skipped like an unknown chunk.
    EXPECT_EQ(loadParam(reader, bytes, *param), CHUNK_READ_ERROR);
    EXPECT_EQ(param->getValue(0), 1.0f) << "a partly read chunk changes nothing";
}

TEST(ParameterChunks, OverlongStoredTextsAreCutWhenLoaded)
{
    const std::vector<uint8_t> labelBytes = handWritten([](ChunkWriterC& writer) {
        writer.beginChunk(0x2001, 1);
        // The label text is stored with 300 characters and is followed by its value 4; the loader
        // keeps 255 of the characters.
        writer.writeString(std::string(300, 'L'), 1000);
        writer.writeI32(4);
        writer.endChunk();
    });
    Owned<IntParameterC> integer = adopt(IntParameterC::createParam(nullptr, "I", 0, 0, 2, true, 0, 0, 1));
    MemoryChunkReaderC labelReader(nullptr);
    ASSERT_EQ(loadParam(labelReader, labelBytes, *integer), CHUNK_OK);
    ASSERT_EQ(integer->getLabelCount(), 1);
    EXPECT_EQ(std::string(integer->getLabelText(0)), std::string(255, 'L'));
    EXPECT_EQ(integer->getLabelValue(0), 4);

    const std::vector<uint8_t> textBytes = handWritten([](ChunkWriterC& writer) {
        writer.beginChunk(0x7000, 1);
        // 5000 characters are stored, and on load the text is cut to 1024, the same limit as for
        // texts the writer saves.
        writer.writeString(std::string(5000, 'T'), 5000);
        writer.endChunk();
    });
    Owned<TextParameterC> text = adopt(TextParameterC::createParam(nullptr, "T", "", 0, 0));
    MemoryChunkReaderC textReader(nullptr);
    ASSERT_EQ(loadParam(textReader, textBytes, *text), CHUNK_OK);
    EXPECT_EQ(text->text(), std::string(1024, 'T'));
}

} // namespace
