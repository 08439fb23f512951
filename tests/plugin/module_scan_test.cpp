/*
 * Tests scanModules and PluginModuleC with libraries built for the tests, copied into a fresh
 * temporary folder. The folder holds good, outdated and entry-point-less modules, a text file
 * named like a library and a file of another extension. DebugTexts captures the scan's debug texts
 * so the exact log can be compared. Each test checks the registry's classes, origins and module
 * count, and that the working directory is left as it was. The PluginModule tests load the
 * libraries in place and query their four entry points.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "plugin/class_registry.h"
#include "modules/module_scan.h"
#include "modules/plugin_module.h"
#include "plugin/test_support_classes.h"

namespace fs = std::filesystem;

namespace {

// Collects the debug texts written while it exists.
class DebugTexts {
public:
    // The hook gets `this` as its user pointer, which is why copies are forbidden and the
    // destructor clears the hook.
    DebugTexts() { setDebugOutputHook([](const char* text, void* user) { static_cast<DebugTexts*>(user)->lines.push_back(text); }, this); }
    ~DebugTexts() { setDebugOutputHook(nullptr, nullptr); }
    DebugTexts(const DebugTexts&) = delete;
    DebugTexts& operator=(const DebugTexts&) = delete;
    std::vector<std::string> lines;
};

std::string workingDirectory()
{
    char buffer[4096];
    // An unreadable working directory reads as an empty string.
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class ModuleScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs and different tests from sharing a
        // folder, and remove_all clears anything left from an earlier run.
        directory = fs::temp_directory_path() /
                    ("zx-modules-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    void addModule(const std::string& name)
    {
        fs::copy_file(fs::path(ZX_TEST_MODULE_DIR) / name, directory / name);
    }
    void addFile(const std::string& name, const std::string& text)
    {
        std::ofstream(directory / name) << text;
    }

    fs::path directory;
};

// What the scan says of each file, by name.
std::vector<std::string> expectedTexts(const std::string& name)
{
    const std::string loading = "Loading plugin " + name + "...\n";
    // Only the two filled descriptor slots are listed, though the module reports three classes.
    if (name == "sparse_module.so")
        return {loading, "API version: 0.6\n", "3 classes\n", " * Sparse One\n", " * Sparse Three\n"};
    if (name == "old_version_module.so")
        return {loading, "API version: 1.0\n", "Failed.\n"};
    if (name == "no_entry_points_module.so")
        return {loading, "DLL_IFACE: class_desc_count failed\n", "Failed.\n"};
    // Any other name, such as the text file posing as a library, only opens and fails.
    return {loading, "Failed.\n"};
}

TEST_F(ModuleScanTest, RegistersTheClassesOfGoodModulesInDirectoryOrder)
{
    addModule("sparse_module.so");
    addModule("old_version_module.so");
    addModule("no_entry_points_module.so");
    addFile("not_a_library.so", "this is text, not a shared library\n");
    addFile("notes.txt", "not a module name\n");
    const std::string before = workingDirectory();

    ClassRegistryC registry;
    DebugTexts texts;
    scanModules(registry, directory.c_str());

    std::vector<std::string> expected;
    // The expected log is built in directory_iterator's order, so it matches only if the scan
    // visits the files in that same order. notes.txt adds nothing because it does not end in .so.
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".so"))
            for (const std::string& line : expectedTexts(name))
                expected.push_back(line);
    }
    EXPECT_EQ(texts.lines, expected);

    ASSERT_EQ(registry.classCount(), 2);
    EXPECT_STREQ(registry.classAt(0)->name(), "Sparse One");
    EXPECT_STREQ(registry.classAt(1)->name(), "Sparse Three");
    EXPECT_STREQ(registry.originAt(0), "sparse_module.so");
    EXPECT_STREQ(registry.originAt(1), "sparse_module.so");
    std::unique_ptr<RootObjectC> object(registry.createByClass(ClassIdC(0x5A1, 3)));
    auto* counted = dynamic_cast<CountedObject*>(object.get());
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->origin, 3);
    // Only the module that registered classes is counted.
    EXPECT_EQ(registry.moduleCount(), 1);
    EXPECT_EQ(workingDirectory(), before);
}

TEST_F(ModuleScanTest, CompiledInClassesKeepPrecedence)
{
    addModule("sparse_module.so");
    // This has the same id as Sparse One and is registered before the scan.
    FakeClassDesc builtIn(ClassIdC(0x5A1, 1), 100, "Built In");
    ClassRegistryC registry;
    registry.registerClass(&builtIn);
    scanModules(registry, directory.c_str());
    std::unique_ptr<RootObjectC> object(registry.createByClass(ClassIdC(0x5A1, 1)));
    auto* counted = dynamic_cast<CountedObject*>(object.get());
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->origin, 100);
    EXPECT_STREQ(registry.originAt(0), "<internal>");
}

TEST_F(ModuleScanTest, NothingToScanRegistersNothing)
{
    const std::string before = workingDirectory();
    // An empty folder, a missing one and an empty path.
    for (const std::string& name : {directory.string(), (directory / "missing").string(), std::string()}) {
        ClassRegistryC registry;
        DebugTexts texts;
        scanModules(registry, name.c_str());
        EXPECT_EQ(registry.classCount(), 0) << name;
        EXPECT_EQ(registry.moduleCount(), 0) << name;
        EXPECT_TRUE(texts.lines.empty()) << name;
    }
    ClassRegistryC registry;
    // A null path is checked separately, without capturing texts.
    scanModules(registry, nullptr);
    EXPECT_EQ(registry.classCount(), 0);
    EXPECT_EQ(workingDirectory(), before);
}

TEST(PluginModule, ResolvesDecoratedAndPlainEntryPoints)
{
    PluginModuleC decorated;
    ASSERT_TRUE(decorated.load((fs::path(ZX_TEST_MODULE_DIR) / "sparse_module.so").c_str()));
    EXPECT_EQ(decorated.getApiVersion(), PLUGIN_API_VERSION);
    EXPECT_EQ(decorated.getClassDescCount(), 3);
    // Slot 1 of the sparse module is empty.
    EXPECT_EQ(decorated.getClassDesc(1), nullptr);
    EXPECT_STREQ(decorated.getDllName(), "sparse_module.so");

    PluginModuleC plain;
    ASSERT_TRUE(plain.load((fs::path(ZX_TEST_MODULE_DIR) / "old_version_module.so").c_str()));
    // The plain C entry points answer the older interface's 0x10000.
    EXPECT_EQ(plain.getApiVersion(), 0x10000);
    EXPECT_STREQ(plain.getDllName(), "old_version_module.so");
}

TEST(PluginModule, AFileThatCannotBeLoadedAnswersNothing)
{
    PluginModuleC module;
    EXPECT_FALSE(module.load((fs::path(ZX_TEST_MODULE_DIR) / "no-such-module.so").c_str()));
    // After a failed load every query answers zero or null.
    EXPECT_EQ(module.getClassDescCount(), 0);
    EXPECT_EQ(module.getApiVersion(), 0);
    EXPECT_EQ(module.getClassDesc(0), nullptr);
    EXPECT_EQ(module.getDllName(), nullptr);
}

} // namespace
