#pragma once

#include <cstdint>

// The monotonic high-resolution counter: the demo's clock when there is no
// music, and the time base that smooths the music position between audio
// callbacks. The counter never goes backwards and is unaffected by changes
// of the wall-clock time.
std::uint64_t clockCounter();
// Counts per second of clockCounter().
std::uint64_t clockFrequency();

// Exact floor(counter * 1000 / frequency) and floor(counter * 1e9 / frequency)
// without overflowing for any counter value (the product would overflow 64
// bits after about 213 days of a nanosecond counter).
std::uint64_t counterToMilliseconds(std::uint64_t counter, std::uint64_t frequency);
std::uint64_t counterToNanoseconds(std::uint64_t counter, std::uint64_t frequency);

// The player's millisecond clock: counter / frequency * 1000, truncated to 32
// bits. It wraps after about 49 days; differences taken in unsigned 32-bit
// arithmetic stay right across the wrap.
std::uint32_t clockMilliseconds();

// The counter in nanoseconds, for code that measures short intervals.
std::int64_t clockNanoseconds();
