#include <gtest/gtest.h>

#include "base/random_generator.h"

namespace {

TEST(RandomGenerator, FollowsTheRunTimeLibrarySequence)
{
    RandomGeneratorC generator;
    // An unseeded generator behaves as if seeded with 1.
    for (int32_t expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(generator.next(), expected);

    generator.seed(1);
    EXPECT_EQ(generator.next(), 41);
    generator.seed(0);
    EXPECT_EQ(generator.next(), 38);
    EXPECT_EQ(generator.next(), 7719);
}

TEST(RandomGenerator, StateWrapsModulo2To32AndOutputDropsBit31)
{
    RandomGeneratorC generator(0xFFFFFFFFu);
    EXPECT_EQ(generator.next(), 35);
    EXPECT_EQ(generator.state(), 0x00235AC6u);

    // The next state is 0x80269EC3: its top bit is not part of the output.
    generator.seed(0x80000000u);
    EXPECT_EQ(generator.next(), 38);
    EXPECT_EQ(generator.state(), 0x80269EC3u);
}

TEST(RandomGenerator, ProcessGeneratorIsOneSharedInstance)
{
    RandomGeneratorC& generator = processRandom();
    EXPECT_EQ(&generator, &processRandom());
    generator.seed(1);
    EXPECT_EQ(processRandom().next(), 41);
    EXPECT_EQ(generator.next(), 18467);
}

} // namespace
