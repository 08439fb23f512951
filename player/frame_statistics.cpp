/*
 * Keeps recent frame start times in a ring and summarises those within the last second: their
 * count, the longest gap and the mean gap.
 */
#include "player/frame_statistics.h"

#include <algorithm>

namespace {

constexpr std::int64_t SECOND_NS = 1000000000;

} // namespace

void FrameStatisticsC::frameStarted(std::int64_t nowNs)
{
    starts_[next_] = nowNs;
    next_ = (next_ + 1) % CAPACITY;
    // Once full, each new start overwrites the oldest one.
    count_ = std::min(count_ + 1, CAPACITY);
}

FrameStatisticsC::SummaryS FrameStatisticsC::summary(std::int64_t nowNs) const
{
    SummaryS result;
    // Newest first, until a start lies a second or more in the past.
    std::int64_t newer = 0;
    int intervals = 0;
    std::int64_t newest = 0;
    std::int64_t oldest = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        // The i-th newest start; with next_ at 0 and i at 0, this is slot 1023.
        const std::int64_t start = starts_[(next_ + CAPACITY - 1 - i) % CAPACITY];
        if (nowNs - start >= SECOND_NS)
            break;
        ++result.framesPerSecond;
        if (i == 0) {
            newest = start;
        } else {
            result.worstMs = std::max(result.worstMs, static_cast<double>(newer - start) / 1e6);
            ++intervals;
        }
        oldest = start;
        newer = start;
    }
    if (intervals > 0)
        result.meanMs = static_cast<double>(newest - oldest) / 1e6 / intervals;
    return result;
}
