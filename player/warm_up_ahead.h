#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Keeps track of which frames still have to be drawn unseen so that no
// part's first frame makes the renderer compile its states while it is
// shown: the first tick of every span (the player's warm-up ticks), each
// cold until a frame has drawn it, warmed or shown. The player asks for the
// nearest cold tick ahead of the playhead when it has time to spare.
class WarmUpAheadC {
public:
    // The ticks to warm, in any order; all cold.
    void plan(std::vector<int32_t> ticks);
    // Forgets the plan: nothing is cold, and the next shown frame jumps.
    void clear();

    // Whether a frame at `tick` does not follow the last shown one: the
    // first frame, a seek, a loop. Following means at or after the last tick
    // and less than `jumpTicks` beyond it.
    bool jumpsTo(int32_t tick, int32_t jumpTicks) const;
    // A frame at `tick` was shown. When it follows the last one, the spans
    // that began in between were drawn and are warm; after a jump only those
    // beginning at `tick` itself are.
    void shown(int32_t tick, int32_t jumpTicks);
    // The nearest cold tick after `after` and at or before `until`; false
    // when there is none.
    bool nextCold(int32_t after, int32_t until, int32_t& tick) const;
    void warmed(int32_t tick);

    std::size_t coldCount() const;

private:
    void warmRange(int32_t first, int32_t last);

    std::vector<int32_t> ticks_;
    std::vector<bool> warm_;
    bool anyShown_ = false;
    int32_t lastShown_ = 0;
};
