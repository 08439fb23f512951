/*
 * Checks that ClassRegistryC lookups need both words of a class id and that the first descriptor
 * registered under an id is the one that creates. It also checks that index queries and their
 * origin names follow registration order. createdTag creates through the registry and reads back
 * the CountedObject tag, giving -1 when nothing or another kind of object was created.
 */
#include "plugin/class_registry.h"

#include <gtest/gtest.h>

#include <memory>

#include "plugin/test_support_classes.h"

namespace {

int createdTag(ClassRegistryC& registry, ClassIdC id)
{
    std::unique_ptr<RootObjectC> object(registry.createByClass(id));
    auto* counted = dynamic_cast<CountedObject*>(object.get());
    return counted ? counted->origin : -1;
}

TEST(ClassRegistry, EmptyRegistryCreatesNothing)
{
    ClassRegistryC registry;
    EXPECT_EQ(registry.classCount(), 0);
    EXPECT_EQ(registry.createByClass(ClassIdC(0, 10000)), nullptr);
    EXPECT_EQ(registry.classAt(0), nullptr);
    EXPECT_EQ(registry.originAt(0), nullptr);
}

TEST(ClassRegistry, CreatesByBothWordsAndFirstRegistrationWins)
{
    FakeClassDesc first(ClassIdC(1, 2), 10);
    FakeClassDesc duplicate(ClassIdC(1, 2), 20);
    FakeClassDesc other(ClassIdC(1, 3), 30);
    ClassRegistryC registry;
    registry.registerClass(&first);
    registry.registerClass(&duplicate);
    registry.registerClass(&other);

    // The duplicate still counts as a registration; only lookup by id passes over it.
    EXPECT_EQ(registry.classCount(), 3);
    EXPECT_EQ(createdTag(registry, ClassIdC(1, 2)), 10);
    EXPECT_EQ(createdTag(registry, ClassIdC(1, 3)), 30);
    EXPECT_EQ(createdTag(registry, ClassIdC(1, 4)), -1) << "first word alone must not match";
    EXPECT_EQ(createdTag(registry, ClassIdC(2, 2)), -1);
    EXPECT_EQ(registry.findByClass(ClassIdC(1, 2)), &first);
}

TEST(ClassRegistry, IndexOperationsFollowRegistrationOrder)
{
    FakeClassDesc a(ClassIdC(5, 6), 1);
    FakeClassDesc b(ClassIdC(7, 8), 2);
    ClassRegistryC registry;
    registry.registerClass(&a);
    registry.registerClass(&b, "module.so");

    EXPECT_EQ(registry.classAt(0), &a);
    EXPECT_EQ(registry.classAt(1), &b);
    EXPECT_EQ(registry.classAt(2), nullptr);
    // Negative and past-the-end indices give nullptr.
    EXPECT_EQ(registry.classAt(-1), nullptr);
    // registerClass without an origin records "<internal>".
    EXPECT_STREQ(registry.originAt(0), "<internal>");
    EXPECT_STREQ(registry.originAt(1), "module.so");
    EXPECT_EQ(registry.originAt(2), nullptr);
}

TEST(ClassId, NullAndComparison)
{
    EXPECT_TRUE(ClassIdC().isNull());
    EXPECT_FALSE(CLASS_OPENGL_DEVICEDRIVER.isNull());
    // These ids are pinned to fixed word pairs, so any change to their values fails here.
    EXPECT_EQ(CLASS_Z_UVIZI, ClassIdC(416940957u, 2806728479u));
    EXPECT_EQ(CLASS_PIXEL_COPY, ClassIdC(134940461u, 465258271u));
    EXPECT_EQ(CLASS_ASX_IMPORTER, ClassIdC(1882322432u, 1955286016u));
    EXPECT_NE(SuperClassIdC(SUPERCLASS_IMAGE), SuperClassIdC(SUPERCLASS_IMPORT));
}

} // namespace
