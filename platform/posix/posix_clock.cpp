#include "platform/clock.h"

#include <ctime>

namespace {

constexpr std::uint64_t NANOSECONDS_PER_SECOND = 1000000000u;

std::uint64_t scaleCounter(std::uint64_t counter, std::uint64_t frequency, std::uint64_t unitsPerSecond)
{
    if (frequency == 0)
        return 0;
    // Whole seconds and the rest, so that no product overflows: the rest is
    // below the frequency, which keeps rest * 1e9 in 64 bits for any counter
    // frequency up to 18 GHz.
    const std::uint64_t seconds = counter / frequency;
    const std::uint64_t remainder = counter % frequency;
    return seconds * unitsPerSecond + remainder * unitsPerSecond / frequency;
}

} // namespace

std::uint64_t clockCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * NANOSECONDS_PER_SECOND + static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t clockFrequency() { return NANOSECONDS_PER_SECOND; }

std::uint64_t counterToMilliseconds(std::uint64_t counter, std::uint64_t frequency)
{
    return scaleCounter(counter, frequency, 1000u);
}

std::uint64_t counterToNanoseconds(std::uint64_t counter, std::uint64_t frequency)
{
    return scaleCounter(counter, frequency, NANOSECONDS_PER_SECOND);
}

std::uint32_t clockMilliseconds()
{
    return static_cast<std::uint32_t>(counterToMilliseconds(clockCounter(), clockFrequency()));
}

std::int64_t clockNanoseconds()
{
    return static_cast<std::int64_t>(counterToNanoseconds(clockCounter(), clockFrequency()));
}
