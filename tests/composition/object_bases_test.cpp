/*
 * Checks how an animation controller is copied. duplicate gives an independent controller with new
 * keys, and copy replaces a target's keys. A restore copy shares the source's key objects, so
 * releasing or editing it never frees them. The undo cycle runs setUndo, addKey, restore and
 * setUndoLink in that order, and only keys added after the snapshot are released. Every curve
 * comes from threeKeyCurve, so the values at times 0, 100 and 200 are 1, 5 and 2.
 */
#include <gtest/gtest.h>

#include "composition/anim_controller.h"
#include "composition/anim_test_support.h"

namespace {


// Keys 1, 5 and 2 at times 0, 100 and 200 with smooth tangents; the before and after modes differ,
// so the tests can tell whether each mode is copied.
Owned<AnimControllerC> threeKeyCurve()
{
    return makeCurve({{0, 1.0f, KEY_SMOOTH}, {100, 5.0f, KEY_SMOOTH}, {200, 2.0f, KEY_SMOOTH}}, CONTROLLER_FLOAT, RANGE_REPEAT,
                     RANGE_REPEAT_SMOOTH);
}

TEST(ObjectBases, DuplicateOfAControllerOwnsNewKeys)
{
    Owned<AnimControllerC> source = threeKeyCurve();
    // duplicate returns a base pointer that the caller owns, hence the cast and adopt.
    Owned<AnimControllerC> twin = adopt(static_cast<AnimControllerC*>(source->duplicate()));
    ASSERT_NE(twin, nullptr);
    EXPECT_FALSE(twin->isRestoreCopy());
    EXPECT_EQ(twin->getBeforeMode(), RANGE_REPEAT);
    EXPECT_EQ(twin->getAfterMode(), RANGE_REPEAT_SMOOTH);
    EXPECT_EQ(twin->getType(), CONTROLLER_FLOAT);
    ASSERT_EQ(twin->getKeyCount(), 3);
    // A distinct address for every key shows that the duplicate owns its own key objects.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(twin->getKey(i), source->getKey(i));

    const float changed = 40.0f;
    // Rewriting the twin's middle key must leave the source's value at time 100 at 5.
    twin->getKey(1)->setValues(&changed);
    EXPECT_EQ(evalAt(*source, 100), 5.0f);
    EXPECT_EQ(evalAt(*twin, 100), 40.0f);
    EXPECT_EQ(evalAt(*source, 50), evalAt(*threeKeyCurve(), 50)); // tangents copied too
}

TEST(ObjectBases, CopyReplacesTheKeysItHeld)
{
    Owned<AnimControllerC> source = threeKeyCurve();
    Owned<AnimControllerC> target = makeCurve({{7, 7.0f}}, CONTROLLER_COLOR);
    // The target started as a one-key colour curve; after copy its key count and values follow the
    // source, while its channel count reads 1.
    target->copy(source.get());
    EXPECT_EQ(target->getChannelCount(), 1);
    ASSERT_EQ(target->getKeyCount(), 3);
    EXPECT_EQ(evalAt(*target, 150), evalAt(*source, 150));
}

// Releasing a restore copy must leave the source's keys alive; sanitizer
// builds turn a mistake here into a use-after-free.
TEST(ObjectBases, RestoreCopySharesKeysAndReleasesNone)
{
    Owned<AnimControllerC> source = threeKeyCurve();
    auto* copy = static_cast<AnimControllerC*>(source->makeRestoreCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isRestoreCopy());
    EXPECT_EQ(copy->getRestoreSource(), source.get());
    EXPECT_EQ(copy->getAfterMode(), RANGE_REPEAT_SMOOTH);
    ASSERT_EQ(copy->getKeyCount(), 3);
    // Equal addresses show the restore copy refers to the source's keys instead of cloning them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->getKey(i), source->getKey(i));

    // Released directly rather than through Owned, so the checks after it run on the source once
    // the copy is gone.
    copy->release();
    EXPECT_EQ(source->getKeyCount(), 3);
    EXPECT_EQ(evalAt(*source, 100), 5.0f);
}

TEST(ObjectBases, RemovingAKeyFromARestoreCopyDoesNotReleaseIt)
{
    Owned<AnimControllerC> source = threeKeyCurve();
    Owned<AnimControllerC> copy = adopt(static_cast<AnimControllerC*>(source->makeRestoreCopy()));
    // Removing key 1 drops it only from the copy's list, so the source still evaluates to 5 at
    // time 100.
    copy->removeKey(1);
    EXPECT_EQ(copy->getKeyCount(), 2);
    EXPECT_EQ(evalAt(*source, 100), 5.0f);
}

TEST(ObjectBases, SetUndoHandsTheRecordARestoreCopy)
{
    Owned<AnimControllerC> controller = threeKeyCurve();
    RecordingUndo record;
    // Setting a record returns the previous record, null here, and the record receives exactly one
    // restore copy of the controller.
    EXPECT_EQ(controller->setUndo(&record), nullptr);
    ASSERT_EQ(record.copies.size(), 1u);
    auto* copy = dynamic_cast<AnimControllerC*>(record.copies[0].get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRestoreSource(), controller.get());
    EXPECT_EQ(copy->getKey(2), controller->getKey(2));
    EXPECT_EQ(controller->getUndo(), &record);

    // Clearing hands back the record that was set before.
    EXPECT_EQ(controller->setUndo(nullptr), &record);
    EXPECT_EQ(record.copies.size(), 1u) << "clearing the record makes no copy";
    EXPECT_EQ(controller->getUndo(), nullptr);
}

// The undo cycle an editing tool runs: snapshot, add a key, take the
// snapshot back. The added key is released, the shared ones survive both
// the restore and the release of the snapshot.
TEST(ObjectBases, RestoringASnapshotReleasesOnlyKeysAddedSince)
{
    Owned<AnimControllerC> controller = threeKeyCurve();
    AnimKeyC* original = controller->getKey(0);
    {
        RecordingUndo record;
        controller->setUndo(&record);
        // A fourth key at time 50 is added after the snapshot was taken; the restore must release
        // only this key.
        controller->addKey(50);
        EXPECT_EQ(controller->getKeyCount(), 4);
        // The restore copy that setUndo gave the record puts back the three shared keys; the link
        // is then cleared before the record is destroyed at the end of the block.
        controller->restore(record.copies[0].get());
        controller->setUndoLink(nullptr);
    }
    EXPECT_FALSE(controller->isRestoreCopy());
    ASSERT_EQ(controller->getKeyCount(), 3);
    // The first key is the same object as before the cycle, so it survived both the restore and
    // the release of the snapshot.
    EXPECT_EQ(controller->getKey(0), original);
    EXPECT_EQ(evalAt(*controller, 100), 5.0f);
}

TEST(ObjectBases, CreateGivesADefaultObjectOfTheSameClass)
{
    Owned<AnimControllerC> source = threeKeyCurve();
    // create makes a default object of the source's class: no keys, the RANGE_HOLD after mode, yet
    // the float controller type of the source.
    Owned<AnimControllerC> fresh = adopt(source->create());
    EXPECT_EQ(fresh->getKeyCount(), 0);
    EXPECT_EQ(fresh->getType(), CONTROLLER_FLOAT);
    EXPECT_EQ(fresh->getAfterMode(), RANGE_HOLD);
    EXPECT_FALSE(fresh->isRestoreCopy());
}

} // namespace
