/*
 * Tests how a file parameter accepts a file handle and reads timing from it. setFile checks the
 * handle's importer against the super class and class filters and keeps the previous handle when
 * the check fails. Every call notifies the parent gizmo. Duration and frame labels come from the
 * importer and fall back to -1 and 0 when there is no file or no importer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "composition/file_handle.h"
#include "composition/parameter_kinds.h"
#include "composition/parameter_test_support.h"
#include "support/fake_importer.h"

namespace {

// An importer class that a filter asking for FAKE_IMPORTER_CLASS rejects.
constexpr ClassIdC CLASS_OTHER_IMPORTER{0x7E57F11E, 0x00000002};

// A handle with a fake importer of the given identifiers; a null importer
// stands for a file whose import failed.
struct TestFile {
    explicit TestFile(ClassIdC classId = FAKE_IMPORTER_CLASS, uint32_t superClass = SUPERCLASS_IMAGE,
                      bool imported = true)
    {
        // Without an import the handle has no importer, which setFile treats as a failed import
        // and rejects.
        if (imported) {
            importer = adopt(new FakeImporterC("texture.png"));
            importer->classId = classId;
            importer->superClassId = SuperClassIdC(superClass);
            handle.setImporter(importer.get());
        }
    }

    // Declared before the handle, so the handle is destroyed first and never outlives the importer
    // it points to.
    Owned<FakeImporterC> importer;
    FileHandleC handle;
};

TEST(FileParameter, SetFileAppliesTheFilters)
{
    struct Case {
        const char* name;
        uint32_t superClassFilter;
        ClassIdC classFilter;
        ClassIdC fileClass;
        uint32_t fileSuperClass;
        bool imported;
        bool accepted;
    };
    const Case cases[] = {
        {"no filter accepts anything", 0, CLASS_NULL, CLASS_OTHER_IMPORTER, SUPERCLASS_IMPORT, true, true},
        {"matching class", 0, FAKE_IMPORTER_CLASS, FAKE_IMPORTER_CLASS, SUPERCLASS_IMAGE, true, true},
        {"other class", 0, FAKE_IMPORTER_CLASS, CLASS_OTHER_IMPORTER, SUPERCLASS_IMAGE, true, false},
        {"class differing in the first word", 0, {0x7E57F11F, 1}, FAKE_IMPORTER_CLASS, SUPERCLASS_IMAGE, true,
         false},
        {"matching super class", SUPERCLASS_IMAGE, CLASS_NULL, CLASS_OTHER_IMPORTER, SUPERCLASS_IMAGE, true, true},
        {"other super class", SUPERCLASS_IMAGE, CLASS_NULL, FAKE_IMPORTER_CLASS, SUPERCLASS_IMPORT, true, false},
        {"both must match", SUPERCLASS_IMAGE, FAKE_IMPORTER_CLASS, FAKE_IMPORTER_CLASS, SUPERCLASS_IMPORT, true,
         false},
        {"failed import", 0, CLASS_NULL, FAKE_IMPORTER_CLASS, SUPERCLASS_IMAGE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGizmoC gizmo;
        Owned<FileParameterC> param = adopt(
            FileParameterC::createParam(&gizmo, "Image", SuperClassIdC(c.superClassFilter), c.classFilter, 2, 8));
        // A first handle is set while both filters are cleared, so it is accepted in every case;
        // the case's filters are then put back, and a rejected file leaves this handle in place.
        TestFile previous(CLASS_NULL, 0);
        param->setSuperClassFilter({});
        param->setClassFilter({});
        param->setFile(&previous.handle);
        param->setSuperClassFilter(SuperClassIdC(c.superClassFilter));
        param->setClassFilter(c.classFilter);

        TestFile file(c.fileClass, c.fileSuperClass, c.imported);
        // The answer is the gizmo's 7, whether the file is accepted or not.
        EXPECT_EQ(param->setFile(&file.handle), 7);
        EXPECT_EQ(param->getFile(), c.accepted ? &file.handle : &previous.handle);
        // Two entries, one for each setFile call; changing the filters adds none.
        const std::vector<std::pair<int32_t, int32_t>> notified = {{2, 0}, {2, 0}};
        EXPECT_EQ(gizmo.changes, notified) << "every attempt notifies at time 0";
    }
}

TEST(FileParameter, NullHandleAlwaysClears)
{
    Owned<FileParameterC> param =
        adopt(FileParameterC::createParam(nullptr, "Image", SuperClassIdC(SUPERCLASS_IMAGE), CLASS_NULL, 2, 8));
    TestFile file;
    param->setFile(&file.handle);
    ASSERT_EQ(param->getFile(), &file.handle);
    // A null handle is cleared even with an image filter set; with no parent gizmo the answer is
    // 0.
    EXPECT_EQ(param->setFile(nullptr), 0);
    EXPECT_EQ(param->getFile(), nullptr);
}

TEST(FileParameter, DurationAndLabelsComeFromTheImportedData)
{
    Owned<FileParameterC> param = adopt(FileParameterC::createParam(nullptr, "Scene", {}, CLASS_NULL, 0, 8));
    EXPECT_EQ(param->getDuration(nullptr), -1) << "no file";
    EXPECT_EQ(param->getStartLabel(nullptr), 0.0f);
    EXPECT_EQ(param->getEndLabel(nullptr), 0.0f);

    TestFile file;
    file.importer->duration = 1000;
    file.importer->firstFrame = 10.0f;
    file.importer->lastFrame = 250.0f;
    param->setFile(&file.handle);
    EXPECT_EQ(param->getDuration(nullptr), 1000);
    param->setTimeScale(0.5f);
    // The duration is the importer's duration times the time scale: 1000 × 0.5 = 500.
    EXPECT_EQ(param->getDuration(nullptr), 500);
    param->setTimeScale(0.3333f);
    // 1000 × 0.3333 = 333.3, which is cut to 333.
    EXPECT_EQ(param->getDuration(nullptr), 333) << "truncated toward zero";
    // The labels are the importer's first and last frame and are not scaled by the time scale.
    EXPECT_EQ(param->getStartLabel(nullptr), 10.0f);
    EXPECT_EQ(param->getEndLabel(nullptr), 250.0f);

    // The handle outlives its importer when a re-import fails.
    file.handle.setImporter(nullptr);
    EXPECT_EQ(param->getDuration(nullptr), -1);
    EXPECT_EQ(param->getEndLabel(nullptr), 0.0f);
}

} // namespace
