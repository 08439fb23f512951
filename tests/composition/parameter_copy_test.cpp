/*
 * Checks the three ways a parameter is copied. duplicate builds an independent parameter with its
 * own controller and keys and the same kind-specific fields, while a file handle stays shared
 * because it belongs to the file list. makeRestoreCopy builds a snapshot that shares the live
 * controller and frees none of it when released. restore takes the snapshot's state back into the
 * live parameter, including a controller other than its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "composition/file_handle.h"
#include "composition/parameter_kinds.h"
#include "composition/parameter_test_support.h"
#include "support/fake_importer.h"

namespace {

// An animated parameter of every numeric kind with two keys, as effects hold
// them after loading.
struct AnimatedKind {
    const char* name;
    int components;
    std::function<ParameterC*()> make;
};

// Built once and kept for the whole program run; each entry makes a fresh parameter with id 4 for
// its kind.
const std::vector<AnimatedKind>& animatedKinds()
{
    static const std::vector<AnimatedKind> kinds = {
        {"int", 1, [] { return IntParameterC::createParam(nullptr, "I", 1, 4, 2, true, -10, 10, 1); }},
        {"float", 1, [] { return FloatParameterC::createParam(nullptr, "F", 1, 4, 65, true, 0, 0, 1); }},
        {"vector2", 2, [] { return Vector2ParameterC::createParam(nullptr, "V", {1, 1}, 4, 33, true, {}, {}, 1); }},
        {"vector3", 3, [] { return Vector3ParameterC::createParam(nullptr, "V", {1, 1, 1}, 4, 1, true, {}, {}, 1); }},
        {"color", 4, [] { return ColorParameterC::createParam(nullptr, "C", {1, 1, 1, 1}, 4, 16, true); }},
    };
    return kinds;
}

Owned<ParameterC> animated(const AnimatedKind& kind)
{
    // Keys at times 0 and 100 hold 0 and 0.5, so the value at 50 lies between them and also
    // depends on interpolation.
    Owned<ParameterC> param = adopt(kind.make());
    // The animated bit comes before the setters, so they add keys rather than write the stored
    // value.
    param->addFlags(PARAM_FLAG_ANIMATED);
    param->setRate(24);
    const float low[4] = {0, 0, 0, 0};
    const float high[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    param->setValueFloats(0, low);
    param->setValueFloats(100, high);
    return param;
}

TEST(ParameterCopy, DuplicateOwnsItsOwnControllerAndKeys)
{
    for (const AnimatedKind& kind : animatedKinds()) {
        SCOPED_TRACE(kind.name);
        Owned<ParameterC> source = animated(kind);
        Owned<ParameterC> twin = adopt(static_cast<ParameterC*>(source->duplicate()));
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->getKind(), source->getKind());
        EXPECT_EQ(twin->getFlags(), source->getFlags());
        EXPECT_EQ(twin->getRate(), 24);
        EXPECT_EQ(twin->getId(), 4);
        EXPECT_EQ(twin->getStyle(), source->getStyle());
        EXPECT_STREQ(twin->getName(), source->getName());
        // The controllers are compared by address: a copy of the pointer would fail here.
        ASSERT_NE(twin->getController(), source->getController());
        ASSERT_EQ(twin->getController()->getKeyCount(), 2);
        EXPECT_NE(twin->getController()->getKey(0), source->getController()->getKey(0));
        EXPECT_EQ(valueAt(*twin, 50, kind.components), valueAt(*source, 50, kind.components));

        const std::vector<float> before = valueAt(*source, 100, kind.components);
        const float changed[4] = {0.25f, 0.25f, 0.25f, 0.25f};
        // With the animated bit set, this rewrites the duplicate's key at time 100; the source's
        // key must keep its value.
        twin->setValueFloats(100, changed);
        EXPECT_EQ(valueAt(*source, 100, kind.components), before) << "changing the duplicate's key";
        // Releasing the duplicate must not free anything the source still uses.
        twin.reset();
        EXPECT_EQ(valueAt(*source, 100, kind.components), before) << "releasing the duplicate";
    }
}

TEST(ParameterCopy, DuplicateTakesOverKindFields)
{
    Owned<IntParameterC> integer = adopt(IntParameterC::createParam(nullptr, "Depth Test", 1, 15, 2, true, -1, 1, 1));
    integer->addLabel(-1, "N/A");
    integer->addLabel(1, "Enabled");
    Owned<IntParameterC> intTwin = adopt(static_cast<IntParameterC*>(integer->duplicate()));
    EXPECT_EQ(intTwin->getMinimum(), -1);
    EXPECT_EQ(intTwin->getMaximum(), 1);
    ASSERT_EQ(intTwin->getLabelCount(), 2);
    EXPECT_STREQ(intTwin->getLabelText(1), "Enabled");
    // A label added to the duplicate leaves the original's two labels as they were, so the label
    // lists are separate.
    intTwin->addLabel(0, "Disabled");
    EXPECT_EQ(integer->getLabelCount(), 2);

    Owned<TextParameterC> text = adopt(TextParameterC::createParam(nullptr, "Text", "abc", 2, 0));
    Owned<TextParameterC> textTwin = adopt(static_cast<TextParameterC*>(text->duplicate()));
    EXPECT_EQ(textTwin->text(), "abc");
    // Text parameters have no controller, and neither does their duplicate.
    EXPECT_EQ(textTwin->getController(), nullptr);

    // The handle belongs to the file list: copies point to the same one.
    FakeImporterC image("logo.png");
    FileHandleC handle;
    handle.setImporter(&image);
    Owned<FileParameterC> file =
        adopt(FileParameterC::createParam(nullptr, "Image", SuperClassIdC(SUPERCLASS_IMAGE), CLASS_NULL, 0, 8));
    file->setFile(&handle);
    file->setTimeScale(2.0f);
    Owned<FileParameterC> fileTwin = adopt(static_cast<FileParameterC*>(file->duplicate()));
    EXPECT_EQ(fileTwin->getFile(), &handle);
    EXPECT_EQ(fileTwin->getSuperClassFilter(), SuperClassIdC(SUPERCLASS_IMAGE));
    EXPECT_EQ(fileTwin->getTimeScale(), 2.0f);
}

TEST(ParameterCopy, RestoreCopySharesTheControllerAndFreesNothing)
{
    for (const AnimatedKind& kind : animatedKinds()) {
        SCOPED_TRACE(kind.name);
        Owned<ParameterC> live = animated(kind);
        AnimControllerC* controller = live->getController();
        AnimKeyC* firstKey = controller->getKey(0);
        const std::vector<float> before = valueAt(*live, 50, kind.components);

        Owned<ParameterC> snapshot = adopt(static_cast<ParameterC*>(live->makeRestoreCopy()));
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(snapshot->getRestoreSource(), live.get());
        // The snapshot holds the very same controller object, not a copy of it.
        EXPECT_EQ(snapshot->getController(), controller);
        EXPECT_EQ(valueAt(*snapshot, 50, kind.components), before);
        snapshot.reset();

        // Under the sanitizer build a freed controller or key fails here.
        EXPECT_EQ(live->getController(), controller);
        EXPECT_EQ(controller->getKey(0), firstKey);
        EXPECT_EQ(valueAt(*live, 50, kind.components), before);
    }
}

TEST(ParameterCopy, RestoringFromASnapshotTakesBackItsState)
{
    Owned<FloatParameterC> live = adopt(FloatParameterC::createParam(nullptr, "Alpha", 0.5f, 1, 1, true, 0, 1, 0.1f));
    AnimControllerC* controller = live->getController();
    Owned<FloatParameterC> snapshot = adopt(static_cast<FloatParameterC*>(live->makeRestoreCopy()));

    // The parameter never got the animated bit, so setValue changes the stored value and adds no
    // key.
    live->setValue(0, 0.9f);
    live->setRate(5);
    // restore brings back the value 0.5 and the rate 60 from the snapshot and keeps the controller
    // that both already share.
    live->restore(snapshot.get());
    EXPECT_EQ(live->getValue(0), 0.5f);
    EXPECT_EQ(live->getRate(), 60);
    EXPECT_EQ(live->getController(), controller);
    snapshot.reset();
    EXPECT_EQ(live->getController()->getKeyCount(), 0) << "still alive after the snapshot is gone";
}

TEST(ParameterCopy, LiveRestoreTakesOverADifferentController)
{
    Owned<FloatParameterC> live = adopt(FloatParameterC::createParam(nullptr, "Alpha", 0.5f, 1, 1, true, 0, 1, 0.1f));
    Owned<FloatParameterC> snapshot = adopt(static_cast<FloatParameterC*>(live->makeRestoreCopy()));
    // A snapshot holding another controller than the live parameter's: the
    // live one releases its own and owns the snapshot's from now on (the
    // leak and sanitizer builds catch either going wrong).
    AnimControllerC* other = AnimControllerC::createController(CONTROLLER_FLOAT);
    snapshot->setController(other);
    live->restore(snapshot.get());
    // After restore the live parameter holds the snapshot's controller, and releasing the snapshot
    // afterwards must leave it alive.
    EXPECT_EQ(live->getController(), other);
    snapshot.reset();
    EXPECT_EQ(live->getController()->getType(), CONTROLLER_FLOAT);
}

} // namespace
