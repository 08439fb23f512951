/*
 * Feeds summariseFrameTimes lists of frame times and the second each frame shows. It then checks
 * the percentiles, worst frame and over-budget count, the empty and single-frame cases, and that
 * timedemoJson writes each expected key exactly once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/timedemo.h"

namespace {

TEST(TimedemoSummary, NearestRankPercentilesWorstFrameAndBudget)
{
    // 100 frames: 1..100 ms in a shuffled order; frame i shows i / 10 s.
    std::vector<double> ms;
    std::vector<double> seconds;
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 share no factor, so (i × 37) % 100 takes each value 0..99 once and the times
        // are 1..100 ms, each once.
        ms.push_back(static_cast<double>((i * 37) % 100 + 1));
        seconds.push_back(i / 10.0);
    }
    const TimedemoReportS report = summariseFrameTimes(ms, seconds, 16.7);
    EXPECT_EQ(report.frames, 100);
    // By nearest rank, the p-th percentile of 100 sorted values is the value at rank p, here p ms.
    EXPECT_DOUBLE_EQ(report.p50Ms, 50.0);
    EXPECT_DOUBLE_EQ(report.p90Ms, 90.0);
    EXPECT_DOUBLE_EQ(report.p99Ms, 99.0);
    EXPECT_DOUBLE_EQ(report.worstMs, 100.0);
    // 100 ms is frame i with (i * 37) % 100 == 99: i = 27.
    EXPECT_DOUBLE_EQ(report.worstAtSeconds, 2.7);
    EXPECT_EQ(report.overBudget, 84); // 17..100 ms
    EXPECT_DOUBLE_EQ(report.budgetMs, 16.7);
}

TEST(TimedemoSummary, OneFrameAndNoFrames)
{
    // A single frame is every percentile and the worst frame at once.
    const TimedemoReportS one = summariseFrameTimes({4.0}, {1.5}, 16.7);
    EXPECT_DOUBLE_EQ(one.p50Ms, 4.0);
    EXPECT_DOUBLE_EQ(one.p99Ms, 4.0);
    EXPECT_DOUBLE_EQ(one.worstAtSeconds, 1.5);
    EXPECT_EQ(one.overBudget, 0);
    const TimedemoReportS none = summariseFrameTimes({}, {}, 16.7);
    EXPECT_EQ(none.frames, 0);
    EXPECT_DOUBLE_EQ(none.worstMs, 0.0);
}

// Other checks read these keys: every one is there, once.
TEST(TimedemoSummary, JsonHasTheAgreedKeys)
{
    TimedemoReportS report = summariseFrameTimes({10.0, 20.0}, {0.0, 0.5}, 16.7);
    report.firstFrameMs = 80.0;
    report.peakMemoryMiB = 64.0;
    const std::string json = timedemoJson(report);
    for (const char* key : {"frames", "p50Ms", "p90Ms", "p99Ms", "worstMs", "worstAtSeconds", "overBudget", "budgetMs",
                            "firstFrameMs", "peakMemoryMiB", "pageFaultsPerFrame", "framesFaulting", "warmedAhead",
                            "warmedAheadLate", "warmedAheadLateMs"}) {
        const std::string quoted = std::string("\"") + key + "\":";
        const auto at = json.find(quoted);
        EXPECT_NE(at, std::string::npos) << key << " in " << json;
        // A second search starting one past the first hit finds any repeat of the key.
        EXPECT_EQ(json.find(quoted, at + 1), std::string::npos) << key;
    }
    EXPECT_NE(json.find("\"frames\": 2,"), std::string::npos) << json;
    // The worse of the two frames, 20 ms, is shown at 0.5 s and written with three decimals.
    EXPECT_NE(json.find("\"worstAtSeconds\": 0.500"), std::string::npos) << json;
}

} // namespace
