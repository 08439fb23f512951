/*
 * Converts between millisecond times and composition ticks at a rate derived from tempo and
 * subdivisions. timeForTick inverts ticksAt by estimating and then stepping, so it returns the
 * earliest millisecond whose tick reaches the target.
 */
#include "player/demo_time.h"

#include <cmath>

#include "base/numeric.h"

double ticksPerSecond(int32_t beatsPerMinute, int32_t subdivisionsPerBeat)
{
    // The product is taken in 64 bits, so large tempos cannot overflow int32 before the conversion
    // to double.
    return static_cast<double>(static_cast<int64_t>(beatsPerMinute) * subdivisionsPerBeat) * 4.266666666666667;
}

int32_t ticksAt(int32_t milliseconds, double ticksPerSec)
{
    const double ticks = static_cast<double>(milliseconds) * ticksPerSec * 0.001;
    return saturatingTruncate(ticks);
}

int32_t timeForTick(int32_t tick, double ticksPerSec)
{
    // Non-positive ticks and a zero, negative or NaN rate all give 0.
    if (tick <= 0 || !(ticksPerSec > 0.0))
        return 0;
    const double estimate = std::ceil(static_cast<double>(tick) * 1000.0 / ticksPerSec);
    if (estimate >= 2147483647.0)
        return INT32_MAX;
    int32_t ms = static_cast<int32_t>(estimate);
    // The estimate can be one off either way after rounding.
    while (ms < INT32_MAX && ticksAt(ms, ticksPerSec) < tick)
        ++ms;
    while (ms > 0 && ticksAt(ms - 1, ticksPerSec) >= tick)
        --ms;
    return ms;
}
