/*
 * Runs the ASCII scene parser from end to end. Each test passes a text snippet to parseSnippet,
 * sometimes with a FakeImportHostC that records texture requests, then checks what was built:
 * scene timing, materials, node tree, meshes, animation tracks, cameras, lights and custom
 * attributes. The expected values follow the parser's rules: the Z-up to Y-up swap (x, y, z) ->
 * (x, z, -y), lists whose counts disagree with their entries, and key times moved from scene ticks
 * to composition ticks. DebugCaptureC and CapturingMessageBoxSinkC capture diagnostic text and
 * message boxes so tests can check warnings. The attribute fixture resets the shared scene time
 * context around each test because the conversion of key times reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "asx/parser/parser.h"
#include "asx/scene/scene_time_context.h"
#include "composition/anim_controller.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "composition/time_context.h"
#include "parser_test_support.h"
#include "platform/message_box.h"

namespace {

// Compares each axis on its own with an absolute tolerance, so a failure names the component that
// differs rather than the whole vector.
void expectNear(const Vector3C& a, const Vector3C& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Checks that a '{' inside a quoted comment opens no block and that a stray top-level '}' does not
// stop parsing. It also checks that everything inside an unknown block is skipped with it.
TEST(AsxParserScene, TimingAndUnknownBlocks)
{
    const auto parser = parseSnippet(R"(*3DSMAX_ASCIIEXPORT 200
*COMMENT "a { in a comment opens a block"
}
*SCENE {
	*SCENE_FIRSTFRAME 5
	*SCENE_LASTFRAME 100
	*UNKNOWN {
		*SCENE_FRAMESPEED 99
	}
	*SCENE_FRAMESPEED 25
	*SCENE_TICKSPERFRAME 192
}
*SHAPEOBJECT {
	*GEOMOBJECT {
	}
}
)");
    EXPECT_EQ(parser->getFirstFrame(), 5);
    EXPECT_EQ(parser->getLastFrame(), 100);
    // 25, not 99: the inner *SCENE_FRAMESPEED belongs to *UNKNOWN and is skipped along with that
    // block.
    EXPECT_EQ(parser->getFrameSpeed(), 25);
    EXPECT_EQ(parser->getTicksPerFrame(), 192);
    // The geometry object nested inside *SHAPEOBJECT produces no node.
    EXPECT_TRUE(parser->nodes().empty());
}

TEST(AsxParserScene, FileThatCannotBeOpened)
{
    AsxParserC parser;
    // An unopenable path and a null path both make parse return false; no host is needed for
    // either.
    EXPECT_FALSE(parser.parse("/nonexistent/scene.asx", nullptr));
    EXPECT_FALSE(parser.parse(nullptr, nullptr));
}

TEST(AsxParserMaterials, ValuesTracksAndTextures)
{
    FakeImportHostC host;
    // add registers a file name with the fake host and returns the handle it gives back when that
    // name is requested, so getTexture can be compared by pointer.
    FileHandleC* wall = host.add("maps\\wall.atx");
    FileHandleC* stone = host.add("stone.png");
    DebugCaptureC debug;
    const auto parser = parseSnippet(R"(*MATERIAL_LIST {
	*MATERIAL_COUNT 3
	*MATERIAL 0 {
		*MATERIAL_SHINE 0.25
		*MATERIAL_SHINESTRENGTH 0.5
		*MAP_DIFFUSE {
			*BITMAP "first.png"
			*BITMAP "maps\wall!atx.jpg"
		}
		*CONTROL_MAT_DIFFUSE {
			*CONTROL_POINT3_KEY 0 0.1 0.2 0.3 0 0 0 0 0
			*CONTROL_POINT3_KEY 160 0.4 0.5 0.6 0 0 0 0 0
		}
		*CONTROL_MAT_SECULAR {
			KEY 0 1 2 3
		}
		*CONTROL_MAT_OPACITY {
			*CONTROL_FLOAT_KEY 0 0.5 0 0 0 0 0
		}
	}
	*MATERIAL 1 {
		*MATERIAL_SHINESTRENGTH 7
		*MAP_DIFFUSE {
			*BITMAP "missing.png"
		}
	}
	*MATERIAL 2 {
		*MAP_DIFFUSE {
			*BITMAP "stone.png"
		}
	}
}
)",
                                     &host);
    ASSERT_EQ(parser->materials().size(), 3u);
    const AsxMaterialC& first = *parser->materials()[0];
    // Material 0 holds two *BITMAP lines; only the later one survives, so first.png never reaches
    // the host.
    EXPECT_EQ(first.getShininess(), 0.25f);
    EXPECT_EQ(first.getSpecular().r, 0.5f);
    // A strength of 0.5 shows up in both the red and alpha channels of the specular colour.
    EXPECT_EQ(first.getSpecular().a, 0.5f);
    EXPECT_EQ(first.getBitmapPath(), "maps\\wall!atx.jpg");
    EXPECT_EQ(first.getTexture(), wall);
    ASSERT_NE(first.getDiffuseTrack(), nullptr);
    EXPECT_EQ(first.getDiffuseTrack()->getKeyCount(), 2);
    // Full keys (a time, three values and five more numbers) keep the track smooth.
    EXPECT_EQ(first.getDiffuseTrack()->getInterpolation(), ASX_INTERPOLATION_SMOOTH);
    // Colours are not axis-converted.
    expectNear(first.getDiffuseTrack()->evaluate(160), {0.4f, 0.5f, 0.6f});
    ASSERT_NE(first.getSpecularTrack(), nullptr);
    // The bare "KEY" line carries only a time and three values, and it makes the specular track
    // linear.
    EXPECT_EQ(first.getSpecularTrack()->getInterpolation(), ASX_INTERPOLATION_LINEAR);
    ASSERT_NE(first.getOpacityTrack(), nullptr);
    EXPECT_EQ(first.getOpacityTrack()->evaluate(0), 0.5f);
    EXPECT_EQ(parser->materials()[1]->getSpecular().g, 1.0f); // strength clamped to 1
    // missing.png is still requested, but the host has no such file, so the texture stays null and
    // the debug text records the failure (checked below).
    EXPECT_EQ(parser->materials()[1]->getTexture(), nullptr);
    EXPECT_EQ(parser->materials()[2]->getTexture(), stone);

    // Requests come in material order, one per material with a picture. The "!atx" path of
    // material 0 is requested under its rewritten name.
    const std::vector<std::string> requests = {"maps\\wall.atx", "missing.png", "stone.png"};
    EXPECT_EQ(host.requests, requests);
    // Each request asks for the image superclass and passes no class filter.
    for (size_t i = 0; i < host.requests.size(); ++i) {
        EXPECT_EQ(host.superClasses[i], SUPERCLASS_IMAGE);
        EXPECT_TRUE(host.classFilters[i].isNull());
    }
    EXPECT_NE(debug.text.find("NO texture HANDLE!!!\n"), std::string::npos);
}

TEST(AsxParserMaterials, TextureNames)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // When a path contains "!atx", the request is the text before the first '!' plus ".atx". For
    // "a!b\\c!atx.png" the cut falls after "a", giving "a.atx". A '!' not followed by "atx" leaves
    // the path as it is, and spaces or parentheses pass through unchanged.
    const Case cases[] = {
        {"maps\\wall!atx.jpg", "maps\\wall.atx"},
        {"a!b\\c!atx.png", "a.atx"},
        {"plain!name.png", "plain!name.png"},
        {"C:\\Pictures (old)\\x.tga", "C:\\Pictures (old)\\x.tga"},
    };
    for (const Case& c : cases) {
        FakeImportHostC host;
        // Wraps the case's path in a one-material list. The host holds no files, so only the
        // requested name is checked.
        parseSnippet(std::string("*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n*BITMAP \"") +
                         c.path + "\"\n}\n}\n}\n",
                     &host);
        // Streaming the path into the assertion labels a failure with the case that caused it.
        ASSERT_EQ(host.requests.size(), 1u) << c.path;
        EXPECT_EQ(host.requests[0], c.name);
    }
    // A material without a picture asks for nothing.
    FakeImportHostC host;
    parseSnippet("*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n}\n}\n", &host);
    EXPECT_TRUE(host.requests.empty());
}

TEST(AsxParserNodes, KindPrefixes)
{
    struct Case {
        const char* text;
        uint8_t kind;
        const char* name;
    };
    // The text before the first "->" is compared without regard to case against the billboard and
    // stream prefixes. A match sets the kind, and the prefix is stripped either way: "glow->x"
    // becomes plain "x", and "a->b->c" splits at its first arrow, leaving "b->c". Without an arrow
    // the name is kept whole, even one resembling a prefix.
    const Case cases[] = {
        {"Billboard->Glow", ASX_KIND_BILLBOARD, "Glow"}, {"STREAM->Rain", ASX_KIND_STREAM, "Rain"},
        {"stream->", ASX_KIND_STREAM, ""},               {"glow->x", ASX_KIND_PLAIN, "x"},
        {"Box01", ASX_KIND_PLAIN, "Box01"},              {"billboard-x", ASX_KIND_PLAIN, "billboard-x"},
        {"a->b->c", ASX_KIND_PLAIN, "b->c"},
    };
    for (const Case& c : cases) {
        // A geometry object holding only a name is enough to make one node.
        const auto parser = parseSnippet(std::string("*GEOMOBJECT {\n*NODE_NAME \"") + c.text + "\"\n}\n");
        ASSERT_EQ(parser->nodes().size(), 1u) << c.text;
        EXPECT_EQ(parser->nodes()[0]->getKind(), c.kind) << c.text;
        EXPECT_EQ(parser->nodes()[0]->getName(), c.name) << c.text;
    }
}

TEST(AsxParserNodes, TransformVerticesAndMaterialReference)
{
    // Two empty materials give valid indices 0 and 1. This bounds the *MATERIAL_REF values below:
    // 2 and -1 fall outside the range and leave the earlier 1 in place.
    const auto parser = parseSnippet(R"(*MATERIAL_LIST {
	*MATERIAL_COUNT 2
	*MATERIAL 0 {
	}
	*MATERIAL 1 {
	}
}
*GEOMOBJECT {
	*NODE_NAME "Box"
	*NODE_TM {
		*NODE_NAME "Box"
		*TM_POS 10 20 30
		*TM_ROTAXIS 0 0 1
		*TM_ROTANGLE 1.5707963
		*TM_SCALE 2 3 4
		*TM_SCALEAXIS 0 0 0
		*TM_SCALEAXISANG 0
	}
	*MESH {
		*MESH_NUMVERTEX 1
		*MESH_VERTEX_LIST {
			*MESH_VERTEX 0 10 20 30
		}
	}
	*MATERIAL_REF 1
	*MATERIAL_REF 2
	*MATERIAL_REF -1
	*WIREFRAME_COLOR 0.5 0.25 1
}
*GEOMOBJECT {
	*MATERIAL_REF 1
	*NODE_NAME "Second"
}
)");
    ASSERT_EQ(parser->nodes().size(), 2u);
    const AsxMeshC& box = *meshAt(*parser, 0);
    // Z-up to Y-up: (x, y, z) -> (x, z, -y); scales swap y and z.
    expectNear(box.getBasePosition(), {10.0f, 30.0f, -20.0f});
    expectNear(box.getBaseScale(), {2.0f, 4.0f, 3.0f});
    const QuatC r = box.getBaseRotation();
    // Angle pi/2 about the Z axis becomes a rotation about +Y after conversion; the quaternion
    // holds the half angle, giving (0, sin(pi/4), 0, cos(pi/4)).
    EXPECT_NEAR(r.y, std::sin(0.78539816f), 1e-6f);
    EXPECT_NEAR(r.w, std::cos(0.78539816f), 1e-6f);
    // The rest matrix is compared exactly, so the parser must compose it the same way: converted
    // position, rotation and scale with an identity scale-axis rotation, matching TM_SCALEAXIS 0 0
    // 0 and angle 0.
    const MatrixC expected = asxComposeRestMatrix({10.0f, 30.0f, -20.0f}, r, {2.0f, 4.0f, 3.0f}, QuatC{0, 0, 0, 1});
    EXPECT_EQ(box.getRestMatrix(), expected);
    // The vertex at the node's own position is its origin.
    ASSERT_EQ(box.getVertexCount(), 1);
    expectNear(box.getVertex(0), {0.0f, 0.0f, 0.0f});
    // Only an index below the number of materials read counts.
    EXPECT_EQ(box.getMaterialIndex(), 1);
    // Wire colour channels are read as given, and alpha is filled with 1.
    EXPECT_EQ(box.getWireColor().g, 0.25f);
    EXPECT_EQ(box.getWireColor().a, 1.0f);
    // In the second object, *MATERIAL_REF comes before *NODE_NAME, and the index stays 0.
    EXPECT_EQ(meshAt(*parser, 1)->getMaterialIndex(), 0);
}

TEST(AsxParserNodes, FacesAndTheirLists)
{
    DebugCaptureC debug;
    // Seven vertices, so valid indices run from 0 to 6. The texture list holds two vertices, and
    // three texture faces are listed for three faces, of which one is later dropped.
    const auto parser = parseSnippet(R"(*GEOMOBJECT {
	*NODE_NAME "Mesh"
	*NODE_TM {
		*TM_SCALE 1 1 1
	}
	*MESH {
		*MESH_NUMVERTEX 7
		*MESH_NUMFACES 3
		*MESH_VERTEX_LIST {
			*MESH_VERTEX 0 0 0 0
			*MESH_VERTEX 1 1 0 0
			*MESH_VERTEX 2 0 1 0
			*MESH_VERTEX 3 1 1 0
			*MESH_VERTEX 4 0 0 1
			*MESH_VERTEX 5 1 0 1
			*MESH_VERTEX 6 0 1 1
		}
		*MESH_FACE_LIST {
			*MESH_FACE 0: A: 4 B: 5 C: 6 AB: 1 BC: 1 CA: 1 SG: 2
			*MESH_FACE 1: A: 0 B: 9 C: 1 SG: 1
			*MESH_FACE 2: A: 0 B: 1 C: 2 *MESH_SMOOTHING 3
		}
		*MESH_NUMTVERTEX 2
		*MESH_TVERTLIST {
			*MESH_TVERT 0 0.25 0.75 0
			*MESH_TVERT 1 1 0 0
		}
		*MESH_NUMTVFACES 3
		*MESH_TFACELIST {
			*MESH_TFACE 0 0 1 0
			*MESH_TFACE 1 1 1 1
			*MESH_TFACE 2 1 5 -1
		}
		*MESH_NUMCVERTEX 1
		*MESH_CVERTLIST {
			*MESH_VERTCOL 0 0.5 0.25 1
		}
		*MESH_NUMCVFACES 1
		*MESH_CFACELIST {
			*MESH_CFACE 0 0 0 0
		}
	}
}
)");
    const AsxMeshC& mesh = *meshAt(*parser, 0);
    // The face naming vertex 9 of 7 is dropped with its texture face.
    EXPECT_EQ(mesh.faceIndices(), (std::vector<int32_t>{4, 5, 6, 0, 1, 2}));
    // Face 0 takes group 2 from "SG:". The trailing *MESH_SMOOTHING 3 on the last face is not read
    // as its group, which stays 0.
    EXPECT_EQ(mesh.smoothingGroups(), (std::vector<int32_t>{2, 0}));
    // The texture face of the dropped face goes with it. The last texture face (1, 5, -1) keeps 1
    // and turns the out-of-range 5 and -1 into 0, which is reported in the debug text.
    EXPECT_EQ(mesh.textureFaceIndices(), (std::vector<int32_t>{0, 1, 0, 1, 0, 0}));
    // Only the single listed colour face appears, three corners long, even though two faces
    // survive.
    EXPECT_EQ(mesh.colorFaceIndices(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(mesh.getTextureVertex(0).x, 0.25f);
    // V is flipped: 0.75 is stored as 1 - 0.75 = 0.25.
    EXPECT_EQ(mesh.getTextureVertex(0).y, 0.25f);
    EXPECT_EQ(mesh.getColorVertex(0).g, 0.25f);
    EXPECT_EQ(mesh.getColorVertex(0).a, 1.0f);
    // Finished: normals and the textured, coloured array.
    EXPECT_EQ(mesh.getCornerNormalCount(), 6);
    EXPECT_EQ(mesh.getArrayFormat(), ASX_ARRAY_T2F_C4F_N3F_V3F);
    EXPECT_EQ(mesh.getArrayCornerCount(), 6);
    EXPECT_NE(debug.text.find("face 1 of \"Mesh\" names no vertex"), std::string::npos);
    EXPECT_NE(debug.text.find("texture faces of \"Mesh\""), std::string::npos);
}

TEST(AsxParserNodes, ListsWhoseCountsLie)
{
    // The counts disagree with the lists in both directions. Five vertices are declared and two
    // are listed; one face is declared and three are listed.
    const auto parser = parseSnippet(R"(*GEOMOBJECT {
	*NODE_NAME "Short"
	*MESH {
		*MESH_NUMVERTEX 5
		*MESH_VERTEX_LIST {
			*MESH_VERTEX 0 0 0 0
			*MESH_VERTEX 1 1 0 0
		}
		*MESH_NUMFACES 1
		*MESH_FACE_LIST {
			*MESH_FACE 0: A: 0 B: 1 C: 1
			*MESH_FACE 1: A: 1 B: 0 C: 0
			*MESH_FACE 2: A: 1 B: 1 C: 0
		}
	}
	*WIREFRAME_COLOR 1 0 0
}
*GEOMOBJECT {
	*NODE_NAME "Next"
}
)");
    ASSERT_EQ(parser->nodes().size(), 2u);
    const AsxMeshC& mesh = *meshAt(*parser, 0);
    // The vertex count follows the entries actually read, not the declared 5.
    EXPECT_EQ(mesh.getVertexCount(), 2);
    // Three indices make one face: faces past the declared count of 1 are not kept.
    EXPECT_EQ(mesh.getFaceIndexCount(), 3);
    // Parsing continues correctly after the oversized face list: the wire colour and the next node
    // are still read.
    EXPECT_EQ(mesh.getWireColor().r, 1.0f);
    EXPECT_EQ(parser->nodes()[1]->getName(), "Next");
}

TEST(AsxParserTracks, KeyForms)
{
    const auto parser = parseSnippet(R"(*GEOMOBJECT {
	*NODE_NAME "Animated"
	*TM_ANIMATION {
		*CONTROL_POS_TRACK {
			*CONTROL_POS_SAMPLE 160 4 5 6 0 0 0 0 0
			*CONTROL_POS_KEY 0 1 2 3
		}
		*CONTROL_ROT_TCB {
			*CONTROL_TCB_ROT_KEY 0 0 0 1 0.5 0.1 0.2 0.3 0.4 0.5
			*CONTROL_TCB_ROT_KEY 100 0 0 1 15.707963 0 0 0 0 0
		}
		*CONTROL_SCALE_TRACK {
			*CONTROL_SCALE_SAMPLE 0 1 2 3 0 0 1 0.5 0 0 0 0 0
			*CONTROL_SCALE_SAMPLE 50 1 2 3 0 1 0 15.707963
		}
	}
}
)");
    const AsxMeshC& mesh = *meshAt(*parser, 0);
    const AsxPoint3TrackC* position = mesh.getPositionTrack();
    ASSERT_NE(position, nullptr);
    // Four numbers: a key at 0 of (1, 3, -2), shape values 0, and a linear
    // track; the keys are sorted by time.
    EXPECT_EQ(position->getInterpolation(), ASX_INTERPOLATION_LINEAR);
    ASSERT_EQ(position->getKeyCount(), 2);
    EXPECT_EQ(position->getKey(0)->getTime(), 0);
    expectNear(position->getKey(0)->getValue(), {1.0f, 3.0f, -2.0f});
    EXPECT_EQ(position->getKey(0)->getTension(), 0.0f);
    // Sample values 4 5 6 convert to (4, 6, -5). The five trailing numbers of the full sample form
    // are not part of the value.
    expectNear(position->getKey(1)->getValue(), {4.0f, 6.0f, -5.0f});

    const AsxRotTrackC* rotation = mesh.getRotationTrack();
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->getInterpolation(), ASX_INTERPOLATION_SMOOTH);
    const AsxRotKeyC& first = *rotation->getKey(0);
    // Rotation axis (0, 0, 1) converts to (0, 1, 0); the five numbers after the angle fill
    // tension, continuity, bias, ease in and ease out in that order.
    expectNear(first.getAxis(), {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(first.getAngle(), 0.5f);
    EXPECT_EQ(first.getTension(), 0.1f);
    EXPECT_EQ(first.getContinuity(), 0.2f);
    EXPECT_EQ(first.getBias(), 0.3f);
    EXPECT_EQ(first.getEaseIn(), 0.4f);
    EXPECT_EQ(first.getEaseOut(), 0.5f);
    // Full turns are counted in rotation tracks (2.5 turns: 2 and a half).
    EXPECT_EQ(rotation->getKey(1)->getTurns(), 2);
    // 15.707963 is 5 pi, that is 2.5 turns. Two whole turns go to getTurns and pi is left as the
    // angle.
    EXPECT_NEAR(rotation->getKey(1)->getAngle(), 3.14159265f, 1e-4f);

    const AsxPoint3TrackC* scale = mesh.getScaleTrack();
    const AsxRotTrackC* scaleAxis = mesh.getScaleAxisTrack();
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(scaleAxis, nullptr);
    ASSERT_EQ(scale->getKeyCount(), 2);
    ASSERT_EQ(scaleAxis->getKeyCount(), 2);
    // The sample's scale (1, 2, 3) swaps y and z to give (1, 3, 2). Its axis (0, 0, 1) becomes the
    // scale-axis key's (0, 1, 0).
    expectNear(scale->getKey(0)->getValue(), {1.0f, 3.0f, 2.0f});
    expectNear(scaleAxis->getKey(0)->getAxis(), {0.0f, 1.0f, 0.0f});
    // The second sample has only an axis and angle after the scale. Axis (0, 1, 0) converts to (0,
    // 0, -1).
    expectNear(scaleAxis->getKey(1)->getAxis(), {0.0f, 0.0f, -1.0f});
    // Scale axes keep their turns in the angle; the short key made both linear.
    EXPECT_NEAR(scaleAxis->getKey(1)->getAngle(), 15.707963f, 1e-4f);
    EXPECT_EQ(scale->getInterpolation(), ASX_INTERPOLATION_LINEAR);
    EXPECT_EQ(scaleAxis->getInterpolation(), ASX_INTERPOLATION_LINEAR);
}

TEST(AsxParserTracks, FullKeysStaySmooth)
{
    // Every TCB key here has its full set of numbers, so nothing forces the track to linear.
    const auto parser = parseSnippet(R"(*GEOMOBJECT {
	*NODE_NAME "Smooth"
	*TM_ANIMATION {
		*CONTROL_POS_TCB {
			*CONTROL_TCB_POS_KEY 0 0 0 0 0 0 0 0 0
			*CONTROL_TCB_POS_KEY 100 1 1 1 0 0 0 0 0
			*CONTROL_TCB_POS_KEY 200 2 0 2 0 0 0 0 0
		}
	}
}
)");
    ASSERT_NE(meshAt(*parser, 0)->getPositionTrack(), nullptr);
    EXPECT_EQ(meshAt(*parser, 0)->getPositionTrack()->getInterpolation(), ASX_INTERPOLATION_SMOOTH);
}

TEST(AsxParserNodes, Morph)
{
    // Each *MORPH_KEY holds an index, a marker, a time, seven values and then weights. Tabs
    // separate the second key's fields just as spaces do.
    const auto parser = parseSnippet(R"(*GEOMOBJECT {
	*NODE_NAME "Blob"
	*MESH {
		*MESH_NUMVERTEX 2
		*MESH_VERTEX_LIST {
			*MESH_VERTEX 0 0 0 0
			*MESH_VERTEX 1 1 1 1
		}
	}
	*MORPH {
		*MORPH_NUMKEYS 2
		*MORPH_NUMVERTICES 2
		*MORPH_CONTROLER {
			*MORPH_KEY 0 x 320 1.5 2 3 4 5 6 7 0.25 0.75
			*MORPH_KEY	1	x	0	0 0 0 0 0 0 0	1
		}
		*MORPH_VERTEX_LIST {
			*MORPH_VERTEX 0 1 2 3
			*MORPH_VERTEX 1 4 5 6
		}
	}
}
)");
    const AsxMeshC& mesh = *meshAt(*parser, 0);
    const AsxMorphTrackC* track = mesh.getMorphTrack();
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->getKeyCount(), 2);
    // The key at time 320 is listed first but ends at index 1, since keys are ordered by time.
    const AsxMorphKeyC& late = *track->getKey(1);
    EXPECT_EQ(late.getTime(), 320);
    EXPECT_EQ(late.getValue(0), 1.0f); // "1.5" is read as a whole number
    EXPECT_EQ(late.getValue(6), 7.0f);
    ASSERT_EQ(late.getWeightCount(), 2);
    EXPECT_EQ(late.getWeight(1), 0.75f);
    // The key at time 0 carries the single weight 1.
    EXPECT_EQ(track->getKey(0)->getWeight(0), 1.0f);
    // One target holds the positions of both morph vertices.
    ASSERT_EQ(mesh.morphTargets().size(), 1u);
    // Morph targets are converted but not moved into the mesh's frame.
    expectNear(mesh.morphTargets()[0][1], {4.0f, 6.0f, -5.0f});
}

TEST(AsxParserNodes, HelpersAndParents)
{
    // "Early" names "Late" as its parent before Late is read; "Late" names "Root", which already
    // exists.
    const auto parser = parseSnippet(R"(*HELPEROBJECT {
	*NODE_NAME "Root"
	*HELPER_CLASS "Dummy"
}
*GEOMOBJECT {
	*NODE_NAME "Early"
	*NODE_PARENT "Late"
}
*HELPEROBJECT {
	*NODE_NAME "Late"
	*NODE_PARENT "Root"
	*HELPER_CLASS "BoxGyzmo"
}
*HELPEROBJECT {
	*NODE_NAME "Odd"
	*HELPER_CLASS "Something"
}
)");
    ASSERT_EQ(parser->nodes().size(), 3u);
    const AsxMeshC& root = *meshAt(*parser, 0);
    // The helper class string selects the kind: "Dummy" gives 1, "BoxGyzmo" gives 8, and an
    // unknown class gives 0.
    EXPECT_EQ(root.getHelperKind(), 1);
    ASSERT_EQ(root.getChildCount(), 1);
    // Late was attached under Root, so only three nodes remain at the top level.
    EXPECT_EQ(static_cast<AsxMeshC*>(root.getChild(0))->getHelperKind(), 8);
    // A parent read later is not found: the child stays at the top level.
    EXPECT_EQ(parser->nodes()[1]->getName(), "Early");
    EXPECT_EQ(meshAt(*parser, 2)->getHelperKind(), 0);
}

TEST(AsxParserNodes, GroupsAndTheirHeads)
{
    const auto parser = parseSnippet(R"(*GROUP "Car" {
	*GEOMOBJECT {
		*NODE_NAME "Body"
		*NODE_PARENT "Car"
	}
	*HELPEROBJECT {
		*NODE_NAME "Car"
		*NODE_PARENT "World"
	}
	*GEOMOBJECT {
		*NODE_NAME "Wheel"
		*NODE_PARENT "Car"
	}
	*GEOMOBJECT {
		*NODE_NAME "Hubcap"
		*NODE_PARENT "Wheel"
	}
	*GROUP "Inner" {
		*GEOMOBJECT {
			*NODE_NAME "Seat"
			*NODE_PARENT "Body"
		}
	}
}
*GEOMOBJECT {
	*NODE_NAME "Free"
}
)");
    // The body came before its head and stays on its own; the head hangs in
    // where the group closes, with what was attached to it.
    ASSERT_EQ(parser->nodes().size(), 3u);
    EXPECT_EQ(parser->nodes()[0]->getName(), "Body");
    ASSERT_EQ(parser->nodes()[0]->getChildCount(), 1);
    EXPECT_EQ(parser->nodes()[0]->getChild(0)->getName(), "Seat");
    // Car's parent "World" is never read, so the group head stays at the top level, placed after
    // Body and before Free.
    const AsxNodeC& car = *parser->nodes()[1];
    EXPECT_EQ(car.getName(), "Car");
    ASSERT_EQ(car.getChildCount(), 1);
    // Body named Car while Car was still unread, so only Wheel ends up under it; Hubcap follows
    // Wheel.
    EXPECT_EQ(car.getChild(0)->getName(), "Wheel");
    ASSERT_EQ(car.getChild(0)->getChildCount(), 1);
    EXPECT_EQ(car.getChild(0)->getChild(0)->getName(), "Hubcap");
    EXPECT_EQ(parser->nodes()[2]->getName(), "Free");
}

TEST(AsxParserCameras, CameraTargetAndLink)
{
    // The camera's two *NODE_TM blocks and two *TM_ANIMATION blocks are told apart by their
    // *NODE_NAME: the ".Target" ones feed the target.
    const auto parser = parseSnippet(R"(*HELPEROBJECT {
	*NODE_NAME "Rig"
	*NODE_TM {
		*TM_POS 1 2 3
		*TM_SCALE 1 1 1
	}
}
*CAMERAOBJECT {
	*NODE_NAME "Cam"
	*NODE_PARENT "Rig"
	*NODE_TM {
		*NODE_NAME "Cam"
		*TM_POS 11 12 13
		*TM_SCALE 1 1 1
	}
	*NODE_TM {
		*NODE_NAME "Cam.Target"
		*TM_POS 5 6 7
		*TM_SCALE 1 1 1
	}
	*CAMERA_SETTINGS {
		*TIMEVALUE 0
		*CAMERA_NEAR 0.5
		*CAMERA_FAR 900
		*CAMERA_FOV 0.7854
	}
	*TM_ANIMATION {
		*NODE_NAME "Cam"
		*CONTROL_POS_TRACK {
			*CONTROL_POS_SAMPLE 0 1 2 3
		}
		*CONTROL_FLOAT_LINEAR {
			KEY 0 0.5
		}
	}
	*TM_ANIMATION {
		*NODE_NAME "Cam.Target"
		*CONTROL_POS_TRACK {
			*CONTROL_POS_SAMPLE 0 4 5 6
		}
	}
}
)");
    ASSERT_EQ(parser->cameras().size(), 1u);
    const AsxCameraC& camera = *parser->cameras()[0];
    EXPECT_EQ(camera.getName(), "Cam");
    EXPECT_EQ(camera.getNear(), 0.5f);
    EXPECT_EQ(camera.getFar(), 900.0f);
    EXPECT_EQ(camera.getFieldOfView(), 0.7854f);
    // Made local to the parent (at (1, 3, -2) in the scene's axes).
    expectNear(camera.getPosition(), {10.0f, 10.0f, -10.0f});
    expectNear(camera.getTarget(), {4.0f, 4.0f, -4.0f});
    ASSERT_NE(camera.getPositionTrack(), nullptr);
    // Tracks are converted but not made local: the sample (1, 2, 3) comes back as (1, 3, -2) with
    // no parent offset.
    expectNear(camera.getPositionTrack()->evaluate(0), {1.0f, 3.0f, -2.0f});
    ASSERT_NE(camera.getTargetTrack(), nullptr);
    expectNear(camera.getTargetTrack()->evaluate(0), {4.0f, 6.0f, -5.0f});
    ASSERT_NE(camera.getRollTrack(), nullptr);
    // The float track inside Cam's own animation block becomes the roll track.
    EXPECT_EQ(camera.getRollTrack()->evaluate(0), 0.5f);

    // The camera itself is not a node; Rig is the only top-level node and holds a link to the
    // camera.
    ASSERT_EQ(parser->nodes().size(), 1u);
    ASSERT_EQ(parser->nodes()[0]->getChildCount(), 1);
    const AsxNodeC& link = *parser->nodes()[0]->getChild(0);
    ASSERT_EQ(link.getTypeCode(), ASX_TYPE_CAMERA_LINK);
    EXPECT_EQ(link.getName(), "Cam");
    // The link refers to the camera by its position in cameras().
    EXPECT_EQ(static_cast<const AsxCameraLinkC&>(link).getCameraIndex(), 0);
}

TEST(AsxParserLights, PositionSettingsAndGizmo)
{
    const auto parser = parseSnippet(R"(*LIGHTOBJECT {
	*NODE_NAME "Sun"
	*NODE_TM {
		*NODE_NAME "Sun"
		*TM_POS 1 2 3
	}
	*NODE_TM {
		*NODE_NAME "Sun.Target"
		*TM_POS 9 9 9
	}
	*LIGHT_SETTINGS {
		*LIGHT_COLOR 0.5 0.25 1
		*LIGHT_INTENS 2.5
	}
	*TM_ANIMATION {
		*NODE_NAME "Sun.Target"
		*CONTROL_POS_TRACK {
			*CONTROL_POS_SAMPLE 0 7 7 7
		}
	}
}
*LIGHTOBJECT {
	*NODE_NAME "Spot"
	*NODE_TM {
		*NODE_NAME "Spot.Target"
		*TM_POS 4 4 4
	}
	*TM_ANIMATION {
		*CONTROL_POS_LINEAR {
			*CONTROL_POS_KEY 0 1 0 0
		}
	}
}
)");
    ASSERT_EQ(parser->lights().size(), 2u);
    // Lights are kept in their own list and add nothing to the node tree.
    EXPECT_TRUE(parser->nodes().empty());
    AsxLightC& sun = *parser->lights()[0];
    expectNear(sun.getPosition(), {1.0f, 3.0f, -2.0f});
    // The only animation block in Sun is named "Sun.Target", so the light gets no position track.
    EXPECT_EQ(sun.getPositionTrack(), nullptr);
    ASSERT_NE(sun.getLightGizmo(), nullptr);
    EXPECT_STREQ(sun.getLightGizmo()->getName(), "Light: Sun");
    ASSERT_EQ(sun.getLightGizmo()->getParamCount(), LIGHT_PARAM_COUNT);
    // evaluate runs before the settings are read. Diffuse and intensity come from *LIGHT_SETTINGS,
    // with alpha 1 and specular red 1 though neither appears in the text.
    sun.evaluate(0, 0);
    EXPECT_EQ(sun.getSettings().diffuse.g, 0.25f);
    EXPECT_EQ(sun.getSettings().diffuse.a, 1.0f);
    EXPECT_EQ(sun.getSettings().intensity, 2.5f);
    EXPECT_EQ(sun.getSettings().specular.r, 1.0f);

    const AsxLightC& spot = *parser->lights()[1];
    // A target's transform leaves the default position.
    expectNear(spot.getPosition(), {0.0f, 0.0f, 0.0f});
    // Spot has no *LIGHT_SETTINGS block and ends up without a gizmo.
    EXPECT_EQ(spot.getLightGizmo(), nullptr);
    ASSERT_NE(spot.getPositionTrack(), nullptr);
    // An animation block without *NODE_NAME applies to the light itself: key (1, 0, 0) converts to
    // (1, 0, -0).
    expectNear(spot.getPositionTrack()->evaluate(0), {1.0f, 0.0f, 0.0f});
}

// The scene time context is shared state: one test below sets it, and resetting in both SetUp and
// TearDown keeps it from leaking between tests. boxes_ collects any message box raised while
// parsing.
class AsxParserAttributes : public ::testing::Test {
protected:
    void SetUp() override { asxResetSceneTimeContext(); }
    void TearDown() override { asxResetSceneTimeContext(); }

    CapturingMessageBoxSinkC boxes_;
};

TEST_F(AsxParserAttributes, TypesValuesAndControllers)
{
    FakeImportHostC host;
    FileHandleC* sky = host.add("sky.png");
    // Eight attributes are declared: "who" (TYPE_INODE) makes no parameter, type names match
    // whatever their case, and an unknown type falls back to float.
    const auto parser = parseSnippet(R"(*SCENE {
	*SCENE_FIRSTFRAME 10
	*SCENE_FRAMESPEED 30
	*SCENE_TICKSPERFRAME 160
}
*GEOMOBJECT {
	*NODE_NAME "Box"
	*CUSTOM_ATTRIBUTES {
		*CA_NAME "speed" {
			*CA_TYPE "TYPE_FLOAT"
			*CA_VALUE 2.5
			*CONTROL_FLOAT_LINEAR {
				*CONTROL_FLOAT_KEY 1600 1
				*CONTROL_FLOAT_KEY 6400 3
			}
		}
		*CA_NAME "mode" {
			*CA_TYPE "type_int"
			*CA_VALUE 1.9
			*CA_VALUE_NAMES ("low", "mid" , "high")
		}
		*CA_NAME "count" {
			*CA_TYPE "TYPE_INT"
			*CA_VALUE -3
		}
		*CA_NAME "on" {
			*CA_TYPE "TYPE_BOOL"
			*CA_VALUE 1
			*CONTROL_FLOAT_TCB {
				*CONTROL_TCB_FLOAT_KEY 1600 0 0 0 0 0 0
				*CONTROL_TCB_FLOAT_KEY 3200 1 0 0 0 0 0
			}
		}
		*CA_NAME "tint" {
			*CA_TYPE "TYPE_COLOR"
			*CA_COLOR_VALUE 0.5 0.25 1
			*CONTROL_COLOR_LINEAR {
				*CONTROL_COLOR_KEY 1600 1 0 0
			}
		}
		*CA_NAME "who" {
			*CA_TYPE "TYPE_INODE"
			*NODE_NAME "Other"
		}
		*CA_NAME "sky" {
			*CA_TYPE "TYPE_TEXMAP"
			*MAP_DIFFUSE {
				*BITMAP "sky.png"
			}
		}
		*CA_NAME "odd" {
			*CA_TYPE "TYPE_STRANGE"
			*CA_VALUE 4
		}
	}
}
)",
                                     &host);
    // Exactly one message box is raised during this parse; its caption and opening text are
    // compared verbatim.
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].caption, "Varovani");
    EXPECT_EQ(boxes_.boxes()[0].text.rfind("Aby mohly byt spravne nacteny Custom Attributes", 0), 0u);

    const AsxNodeC& box = *parser->nodes()[0];
    ASSERT_EQ(box.getAttributeCount(), 7);
    struct Expected {
        const char* name;
        int kind;
        int32_t style;
    };
    const Expected expected[] = {{"speed", PARAM_FLOAT, 1}, {"mode", PARAM_INT, 2}, {"count", PARAM_INT, 1},
                                 {"on", PARAM_INT, 2},      {"tint", PARAM_COLOR, 16}, {"sky", PARAM_FILE, 8},
                                 {"odd", PARAM_FLOAT, 1}};
    for (int i = 0; i < 7; ++i) {
        const ParameterC& param = *box.getAttribute(i);
        EXPECT_STREQ(param.getName(), expected[i].name);
        EXPECT_EQ(param.getKind(), expected[i].kind) << expected[i].name;
        EXPECT_EQ(param.getStyle(), expected[i].style) << expected[i].name;
        // Ids follow the order of the attributes that are kept, 0 to 6, with no gap where "who"
        // was skipped.
        EXPECT_EQ(param.getId(), i);
        EXPECT_NE(param.getFlags() & PARAM_FLAG_ANIMATABLE, 0u) << expected[i].name;
    }

    // Keys move from scene ticks to composition ticks: (1600 - 160 * 10) / 160
    // = frame 0, 6400 gives frame 30, one second at 30 frames per second, 2048
    // ticks at the default tempo.
    const auto& speed = static_cast<const FloatParameterC&>(*box.getAttribute(0));
    EXPECT_EQ(speed.storedValue(), 2.5f);
    EXPECT_NE(speed.getFlags() & PARAM_FLAG_ANIMATED, 0u);
    const AnimControllerC* control = speed.getController();
    ASSERT_EQ(control->getKeyCount(), 2);
    EXPECT_EQ(control->getKey(0)->getTime(), 0);
    EXPECT_EQ(control->getKey(1)->getTime(), 2048);
    EXPECT_EQ(control->getKey(1)->getFlags(), KEY_LINEAR);
    // Tick 1024 lies halfway between the keys valued 1 and 3, so linear interpolation gives 2. The
    // stored value 2.5 is kept beside the controller.
    EXPECT_EQ(speed.getValue(1024), 2.0f);

    const auto& mode = static_cast<const IntParameterC&>(*box.getAttribute(1));
    // 1.9 is truncated to 1; with three labels the maximum is 3 - 1 = 2. Spaces around the commas
    // do not end up in the labels.
    EXPECT_EQ(mode.storedValue(), 1);
    EXPECT_EQ(mode.getMaximum(), 2);
    ASSERT_EQ(mode.getLabelCount(), 3);
    EXPECT_STREQ(mode.getLabelText(1), "mid");
    const auto& count = static_cast<const IntParameterC&>(*box.getAttribute(2));
    EXPECT_EQ(count.storedValue(), -3);
    EXPECT_EQ(count.getFlags() & PARAM_FLAG_RANGED, 0u);
    const auto& on = static_cast<const IntParameterC&>(*box.getAttribute(3));
    EXPECT_EQ(on.getMaximum(), 1);
    EXPECT_STREQ(on.getLabelText(1), "true");
    ASSERT_NE(on.getController(), nullptr);
    // Key 3200 is (3200 - 1600) / 160 = 10 frames, a third of a second, and 2048 / 3 truncates to
    // 682. Keys of a boolean are held rather than interpolated.
    EXPECT_EQ(on.getController()->getKey(1)->getTime(), 682);
    EXPECT_EQ(on.getController()->getKey(1)->getFlags(), KEY_HOLD);

    const auto& tint = static_cast<const ColorParameterC&>(*box.getAttribute(4));
    EXPECT_EQ(tint.storedValue().g, 0.25f);
    ASSERT_NE(tint.getController(), nullptr);
    EXPECT_EQ(tint.getController()->getKey(0)->values()[0], 1.0f);
    // The colour key gives red, green and blue, and alpha is appended as 1.
    EXPECT_EQ(tint.getController()->getKey(0)->values()[3], 1.0f);
    EXPECT_EQ(static_cast<const FileParameterC&>(*box.getAttribute(5)).getSuperClassFilter().value(),
              SUPERCLASS_IMAGE);
    EXPECT_EQ(host.requests, std::vector<std::string>{"sky.png"});
    (void)sky;
}

TEST_F(AsxParserAttributes, KeysOfASceneWithoutTiming)
{
    // No "*SCENE": ticks per frame 0 would divide the key times by zero;
    // 3D Studio's 160 stands in, and frame speed 0 puts every key at 0.
    const auto parser = parseSnippet(R"(*GEOMOBJECT {
	*NODE_NAME "Box"
	*CUSTOM_ATTRIBUTES {
		*CA_NAME "v" {
			*CONTROL_FLOAT_LINEAR {
				KEY 4800 1
			}
		}
	}
}
)");
    const AsxNodeC& box = *parser->nodes()[0];
    ASSERT_EQ(box.getAttributeCount(), 1);
    // A key still gets a controller when the scene declares no timing at all; only its time
    // collapses to 0.
    ASSERT_EQ(box.getAttribute(0)->getController()->getKeyCount(), 1);
    EXPECT_EQ(box.getAttribute(0)->getController()->getKey(0)->getTime(), 0);
}

TEST_F(AsxParserAttributes, AnAttributeWithoutBracesEndsWithItsBlock)
{
    // *CA_NAME "only" has no braces of its own, so *CA_VALUE 4 belongs to it until
    // *CUSTOM_ATTRIBUTES closes. With no *CA_TYPE it becomes a float.
    const auto parser = parseSnippet(R"(*GEOMOBJECT {
	*NODE_NAME "Box"
	*CUSTOM_ATTRIBUTES {
		*CA_NAME "only"
		*CA_VALUE 4
	}
	*WIREFRAME_COLOR 0 0 1
}
*GEOMOBJECT {
	*NODE_NAME "Next"
}
)");
    ASSERT_EQ(parser->nodes().size(), 2u);
    const AsxMeshC& box = *meshAt(*parser, 0);
    ASSERT_EQ(box.getAttributeCount(), 1);
    EXPECT_EQ(static_cast<const FloatParameterC*>(box.getAttribute(0))->storedValue(), 4.0f);
    // The wire colour and the next node are read after the attribute block, so the attribute did
    // not consume its parent's closing brace.
    EXPECT_EQ(box.getWireColor().b, 1.0f);
}

TEST_F(AsxParserAttributes, TimingOfTheDocumentAndAMapThatComesLast)
{
    asxSetSceneTimeContext(TimeContextC(60, 4, 2)); // 1024 ticks per second
    const auto parser = parseSnippet(R"(*SCENE {
	*SCENE_FRAMESPEED 30
	*SCENE_TICKSPERFRAME 160
}
*GEOMOBJECT {
	*NODE_NAME "Box"
	*CUSTOM_ATTRIBUTES {
		*CA_NAME "tex" {
			*CA_TYPE "TYPE_TEXMAP"
			*MAP_DIFFUSE {
				*BITMAP "none.png"
			}
		}
		*CA_NAME "v" {
			*CONTROL_FLOAT_SAMPLE {
				KEY 4800 1
			}
		}
	}
	*WIREFRAME_COLOR 0 1 0
}
)");
    // No message box is raised here, where a time context was set before parsing.
    EXPECT_TRUE(boxes_.boxes().empty());
    const AsxMeshC& box = *meshAt(*parser, 0);
    ASSERT_EQ(box.getAttributeCount(), 2);
    // No host is passed and none.png is never found, yet the map attribute is still created as a
    // file parameter, and the attributes and wire colour after it are still read.
    EXPECT_EQ(box.getAttribute(0)->getKind(), PARAM_FILE);
    // With no first frame, 4800 / 160 = frame 30, one second at 30 frames per second, which is
    // 1024 ticks in the context set above.
    EXPECT_EQ(box.getAttribute(1)->getController()->getKey(0)->getTime(), 1024);
    EXPECT_EQ(box.getWireColor().g, 1.0f);
}

} // namespace
