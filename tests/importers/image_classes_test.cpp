/*
 * Checks the class descriptors of the JPG and PNG image importers, and that a class registry
 * builds each importer from its class identifier. The first test compares each descriptor's
 * answers with a table, including lookups past either end of its lists. The second registers both
 * descriptors, creates objects through the registry, and checks their concrete type and class id.
 */
#include <string>

#include <gtest/gtest.h>

#include "importers/image/image_classes.h"
#include "importers/image/jpg_image.h"
#include "importers/image/png_image.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"
#include "plugin/root_object.h"

namespace {

TEST(ImageClasses, DescriptorsAnswerTheirClassTexts)
{
    struct Case {
        PluginClass::ClassDescC* desc;
        ClassIdC id;
        const char* name;
        const char* description;
        const char* help;
        std::vector<std::string> extensions;
    } const cases[] = {
        {jpgImageClassDesc(), ClassIdC(314878470, 3930209074), "JPG Image", "Importer for JPG images based on zeDIV",
         "res://jpghelp.html", {"jpg", "jif", "jpeg"}},
        {pngImageClassDesc(), ClassIdC(314878468, 3930209073), "PNG Image", "Importer for PNG images based on reZID",
         "res://pnghelp.html", {"png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PluginClass::ClassDescC& desc = *c.desc;
        EXPECT_EQ(desc.classType(), 2);
        EXPECT_EQ(desc.classId(), c.id);
        EXPECT_EQ(desc.superClassId(), SuperClassIdC(0x2000001));
        EXPECT_STREQ(desc.name(), c.name);
        EXPECT_STREQ(desc.description(), c.description);
        EXPECT_STREQ(desc.helpFileName(), c.help);
        ASSERT_EQ(desc.extensionCount(), static_cast<int>(c.extensions.size()));
        // Extensions must match the table in the same order.
        for (int i = 0; i < desc.extensionCount(); ++i)
            EXPECT_STREQ(desc.extension(i), c.extensions[static_cast<size_t>(i)].c_str());
        // One past the end and -1 both answer nullptr instead of reading outside the list.
        EXPECT_EQ(desc.extension(desc.extensionCount()), nullptr);
        EXPECT_EQ(desc.extension(-1), nullptr);
        EXPECT_EQ(desc.requiredDeviceCount(), 1);
        EXPECT_EQ(*desc.requiredDevice(0), ClassIdC(0, 10000));
        // Past the single required device the answer is a pointer to a null class id, not a null
        // pointer, since it is dereferenced here.
        EXPECT_TRUE(desc.requiredDevice(1)->isNull());
        EXPECT_NE(desc.authorName(), nullptr);
        EXPECT_NE(desc.rightsNotice(), nullptr);
        EXPECT_NE(desc.webAddress(), nullptr);
    }
}

TEST(ImageClasses, RegistryCreatesTheImportersByClassIdentifier)
{
    ClassRegistryC registry;
    registry.registerClass(jpgImageClassDesc());
    registry.registerClass(pngImageClassDesc());

    Owned<RootObjectC> jpg(registry.createByClass(CLASS_JPG_IMPORTER));
    Owned<RootObjectC> png(registry.createByClass(CLASS_PNG_IMPORTER));
    // dynamic_cast yields nullptr if the registry built an object of another class. The ASSERTs
    // below catch that before anything is dereferenced.
    auto* jpgImage = dynamic_cast<JpgImageC*>(jpg.get());
    auto* pngImage = dynamic_cast<PngImageC*>(png.get());
    ASSERT_NE(jpgImage, nullptr);
    ASSERT_NE(pngImage, nullptr);
    // The created object reports the same id as the descriptor it was built from.
    EXPECT_EQ(jpgImage->getClassId(), jpgImageClassDesc()->classId());
    EXPECT_EQ(pngImage->getClassId(), pngImageClassDesc()->classId());
}

} // namespace
