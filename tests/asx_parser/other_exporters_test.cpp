#include <gtest/gtest.h>

#include <string>

#include "asx/asx_test_support.h"
#include "asx/math/affine_parts.h"
#include "asx/parser/parser.h"
#include "parser_test_support.h"

// Exports of tools other than 3D Studio's own exporter, and texts that are
// not scenes at all: what each one reads as, and what the author is told.
namespace {

std::string fixture(const char* name)
{
    return std::string(ZX_TEST_DATA_DIR "/asx/fixtures/") + name;
}

void expectClose(const Vector3C& a, const Vector3C& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Where a mesh's vertices lie in the scene: its own vertices moved by the
// transform it is drawn with.
Vector3C worldVertex(const AsxMeshC& mesh, int index)
{
    const MatrixC local = asxComposeRestMatrix(mesh.getBasePosition(), mesh.getBaseRotation(), mesh.getBaseScale(),
                                               mesh.getBaseScaleAxis());
    return local.transformPoint(mesh.vertices()[static_cast<size_t>(index)]);
}

bool anyWarningHas(const AsxParserC& parser, const std::string& part)
{
    for (const std::string& warning : parser.warnings())
        if (warning.find(part) != std::string::npos)
            return true;
    return false;
}

const char* const TRIANGLE = R"(
	*MESH {
		*MESH_NUMVERTEX 3
		*MESH_NUMFACES 1
		*MESH_VERTEX_LIST {
			*MESH_VERTEX 0 10 0 0
			*MESH_VERTEX 1 20 0 0
			*MESH_VERTEX 2 10 5 0
		}
		*MESH_FACE_LIST {
			*MESH_FACE 0: A: 0 B: 1 C: 2
		}
	}
}
)";

// A transform that leaves values out means those of no transform; only
// the rows of the world matrix stand for the whole of it.
TEST(AsxParserOtherExporters, MissingTransformValues)
{
    struct Case {
        const char* name;
        const char* nodeTm;
        Vector3C position;
        Vector3C scale;
    };
    const Case cases[] = {
        {"position only", "*TM_POS 1 2 3", {1, 3, -2}, {1, 1, 1}},
        {"nothing", "", {0, 0, 0}, {1, 1, 1}},
        {"rotation without scale", "*TM_POS 1 2 3\n*TM_ROTAXIS 0 0 1\n*TM_ROTANGLE 0", {1, 3, -2}, {1, 1, 1}},
        {"scale given", "*TM_POS 1 2 3\n*TM_SCALE 2 3 4", {1, 3, -2}, {2, 4, 3}},
        // The rows of a map compiler's conversion, with a position but no
        // scale: the parts win.
        {"rows and a position", "*TM_ROW0 2 0 0\n*TM_ROW1 0 2 0\n*TM_ROW2 0 0 2\n*TM_ROW3 5 5 5\n*TM_POS 1 2 3",
         {1, 3, -2}, {1, 1, 1}},
        {"rows only", "*TM_ROW0 2 0 0\n*TM_ROW1 0 3 0\n*TM_ROW2 0 0 4\n*TM_ROW3 1 2 3", {1, 3, -2}, {2, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            std::string("*GEOMOBJECT {\n*NODE_NAME \"T\"\n*NODE_TM {\n*NODE_NAME \"T\"\n") + c.nodeTm + "\n}" + TRIANGLE;
        const auto parser = parseSnippet(text);
        const AsxMeshC* mesh = meshAt(*parser, 0);
        ASSERT_NE(mesh, nullptr);
        expectClose(mesh->getBasePosition(), c.position);
        expectClose(mesh->getBaseScale(), c.scale);
        // Vertices are given in the world and stay where they were given.
        expectClose(worldVertex(*mesh, 1), {20, 0, 0}, 1e-4f);
        expectClose(worldVertex(*mesh, 2), {10, 0, -5}, 1e-4f);
        EXPECT_TRUE(parser->warnings().empty());
    }
}

// Rows that turn, scale and move a node stand for the same transform as
// the parts that 3D Studio writes next to them (a box of a real export,
// turned, stretched along a scale axis).
TEST(AsxParserOtherExporters, RowsStandForTheParts)
{
    const char* const rows = "*TM_ROW0 0.7748 0.0000 -0.0193\n*TM_ROW1 -0.0056 0.7418 -0.2246\n"
                             "*TM_ROW2 0.0301 0.3655 1.2066\n*TM_ROW3 -45.4570 -12.7152 18.9634";
    const char* const parts = "*TM_POS -45.4570 -12.7152 18.9634\n*TM_ROTAXIS 0.9964 -0.0840 -0.0124\n"
                              "*TM_ROTANGLE 0.2951\n*TM_SCALE 0.7750 0.7750 1.2611\n"
                              "*TM_SCALEAXIS -0.0000 0.0000 -1.0000\n*TM_SCALEAXISANG 0.0039";
    auto parse = [](const char* nodeTm) {
        return parseSnippet(std::string("*GEOMOBJECT {\n*NODE_NAME \"Box02\"\n*NODE_TM {\n") + nodeTm + "\n}" +
                            TRIANGLE);
    };
    const auto fromRows = parse(rows);
    const auto fromParts = parse(parts);
    const AsxMeshC& a = *meshAt(*fromRows, 0);
    const AsxMeshC& b = *meshAt(*fromParts, 0);
    for (int r = 0; r < 4; ++r)
        expectClose(a.getRestMatrix().row(r), b.getRestMatrix().row(r), 2e-3f);
    expectClose(a.getBasePosition(), b.getBasePosition(), 1e-4f);
    for (int i = 0; i < 3; ++i) {
        expectClose(a.vertices()[static_cast<size_t>(i)], b.vertices()[static_cast<size_t>(i)], 0.05f);
        expectClose(worldVertex(a, i), worldVertex(b, i), 0.05f);
    }
}

// The converter's file: one box of side 32 that used to collapse to a point.
TEST(AsxParserOtherExporters, ConverterFileWithoutScale)
{
    AsxParserC parser;
    ASSERT_TRUE(parser.parse(fixture("converter_without_scale.ase").c_str(), nullptr));
    const AsxMeshC* box = meshAt(parser, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getVertexCount(), 8);
    EXPECT_EQ(box->getFaceIndexCount(), 36);
    expectClose(box->getBaseScale(), {1, 1, 1});
    expectClose(worldVertex(*box, 7), {16, 32, -16});
    ASSERT_EQ(parser.materials().size(), 1u);
    EXPECT_EQ(parser.materials()[0]->getDiffuse(), (ColorC{0.2f, 0.4f, 0.9f, 1.0f}));
    // The texture is not here; that is all it says.
    ASSERT_EQ(parser.warnings().size(), 1u);
    EXPECT_NE(parser.warnings()[0].find("NO texture HANDLE!!!"), std::string::npos);
    EXPECT_TRUE(parser.textWarnings().empty());
}

// An exporter that never closes its material list: the object after the
// list ends it, is read as usual, and the author is told where.
TEST(AsxParserOtherExporters, UnclosedMaterialList)
{
    AsxParserC parser;
    ASSERT_TRUE(parser.parse(fixture("unclosed_material_list.ase").c_str(), nullptr));
    ASSERT_EQ(parser.materials().size(), 1u);
    ASSERT_EQ(parser.nodes().size(), 1u);
    const AsxMeshC* spoon = meshAt(parser, 0);
    ASSERT_NE(spoon, nullptr);
    EXPECT_EQ(spoon->getName(), "Spoon");
    EXPECT_EQ(spoon->getFaceIndexCount(), 36);
    EXPECT_EQ(spoon->getMaterialIndex(), 0);
    ASSERT_EQ(parser.warnings().size(), 2u);
    EXPECT_EQ(parser.warnings()[0],
              "line 24: \"*GEOMOBJECT\" inside the material list, whose open blocks never closed: they end here");
    EXPECT_EQ(parser.warnings()[1], "the file ends inside 1 blocks that were never closed");
}

// The ends of the material list's blocks where an object comes: a map, a
// skipped map, a material, the list itself; each inside a group too.
TEST(AsxParserOtherExporters, ObjectsEndTheMaterialListAtAnyDepth)
{
    const char* const openings[] = {
        "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n",
        "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*MATERIAL_DIFFUSE 1 0 0\n",
        "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n*BITMAP \"a.png\"\n",
        "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*MAP_BUMP {\n*MAP_GENERIC {\n",
        "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*CONTROL_MAT_DIFFUSE {\nKEY 0 1 0 0\n",
        "*MATERIAL_LIST {\n*MATERIAL_COUNT 2\n*MATERIAL 0 {\n}\n",
    };
    for (const char* opening : openings) {
        for (const char* object : {"*GEOMOBJECT {\n*NODE_NAME \"Box\"", "*HELPEROBJECT {\n*NODE_NAME \"Box\"",
                                   "*GROUP \"Box\" {\n*HELPEROBJECT {\n*NODE_NAME \"Box\"\n}"}) {
            SCOPED_TRACE(std::string(opening) + object);
            const auto parser = parseSnippet(std::string(opening) + object + "\n}\n");
            ASSERT_EQ(parser->nodes().size(), 1u);
            EXPECT_EQ(parser->nodes()[0]->getName(), "Box");
            EXPECT_TRUE(anyWarningHas(*parser, "inside the material list"));
        }
    }
    // A closed list keeps its objects' keywords to itself: none is there.
    const auto closed = parseSnippet("*MATERIAL_LIST {\n*MATERIAL_COUNT 0\n}\n*GEOMOBJECT {\n*NODE_NAME \"Box\"\n}\n");
    EXPECT_EQ(closed->nodes().size(), 1u);
    EXPECT_TRUE(closed->warnings().empty());
}

// Static colours, shine and transparency count where no track animates
// them; tracks win.
TEST(AsxParserOtherExporters, StaticMaterialValues)
{
    AsxParserC parser;
    ASSERT_TRUE(parser.parse(fixture("static_colours.ase").c_str(), nullptr));
    ASSERT_EQ(parser.materials().size(), 2u);
    const AsxMaterialC& red = *parser.materials()[0];
    EXPECT_EQ(red.getAmbient(), (ColorC{0.5f, 0, 0, 1}));
    EXPECT_EQ(red.getDiffuse(), (ColorC{1, 0, 0, 1}));
    // The shine strength scales the specular colour.
    EXPECT_EQ(red.getSpecular(), (ColorC{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(red.getShininess(), 0.5f);
    EXPECT_EQ(red.getOpacity(), 0.75f);
    const AsxMaterialC& green = *parser.materials()[1];
    EXPECT_EQ(green.getDiffuse(), (ColorC{0, 1, 0, 1}));
    EXPECT_EQ(green.getAmbient(), (ColorC{1, 1, 1, 1}));
    EXPECT_EQ(green.getOpacity(), 1.0f);

    const auto tracked = parseSnippet(R"(*MATERIAL_LIST {
	*MATERIAL_COUNT 1
	*MATERIAL 0 {
		*MATERIAL_SHINESTRENGTH 0.5
		*MATERIAL_DIFFUSE 1 0 0
		*MATERIAL_SPECULAR 0.5 0.5 0.5
		*MATERIAL_TRANSPARENCY 0.5
		*CONTROL_MAT_DIFFUSE {
			KEY 0 0 0 1
		}
		*CONTROL_MAT_OPACITY {
			KEY 0 0.25
		}
	}
}
)");
    AsxMaterialC& material = *tracked->materials()[0];
    // The strength scales the static specular colour whichever line comes first.
    EXPECT_EQ(material.getSpecular(), (ColorC{0.25f, 0.25f, 0.25f, 0.5f}));
    material.evaluate(0);
    EXPECT_EQ(material.getDiffuse(), (ColorC{0, 0, 1, 1}));
    EXPECT_EQ(material.getOpacity(), 0.25f);
}

// The stored form keeps the static values: the colours as bytes, opacity
// and shininess as they are.
TEST(AsxParserOtherExporters, StaticValuesSurviveSaveAndLoad)
{
    AsxParserC parser;
    ASSERT_TRUE(parser.parse(fixture("static_colours.ase").c_str(), nullptr));
    const AsxMaterialC& red = *parser.materials()[0];
    const std::vector<uint8_t> bytes = saveObject(red);
    AsxMaterialC loaded;
    ASSERT_EQ(loadObject(bytes, loaded), CHUNK_OK);
    EXPECT_EQ(loaded.getAmbient(), ColorC::fromBytes(127, 0, 0, 255));
    EXPECT_EQ(loaded.getDiffuse(), ColorC::fromBytes(255, 0, 0, 255));
    EXPECT_EQ(loaded.getSpecular(), ColorC::fromBytes(63, 63, 63, 63));
    EXPECT_EQ(loaded.getShininess(), 0.5f);
    EXPECT_EQ(loaded.getOpacity(), 0.75f);
    EXPECT_EQ(saveObject(loaded), bytes);
}

// What the author is told about the end of the text and about texts that
// are no scenes: said once, at the end.
TEST(AsxParserOtherExporters, WarningsAboutTheWholeText)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> warnings;
    };
    std::string binary = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>((i * 7919) % 251);
    const std::string notScene =
        "nothing in the file is scene text (no line such as \"*3DSMAX_ASCIIEXPORT\", \"*GEOMOBJECT\" or "
        "\"*MATERIAL_LIST\"): is it a scene file?";
    const Case cases[] = {
        {"a scene", "*3DSMAX_ASCIIEXPORT 200\n*SCENE {\n}\n", {}},
        {"only the header", "*3DSMAX_ASCIIEXPORT 200\n", {}},
        {"empty", "", {"the file is empty: there is no scene in it"}},
        {"a picture", binary, {notScene}},
        {"another text", "hello\nworld {\n}\n", {notScene}},
        {"unclosed", "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*MESH {\n", {"the file ends inside 2 blocks that were never closed"}},
        {"stray ends", "}\n*GEOMOBJECT {\n}\n}\n", {"2 \"}\" lines close no block"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AsxParserC parser;
        parser.parseText(c.text, nullptr);
        EXPECT_EQ(parser.warnings(), c.warnings);
        EXPECT_EQ(parser.textWarnings(), c.warnings);
    }
}

// Braces nested past any scene's depth end the reading there, at once,
// whatever the text holds after them.
TEST(AsxParserOtherExporters, AbsurdNestingEndsTheParse)
{
    std::string text = "*3DSMAX_ASCIIEXPORT 200\n*GEOMOBJECT {\n*NODE_NAME \"A\"\n";
    for (size_t i = 0; i < AsxParserC::MAX_BLOCK_DEPTH + 10; ++i)
        text += "*UNKNOWN {\n";
    text += "}\n*GEOMOBJECT {\n*NODE_NAME \"never read\"\n}\n";
    AsxParserC parser;
    parser.parseText(text, nullptr);
    ASSERT_EQ(parser.warnings().size(), 1u);
    EXPECT_EQ(parser.warnings()[0], "line 1004: blocks nested more than 1000 deep; the rest of the file is not read");
    ASSERT_EQ(parser.nodes().size(), 1u);
    EXPECT_EQ(parser.nodes()[0]->getName(), "A");

    // A text of nothing but braces: a line of them opens one block.
    AsxParserC braces;
    braces.parseText(std::string(4 * 1000 * 1000, '{'), nullptr);
    ASSERT_EQ(braces.warnings().size(), 1u);
    EXPECT_NE(braces.warnings()[0].find("nested more than 1000 deep"), std::string::npos);
}

// Line numbers count lines as an editor does, whatever ends them.
TEST(AsxParserOtherExporters, WarningsNameTheLine)
{
    for (const char* end : {"\n", "\r\n", "\r"}) {
        std::string text = "*3DSMAX_ASCIIEXPORT 200\n" + std::string(2500, ' ') +
                           "\n*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*GEOMOBJECT {\n}\n";
        std::string withEnds;
        for (char c : text)
            withEnds += c == '\n' ? std::string(end) : std::string(1, c);
        AsxParserC parser;
        parser.parseText(withEnds, nullptr);
        ASSERT_FALSE(parser.warnings().empty());
        EXPECT_EQ(parser.warnings()[0].rfind("line 5: ", 0), 0u) << parser.warnings()[0];
    }
}

} // namespace
