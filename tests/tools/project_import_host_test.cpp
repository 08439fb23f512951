#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/importable.h"
#include "player/builtin_classes.h"
#include "plugin/class_registry.h"
#include "tools/corvalux/project_import_host.h"

namespace {

namespace fs = std::filesystem;

// A project folder with a scene in models/, pictures next to it, below it
// and in a folder of their own.
class ProjectImportHostTest : public ::testing::Test {
protected:
    ProjectImportHostTest() : root_(fs::path(testing::TempDir()) / "import_host_project")
    {
        registerBuiltInClasses(registry_);
        fs::remove_all(root_);
        for (const char* folder : {"models/maps", "art"})
            fs::create_directories(root_ / folder);
        const fs::path picture = fs::path(ZX_TEST_DATA_DIR) / "png" / "basn2c08.png";
        for (const char* copy : {"models/maps/bark.png", "models/bark.png", "models/leaf.png", "art/leaf.png",
                                 "art/stone.png"})
            fs::copy_file(picture, root_ / copy);
    }

    ClassRegistryC registry_;
    fs::path root_;
};

TEST_F(ProjectImportHostTest, FindsPicturesAsWrittenThenByNameAndSharesThem)
{
    FileListC files;
    ProjectImportHostC host(registry_, files, root_);
    host.addFolder(root_ / "art");
    host.setSceneFile(root_ / "models" / "tree.ase");

    struct CaseS {
        const char* name;
        const char* found; // relative to the project, or null
    } const cases[] = {
        {"maps\\bark.png", "models/maps/bark.png"},    // as written, relative to the scene
        {"C:\\Max\\maps\\leaf.png", "models/leaf.png"}, // by name, next to the scene before the folders
        {"..\\..\\textures\\stone.png", "art/stone.png"}, // by name in a folder of the project
        {"moss.png", nullptr},
        {"", nullptr},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        FileHandleC* handle = host.requestFile(c.name, SuperClassIdC(SUPERCLASS_IMAGE), ClassIdC());
        if (!c.found) {
            EXPECT_EQ(handle, nullptr);
            continue;
        }
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(handle->getImporter(), nullptr);
        EXPECT_STREQ(handle->getImporter()->getFileName(), c.found);
    }
    EXPECT_EQ(files.getFileCount(), 3);
    EXPECT_EQ(host.missing(), std::vector<std::string>{"moss.png"});

    // The same file by another name is the same handle; a scene is no picture.
    EXPECT_EQ(host.requestFile("maps/../maps/bark.png", SuperClassIdC(SUPERCLASS_IMAGE), ClassIdC()),
              files.getFile(0));
    EXPECT_EQ(host.requestFile("bark.png", SuperClassIdC(SUPERCLASS_IMPORT), ClassIdC()), nullptr);
    EXPECT_EQ(files.getFileCount(), 3);
}

} // namespace
