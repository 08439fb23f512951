/*
 * Checks a key on its own: what createKey gives a new key, how the channel count bounds every
 * array copy, and how duplicate and copy carry the stored fields over. Each key comes from
 * createKey and goes straight into adopt, so the Owned wrapper releases it when the test ends.
 */
#include <gtest/gtest.h>

#include "composition/anim_key.h"

namespace {

TEST(AnimKey, NewKeyIsLinearAtTimeZero)
{
    Owned<AnimKeyC> key = adopt(AnimKeyC::createKey(3));
    EXPECT_EQ(key->getChannelCount(), 3);
    EXPECT_EQ(key->getTime(), 0);
    EXPECT_EQ(key->getFlags(), uint32_t{KEY_LINEAR});
    // The values start at 9, so reading zeros proves getValues overwrote them with the new key's
    // values.
    float values[3] = {9.0f, 9.0f, 9.0f};
    key->getValues(values);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[2], 0.0f);
}

TEST(AnimKey, ChannelCountIsClampedToTheKeyArrays)
{
    // The count is clamped into the range from zero to MAX_KEY_CHANNELS: -3 gives 0 and 9 gives
    // the maximum.
    EXPECT_EQ(adopt(AnimKeyC::createKey(-3))->getChannelCount(), 0);
    EXPECT_EQ(adopt(AnimKeyC::createKey(9))->getChannelCount(), MAX_KEY_CHANNELS);
}

// The array operations copy exactly the key's channel count: callers pass
// arrays of that size (sanitizer builds catch a wider read).
TEST(AnimKey, ArrayOperationsCopyOnlyTheKeyChannels)
{
    Owned<AnimKeyC> key = adopt(AnimKeyC::createKey(2));
    const float values[2] = {1.0f, 2.0f};
    const float in[2] = {3.0f, 4.0f};
    const float out[2] = {5.0f, 6.0f};
    key->setValues(values);
    key->setInTangent(in);
    key->setOutTangent(out);

    // The -1 entries past index 1 show that a two-channel key reads and writes only two floats.
    float read[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    key->getInTangent(read);
    EXPECT_EQ(read[0], 3.0f);
    EXPECT_EQ(read[1], 4.0f);
    EXPECT_EQ(read[2], -1.0f);
    key->getOutTangent(read);
    EXPECT_EQ(read[1], 6.0f);
    key->getValues(read);
    EXPECT_EQ(read[0], 1.0f);
    EXPECT_EQ(read[2], -1.0f);
}

TEST(AnimKey, DuplicateIsAnIndependentCopy)
{
    Owned<AnimKeyC> key = adopt(AnimKeyC::createKey(2));
    const float values[2] = {1.0f, 2.0f};
    key->setValues(values);
    key->setOutTangent(values);
    key->setTime(77);
    key->setFlags(KEY_SMOOTH | KEY_SELECTED);
    key->setEaseIn(0.1f);
    key->setEaseOut(0.2f);
    key->setTension(0.3f);
    key->setContinuity(0.4f);
    key->setBias(0.5f);

    // duplicate answers the base type, so the cast comes before adopt; the twin must not be a
    // restore copy and must hold every value set above.
    Owned<AnimKeyC> twin = adopt(static_cast<AnimKeyC*>(key->duplicate()));
    ASSERT_NE(twin, nullptr);
    EXPECT_FALSE(twin->isRestoreCopy());
    EXPECT_EQ(twin->getTime(), 77);
    EXPECT_EQ(twin->getFlags(), uint32_t{KEY_SMOOTH | KEY_SELECTED});
    EXPECT_EQ(twin->getEaseIn(), 0.1f);
    EXPECT_EQ(twin->getEaseOut(), 0.2f);
    EXPECT_EQ(twin->getTension(), 0.3f);
    EXPECT_EQ(twin->getContinuity(), 0.4f);
    EXPECT_EQ(twin->getBias(), 0.5f);
    float read[2] = {};
    twin->getOutTangent(read);
    EXPECT_EQ(read[1], 2.0f);

    // Writing the twin and then reading the original shows that the two keys keep separate value
    // arrays.
    const float changed[2] = {8.0f, 9.0f};
    twin->setValues(changed);
    key->getValues(read);
    EXPECT_EQ(read[0], 1.0f);
}

TEST(AnimKey, CopyTakesOverTheChannelCount)
{
    Owned<AnimKeyC> wide = adopt(AnimKeyC::createKey(4));
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    wide->setValues(values);
    Owned<AnimKeyC> narrow = adopt(AnimKeyC::createKey(1));
    // copy also takes over the source's channel count, so the one-channel key ends with four
    // channels and read[3] is 4.
    narrow->copy(wide.get());
    EXPECT_EQ(narrow->getChannelCount(), 4);
    float read[4] = {};
    narrow->getValues(read);
    EXPECT_EQ(read[3], 4.0f);
}

} // namespace
