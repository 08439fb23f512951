/*
 * Tests how the file list owns and edits importers, and how a file handle copies itself. The list
 * wraps each importer in a new handle, even a null one. It finds handles by the last path segment,
 * ignoring case. Destroying the list releases the importers in list order. Reload, replace and
 * remove only take effect while an undo record is linked through setUndoLink, and that record then
 * receives what was taken out. A restore copy shares the live handles, while a duplicate owns new
 * handles and new importers. Each fake importer logs its own release into the fixture's `released`
 * vector.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "support/fake_importer.h"

namespace {

// Keeps what the list hands to an undo record; owns what was taken out, as
// an editing tool's record would.
class RecordingUndoC : public UndoRecordC {
public:
    // The restore copies and the removed objects go into Owned entries, so they are held for as
    // long as the record lives; added children stay raw pointers because the list still holds
    // them.
    void storeRestoreCopy(EditableObjectC* copy) override { copies.push_back(adopt(copy)); }
    void storeAdded(EditableObjectC* child) override { added.push_back(child); }
    void storeRemoved(EditableObjectC* child) override { removed.push_back(adopt(child)); }

    std::vector<Owned<EditableObjectC>> copies;
    std::vector<EditableObjectC*> added;
    std::vector<Owned<EditableObjectC>> removed;
};

// A file list whose importers log their releases into `released`.
class FileListTest : public testing::Test {
protected:
    // The caller passes the new fake on to the list or a handle; its releaseLog points at this
    // fixture's `released`.
    FakeImporterC* importer(const char* fileName)
    {
        auto* fake = new FakeImporterC(fileName);
        fake->releaseLog = &released;
        return fake;
    }
    FileHandleC* add(const char* fileName) { return list->addFile(importer(fileName)); }

    // Declared before `list`, so it is destroyed after it: members are destroyed in reverse order,
    // and the list's teardown can still log releases here.
    std::vector<std::string> released;
    Owned<FileListC> list = adopt(new FileListC());
};

TEST_F(FileListTest, AddFileWrapsTheImporterInANewHandle)
{
    FakeImporterC* first = importer("a.png");
    FileHandleC* handle = list->addFile(first);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->getImporter(), first);
    EXPECT_EQ(handle->getUseCount(), 0);
    // A null importer, such as a failed import, still gets its own handle and counts toward
    // getFileCount.
    FileHandleC* failed = list->addFile(nullptr);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->getImporter(), nullptr);

    EXPECT_EQ(list->getFileCount(), 2);
    EXPECT_EQ(list->getFile(0), handle);
    EXPECT_EQ(list->getFile(1), failed);
    // Valid indices run from 0 to count - 1; here 2 and -1 both give null.
    EXPECT_EQ(list->getFile(2), nullptr) << "index = count";
    EXPECT_EQ(list->getFile(-1), nullptr);
}

TEST_F(FileListTest, AddFileTellsTheUndoRecord)
{
    RecordingUndoC record;
    list->setUndoLink(&record);
    FileHandleC* handle = add("a.png");
    EXPECT_EQ(record.added, (std::vector<EditableObjectC*>{handle}));
    // The record is a local that dies before the fixture's list, so the link must be cleared
    // first.
    list->setUndoLink(nullptr);
}

TEST_F(FileListTest, FindFileComparesFileNamesOnly)
{
    FileHandleC* logo = add("C:\\Demo\\Data\\Logo.PNG");
    FileHandleC* ship = add("scenes/ship.asx");
    FileHandleC* plain = add("plain.jpg");
    list->addFile(nullptr); // a failed import is never found

    struct Case {
        const char* path;
        FileHandleC* expected;
    };
    // Only the part after the last '/' or '\\' is compared, ignoring case, and it must match
    // whole: "logo.pn" and "logo.pngx" miss, and a path ending in a separator, an empty path or a
    // null path finds nothing.
    const Case cases[] = {
        {"C:\\Demo\\Data\\Logo.PNG", logo},
        {"D:/elsewhere/logo.png", logo},
        {"LOGO.png", logo},
        {"textures\\SHIP.ASX", ship},
        {"/home/user/mixed\\dirs/ship.asx", ship},
        {"plain.jpg", plain},
        {"", nullptr},
        {"scenes/", nullptr},
        {"C:\\Demo\\", nullptr},
        {"logo.pn", nullptr},
        {"logo.pngx", nullptr},
        {"logo", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->findFile(c.path), c.expected) << (c.path ? c.path : "(null)");
}

TEST_F(FileListTest, FindFileReturnsTheFirstOfEqualNames)
{
    FileHandleC* first = add("one/tex.png");
    add("two/TEX.PNG");
    // "tex.png" matches both handles, and the one earlier in the list wins.
    EXPECT_EQ(list->findFile("tex.png"), first);
}

TEST_F(FileListTest, DestructionReleasesImportersInListOrder)
{
    add("first.png");
    // The null-importer handle adds no entry to the release log.
    list->addFile(nullptr);
    add("second.png");
    add("third.png");
    list.reset();
    // The sanitizer build checks that each importer goes before its handle
    // and that nothing is freed twice.
    EXPECT_EQ(released, (std::vector<std::string>{"first.png", "second.png", "third.png"}));
}

TEST_F(FileListTest, RestoreCopySharesAndFreesNothing)
{
    FileHandleC* handle = add("first.png");
    add("second.png");
    // The restore copy holds the same handle pointers, so releasing it must not release any
    // importer.
    Owned<FileListC> snapshot = adopt(static_cast<FileListC*>(list->makeRestoreCopy()));
    ASSERT_EQ(snapshot->getFileCount(), 2);
    EXPECT_EQ(snapshot->getFile(0), handle);
    snapshot.reset();
    EXPECT_TRUE(released.empty());
    EXPECT_STREQ(list->getFile(0)->getImporter()->getFileName(), "first.png");
    list.reset();
    // Only destroying the live list releases both importers.
    EXPECT_EQ(released.size(), 2u);
}

TEST_F(FileListTest, DuplicateOwnsCopiesOfTheFiles)
{
    FileHandleC* handle = add("first.png");
    Owned<FileListC> twin = adopt(static_cast<FileListC*>(list->duplicate()));
    ASSERT_EQ(twin->getFileCount(), 1);
    // The duplicate holds a new handle and a new importer with the same file name; releasing it
    // releases exactly that one copy.
    EXPECT_NE(twin->getFile(0), handle);
    ASSERT_NE(twin->getFile(0)->getImporter(), nullptr);
    EXPECT_NE(twin->getFile(0)->getImporter(), handle->getImporter());
    EXPECT_STREQ(twin->getFile(0)->getImporter()->getFileName(), "first.png");
    twin.reset();
    EXPECT_EQ(released.size(), 1u);
    EXPECT_STREQ(handle->getImporter()->getFileName(), "first.png");
}

TEST_F(FileListTest, EditingNeedsAnUndoRecord)
{
    FileHandleC* handle = add("first.png");
    FakeImporterC* original = static_cast<FakeImporterC*>(handle->getImporter());
    // With no undo record linked, none of these three edits change anything: removeFile returns
    // the unchanged count of 1, and the importer is neither swapped nor re-imported.
    list->reloadFile(0, nullptr);
    list->replaceFile(0, "other.png", nullptr);
    EXPECT_EQ(list->removeFile(0), 1);
    EXPECT_EQ(list->getFileCount(), 1);
    EXPECT_EQ(handle->getImporter(), original);
    EXPECT_EQ(original->importCount, 0);
}

TEST_F(FileListTest, ReplaceFilePutsANewImporterIntoTheSameHandle)
{
    RecordingUndoC record;
    list->setUndoLink(&record);
    FileHandleC* handle = add("first.png");
    ImportableI* original = handle->getImporter();

    // The handle stays the same while its importer is swapped; the old importer goes to
    // record.removed.
    list->replaceFile(0, "textures/other.png", nullptr);
    ImportableI* replaced = handle->getImporter();
    ASSERT_NE(replaced, original);
    EXPECT_STREQ(replaced->getFileName(), "textures/other.png");
    ASSERT_EQ(record.removed.size(), 1u);
    EXPECT_EQ(record.removed[0].get(), original) << "the record owns the old importer";

    // Reloading imports a copy of the current importer from its own path.
    const int importsSoFar = static_cast<FakeImporterC*>(replaced)->importCount;
    list->reloadFile(0, nullptr);
    EXPECT_STREQ(handle->getImporter()->getFileName(), "textures/other.png");
    EXPECT_NE(handle->getImporter(), replaced);
    EXPECT_EQ(static_cast<FakeImporterC*>(handle->getImporter())->importCount, importsSoFar + 1);

    // Reloading also put the previous importer into the record, bringing it to 2; index 5 is out
    // of range and leaves it at 2.
    list->replaceFile(5, "x.png", nullptr);
    EXPECT_EQ(record.removed.size(), 2u) << "out of range changes nothing";
    list->setUndoLink(nullptr);
}

TEST_F(FileListTest, FailedReimportKeepsTheOldData)
{
    RecordingUndoC record;
    list->setUndoLink(&record);
    FileHandleC* handle = add("first.png");
    auto* original = static_cast<FakeImporterC*>(handle->getImporter());
    // With this flag cleared the re-import fails, so the handle keeps its importer and the record
    // receives nothing.
    original->importSucceeds = false;
    list->replaceFile(0, "broken.png", nullptr);
    EXPECT_EQ(handle->getImporter(), original);
    EXPECT_TRUE(record.removed.empty());
    list->setUndoLink(nullptr);
}

TEST_F(FileListTest, RemoveFileHandsTheHandleToTheRecord)
{
    RecordingUndoC record;
    list->setUndoLink(&record);
    FileHandleC* first = add("first.png");
    FileHandleC* second = add("second.png");
    // removeFile returns the count after the call, so out-of-range indices give the current 2, and
    // removing index 0 gives 1 and moves `second` to index 0.
    EXPECT_EQ(list->removeFile(2), 2) << "out of range";
    EXPECT_EQ(list->removeFile(-1), 2);
    EXPECT_EQ(list->removeFile(0), 1);
    EXPECT_EQ(list->getFile(0), second);
    ASSERT_EQ(record.removed.size(), 1u);
    EXPECT_EQ(record.removed[0].get(), first);
    // The record owns the importer along with the handle.
    first->getImporter()->release();
    EXPECT_EQ(released, (std::vector<std::string>{"first.png"}));
    list->setUndoLink(nullptr);
}

TEST(FileHandle, CopyAndRestoreTakeTheUseCountAndImporter)
{
    FakeImporterC importer("a.png");
    FileHandleC source;
    source.setImporter(&importer);
    source.incrementUseCount();
    source.incrementUseCount();
    source.setSaveNumber(4);

    // Both the duplicate and the restore copy carry the use count of 2 and point at the same
    // importer object.
    Owned<FileHandleC> twin = adopt(static_cast<FileHandleC*>(source.duplicate()));
    EXPECT_EQ(twin->getUseCount(), 2);
    EXPECT_EQ(twin->getImporter(), &importer);
    Owned<FileHandleC> snapshot = adopt(static_cast<FileHandleC*>(source.makeRestoreCopy()));
    EXPECT_EQ(snapshot->getUseCount(), 2);
    EXPECT_EQ(snapshot->getImporter(), &importer);
    source.resetUseCount();
    EXPECT_EQ(source.getUseCount(), 0);
}

} // namespace
