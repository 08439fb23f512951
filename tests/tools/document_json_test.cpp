/*
 * Checks documentToJson against a small document built in the fixture: one imported file, one
 * marker and one layer holding a TestEffectC with an animated position, a file parameter and a
 * text value. One test reads the whole description with no tick. Another asks, at chosen ticks,
 * whether the layer and effect are active, what the effect's local time is and where the position
 * is. A parameterised test stores 8-bit text in every text field and checks that each prints as
 * UTF-8. A last test checks that floatJson prints floats with enough digits to read back exactly.
 */
#include <gtest/gtest.h>

#include "composition/composition.h"
#include "composition/effect_layer.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/parameter_kinds.h"
#include "composition/time_span.h"
#include "document/document.h"
#include "plugin/device_context.h"
#include "support/fake_device.h"
#include "support/fake_importer.h"
#include "support/test_effect.h"
#include "tools/corvalux/document_json.h"

namespace {

using Json = nlohmann::ordered_json;

// A layer active on [1000, 3000) holding one effect with offset 200 active
// for layer times [200, 700), whose position moves from (0,0) at local time 0 to
// (10, 20) at 100.
class DocumentJsonTest : public ::testing::Test {
protected:
    // The file list takes the importer and returns the handle that the effect's image parameter
    // later points at; this file gets index 0.
    void SetUp() override
    {
        document.musicFileName = "music.mp3";
        document.files = adopt(new FileListC());
        auto* importer = new FakeImporterC();
        importer->fileName = "a\\b\\picture.png";
        FileHandleC* handle = document.files->addFile(importer);

        document.composition = adopt(new CompositionC());
        document.composition->addMarker(64, "beat");
        // The layer's points are given as 1000 and 3000 with offset 1000, and the description
        // reads them back as 0 and 2000.
        auto* layer = new EffectLayerC();
        layer->getTimeSegment()->setOffset(1000);
        layer->getTimeSegment()->addPoint(1000);
        layer->getTimeSegment()->addPoint(3000);
        effect = new TestEffectC();
        // The effect's points 200 and 700 are layer times; with offset 200 its local time is the
        // layer time minus 200.
        effect->getTimeSegment()->setOffset(200);
        effect->getTimeSegment()->addPoint(200);
        effect->getTimeSegment()->addPoint(700);
        // Marked animated before the two setValue calls, which the tests then find as two
        // controller keys at times 0 and 100.
        effect->position()->addFlags(PARAM_FLAG_ANIMATED);
        effect->position()->setValue(0, {0.0f, 0.0f});
        effect->position()->setValue(100, {10.0f, 20.0f});
        effect->image()->setFile(handle);
        effect->text()->setValue(0, "caption");
        layer->addEffect(effect);
        document.composition->addLayer(layer);
        // One device, whose class the description lists under devices.
        devices.addDevice(new FakeDeviceC());
    }

    // Reaches a parameter of the first effect of the first layer by gizmo and parameter position;
    // the tests only ask for paths the description contains.
    const Json& param(const Json& json, int gizmo, int index) const
    {
        return json["composition"]["layers"][0]["effects"][0]["gizmos"][gizmo]["params"][index];
    }

    DocumentC document;
    DeviceContextC devices;
    TestEffectC* effect = nullptr;
};

TEST_F(DocumentJsonTest, DescribesTheWholeModel)
{
    // std::nullopt asks for the description without a tick, so no activity appears, as the missing
    // layer "active" shows.
    const Json json = documentToJson(document, devices, std::nullopt);
    EXPECT_EQ(json["music"], "music.mp3");
    EXPECT_EQ(json["devices"][0]["class"], Json::array({0, 10000}));
    EXPECT_EQ(json["files"][0]["index"], 0);
    EXPECT_EQ(json["files"][0]["path"], "a\\b\\picture.png");
    EXPECT_EQ(json["composition"]["width"], 640);
    EXPECT_EQ(json["composition"]["markers"][0], (Json{{"time", 64}, {"name", "beat"}}));
    const Json& layer = json["composition"]["layers"][0];
    // Points are relative to the offset: 1000 and 3000 with offset 1000 give 0 and 2000.
    EXPECT_EQ(layer["segment"], (Json{{"offset", 1000}, {"points", {0, 2000}}}));
    EXPECT_FALSE(layer.contains("active"));
    const Json& effectJson = layer["effects"][0];
    EXPECT_EQ(effectJson["className"], "Test Effect");
    EXPECT_EQ(effectJson["class"], Json::array({CLASS_TEST_EFFECT.first(), CLASS_TEST_EFFECT.second()}));

    const Json& position = param(json, 0, 0);
    EXPECT_EQ(position["kind"], "vector2");
    EXPECT_EQ(position["value"], Json::array({10, 20})) << "the stored value is the last one set";
    EXPECT_EQ(position["controller"]["channels"], 2);
    EXPECT_EQ(position["controller"]["keys"].size(), 2u);
    EXPECT_EQ(position["controller"]["keys"][1]["values"], Json::array({10, 20}));
    const Json& mode = param(json, 0, 2);
    EXPECT_EQ(mode["labels"][0], (Json::array({-1, "N/A"})));
    EXPECT_EQ(mode["min"], -1);
    // The file parameter describes its handle by the file's index and has no controller.
    EXPECT_EQ(param(json, 1, 0)["value"], 0) << "file parameters give the file index";
    EXPECT_TRUE(param(json, 1, 0)["controller"].is_null());
    EXPECT_EQ(param(json, 1, 2)["value"], "caption");
}

TEST_F(DocumentJsonTest, AtATickGivesActivityLocalTimeAndValues)
{
    struct Case {
        int32_t tick;
        bool layerActive;
        bool effectActive;
        int32_t localTime;
    };
    // Tick 1250 gives layer time 1250 - 1000 = 250, inside [200, 700), so the effect is active
    // with local time 250 - 200 = 50.
    const Case cases[] = {
        {999, false, false, 0},
        {1000, true, false, 0},  // layer time 0, before the effect's span [200, 700)
        {1200, true, true, 0},
        {1250, true, true, 50},
        {1699, true, true, 499},
        {1700, true, false, 0},  // the span is half-open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        const Json json = documentToJson(document, devices, c.tick);
        const Json& layer = json["composition"]["layers"][0];
        EXPECT_EQ(layer["active"], c.layerActive);
        const Json& effectJson = layer["effects"][0];
        EXPECT_EQ(effectJson["active"], c.effectActive);
        // localTime appears exactly when the effect is active.
        EXPECT_EQ(effectJson.contains("localTime"), c.effectActive);
        if (c.effectActive) {
            EXPECT_EQ(effectJson["localTime"], c.localTime);
            // Two smooth keys: the curve passes the midpoint halfway.
            const Json expected = c.localTime >= 100 ? Json::array({10, 20})
                                  : c.localTime == 50 ? Json::array({5, 10})
                                  : c.localTime == 0  ? Json::array({0, 0})
                                                      : Json();
            // Local time 499 has no expected value here, so only times with a known value are
            // compared.
            if (!expected.is_null()) {
                EXPECT_EQ(param(json, 0, 0)["valueAt"], expected);
            }
        } else {
            // An inactive effect gives no evaluated value.
            EXPECT_FALSE(param(json, 0, 0).contains("valueAt"));
        }
    }
}

// Document text is Windows-1252: every place that prints it gives valid UTF-8
// (dump() throws on anything else) with the same characters.
struct EightBitCase {
    // The bytes as the document holds them, and the characters the JSON must show for them.
    const char* stored;
    const char* shown;
};

// Uses the same fixture, so the file, layer, effect and gizmo that the setters reach already
// exist.
class DocumentJsonEightBit : public DocumentJsonTest, public ::testing::WithParamInterface<EightBitCase> {};

TEST_P(DocumentJsonEightBit, EveryTextFieldPrintsAsUtf8)
{
    const char* stored = GetParam().stored;
    document.musicFileName = stored;
    // The path is set on the importer itself, because the description's file path is read from
    // there.
    static_cast<FakeImporterC*>(document.files->getFile(0)->getImporter())->fileName = stored;
    document.composition->setName(stored);
    // A second marker at 128, after the fixture's at 64, so it is markers[1].
    document.composition->addMarker(128, stored);
    document.composition->getLayer(0)->setName(stored);
    effect->setName(stored);
    effect->gizmo(0)->setName(stored);
    // A label for value 2 follows the labels -1, 0 and 1, so it is the last one.
    effect->mode()->addLabel(2, stored);
    effect->text()->setValue(0, stored);

    const Json json = documentToJson(document, devices, std::nullopt);
    // dump() with its default error handler throws on invalid UTF-8, so passing shows every string
    // was converted.
    EXPECT_NO_THROW((void)json.dump());
    const Json shown = GetParam().shown;
    EXPECT_EQ(json["music"], shown);
    EXPECT_EQ(json["files"][0]["path"], shown);
    const Json& composition = json["composition"];
    EXPECT_EQ(composition["name"], shown);
    EXPECT_EQ(composition["markers"][1]["name"], shown);
    EXPECT_EQ(composition["layers"][0]["name"], shown);
    const Json& effectJson = composition["layers"][0]["effects"][0];
    EXPECT_EQ(effectJson["name"], shown);
    EXPECT_EQ(effectJson["gizmos"][0]["name"], shown);
    EXPECT_EQ(param(json, 0, 2)["labels"].back(), Json::array({2, shown}));
    EXPECT_EQ(param(json, 1, 2)["value"], shown);
}

// Each case pairs stored bytes with the text expected after conversion.
INSTANTIATE_TEST_SUITE_P(
    Windows1252, DocumentJsonEightBit,
    ::testing::Values(EightBitCase{"Caf\xE9", "Caf\u00E9"}, EightBitCase{"\x80\x8A\x9F", "\u20AC\u0160\u0178"},
                      EightBitCase{"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
                      EightBitCase{"\xC3\x28\xFF\xFE", "\u00C3(\u00FF\u00FE"}));

TEST(FloatJson, PrintsRoundTripDigits)
{
    // 0.1f has no exact decimal form, so it prints with the digits needed to read back the same
    // float, while 2.0f prints as an integer.
    EXPECT_EQ(floatJson(0.1f).dump(), "0.100000001");
    EXPECT_EQ(floatJson(2.0f).dump(), "2");
    // Reading the printed third back gives the identical float.
    EXPECT_EQ(floatJson(1.0f / 3.0f).get<float>(), 1.0f / 3.0f);
}

} // namespace
