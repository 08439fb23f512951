/*
 * Checks how AnimControllerC manages its key list: keys added take the curve's value at their time
 * and sort into place, and their default flags depend on the controller type. Also covered are
 * index and range checks, sorting with many equal times, removal with and without an undo link,
 * value and time ranges, and the channel count setType derives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "composition/anim_controller.h"
#include "composition/anim_test_support.h"

namespace {

TEST(AnimControllerKeys, AddKeyTakesTheCurveValueAndSortsIn)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 0.0f}, {100, 10.0f}}, CONTROLLER_FLOAT);
    // On the 0 -> 10 ramp over 0..100, time 30 gives 10 * 30 / 100 = 3.0, and sorting puts the new
    // key at index 1 between the two existing keys.
    AnimKeyC* key = controller->addKey(30);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(controller->getKeyCount(), 3);
    EXPECT_EQ(controller->getKey(1), key);
    float value = 0.0f;
    key->getValues(&value);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(key->getTime(), 30);
    // Keys added to a FLOAT controller start smooth with zero tension and ease, unlike the hold
    // keys of an INT controller.
    EXPECT_EQ(key->getFlags(), uint32_t{KEY_SMOOTH});
    EXPECT_EQ(key->getTension(), 0.0f);
    EXPECT_EQ(key->getEaseIn(), 0.0f);
}

TEST(AnimControllerKeys, AddKeyOnIntegerControllerMakesHoldKeys)
{
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_INT));
    EXPECT_EQ(controller->addKey(5)->getFlags(), uint32_t{KEY_HOLD});
}

TEST(AnimControllerKeys, AddKeyDoesNotReuseAKeyAtTheSameTime)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 1.0f}, {100, 2.0f}});
    AnimKeyC* existing = controller->getKeyAtTime(100);
    // addKey never returns a key already at that time; it adds a second one, and getKeyAtTime
    // matches only exact times, hence null at 50.
    AnimKeyC* added = controller->addKey(100);
    EXPECT_NE(added, existing);
    EXPECT_EQ(controller->getKeyCount(), 3);
    EXPECT_NE(controller->getKeyAtTime(100), nullptr);
    EXPECT_EQ(controller->getKeyAtTime(50), nullptr);
}

TEST(AnimControllerKeys, GetKeyChecksTheIndex)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 1.0f}, {100, 2.0f}});
    EXPECT_EQ(controller->getKey(-1), nullptr);
    EXPECT_EQ(controller->getKey(2), nullptr);
    EXPECT_NE(controller->getKey(1), nullptr);
}

TEST(AnimControllerKeys, SortKeysOrdersByTimeAndSurvivesEqualTimes)
{
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_FLOAT));
    // Mostly equal times with a few outliers check that the sort keeps working when most
    // comparisons tie.
    const std::vector<int32_t> times = {50, 50, 50, 10, 90, 50, 10, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 0, 50};
    for (size_t i = 0; i < times.size(); ++i)
        controller->addKey(0);
    for (size_t i = 0; i < times.size(); ++i)
        controller->getKey(static_cast<int>(i))->setTime(times[i]);
    controller->sortKeys();
    ASSERT_EQ(controller->getKeyCount(), static_cast<int>(times.size()));
    for (int i = 1; i < controller->getKeyCount(); ++i)
        EXPECT_LE(controller->getKey(i - 1)->getTime(), controller->getKey(i)->getTime());
    // Start and end times are the first and last key times once sorted: 0 and 90.
    EXPECT_EQ(controller->getStartTime(), 0);
    EXPECT_EQ(controller->getEndTime(), 90);
}

TEST(AnimControllerKeys, RemoveKeyWithoutUndoReleasesIt)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 1.0f}, {100, 2.0f}, {200, 3.0f}});
    controller->removeKey(1);
    EXPECT_EQ(controller->getKeyCount(), 2);
    EXPECT_EQ(controller->getKey(1)->getTime(), 200);
    // Index 2 is past the two remaining keys, so the call is ignored.
    controller->removeKey(2); // out of range: nothing happens
    EXPECT_EQ(controller->getKeyCount(), 2);
}

TEST(AnimControllerKeys, UndoRecordReceivesAddedAndRemovedKeys)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 1.0f}, {100, 2.0f}});
    RecordingUndo record;
    controller->setUndoLink(&record);

    AnimKeyC* added = controller->addKey(50);
    ASSERT_EQ(record.added.size(), 1u);
    EXPECT_EQ(record.added[0], added);

    AnimKeyC* removed = controller->getKey(0);
    controller->removeKey(0);
    ASSERT_EQ(record.removed.size(), 1u);
    // With an undo link set, removed keys go to the record as owning handles instead of being
    // released.
    EXPECT_EQ(record.removed[0].get(), removed); // the record now owns it
    EXPECT_EQ(controller->getKeyCount(), 2);
    // record is declared after controller and so is destroyed first; clearing the link leaves the
    // controller no pointer to it.
    controller->setUndoLink(nullptr);
}

TEST(AnimControllerKeys, MinMaxSpanEveryChannelOfEveryKey)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 0.0f}, {100, 0.0f}}, CONTROLLER_VECTOR3);
    const float a[] = {2.0f, 5.0f, 3.0f};
    const float b[] = {4.0f, -1.0f, 3.5f};
    controller->getKey(0)->setValues(a);
    controller->getKey(1)->setValues(b);
    // The extremes come from different keys: -1 is channel 1 of b, 5 is channel 1 of a.
    EXPECT_EQ(controller->getMinValue(), -1.0f);
    EXPECT_EQ(controller->getMaxValue(), 5.0f);
}

TEST(AnimControllerKeys, EmptyRangesAreZero)
{
    Owned<AnimControllerC> empty = adopt(AnimControllerC::createController(CONTROLLER_FLOAT));
    EXPECT_EQ(empty->getMinValue(), 0.0f);
    EXPECT_EQ(empty->getMaxValue(), 0.0f);
    EXPECT_EQ(empty->getStartTime(), 0);
    EXPECT_EQ(empty->getEndTime(), 0);

    // NONE keys still have times, so the time range is 10..20, while the value range with no
    // channels falls back to zero.
    Owned<AnimControllerC> noChannels = makeCurve({{10, 0.0f}, {20, 0.0f}}, CONTROLLER_NONE);
    EXPECT_EQ(noChannels->getMinValue(), 0.0f);
    EXPECT_EQ(noChannels->getMaxValue(), 0.0f);
    EXPECT_EQ(noChannels->getStartTime(), 10);
    EXPECT_EQ(noChannels->getEndTime(), 20);
}

TEST(AnimControllerKeys, SetTypeDerivesTheChannelCount)
{
    const struct {
        int32_t type;
        int32_t channels;
    } table[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}};
    for (const auto& row : table) {
        Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_VECTOR3));
        controller->setType(row.type);
        EXPECT_EQ(controller->getType(), row.type);
        EXPECT_EQ(controller->getChannelCount(), row.channels) << row.type;
    }
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_VECTOR3));
    controller->setType(9);
    EXPECT_EQ(controller->getType(), 9);
    EXPECT_EQ(controller->getChannelCount(), 3) << "other types keep the count";
}

TEST(AnimControllerKeys, NewControllerHoldsOnBothSides)
{
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_COLOR));
    EXPECT_EQ(controller->getBeforeMode(), 1);
    EXPECT_EQ(controller->getAfterMode(), 1);
    EXPECT_EQ(controller->getChannelCount(), 4);
    EXPECT_EQ(controller->getKeyCount(), 0);
}

} // namespace
