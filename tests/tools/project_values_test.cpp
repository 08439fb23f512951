/*
 * Checks the readers behind project values. readTime turns plain integers and beat strings into
 * ticks, JsonPathC builds the JSON pointer path that errors carry, readParamValue reads a value in
 * the form each parameter kind expects, and parseProjectText checks syntax, duplicate keys,
 * comments and the top-level type. Each refused input must leave exactly one error, and its path
 * must be the pointer handed to the reader.
 */
#include <gtest/gtest.h>

#include "composition/parameter_kinds.h"
#include "tools/corvalux/project_text.h"
#include "tools/corvalux/project_values.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(ProjectTime, TicksAndBeats)
{
    struct Case {
        const char* json;
        int32_t ticks;
    };
    // The 1024 passed to readTime is the number of ticks a beat, so "16b" is 16 × 1024 = 16384,
    // "3.5b" is 3584, "16b+128" is 16512 and "0.25b" is 256. The number 2e3 has no fraction and
    // reads as 2000.
    const Case cases[] = {
        {"100", 100},         {"-2048", -2048},     {"\"16b\"", 16384}, {"\"3.5b\"", 3584},
        {"\"16b+128\"", 16512}, {"\"16b-64\"", 16320}, {"\"-1b\"", -1024}, {"\"0.25b\"", 256},
        {"2e3", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ProjectDiagnosticsC diagnostics;
        EXPECT_EQ(readTime(Json::parse(c.json), 1024, JsonPathC() / "t", diagnostics), c.ticks);
        EXPECT_TRUE(diagnostics.ok());
    }
}

TEST(ProjectTime, RefusesWhatIsNoWholeTickCount)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // "1.0001b" is 1024.1024 ticks, which is no whole number. "3000000b" is 3,072,000,000 ticks,
    // and 4294967296 is 2^32, both past the largest 32-bit signed value, 2,147,483,647. A string
    // needs a number with "b", and an offset must be a whole number.
    const Case cases[] = {
        {"1.5", "expected an integer (ticks)"},
        {"\"1.0001b\"", "not a whole number of ticks"},
        {"\"4\"", "expected a time"},
        {"\"b\"", "expected a time"},
        {"\"4bb\"", "expected a time"},
        {"\"4b+\"", "expected a time"},
        {"\"4b+1.5\"", "expected a time"},
        {"\"3000000b\"", "does not fit in 32 bits"},
        {"4294967296", "does not fit in 32 bits"},
        {"true", "expected an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ProjectDiagnosticsC diagnostics;
        EXPECT_FALSE(readTime(Json::parse(c.json), 1024, JsonPathC() / "keys" / 3 / "time", diagnostics));
        ASSERT_EQ(diagnostics.errors().size(), 1u);
        EXPECT_EQ(diagnostics.errors()[0].path, "/keys/3/time");
        EXPECT_NE(diagnostics.errors()[0].message.find(c.message), std::string::npos)
            << diagnostics.errors()[0].message;
    }
}

TEST(ProjectPath, EscapesKeysAsJsonPointers)
{
    // The empty path prints as "/". A "/" inside a key becomes "~1", a "~" becomes "~0", and array
    // indexes print as numbers.
    EXPECT_EQ(JsonPathC().text(), "/");
    EXPECT_EQ((JsonPathC() / "a/b" / "c~d" / 2).text(), "/a~1b/c~0d/2");
}

// Parameters of every value kind, as a gizmo would hold them.
class ProjectParamValueTest : public ::testing::Test {
protected:
    // The labels let the integer parameter be set by name as well as by number.
    ProjectParamValueTest()
    {
        list->addLabel(-1, "N/A");
        list->addLabel(0, "Disabled");
        list->addLabel(1, "Enabled");
    }

    std::optional<ParamValueS> read(const ParameterC& param, const char* json)
    {
        return readParamValue(Json::parse(json), param, JsonPathC() / "value", diagnostics);
    }

    Owned<IntParameterC> list{IntParameterC::createParam(nullptr, "Lighting", 1, 0, 2, true, -1, 1, 1)};
    Owned<FloatParameterC> number{FloatParameterC::createParam(nullptr, "Rotation", 0, 0, 1, true, 0, 0, 1)};
    Owned<Vector2ParameterC> vector{
        Vector2ParameterC::createParam(nullptr, "Position", {0, 0}, 0, 1, true, {0, 0}, {0, 0}, 1)};
    Owned<ColorParameterC> color{ColorParameterC::createParam(nullptr, "Fill Color", {1, 1, 1, 1}, 0, 16, true)};
    ProjectDiagnosticsC diagnostics;
};

TEST_F(ProjectParamValueTest, ReadsEachKindsForm)
{
    // "Disabled" resolves to its label's value, 0, and a plain integer such as -1 is taken as it
    // stands.
    EXPECT_EQ(read(*list, "\"Disabled\"")->integer, 0);
    EXPECT_EQ(read(*list, "-1")->integer, -1);
    EXPECT_EQ(read(*number, "12.5")->components[0], 12.5f);
    const auto position = read(*vector, "[3, -4]");
    EXPECT_EQ(position->components[0], 3.0f);
    EXPECT_EQ(position->components[1], -4.0f);

    struct ColorCase {
        const char* json;
        float rgba[4];
    };
    // Three components get an alpha of 1. Hex strings take the forms "#rrggbb" and "#rrggbbaa", in
    // either case, with each pair scaled to 0..1, so 80 becomes 128/255.
    const ColorCase colors[] = {
        {"[0.5, 0.25, 0, 0.75]", {0.5f, 0.25f, 0.0f, 0.75f}},
        {"[0.5, 0.25, 0]", {0.5f, 0.25f, 0.0f, 1.0f}},
        {"\"#ff0080\"", {1.0f, 0.0f, 128 / 255.0f, 1.0f}},
        {"\"#FF008040\"", {1.0f, 0.0f, 128 / 255.0f, 64 / 255.0f}},
    };
    for (const ColorCase& c : colors) {
        SCOPED_TRACE(c.json);
        const auto value = read(*color, c.json);
        ASSERT_TRUE(value);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(value->components[i], c.rgba[i]);
    }
    EXPECT_TRUE(diagnostics.ok());
}

TEST_F(ProjectParamValueTest, NamesWhatEachKindExpects)
{
    struct Case {
        const ParameterC* param;
        const char* json;
        const char* message;
    };
    // A wrong label is answered with every label and its value. "#12345" has five digits and
    // "#gg0000" is not hex.
    const Case cases[] = {
        {list.get(), "\"Maybe\"", "one of the labels \"N/A\" (-1), \"Disabled\" (0), \"Enabled\" (1)"},
        {list.get(), "0.5", "expected an integer"},
        {number.get(), "[1]", "expected a number"},
        {vector.get(), "[1, 2, 3]", "expected an array of 2 numbers"},
        {vector.get(), "[1, \"2\"]", "expected an array of 2 numbers"},
        {color.get(), "\"#12345\"", "expected a colour"},
        {color.get(), "\"#gg0000\"", "expected a colour"},
        {color.get(), "[1, 1]", "expected a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case gets its own diagnostics, so the error count of 1 belongs to that case alone.
        ProjectDiagnosticsC own;
        EXPECT_FALSE(readParamValue(Json::parse(c.json), *c.param, JsonPathC() / "value", own));
        ASSERT_EQ(own.errors().size(), 1u);
        EXPECT_EQ(own.errors()[0].path, "/value");
        EXPECT_NE(own.errors()[0].message.find(c.message), std::string::npos) << own.errors()[0].message;
    }
}

TEST(ProjectText, ReportsSyntaxErrorsWithTheirPlace)
{
    ProjectDiagnosticsC diagnostics;
    Json project;
    EXPECT_FALSE(parseProjectText("{\n  \"name\": \"x\",\n  \"width\": ,\n}", project, diagnostics));
    ASSERT_EQ(diagnostics.errors().size(), 1u);
    EXPECT_EQ(diagnostics.errors()[0].path, "") << "a syntax error has no path";
    EXPECT_NE(diagnostics.errors()[0].message.find("line 3"), std::string::npos) << diagnostics.errors()[0].message;
    EXPECT_EQ(diagnostics.errors()[0].message.find("json.exception"), std::string::npos);
}

TEST(ProjectText, FindsKeysGivenTwiceWhereverTheyAre)
{
    ProjectDiagnosticsC diagnostics;
    Json project;
    // Duplicates are found at any depth and all of them are reported. Here the nested "gizmos" is
    // expected first, which matches where each duplicate appears in the text.
    EXPECT_FALSE(parseProjectText(R"({"layers": [{"name": "a"}, {"effects": [1, {"gizmos": {}, "gizmos": {}}],
                                     "name": "b", "name": "c"}]})",
                                  project, diagnostics));
    ASSERT_EQ(diagnostics.errors().size(), 2u);
    EXPECT_EQ(diagnostics.errors()[0].path, "/layers/1/effects/1/gizmos");
    EXPECT_EQ(diagnostics.errors()[1].path, "/layers/1/name");
}

TEST(ProjectText, TakesCommentsAndWantsAnObject)
{
    ProjectDiagnosticsC diagnostics;
    Json project;
    // Both line comments and block comments are accepted.
    EXPECT_TRUE(parseProjectText("// the demo\n{\"name\": /* inline */ \"x\"}", project, diagnostics));
    EXPECT_EQ(project["name"], "x");
    EXPECT_FALSE(parseProjectText("[1, 2]", project, diagnostics));
    // The diagnostics are shared with the call above, so back() is the error this call added.
    EXPECT_EQ(diagnostics.errors().back().message, "a project is a JSON object");
}

} // namespace
