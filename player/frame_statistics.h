#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Frame rate and frame times over the last second, from the start time of
// each frame. Fixed storage: adding a frame never allocates.
class FrameStatisticsC {
public:
    struct SummaryS {
        int framesPerSecond = 0; // frames started within the last second
        double meanMs = 0.0;     // mean time from one frame to the next
        double worstMs = 0.0;    // the longest of those
    };

    void frameStarted(std::int64_t nowNs);
    // Over the frames that started within the second before nowNs.
    SummaryS summary(std::int64_t nowNs) const;
    void clear() { count_ = 0; }

private:
    // More than any display refreshes in a second; beyond it the oldest
    // frames of the second drop out.
    static constexpr std::size_t CAPACITY = 1024;
    std::array<std::int64_t, CAPACITY> starts_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};
