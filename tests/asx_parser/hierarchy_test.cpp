#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "asx/parser/parser.h"
#include "parser_test_support.h"

// Attaching replaces a node's rest matrix by its local one; a grandchild
// must still come out where the file puts it in the world. The world
// matrices of the file (its "*TM_ROW" lines, which the parser never reads)
// are the reference for the matrices composed from the nodes' local parts
// down the tree.
namespace {

// The file's own world matrices by node name, turned into the scene's axes.
std::map<std::string, MatrixC> fileWorldMatrices(const std::string& text)
{
    // The axis change as a matrix: (x, y, z) -> (x, z, -y).
    MatrixC axes;
    axes.setRow(0, {1.0f, 0.0f, 0.0f});
    axes.setRow(1, {0.0f, 0.0f, -1.0f});
    axes.setRow(2, {0.0f, 1.0f, 0.0f});
    const MatrixC back = axes.inverse();

    std::map<std::string, MatrixC> matrices;
    std::istringstream lines(text);
    std::string line;
    std::string name;
    MatrixC m;
    bool inTm = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "*NODE_TM") {
            inTm = true;
            name.clear();
        } else if (inTm && keyword == "*NODE_NAME") {
            name = line.substr(line.find('"') + 1);
            name = name.substr(0, name.find('"'));
        } else if (inTm && keyword.rfind("*TM_ROW", 0) == 0) {
            float x = 0, y = 0, z = 0;
            words >> x >> y >> z;
            m.setRow(keyword[7] - '0', {x, y, z});
        } else if (inTm && keyword == "}") {
            inTm = false;
            if (!matrices.count(name))
                matrices[name] = back * m * axes;
        }
    }
    return matrices;
}

// A node's matrix as the scene is drawn: glTranslatef(position),
// glRotatef(-angle of the rotation), glRotatef(-angle of the scale axis),
// glScalef(scale), glRotatef(-angle of the conjugated scale axis); in the
// row form of MatrixC, whose rotation(q) turns by -angle, the same matrices
// in the opposite order.
MatrixC localOf(const AsxNodeC& node)
{
    if (node.getTypeCode() != ASX_TYPE_MESH)
        return node.getRestMatrix(); // a camera link stands where its camera is
    const auto& mesh = static_cast<const AsxMeshC&>(node);
    const QuatC u = mesh.getBaseScaleAxis();
    return MatrixC::rotation(u.conjugate()) * MatrixC::scale(mesh.getBaseScale()) * MatrixC::rotation(u) *
           MatrixC::rotation(mesh.getBaseRotation()) * MatrixC::translation(mesh.getBasePosition());
}

// Compares every mesh of the tree below `parentWorld`; returns the number
// compared.
int compareTree(const AsxNodeC& node, const MatrixC& parentWorld, const std::map<std::string, MatrixC>& reference,
                int depth, int& deepest)
{
    const MatrixC world = localOf(node) * parentWorld;
    int compared = 0;
    const auto found = reference.find(node.getName());
    // A mirrored world matrix has no parts to be read from: the text's
    // "*TM_SCALE" never carries the mirror's sign (the skeleton's end
    // helpers are such).
    if (node.getTypeCode() == ASX_TYPE_MESH && found != reference.end() && found->second.determinant() > 0.0f) {
        ++compared;
        deepest = std::max(deepest, depth);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(world.m[i][j], found->second.m[i][j], i < 3 ? 2e-3f : 2e-2f)
                    << node.getName() << " row " << i << " column " << j;
    }
    for (int i = 0; i < node.getChildCount(); ++i)
        compared += compareTree(*node.getChild(i), world, reference, depth + 1, deepest);
    return compared;
}

void expectWorldMatricesOfTheFile(const std::string& text, int nodes, int depth)
{
    AsxParserC parser;
    parser.parseText(textOf(text), nullptr);
    const auto reference = fileWorldMatrices(text);
    int compared = 0;
    int deepest = 0;
    for (const auto& node : parser.nodes())
        compared += compareTree(*node, MatrixC::identity(), reference, 0, deepest);
    EXPECT_EQ(compared, nodes);
    EXPECT_EQ(deepest, depth);
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Three levels of a motion-capture skeleton, each turned and placed apart
// from its parent, the grandchild stretched along a tilted scale axis.
const char* const THREE_LEVELS = R"(*GEOMOBJECT {
	*NODE_NAME "Bip01"
	*NODE_TM {
		*NODE_NAME "Bip01"
		*TM_ROW0 0.0298	-0.9996	-0.0029
		*TM_ROW1 0.9996	0.0298	-0.0000
		*TM_ROW2 0.0001	-0.0029	1.0000
		*TM_ROW3 0.3222	19.4977	34.0762
		*TM_POS 0.3222	19.4977	34.0762
		*TM_ROTAXIS -0.0014	-0.0015	1.0000
		*TM_ROTANGLE 1.5410
		*TM_SCALE 1.0000	1.0000	1.0000
		*TM_SCALEAXIS 0.2104	-0.9776	-0.0000
		*TM_SCALEAXISANG 0.0015
	}
	*MESH {
		*MESH_NUMVERTEX 1
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	0.3224	19.4919	36.0913
		}
	}
}
*GEOMOBJECT {
	*NODE_NAME "Bip01 Becken"
	*NODE_PARENT "Bip01"
	*NODE_TM {
		*NODE_NAME "Bip01 Becken"
		*TM_ROW0 0.0001	-0.0029	1.0000
		*TM_ROW1 0.0298	-0.9996	-0.0029
		*TM_ROW2 0.9996	0.0298	0.0000
		*TM_ROW3 0.3222	19.4977	34.0762
		*TM_POS 0.3222	19.4977	34.0762
		*TM_ROTAXIS -0.7071	-0.0095	-0.7071
		*TM_ROTANGLE 3.1647
		*TM_SCALE 1.0000	1.0000	1.0000
		*TM_SCALEAXIS 0.0000	0.0000	0.0000
		*TM_SCALEAXISANG 0.0000
	}
	*MESH {
		*MESH_NUMVERTEX 1
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	-0.5704	18.0119	33.0839
		}
	}
}
*GEOMOBJECT {
	*NODE_NAME "Bip01 L Oberschenkel"
	*NODE_PARENT "Bip01 Becken"
	*NODE_TM {
		*NODE_NAME "Bip01 L Oberschenkel"
		*TM_ROW0 0.1805	-0.2345	-0.9552
		*TM_ROW1 0.3859	-0.8764	0.2881
		*TM_ROW2 -0.9047	-0.4207	-0.0677
		*TM_ROW3 5.3577	19.6478	34.0762
		*TM_POS 5.3577	19.6478	34.0762
		*TM_ROTAXIS -0.7513	-0.0535	0.6577
		*TM_ROTANGLE 2.6504
		*TM_SCALE 1.0000	1.0000	1.0000
		*TM_SCALEAXIS -0.9195	0.0000	-0.3932
		*TM_SCALEAXISANG 0.1278
	}
	*MESH {
		*MESH_NUMVERTEX 1
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	1.0	20.0	30.0
		}
	}
}
)";

TEST(AsxParserHierarchy, ThreeLevelsComeOutWhereTheFilePutsThem)
{
    expectWorldMatricesOfTheFile(THREE_LEVELS, 3, 2);

    // Each mesh keeps its vertices in its own frame: carried back through
    // the composed world matrices they land on the file's points.
    AsxParserC parser;
    parser.parseText(textOf(THREE_LEVELS), nullptr);
    ASSERT_EQ(parser.nodes().size(), 1u);
    const AsxMeshC& root = *meshAt(parser, 0);
    ASSERT_EQ(root.getChildCount(), 1);
    const auto& pelvis = static_cast<const AsxMeshC&>(*root.getChild(0));
    ASSERT_EQ(pelvis.getChildCount(), 1);
    const auto& thigh = static_cast<const AsxMeshC&>(*pelvis.getChild(0));
    const MatrixC world = localOf(thigh) * localOf(pelvis) * localOf(root);
    const Vector3C v = world.transformPoint(thigh.getVertex(0));
    EXPECT_NEAR(v.x, 1.0f, 2e-2f);
    EXPECT_NEAR(v.y, 30.0f, 2e-2f);
    EXPECT_NEAR(v.z, -20.0f, 2e-2f);
}

TEST(AsxParserHierarchy, RealFilesComeOutWhereTheyPutTheirNodes)
{
    // A skeleton of 31 nodes twelve levels deep (two of its end helpers are
    // mirrored); a mesh hung under a camera.
    expectWorldMatricesOfTheFile(readFile(ZX_TEST_DATA_DIR "/asx/MotionCaptureROM.ase"), 29, 11);
    expectWorldMatricesOfTheFile(readFile(ZX_TEST_DATA_DIR "/asx/CameraRollAnimWithChildObject.ase"), 2, 1);
}

} // namespace
