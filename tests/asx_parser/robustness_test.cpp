/*
 * Feeds the parser texts that are rewritten, cut short or not scenes at all, and checks that every
 * parse ends with bounded, consistent results. EVERYTHING is a small scene that reaches every
 * block reader. describe prints what a parse read as text, so two parses compare with a single
 * string equality; withLineEnds swaps the line ends, and parsed runs parseText and then describe.
 * Each test runs with a CapturingMessageBoxSinkC alive in the fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "asx/parser/parser.h"
#include "parser_test_support.h"
#include "platform/message_box.h"

namespace {

// A small scene that touches every block reader.
const char* const EVERYTHING = R"(*3DSMAX_ASCIIEXPORT 200
*SCENE {
	*SCENE_FIRSTFRAME 0
	*SCENE_FRAMESPEED 30
	*SCENE_TICKSPERFRAME 160
}
*MATERIAL_LIST {
	*MATERIAL_COUNT 1
	*MATERIAL 0 {
		*MAP_DIFFUSE {
			*BITMAP "wall.png"
		}
		*CONTROL_MAT_AMBIENT {
			KEY 0 1 1 1
		}
	}
}
*GROUP "G" {
	*HELPEROBJECT {
		*NODE_NAME "G"
		*HELPER_CLASS "Dummy"
		*NODE_TM {
			*TM_POS 1 2 3
			*TM_SCALE 1 1 1
		}
	}
	*GEOMOBJECT {
		*NODE_NAME "Billboard->Box"
		*NODE_PARENT "G"
		*NODE_TM {
			*TM_POS 1 0 0
			*TM_ROTAXIS 0 0 1
			*TM_ROTANGLE 0.5
			*TM_SCALE 1 2 1
		}
		*MESH {
			*MESH_NUMVERTEX 3
			*MESH_NUMFACES 1
			*MESH_VERTEX_LIST {
				*MESH_VERTEX 0 0 0 0
				*MESH_VERTEX 1 1 0 0
				*MESH_VERTEX 2 0 1 0
			}
			*MESH_FACE_LIST {
				*MESH_FACE 0: A: 0 B: 1 C: 2 SG: 1
			}
			*MESH_NUMTVERTEX 1
			*MESH_TVERTLIST {
				*MESH_TVERT 0 0.5 0.5 0
			}
		}
		*MORPH {
			*MORPH_NUMKEYS 1
			*MORPH_CONTROLER {
				*MORPH_KEY 0 x 0 0 0 0 0 0 0 0 1
			}
			*MORPH_VERTEX_LIST {
				*MORPH_VERTEX 0 0 0 0
				*MORPH_VERTEX 1 1 0 0
				*MORPH_VERTEX 2 0 1 0
			}
		}
		*CUSTOM_ATTRIBUTES {
			*CA_NAME "size_x" {
				*CA_VALUE 3
				*CONTROL_FLOAT_LINEAR {
					*CONTROL_FLOAT_KEY 0 1
				}
			}
		}
		*MATERIAL_REF 0
		*TM_ANIMATION {
			*CONTROL_POS_TRACK {
				*CONTROL_POS_SAMPLE 0 1 0 0
			}
			*CONTROL_ROT_TRACK {
				*CONTROL_ROT_SAMPLE 0 0 0 1 0.5
			}
			*CONTROL_SCALE_TRACK {
				*CONTROL_SCALE_SAMPLE 0 1 2 1 0 0 1 0
			}
		}
	}
}
*CAMERAOBJECT {
	*NODE_NAME "Cam"
	*NODE_PARENT "Box"
	*NODE_TM {
		*TM_POS 0 -10 0
		*TM_SCALE 1 1 1
	}
	*CAMERA_SETTINGS {
		*CAMERA_FOV 0.8
	}
}
*LIGHTOBJECT {
	*NODE_NAME "Lamp"
	*NODE_TM {
		*TM_POS 0 0 10
	}
	*LIGHT_SETTINGS {
		*LIGHT_COLOR 1 0.5 0
	}
}
)";

// What a parse read, for comparing two parses.
std::string describe(const AsxParserC& parser)
{
    std::ostringstream out;
    // A generic lambda that takes itself as its first argument so that it can recurse. depth
    // starts at 0 for top-level nodes, so a child of a group prints as "1 ...".
    auto node = [&](auto&& self, const AsxNodeC& n, int depth) -> void {
        out << depth << ' ' << n.getName() << " type " << n.getTypeCode() << " kind " << int(n.getKind())
            << " attributes " << n.getAttributeCount();
        // Only the first three entries of each row of m.m are printed.
        const MatrixC& m = n.getRestMatrix();
        for (const auto& row : m.m)
            out << ' ' << row[0] << ' ' << row[1] << ' ' << row[2];
        if (n.getTypeCode() == ASX_TYPE_MESH) {
            const auto& mesh = static_cast<const AsxMeshC&>(n);
            out << " faces";
            for (int32_t i : mesh.faceIndices())
                out << ' ' << i;
            for (const Vector3C& v : mesh.vertices())
                out << " v " << v.x << ' ' << v.y << ' ' << v.z;
            out << " uv " << mesh.getTextureVertexCount() << " morph " << mesh.morphTargets().size()
                << " tracks " << (mesh.getPositionTrack() != nullptr) << (mesh.getRotationTrack() != nullptr)
                << (mesh.getScaleTrack() != nullptr) << " material " << mesh.getMaterialIndex() << " array "
                << mesh.getArrayCornerCount();
        }
        out << '\n';
        for (int i = 0; i < n.getChildCount(); ++i)
            self(self, *n.getChild(i), depth + 1);
    };
    for (const auto& n : parser.nodes())
        node(node, *n, 0);
    // Cameras, lights and materials print only a few fields each, so these lines show whether a
    // block was read rather than every value in it.
    for (const auto& c : parser.cameras())
        out << "camera " << c->getName() << ' ' << c->getPosition().x << ' ' << c->getFieldOfView() << '\n';
    for (const auto& l : parser.lights())
        out << "light " << l->getName() << ' ' << l->getPosition().y << ' ' << (l->getLightGizmo() != nullptr)
            << '\n';
    for (const auto& m : parser.materials())
        out << "material " << m->getBitmapPath() << ' ' << (m->getAmbientTrack() != nullptr) << '\n';
    out << "timing " << parser.getFrameSpeed() << ' ' << parser.getTicksPerFrame() << '\n';
    return out.str();
}

// Replaces each \n by end; a \r already in the input stays as it is. With " " as end, the whole
// scene becomes a single line.
std::string withLineEnds(const std::string& text, const char* end)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

// A fresh parser per call keeps the results of earlier texts out of the description.
std::string parsed(const std::string& text)
{
    AsxParserC parser;
    parser.parseText(textOf(text), nullptr);
    return describe(parser);
}

class AsxParserRobustness : public ::testing::Test {
protected:
    CapturingMessageBoxSinkC boxes_;
};

TEST_F(AsxParserRobustness, LineEndsGiveTheSameScene)
{
    const std::string lf = parsed(EVERYTHING);
    // The mesh named "Billboard->Box" in the text is expected as "Box" at depth 1, below a
    // top-level node, with the one custom attribute it declares.
    EXPECT_NE(lf.find("1 Box type 4096 kind 1 attributes 1"), std::string::npos) << lf;
    EXPECT_NE(lf.find("camera Cam"), std::string::npos) << lf;
    // CR LF and lone CR must give a description identical to LF, down to every printed number.
    EXPECT_EQ(parsed(withLineEnds(EVERYTHING, "\r\n")), lf);
    EXPECT_EQ(parsed(withLineEnds(EVERYTHING, "\r")), lf);
    // Without line ends at all the text is one long line read in pieces.
    EXPECT_EQ(parsed(withLineEnds(EVERYTHING, " ")), parsed(""));
}

// Every index a mesh keeps names an entry of its list.
void expectIndicesInside(const AsxNodeC& node)
{
    if (node.getTypeCode() == ASX_TYPE_MESH) {
        const auto& mesh = static_cast<const AsxMeshC&>(node);
        for (int32_t i : mesh.faceIndices())
            ASSERT_TRUE(i >= 0 && i < mesh.getVertexCount()) << node.getName();
        // Texture face indices are checked only when texture vertices exist; with none, the
        // texture face list is not examined.
        if (mesh.getTextureVertexCount() > 0) {
            for (int32_t i : mesh.textureFaceIndices())
                ASSERT_TRUE(i >= 0 && i < mesh.getTextureVertexCount()) << node.getName();
        }
    }
    for (int i = 0; i < node.getChildCount(); ++i)
        expectIndicesInside(*node.getChild(i));
}

TEST_F(AsxParserRobustness, EveryTruncationParses)
{
    // Cut after every byte, in every line-end style: what was read stays, and
    // never more than the whole text gives.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        // Each style is cut separately because CR LF adds cut points, such as between \r and \n,
        // that the other styles lack.
        const std::string text = withLineEnds(EVERYTHING, end);
        AsxParserC whole;
        whole.parseText(textOf(text), nullptr);
        // The node count of the complete text is the upper bound that every prefix must respect.
        const int nodes = asxCountNodes(whole.nodes());
        // length runs from 0 to text.size() inclusive, so both the empty text and the whole text
        // are parsed.
        for (size_t length = 0; length <= text.size(); ++length) {
            AsxParserC parser;
            parser.parseText(textOf(text.substr(0, length)), nullptr);
            ASSERT_LE(asxCountNodes(parser.nodes()), nodes);
            // EVERYTHING has one CAMERAOBJECT, so no prefix may produce more than one camera.
            ASSERT_LE(parser.cameras().size(), 1u);
            for (const auto& node : parser.nodes())
                expectIndicesInside(*node);
        }
    }
}

TEST_F(AsxParserRobustness, TextsThatAreNotScenes)
{
    // 4096 bytes of (i * 7919) % 256. Since 7919 is odd, each run of 256 bytes holds every byte
    // value once, zero included, 16 runs in all.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) % 256);
    // 5000 unmatched opening braces, and separately 5000 stray closing braces.
    std::string braces(5000, '{');
    std::string closes(5000, '}');
    std::string groups;
    // 2000 nested GROUP blocks that are never closed.
    for (int i = 0; i < 2000; ++i)
        groups += "*GROUP \"g\" {\n";
    std::string chain;
    // 600 helpers, each naming the one before it as parent: n1 under n0, which is never defined,
    // n2 under n1, and so on up to n600 under n599.
    for (int i = 0; i < 600; ++i)
        chain += "*HELPEROBJECT {\n*NODE_NAME \"n" + std::to_string(i + 1) + "\"\n*NODE_PARENT \"n" +
                 std::to_string(i) + "\"\n}\n";
    // The last two texts declare counts of two billion with no data behind them; the loop below
    // only requires each parse to return.
    const std::string texts[] = {"",
                                 std::string("\0\0\0", 3),
                                 binary,
                                 braces,
                                 closes + "*GEOMOBJECT {\n*NODE_NAME \"after\"\n}\n",
                                 groups,
                                 chain,
                                 "*GEOMOBJECT {\n*MESH {\n*MESH_NUMFACES 2000000000\n*MESH_FACE_LIST {\n",
                                 "*MATERIAL_LIST {\n*MATERIAL_COUNT 2000000000\n}\n*GEOMOBJECT {\n}\n"};
    for (const std::string& text : texts) {
        AsxParserC parser;
        parser.parseText(textOf(text), nullptr);
    }
    // texts[4] is the 5000 stray closing braces followed by one GEOMOBJECT; the braces must not
    // keep the node after them from being read.
    AsxParserC parser;
    parser.parseText(textOf(texts[4]), nullptr);
    ASSERT_EQ(parser.nodes().size(), 1u);
    EXPECT_EQ(parser.nodes()[0]->getName(), "after");
    // A parent chain deeper than the tree may grow stays in pieces.
    parser.parseText(textOf(chain), nullptr);
    EXPECT_GT(parser.nodes().size(), 1u);
    // The total of exactly 600 also shows that the "after" node from the earlier parseText on this
    // parser was not kept.
    EXPECT_EQ(asxCountNodes(parser.nodes()), 600);
}

} // namespace
