#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "asx/importer/asx_scene.h"
#include "asx/parser/parser.h"
#include "document/document.h"
#include "composition/file_list.h"
#include "tools/corvalux/document_json.h"
#include "tools/corvalux/json_writer.h"
#include "tools/corvalux/scene_json.h"

// The JSON written as it goes must read exactly as the document model's
// dump of the same values did: the import's output is compared by scripts
// byte for byte.
namespace {

using Json = nlohmann::ordered_json;

std::string written(float value)
{
    char text[32];
    return std::string(text, jsonFloatText(value, text));
}

std::string dumped(float value)
{
    return floatJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

TEST(JsonWriter, FloatsPrintAsTheDumpPrintsThem)
{
    const float special[] = {0.0f,
                             -0.0f,
                             1.0f,
                             -1.0f,
                             0.1f,
                             0.5f,
                             1e-5f,
                             1e-4f,
                             123456789.0f,
                             999999936.0f,
                             1e9f,
                             1e10f,
                             3.4028235e38f,
                             1.17549435e-38f,
                             1.4e-45f,
                             -2.5e-7f,
                             6.2831853f,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::nanf("")};
    for (float value : special)
        EXPECT_EQ(written(value), dumped(value)) << value;
    // Bit patterns across the whole range, every sign and exponent.
    uint32_t bits = 12345;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        ASSERT_EQ(written(value), dumped(value)) << bits;
    }
    // Short decimals as the files give them.
    for (int i = -20000; i <= 20000; i += 7) {
        const float value = static_cast<float>(i) / 10000.0f;
        ASSERT_EQ(written(value), dumped(value)) << value;
    }
}

TEST(JsonWriter, LayoutAsTheDump)
{
    const Json value = Json::parse(R"({"a": 1, "b": [], "c": {}, "d": [1, [2, {"e": null}], "x\u0001\"y"],
                                       "f": {"g": true, "h": [false]}})");
    for (int indent : {-1, 2}) {
        JsonWriterC out(indent);
        out.beginObject();
        out.key("a").value(int64_t{1});
        out.key("b").beginArray();
        out.endArray();
        out.key("c").beginObject();
        out.endObject();
        out.key("d").beginArray();
        out.value(int64_t{1});
        out.value(Json::parse(R"([2, {"e": null}])"));
        out.text("x\x01\"y");
        out.endArray();
        out.key("f").value(Json::parse(R"({"g": true, "h": [false]})"));
        out.endObject();
        EXPECT_EQ(out.str(), value.dump(indent, ' ', false, Json::error_handler_t::replace));
    }
    // Raw bytes of a path given on the command line are replaced as the
    // dump replaces them, and 8-bit document text comes out as UTF-8.
    JsonWriterC out(-1);
    out.beginArray();
    out.value(std::string("a\xFFz"));
    out.text("\xE9t\xE9");
    out.endArray();
    EXPECT_EQ(out.str(), Json::array({std::string("a\xFFz"), Json("\xC3\xA9t\xC3\xA9")})
                             .dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A real export with cameras, lights and every kind of track, written both
// ways.
TEST(JsonWriter, SceneAsTheDump)
{
    for (const char* file : {"anim2.ASE", "MotionCaptureROM.ase"}) {
        SCOPED_TRACE(file);
        AsxParserC parser;
        ASSERT_TRUE(parser.parse((std::string(ZX_TEST_DATA_DIR "/asx/") + file).c_str(), nullptr));
        DocumentC document;
        document.files = adopt(new FileListC());
        auto* scene = new AsxSceneC;
        AsxSceneContentS content;
        content.nodes = parser.takeNodes();
        content.cameras = parser.takeCameras();
        content.materials = parser.takeMaterials();
        content.lights = parser.takeLights();
        scene->setContent(std::move(content));
        scene->assignNodeIndices();
        document.files->addFile(scene);
        JsonWriterC out(2);
        writeImportedSceneJson(out, document, *scene);
        EXPECT_EQ(out.str(), importedSceneJson(document, *scene).dump(2, ' ', false, Json::error_handler_t::replace));
    }
}

} // namespace
