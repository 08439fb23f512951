/*
 * Tests AsxSceneC::import end to end, with the scene reader set to asxReadSceneFile. Scene texts
 * are written to the test temp directory, imported, and checked for node numbering, timing,
 * failure handling and how custom attributes survive a re-import. SetUp and TearDown reset the
 * scene time context and the reader around each test, since both are set through free functions
 * and would otherwise carry over into the next test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "asx/importer/asx_scene.h"
#include "asx/parser/scene_reader.h"
#include "asx/scene/scene_time_context.h"
#include "composition/parameter_kinds.h"
#include "platform/message_box.h"

namespace {

// Two boxes with a custom attribute each; the first box's name is given.
std::string sceneText(const char* firstName)
{
    // Two GEOMOBJECTs with a float attribute "speed": 2.5 on the named box and 4 on "Other". Only
    // the first name varies, so a re-import with another name renames node 0 alone.
    return std::string(R"(*SCENE {
	*SCENE_FRAMESPEED 25
	*SCENE_TICKSPERFRAME 160
	*SCENE_LASTFRAME 40
}
*GEOMOBJECT {
	*NODE_NAME ")") + firstName + R"("
	*CUSTOM_ATTRIBUTES {
		*CA_NAME "speed" {
			*CA_TYPE "TYPE_FLOAT"
			*CA_VALUE 2.5
		}
	}
}
*GEOMOBJECT {
	*NODE_NAME "Other"
	*CUSTOM_ATTRIBUTES {
		*CA_NAME "speed" {
			*CA_TYPE "TYPE_FLOAT"
			*CA_VALUE 4
		}
	}
}
)";
}

class AsxSceneImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        asxResetSceneTimeContext();
        asxSetSceneReader(asxReadSceneFile);
    }
    void TearDown() override
    {
        asxSetSceneReader(nullptr);
        asxResetSceneTimeContext();
    }

    // The temporary ofstream is flushed and closed at the end of the statement, before import
    // reads the file.
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = testing::TempDir() + name;
        std::ofstream(path) << text;
        return path;
    }

    static float speedOf(const AsxNodeC& node)
    {
        // static_cast does no type check, so this holds only for scenes whose first attribute is
        // the float "speed" from sceneText.
        return static_cast<const FloatParameterC*>(node.getAttribute(0))->getValue(0);
    }

    CapturingMessageBoxSinkC boxes_;
};

TEST_F(AsxSceneImport, ImportsTheParsedSceneAndNumbersItsNodes)
{
    AsxSceneC scene;
    const std::string path = write("import_first.asx", sceneText("Box"));
    ASSERT_TRUE(scene.import(path.c_str(), nullptr));
    EXPECT_EQ(scene.getFileName(), path);
    ASSERT_EQ(scene.getNodeCount(), 2);
    EXPECT_EQ(scene.getNode(0)->getIndex(), 0);
    EXPECT_EQ(scene.getNode(1)->getIndex(), 1);
    EXPECT_EQ(scene.getTiming().frameSpeed, 25);
    EXPECT_EQ(scene.getTiming().lastFrame, 40);

    // Failed imports, of a missing file and of a directory, must leave both the nodes and the
    // revision untouched.
    const uint32_t revision = scene.getRevision();
    EXPECT_FALSE(scene.import((testing::TempDir() + "no_such_scene.asx").c_str(), nullptr));
    EXPECT_FALSE(scene.import(testing::TempDir().c_str(), nullptr)); // a directory
    EXPECT_EQ(scene.getNodeCount(), 2);
    EXPECT_EQ(scene.getRevision(), revision);
}

// A re-import keeps the attributes (and what the author did with them) of
// every node whose name is still there; a renamed node gets the file's.
TEST_F(AsxSceneImport, ReimportKeepsTheAttributesOfNodesThatStay)
{
    AsxSceneC scene;
    ASSERT_TRUE(scene.import(write("import_again.asx", sceneText("Box")).c_str(), nullptr));
    // "Box" gets 9 and "Other" gets 7 before the re-import renames node 0 to "Crate".
    static_cast<FloatParameterC*>(scene.getNode(0)->getAttribute(0))->setValue(0, 9.0f);
    static_cast<FloatParameterC*>(scene.getNode(1)->getAttribute(0))->setValue(0, 7.0f);

    ASSERT_TRUE(scene.import(write("import_renamed.asx", sceneText("Crate")).c_str(), nullptr));
    ASSERT_EQ(scene.getNodeCount(), 2);
    EXPECT_EQ(scene.getNode(0)->getName(), "Crate");
    // "Crate" is a new name, so it reads 2.5 from the file; "Other" kept its name and so keeps the
    // 7 set above.
    EXPECT_EQ(speedOf(*scene.getNode(0)), 2.5f);
    EXPECT_EQ(speedOf(*scene.getNode(1)), 7.0f);
}

// Answered "Yes", the question of a re-import reads every attribute from
// the file again; it is not asked on a first import.
TEST_F(AsxSceneImport, ReimportAnsweredYesReloadsTheAttributes)
{
    // Static so that the captureless lambda can count without capturing; reset to 0 in case the
    // test runs more than once in a process.
    static int asked = 0;
    asked = 0;
    asxSetReloadAttributesQuestion([] {
        ++asked;
        return true;
    });
    AsxSceneC scene;
    ASSERT_TRUE(scene.import(write("import_yes.asx", sceneText("Box")).c_str(), nullptr));
    // On the first import the question must not be asked.
    EXPECT_EQ(asked, 0);
    static_cast<FloatParameterC*>(scene.getNode(1)->getAttribute(0))->setValue(0, 7.0f);
    ASSERT_TRUE(scene.import(write("import_yes.asx", sceneText("Box")).c_str(), nullptr));
    // Cleared straight after the re-import so the question does not reach later tests.
    asxSetReloadAttributesQuestion(nullptr);
    EXPECT_EQ(asked, 1);
    // Answered yes, "Other" goes back to the file's 4 although it was set to 7.
    EXPECT_EQ(speedOf(*scene.getNode(1)), 4.0f);
}

TEST(AsxSceneImportWithoutReader, AnswersFalse)
{
    // With no reader set, import must answer false whatever the path; this test has no fixture, so
    // it clears the reader itself.
    asxSetSceneReader(nullptr);
    AsxSceneC scene;
    EXPECT_FALSE(scene.import("anything.asx", nullptr));
}

} // namespace
