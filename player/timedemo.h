#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/offline_frames.h"

class PlayerC;

// The timedemo: every frame of the loaded demo drawn headless at a fixed
// frame rate, as fast as the machine can, nothing written. Each frame is
// timed from its start until the renderer has finished it (glFinish), so the
// figures agree with a measurement from outside. It warms up as playback
// does: the first moments before the first frame, the rest ahead of the
// playhead in the time each frame leaves of its budget (not timed, as it is
// idle time in playback; a warm-up frame that takes longer than that time
// would make the next frame late, and is counted).

struct TimedemoOptionsS : OfflineFramesS {
    double budgetMs = 16.7;
    bool progress = false; // a "\r"-updated line on standard error
    // When set, read before and after every frame: the report then says
    // which frames allocated (benchmarks pass their allocation counter).
    uint64_t (*allocationCount)() = nullptr;
};

struct TimedemoReportS {
    int64_t frames = 0;
    double p50Ms = 0.0;
    double p90Ms = 0.0;
    double p99Ms = 0.0;
    double worstMs = 0.0;
    double worstAtSeconds = 0.0; // demo time of the worst frame
    int64_t overBudget = 0;
    double budgetMs = 0.0;
    double firstFrameMs = 0.0; // program start to the end of the first frame
    double peakMemoryMiB = 0.0;
    // Frames drawn unseen ahead of the playhead between frames; those that
    // took longer than their frame left, and by how much at most.
    // Page faults of the whole process while frames were drawn, per frame
    // after the first, and how many of those frames took any.
    double pageFaultsPerFrame = 0.0;
    int64_t framesFaulting = 0;
    int64_t warmedAhead = 0;
    int64_t warmedAheadLate = 0;
    double warmedAheadLateMs = 0.0;
    // Every frame's time and its demo time, in frame order (for plots).
    std::vector<double> frameMs;
    std::vector<double> frameSeconds;
    // With an allocation counter: the allocations of every frame, in order.
    std::vector<uint64_t> frameAllocations;
};

// Percentiles by nearest rank over the frame times, the worst frame and
// how many took longer than the budget. frameSeconds[i] is the demo time
// of frame i.
TimedemoReportS summariseFrameTimes(const std::vector<double>& frameMs, const std::vector<double>& frameSeconds,
                                    double budgetMs);

// Runs the timedemo on the player's loaded document. programStartNs is the
// clock (clockNanoseconds) when the program started. Returns 0, or as
// captureDemo: -1 when nothing could be drawn, 1 for bad options; each
// failure is explained on standard error.
int runTimedemo(PlayerC& player, const TimedemoOptionsS& options, int64_t programStartNs, TimedemoReportS& report);

// The report for people, and as one JSON object (keys frames, p50Ms, p90Ms,
// p99Ms, worstMs, worstAtSeconds, overBudget, budgetMs, firstFrameMs,
// peakMemoryMiB, pageFaultsPerFrame, framesFaulting, warmedAhead,
// warmedAheadLate, warmedAheadLateMs, and
// frameMs: every frame's time in order).
std::string timedemoText(const TimedemoReportS& report);
std::string timedemoJson(const TimedemoReportS& report);
