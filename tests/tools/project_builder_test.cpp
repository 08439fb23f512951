/*
 * Drives the project builder end to end: project text is parsed into JSON, then built into a
 * document and a device list with the program's registered classes, and the tests inspect the
 * result. The fixture's build reports failure from either stage, and errors() joins every
 * diagnostic for assertion messages. The tests cover the header, the order of layers and effects,
 * time segments, parameter values and keys, templates, imported pictures, and a save-and-load
 * round trip compared through documentToJson. They also cover error reporting: each bad project
 * must give exactly one error at a given JSON path, and one project may give several.
 */
#include <gtest/gtest.h>

#include <string>

#include "chunk/chunk_writer.h"
#include "composition/anim_controller.h"
#include "composition/composition.h"
#include "composition/effect.h"
#include "composition/effect_layer.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "composition/time_span.h"
#include "document/document.h"
#include "importers/image/png_image.h"
#include "platform/message_box.h"
#include "player/builtin_classes.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"
#include "tools/corvalux/document_json.h"
#include "tools/corvalux/project_builder.h"
#include "tools/corvalux/project_text.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds projects with the program's own classes; file paths are relative
// to the test data (png/, jpeg/).
class ProjectBuilderTest : public ::testing::Test {
protected:
    // Registers the built-in classes into this fixture's own registry, which build and the
    // round-trip load both use to find classes.
    ProjectBuilderTest() { registerBuiltInClasses(registry); }

    // A parse failure returns before building, leaving the parse errors in diagnostics and the
    // document untouched; file paths in the project resolve against the test data directory.
    bool build(const std::string& text)
    {
        Json project;
        if (!parseProjectText(text, project, diagnostics))
            return false;
        return buildProjectDocument(project, ZX_TEST_DATA_DIR, registry, document, devices, diagnostics);
    }

    // One "path: message" line per error, for assertion output.
    std::string errors() const
    {
        std::string text;
        for (const ProjectErrorS& error : diagnostics.errors())
            text += error.path + ": " + error.message + "\n";
        return text;
    }

    // No bounds checks; callers pass indices that the preceding assertions have established.
    EffectC* effect(int layer, int index) const { return document.composition->getLayer(layer)->getEffect(index); }

    // Returns the first parameter matching both names, searching gizmos then parameters in order,
    // or null when either name is absent; repeated names inside one gizmo can't be told apart this
    // way, which is why the Blur checks go by position.
    ParameterC* param(int layer, int index, const char* gizmoName, const char* name) const
    {
        EffectC* owner = effect(layer, index);
        for (int g = 0; g < owner->getGizmoCount(); ++g) {
            GizmoBaseC* gizmo = owner->getGizmo(g);
            if (std::string(gizmo->getName()) != gizmoName)
                continue;
            for (int p = 0; p < gizmo->getParamCount(); ++p)
                if (std::string(gizmo->getParam(p)->getName()) == name)
                    return gizmo->getParam(p);
        }
        return nullptr;
    }

    // Collects each point's stored time in order, without adding the segment's offset.
    static std::vector<int32_t> points(const TimeSpanC& segment)
    {
        std::vector<int32_t> times;
        for (int i = 0; i < segment.getPointCount(); ++i)
            times.push_back(segment.getPoint(i)->getTime());
        return times;
    }

    ClassRegistryC registry;
    DeviceContextC devices;
    DocumentC document;
    ProjectDiagnosticsC diagnostics;
};

TEST_F(ProjectBuilderTest, HeaderMarkersMusicAndDevice)
{
    // Lengths and marker times may be given in beats as strings such as "8b".
    ASSERT_TRUE(build(R"({"name": "Test", "width": 320, "height": 200, "beatsPerMinute": 90,
                          "subdivisionsPerBeat": 2, "timeParamA": 7, "timeParamB": 8, "length": "8b",
                          "music": "song.mp3",
                          "markers": [{"time": "2b", "name": "drop"}, {"time": 0, "name": "start"}]})"))
        << errors();
    const CompositionC& composition = *document.composition;
    EXPECT_STREQ(composition.getName(), "Test");
    EXPECT_EQ(composition.getWidth(), 320);
    EXPECT_EQ(composition.getHeight(), 200);
    EXPECT_EQ(composition.getBeatsPerMinute(), 90);
    EXPECT_EQ(composition.getSubdivisionsPerBeat(), 2);
    EXPECT_EQ(composition.getTimeParamA(), 7);
    EXPECT_EQ(composition.getTimeParamB(), 8);
    // With 2 subdivisions per beat at 256 ticks each a beat is 512 ticks, so "8b" is 4096 and the
    // marker at "2b" is 1024.
    EXPECT_EQ(composition.getLength(), 8 * 512) << "a beat has 256 ticks per subdivision";
    ASSERT_EQ(composition.getMarkers().size(), 2u);
    // The markers are given out of order and read back sorted, so "start" at 0 comes first.
    EXPECT_EQ(composition.getMarkers()[0].name, "start") << "markers are sorted by time";
    EXPECT_EQ(composition.getMarkers()[1].time, 1024);
    EXPECT_EQ(document.musicFileName, "song.mp3");
    // No devices are listed, yet the build gives exactly one, of class CLASS_OPENGL_DEVICEDRIVER.
    ASSERT_EQ(devices.getDeviceCount(), 1);
    EXPECT_EQ(devices.getDevice(0)->getClassId(), CLASS_OPENGL_DEVICEDRIVER);
}

TEST_F(ProjectBuilderTest, LayersAndEffectsKeepTheProjectsOrder)
{
    // Flags may be given as a hexadecimal string.
    ASSERT_TRUE(build(R"({"layers": [
        {"name": "top", "effects": [{"class": "Z-Uvizi", "name": "front"}, {"class": "Pixel Copy", "name": "back"}]},
        {"name": "bottom", "flags": "0x30"}]})"))
        << errors();
    ASSERT_EQ(document.composition->getLayerCount(), 2);
    EXPECT_STREQ(document.composition->getLayer(0)->getName(), "top");
    EXPECT_EQ(document.composition->getLayer(1)->getFlags(), 0x30u);
    ASSERT_EQ(document.composition->getLayer(0)->getEffectCount(), 2);
    EXPECT_STREQ(effect(0, 0)->getName(), "front") << "the first effect is in front (index 0)";
    EXPECT_EQ(effect(0, 0)->getClassId(), CLASS_Z_UVIZI);
    EXPECT_EQ(effect(0, 1)->getClassId(), CLASS_PIXEL_COPY);
}

TEST_F(ProjectBuilderTest, SegmentsFromSpansPointsAndDefaults)
{
    ASSERT_TRUE(build(R"({"length": 5000, "layers": [
        {"effects": [{"class": "Z-Uvizi"}]},
        {"segment": {"offset": "1b", "spans": [[0, 100], [200, "1b"]]},
         "effects": [{"class": "Z-Uvizi"}, {"class": "Z-Uvizi", "segment": {"offset": -5, "points": [10, 20, 30]}},
                     {"class": "Z-Uvizi", "segment": [[1, 2]]}]}]})"))
        << errors();
    const EffectLayerC& whole = *document.composition->getLayer(0);
    // With no segment, a layer and its effects run from 0 to the composition length of 5000.
    EXPECT_EQ(points(*whole.getTimeSegment()), (std::vector<int32_t>{0, 5000})) << "a layer lasts the composition";
    EXPECT_EQ(points(*effect(0, 0)->getTimeSegment()), (std::vector<int32_t>{0, 5000}));

    const EffectLayerC& spans = *document.composition->getLayer(1);
    // At the default beat settings "1b" is 1024 ticks.
    EXPECT_EQ(spans.getTimeSegment()->getOffset(), 1024);
    EXPECT_EQ(points(*spans.getTimeSegment()), (std::vector<int32_t>{0, 100, 200, 1024}))
        << "points are stored relative to the offset, as written";
    // An effect without a segment copies its layer's points but not its offset, since it runs in
    // layer time.
    EXPECT_EQ(effect(1, 0)->getTimeSegment()->getOffset(), 0) << "an effect follows its layer in layer time";
    EXPECT_EQ(points(*effect(1, 0)->getTimeSegment()), (std::vector<int32_t>{0, 100, 200, 1024}));
    // An explicit points list keeps a negative offset as given.
    EXPECT_EQ(effect(1, 1)->getTimeSegment()->getOffset(), -5);
    EXPECT_EQ(points(*effect(1, 1)->getTimeSegment()), (std::vector<int32_t>{10, 20, 30}));
    // A bare array is read as a list of spans, [1, 2] giving the points 1 and 2.
    EXPECT_EQ(points(*effect(1, 2)->getTimeSegment()), (std::vector<int32_t>{1, 2}));
}

TEST_F(ProjectBuilderTest, ParameterValuesKeysRangesAndLabels)
{
    // Gizmos and parameters are named; a plain value sets the stored value, while an object may
    // also give keys, range, flags and labels.
    ASSERT_TRUE(build(R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {
        "Transform": {
          "Pivot": [1, 2],
          "Position": {"value": [320, 240], "beforeMode": "repeat", "afterMode": 3,
                       "keys": [{"time": "1b", "value": [10, 20], "flags": "linear", "easeIn": 0.5, "easeOut": 0.25,
                                 "tension": 0.1, "continuity": 0.2, "bias": 0.3},
                                [0, [0, 0]]]},
          "Rotation": {"value": 45, "min": -90, "max": 90, "increment": 5, "rate": 30}},
        "Attributes": {"Fill Color": "#ff000080"},
        "Render": {"Src Blend Factor": "GL_ONE", "Lighting": {"labels": [[0, "Off"], [1, "On"]], "value": "Off"}},
        "Border": {"Size": {"value": 5, "flags": "0x680"}},
        "Blur": {"Time.Frames": 6, "Rotation.Start Angle": -10, "7": 1}}}]}]})"))
        << errors();
    // A plain array sets a vector value without making the parameter animated.
    auto* pivot = static_cast<Vector2ParameterC*>(param(0, 0, "Transform", "Pivot"));
    EXPECT_EQ(pivot->storedValue(), (Vector2C{1, 2}));
    EXPECT_FALSE(pivot->isAnimated());

    auto* position = static_cast<Vector2ParameterC*>(param(0, 0, "Transform", "Position"));
    EXPECT_EQ(position->storedValue(), (Vector2C{320, 240}));
    EXPECT_TRUE(position->getFlags() & PARAM_FLAG_ANIMATED) << "keys make a parameter animated";
    const AnimControllerC& controller = *position->getController();
    // Range modes may be names or numbers: "repeat" gives RANGE_REPEAT and 3 gives
    // RANGE_REPEAT_SMOOTH.
    EXPECT_EQ(controller.getBeforeMode(), RANGE_REPEAT);
    EXPECT_EQ(controller.getAfterMode(), RANGE_REPEAT_SMOOTH);
    ASSERT_EQ(controller.getKeyCount(), 2);
    // The short form [0, [0, 0]] is a key of time and value, and it comes first once sorted.
    const AnimKeyC& first = *controller.getKey(0);
    EXPECT_EQ(first.getTime(), 0) << "keys are sorted by time";
    EXPECT_EQ(first.getFlags(), KEY_SMOOTH) << "without flags a key gets the controller's own";
    const AnimKeyC& second = *controller.getKey(1);
    // "1b" is 1024 ticks at the default beat settings.
    EXPECT_EQ(second.getTime(), 1024);
    EXPECT_EQ(second.values()[0], 10.0f);
    EXPECT_EQ(second.values()[1], 20.0f);
    EXPECT_EQ(second.getFlags(), KEY_LINEAR);
    EXPECT_EQ(second.getEaseIn(), 0.5f);
    EXPECT_EQ(second.getEaseOut(), 0.25f);
    EXPECT_EQ(second.getTension(), 0.1f);
    EXPECT_EQ(second.getContinuity(), 0.2f);
    EXPECT_EQ(second.getBias(), 0.3f);
    // Tick 512 lies between the keys at 0 and 1024, and with repeat after the last key tick 1536
    // maps back onto 512.
    EXPECT_NE(position->getValue(512), (Vector2C{320, 240})) << "the value comes from the keys";
    EXPECT_EQ(position->getValue(512 + 1024), position->getValue(512)) << "and repeats after them";

    auto* rotation = static_cast<FloatParameterC*>(param(0, 0, "Transform", "Rotation"));
    EXPECT_EQ(rotation->getMinimum(), -90.0f);
    EXPECT_EQ(rotation->getMaximum(), 90.0f);
    // Giving min and max also sets the ranged flag.
    EXPECT_TRUE(rotation->getFlags() & PARAM_FLAG_RANGED);
    EXPECT_EQ(rotation->getIncrement(), 5.0f);
    EXPECT_EQ(rotation->getRate(), 30);
    EXPECT_EQ(rotation->storedValue(), 45.0f);

    const ColorC fill = static_cast<ColorParameterC*>(param(0, 0, "Attributes", "Fill Color"))->storedValue();
    // In "#ff000080" the last byte pair sets alpha to 128 out of 255.
    EXPECT_FLOAT_EQ(fill.a, 128 / 255.0f);
    // An integer parameter also takes a name, here stored as 1.
    EXPECT_EQ(static_cast<IntParameterC*>(param(0, 0, "Render", "Src Blend Factor"))->storedValue(), 1);
    auto* lighting = static_cast<IntParameterC*>(param(0, 0, "Render", "Lighting"));
    // The creator's label "N/A" stays first while labels 0 and 1 take the new texts, so the count
    // stays 3.
    ASSERT_EQ(lighting->getLabelCount(), 3) << "labels rename the creator's, as loading a document does";
    EXPECT_STREQ(lighting->getLabelText(0), "N/A");
    EXPECT_STREQ(lighting->getLabelText(1), "Off");
    // "Off" resolves through the renamed labels to 0.
    EXPECT_EQ(lighting->storedValue(), 0) << "a value may name one of the new labels";
    EXPECT_EQ(param(0, 0, "Border", "Size")->getFlags(), 0x680u) << "flags are set as given";

    // The Blur gizmo repeats "  Frames" and "  Start Angle" under its blocks.
    GizmoBaseC* blur = effect(0, 0)->getGizmo(4);
    // Positions 2 and 9 are the parameters named "Time.Frames" and "Rotation.Start Angle", where
    // the block before the dot picks among the repeated names; the key "7" is read as a parameter
    // id.
    EXPECT_EQ(static_cast<IntParameterC*>(blur->getParam(2))->storedValue(), 6);
    EXPECT_EQ(static_cast<FloatParameterC*>(blur->getParam(9))->storedValue(), -10.0f);
    EXPECT_EQ(static_cast<IntParameterC*>(blur->getParam(7))->storedValue(), 1) << "a parameter by its id";
}

TEST_F(ProjectBuilderTest, TemplatesComeFirstAndEffectsOverrideThem)
{
    // The template's settings are applied first and the effect's own settings over them.
    ASSERT_TRUE(build(R"({
        "templates": {"base": {"class": "Z-Uvizi", "name": "from template", "gizmos": {
            "Transform": {"Scale": [2, 2], "Rotation": {"keys": [[0, 0], [100, 90]]}},
            "Render": {"Lighting": "Disabled"}}}},
        "layers": [{"effects": [
            {"template": "base"},
            {"template": "base", "name": "own", "gizmos": {
                "Transform": {"Scale": [3, 3], "Rotation": {"keys": [[0, 5]]}}}}]}]})"))
        << errors();
    EXPECT_STREQ(effect(0, 0)->getName(), "from template");
    EXPECT_EQ(static_cast<Vector2ParameterC*>(param(0, 0, "Transform", "Scale"))->storedValue(), (Vector2C{2, 2}));
    // "Disabled" resolves to 0 through the creator's labels.
    EXPECT_EQ(static_cast<IntParameterC*>(param(0, 0, "Render", "Lighting"))->storedValue(), 0);
    EXPECT_STREQ(effect(0, 1)->getName(), "own");
    EXPECT_EQ(static_cast<Vector2ParameterC*>(param(0, 1, "Transform", "Scale"))->storedValue(), (Vector2C{3, 3}));
    EXPECT_EQ(param(0, 1, "Transform", "Rotation")->getController()->getKeyCount(), 1)
        << "an effect's keys replace the template's";
    // Settings that the effect does not name, such as Lighting, still come from the template.
    EXPECT_EQ(static_cast<IntParameterC*>(param(0, 1, "Render", "Lighting"))->storedValue(), 0);
}

TEST_F(ProjectBuilderTest, ImportsPicturesWithTheirSettings)
{
    // An importer is picked by extension unless a class is named; settings take names such as
    // "BUILD" or plain numbers.
    ASSERT_TRUE(build(R"({"files": [
        {"path": "png/basn2c08.png", "mipmap": "BUILD", "transparency": "STENCIL", "stencil": [255, 0, 128],
         "gamma": 1.5, "orientation": 0},
        {"class": "JPG Image", "path": "jpeg/testorig.jpg", "transparency": 3}],
        "layers": [{"effects": [
            {"class": "Z-Uvizi", "gizmos": {"Attributes": {"Fill Image": "BASN2C08.PNG"}}},
            {"class": "Z-Uvizi", "gizmos": {"Attributes": {"Fill Image": 1}}},
            {"class": "Z-Uvizi", "gizmos": {"Attributes": {"Fill Image": "jpeg/testorig.jpg"}}}]}]})"))
        << errors();
    ASSERT_EQ(document.files->getFileCount(), 2);
    auto* png = dynamic_cast<PngImageC*>(document.files->getFile(0)->getImporter());
    ASSERT_NE(png, nullptr);
    EXPECT_STREQ(png->getFileName(), "png/basn2c08.png") << "the document names the file as the project does";
    EXPECT_TRUE(png->isLoaded());
    // "BUILD" is stored as mipmap mode -1 and "STENCIL" as transparency mode 0.
    EXPECT_EQ(png->getMipmapMode(), -1);
    EXPECT_EQ(png->getTransparencyMode(), 0);
    EXPECT_EQ(png->getStencilRed(), 255);
    EXPECT_EQ(png->getStencilBlue(), 128);
    EXPECT_EQ(png->getViewingGamma(), 1.5);
    EXPECT_EQ(png->getOrientation(), 0);
    auto* jpg = dynamic_cast<ImageImporterC*>(document.files->getFile(1)->getImporter());
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->getClassId(), CLASS_JPG_IMPORTER);
    EXPECT_EQ(jpg->getTransparencyMode(), 3);
    // The width 227 shows that the JPEG was actually read.
    EXPECT_EQ(jpg->getWidth(), 227);

    // A file parameter takes a bare file name regardless of case ("BASN2C08.PNG" finds
    // png/basn2c08.png), a file index, or the path as written; the first effect gets file 0 and
    // the others file 1.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const FileHandleC* expected = document.files->getFile(i == 0 ? 0 : 1);
        EXPECT_EQ(static_cast<FileParameterC*>(param(0, i, "Attributes", "Fill Image"))->getFile(), expected);
    }
}

// What the builder sets must be what a document stores: build, save, load
// and compare the two descriptions.
TEST_F(ProjectBuilderTest, TheDocumentHoldsWhatWasBuilt)
{
    ASSERT_TRUE(build(R"({"name": "Round trip", "length": "16b", "music": "m.mp3",
        "markers": [{"time": "4b", "name": "four"}],
        "files": [{"path": "png/basn6a08.png"}, {"path": "jpeg/testorig.jpg", "transparency": "BLEND8"}],
        "layers": [
          {"name": "l", "segment": {"offset": 64, "spans": [[0, "8b"]]}, "effects": [
            {"class": "Z-Uvizi", "name": "pic", "flags": 7, "gizmos": {
              "Transform": {"Position": {"keys": [[0, [0, 0], "hold"], {"time": "2b", "value": [5, 6], "easeIn": 1}],
                                         "afterMode": "repeat"}},
              "Attributes": {"Fill Image": "basn6a08.png", "Fill Color": [0.5, 0.5, 0.5, 1]},
              "Render": {"Lighting": {"labels": [[0, "no"], [1, "yes"]], "value": 0}},
              "Blur": {"Time.Step": {"min": 10, "max": 500, "value": 20}}}},
            {"class": "Pixel Copy", "segment": [[10, 20]], "gizmos": {
              "Attributes": {"Red Scale": {"min": -1, "value": -1}, "Zoom": {"keys": [[0, [1, 1]], [5, [2, 2]]]}}}}]}]})"))
        << errors();
    // Described at tick 2000 so that activity, local times and evaluated values also take part in
    // the comparison.
    const Json built = documentToJson(document, devices, 2000);

    MemoryChunkWriterC writer;
    // Saves into memory under the document magic, then loads that buffer with the same registry
    // into a fresh document and device list.
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    ASSERT_EQ(saveDocument(writer, document, &devices), 0);
    ASSERT_EQ(writer.close(), 0);
    // Captures message boxes so the test can check that loading showed none.
    CapturingMessageBoxSinkC messageBoxes;
    DocumentC loaded;
    DeviceContextC loadedDevices;
    ASSERT_EQ(loadDocument(writer.data().data(), writer.data().size(), registry, loadedDevices, loaded), 0);
    EXPECT_TRUE(messageBoxes.boxes().empty());
    // Json::diff gives a patch from the built description to the loaded one; an empty patch means
    // they match.
    const Json differences = Json::diff(built, documentToJson(loaded, loadedDevices, 2000));
    EXPECT_TRUE(differences.empty()) << differences.dump();
}

TEST_F(ProjectBuilderTest, EveryProblemNamesItsPath)
{
    struct Case {
        const char* project;
        const char* path;
        const char* message;
    };
    // Each case is a project with one mistake, the JSON pointer path the error must name, and text
    // that the message must contain.
    const Case cases[] = {
        {R"({"widht": 640})", "/widht", "unknown key 'widht'"},
        {R"({"width": 0})", "/width", "at least 1"},
        {R"({"length": "-1b"})", "/length", "positive"},
        {R"({"markers": [{"time": 5, "name": "a"}, {"time": 5, "name": "b"}]})", "/markers/1/time",
         "another marker has the time 5"},
        {R"({"devices": ["Glide"]})", "/devices/0", "no device driver class \"Glide\""},
        {R"({"files": [{"path": "png/missing.png"}]})", "/files/0/path", "no file \"png/missing.png\""},
        {R"({"files": [{"path": "png/basn6a08.png", "class": "JPG Image"}]})", "/files/0/path",
         "importer cannot read"},
        {R"({"files": [{"path": "x.gif"}]})", "/files/0", "no importer claims the extension"},
        {R"({"files": [{"path": "jpeg/testorig.jpg", "gamma": 2}]})", "/files/0/gamma", "no gamma setting"},
        {R"({"files": [{"path": "jpeg/testorig.jpg", "transparency": "ALPHA"}]})", "/files/0/transparency",
         "from -1 to 8"},
        {R"({"files": [{"path": "png/basn6a08.png", "stencil": [0, 256, 0]}]})", "/files/0/stencil", "0 to 255"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizzi"}]}]})", "/layers/0/effects/0/class",
         "no effect class \"Z-Uvizzi\"; the program has \"ZED Azerer\", \"Z-Uvizi\", \"Pixel Copy\""},
        {R"({"layers": [{"effects": [{"template": "none"}]}]})", "/layers/0/effects/0/template", "no template"},
        {R"({"templates": {"t": {"class": "Pixel Copy"}}, "layers": [{"effects": [{"template": "t", "class": "Z-Uvizi"}]}]})",
         "/layers/0/effects/0/class", "makes \"Pixel Copy\" effects"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Shape": {}}}]}]})",
         "/layers/0/effects/0/gizmos/Shape", "no gizmo 'Shape'"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Transform": {"Spin": 1}}}]}]})",
         "/layers/0/effects/0/gizmos/Transform/Spin", "it has Position, Pivot, Rotation, Scale"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Blur": {"Frames": 2}}}]}]})",
         "/layers/0/effects/0/gizmos/Blur/Frames", "names several parameters"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Transform": {"Position": {"keys": [
            [0, [0, 0]], [1, [0, 0]], [2, [0, 0]], {"time": 1.5, "value": [0, 0]}]}}}}]}]})",
         "/layers/0/effects/0/gizmos/Transform/Position/keys/3/time", "expected an integer"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Transform": {"Position": {"keys": [
            {"time": 4, "value": [0, 0]}, {"time": 4, "value": [1, 1]}]}}}}]}]})",
         "/layers/0/effects/0/gizmos/Transform/Position/keys/1/time", "another key has the time 4"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Transform": {"Position": {"keys": [
            {"time": 4, "value": [0, 0], "flags": 1}]}}}}]}]})",
         "/layers/0/effects/0/gizmos/Transform/Position/keys/0/flags", "never stored"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Transform": {"Position": {"keys": [
            {"value": [0, 0]}]}}}}]}]})",
         "/layers/0/effects/0/gizmos/Transform/Position/keys/0", "a key needs a \"time\""},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Render": {"Lighting": 2}}}]}]})",
         "/layers/0/effects/0/gizmos/Render/Lighting", "outside the parameter's range -1..1"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Attributes": {"Fill Color": [1.5, 0, 0]}}}]}]})",
         "/layers/0/effects/0/gizmos/Attributes/Fill Color", "colour components go from 0 to 1"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Attributes": {"Fill Image": "a.png"}}}]}]})",
         "/layers/0/effects/0/gizmos/Attributes/Fill Image", "no file named \"a.png\""},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Attributes": {"Fill Image": {"keys": []}}}}]}]})",
         "/layers/0/effects/0/gizmos/Attributes/Fill Image/keys", "unknown key 'keys'"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Transform": {"Position": {"min": 1}}}}]}]})",
         "/layers/0/effects/0/gizmos/Transform/Position/min", "expected an array of 2 numbers"},
        {R"({"layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {"Transform": {"Position": {"afterMode": "loop"}}}}]}]})",
         "/layers/0/effects/0/gizmos/Transform/Position/afterMode", "\"repeat\""},
        {R"({"layers": [{"segment": {"points": [10, 5]}}]})", "/layers/0/segment/points/1", "ascending"},
        {R"({"layers": [{"segment": [[10, 20], [15, 30]]}]})", "/layers/0/segment/1", "without overlapping"},
        {R"({"layers": [{"segment": [[10, 10]]}]})", "/layers/0/segment/0", "ends after it starts"},
        {R"({"layers": [{"segment": {"offset": 1}}]})", "/layers/0/segment", "either \"points\" or \"spans\""},
        {R"({"layers": [{"name": 5}]})", "/layers/0/name", "expected a string"},
    };
    // Each case builds into its own document, device list and diagnostics, so errors cannot carry
    // over from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        DocumentC own;
        DeviceContextC ownDevices;
        ProjectDiagnosticsC found;
        Json project;
        // The text must parse; only the build may fail.
        ASSERT_TRUE(parseProjectText(c.project, project, found)) << found.errors()[0].message;
        EXPECT_FALSE(buildProjectDocument(project, ZX_TEST_DATA_DIR, registry, own, ownDevices, found));
        // Exactly one error per case, so one mistake must not set off further errors elsewhere.
        ASSERT_EQ(found.errors().size(), 1u) << found.errors()[0].path << ": " << found.errors()[0].message;
        EXPECT_EQ(found.errors()[0].path, c.path);
        // The message only has to contain the expected text.
        EXPECT_NE(found.errors()[0].message.find(c.message), std::string::npos) << found.errors()[0].message;
    }
}

TEST_F(ProjectBuilderTest, ReportsEveryProblemOfOneProject)
{
    // Three separate mistakes: a string width, an unknown effect class, and a string Scale on an
    // otherwise valid effect.
    EXPECT_FALSE(build(R"({"width": "wide", "layers": [{"effects": [{"class": "Nope"}, {"class": "Z-Uvizi",
                          "gizmos": {"Transform": {"Scale": "big"}}}]}]})"));
    // All three are reported, in the order in which they appear in the project.
    ASSERT_EQ(diagnostics.errors().size(), 3u) << errors();
    EXPECT_EQ(diagnostics.errors()[0].path, "/width");
    EXPECT_EQ(diagnostics.errors()[1].path, "/layers/0/effects/0/class");
    EXPECT_EQ(diagnostics.errors()[2].path, "/layers/0/effects/1/gizmos/Transform/Scale");
}

} // namespace
