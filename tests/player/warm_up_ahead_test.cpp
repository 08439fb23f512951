/*
 * Drives WarmUpAheadC through a plan of start ticks, reports of frames shown and explicit
 * warm-ups. It checks which ticks stay cold, when a shown frame counts as a jump and how nextCold
 * bounds its search. coldAfter calls nextCold repeatedly, moving the playhead to each answer, to
 * list the cold ticks in order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "player/warm_up_ahead.h"

namespace {

constexpr int32_t JUMP = 1000;

// The cold ticks left, nearest first, as the player would take them from
// the playhead at `after`.
std::vector<int32_t> coldAfter(const WarmUpAheadC& plan, int32_t after)
{
    std::vector<int32_t> cold;
    int32_t tick = 0;
    // nextCold only answers ticks strictly after the playhead, so moving `after` to each answer
    // walks on to the next one without repeats.
    while (plan.nextCold(after, INT32_MAX, tick)) {
        cold.push_back(tick);
        after = tick;
    }
    return cold;
}

TEST(WarmUpAhead, ShownFramesWarmWhatTheyPassedAndJumpsLeaveTheRestCold)
{
    struct Case {
        const char* what;
        std::vector<int32_t> shown; // ticks of the frames shown, in order
        int32_t from;               // where the player then looks ahead from
        std::vector<int32_t> cold;
    };
    const Case cases[] = {
        {"nothing shown: all cold", {}, -1, {0, 400, 900, 5000}},
        {"the first frame warms only its own tick", {400}, -1, {0, 900, 5000}},
        {"following frames warm the starts between them", {0, 300, 600, 950}, -1, {5000}},
        {"a seek past a start leaves it cold", {0, 300, 600, 6000}, -1, {900, 5000}},
        {"a seek back finds what the jump skipped", {0, 6000, 100}, 100, {400, 900, 5000}},
        {"paused frames at one tick warm nothing more", {0, 0, 0}, 0, {400, 900, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WarmUpAheadC plan;
        // The list is unordered and holds 900 twice, yet every case lists the cold ticks from 0,
        // 400, 900 and 5000, each once.
        plan.plan({5000, 0, 900, 400, 900});
        for (int32_t tick : c.shown)
            plan.shown(tick, JUMP);
        EXPECT_EQ(coldAfter(plan, c.from), c.cold);
        // From INT32_MIN every cold tick lies after the playhead, so coldCount must equal the
        // length of the full walk.
        EXPECT_EQ(plan.coldCount(), coldAfter(plan, INT32_MIN).size());
    }
}

TEST(WarmUpAhead, JumpsAreTheFirstFrameAStepBackOrAStepOfAtLeastTheJump)
{
    WarmUpAheadC plan;
    plan.plan({0, 2000});
    EXPECT_TRUE(plan.jumpsTo(0, JUMP)) << "the first frame";
    plan.shown(500, JUMP);
    EXPECT_FALSE(plan.jumpsTo(500, JUMP)) << "paused";
    EXPECT_FALSE(plan.jumpsTo(1499, JUMP));
    // After 500, a step of 999 ticks is an ordinary step forward, but a step of 1000, the jump
    // length, counts as a jump.
    EXPECT_TRUE(plan.jumpsTo(1500, JUMP));
    EXPECT_TRUE(plan.jumpsTo(499, JUMP)) << "back";
    plan.plan({0, 2000});
    EXPECT_TRUE(plan.jumpsTo(500, JUMP)) << "a new plan starts afresh";
}

TEST(WarmUpAhead, NextColdLooksStrictlyAfterThePlayheadAndNoFurtherThanAsked)
{
    WarmUpAheadC plan;
    plan.plan({0, 400, 900});
    int32_t tick = -1;
    EXPECT_TRUE(plan.nextCold(0, 400, tick));
    EXPECT_EQ(tick, 400);
    EXPECT_FALSE(plan.nextCold(0, 399, tick));
    plan.warmed(400);
    EXPECT_TRUE(plan.nextCold(0, INT32_MAX, tick));
    EXPECT_EQ(tick, 900);
    EXPECT_FALSE(plan.nextCold(900, INT32_MAX, tick));
    plan.clear();
    EXPECT_FALSE(plan.nextCold(-1, INT32_MAX, tick));
    EXPECT_EQ(plan.coldCount(), 0u);
}

} // namespace
