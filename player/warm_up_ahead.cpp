/*
 * Keeps the warm-up ticks sorted and without duplicates, with one warm flag per tick at the same
 * index. Shown and warmed frames mark ticks warm, and nextCold finds the next cold one by binary
 * search. Plan rebuilds both lists together so they stay the same length.
 */
#include "player/warm_up_ahead.h"

#include <algorithm>

void WarmUpAheadC::plan(std::vector<int32_t> ticks)
{
    std::sort(ticks.begin(), ticks.end());
    // Sorting before unique removes every duplicate, so {5, 2, 5} becomes {2, 5}, and each tick
    // has exactly one flag.
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    ticks_ = std::move(ticks);
    warm_.assign(ticks_.size(), false);
    anyShown_ = false;
}

void WarmUpAheadC::clear() { plan({}); }

bool WarmUpAheadC::jumpsTo(int32_t tick, int32_t jumpTicks) const
{
    if (!anyShown_ || tick < lastShown_)
        return true;
    // The difference is widened to 64 bits so it cannot overflow. With lastShown_ 10 and jumpTicks
    // 4, tick 13 follows the last frame and tick 14 is a jump.
    return static_cast<int64_t>(tick) - lastShown_ >= jumpTicks;
}

void WarmUpAheadC::shown(int32_t tick, int32_t jumpTicks)
{
    if (jumpsTo(tick, jumpTicks))
        warmRange(tick, tick);
    else
        warmRange(lastShown_, tick);
    anyShown_ = true;
    lastShown_ = tick;
}

bool WarmUpAheadC::nextCold(int32_t after, int32_t until, int32_t& tick) const
{
    for (auto i = static_cast<std::size_t>(std::upper_bound(ticks_.begin(), ticks_.end(), after) - ticks_.begin());
         i < ticks_.size() && ticks_[i] <= until; ++i) {
        if (!warm_[i]) {
            tick = ticks_[i];
            return true;
        }
    }
    return false;
}

void WarmUpAheadC::warmed(int32_t tick) { warmRange(tick, tick); }

std::size_t WarmUpAheadC::coldCount() const
{
    return static_cast<std::size_t>(std::count(warm_.begin(), warm_.end(), false));
}

void WarmUpAheadC::warmRange(int32_t first, int32_t last)
{
    for (auto i = static_cast<std::size_t>(std::lower_bound(ticks_.begin(), ticks_.end(), first) - ticks_.begin());
         i < ticks_.size() && ticks_[i] <= last; ++i)
        warm_[i] = true;
}
