#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

namespace {

TEST(Clock, ConvertsCountsExactlyWithoutOverflow)
{
    constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t counter;
        std::uint64_t frequency;
        std::uint64_t ms;
    };
    for (const Case& c : {
             Case{0, 1000000000, 0},
             Case{1999999, 1000000000, 1}, // truncated, not rounded
             Case{MAX, 1000000000, 18446744073709},
             Case{MAX, 3579545, 5153376776576227}, // a counter frequency that is no power of ten
             Case{12345, 0, 0},                     // no counter at all
         }) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(counterToMilliseconds(c.counter, c.frequency), c.ms);
    }
    // Ten years of a 10 MHz counter: counter * 1e9 would overflow.
    const std::uint64_t tenYears = 10ull * 365 * 86400 * 10000000;
    EXPECT_EQ(counterToNanoseconds(tenYears, 10000000), 315360000000000000ull);
}

TEST(Clock, RunsForwardAtItsFrequency)
{
    ASSERT_GT(clockFrequency(), 0u);
    const std::uint32_t startMs = clockMilliseconds();
    const std::int64_t startNs = clockNanoseconds();
    std::int64_t last = startNs;
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = clockNanoseconds();
        ASSERT_GE(now, last);
        last = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Unsigned 32-bit difference: right across the wrap as well.
    EXPECT_GE(static_cast<std::uint32_t>(clockMilliseconds() - startMs), 20u);
    EXPECT_GE(clockNanoseconds() - startNs, 20000000);
}

} // namespace
