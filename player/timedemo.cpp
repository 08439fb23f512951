/*
 * Measures how long the player takes to draw each frame of a scheduled run on a headless device
 * and sums up the times. runTimedemo checks its options, opens the device, gets the frame ticks
 * from scheduleFrames, and for each frame warms the first frames after a jump, times drawFrame
 * through glFinish, counts page faults and optional allocations, then lets warmUpAhead use what
 * the frame budget leaves. summariseFrameTimes turns the collected times into percentiles, the
 * worst frame and the count over budget; timedemoText and timedemoJson format that report for
 * people and for tools.
 */
#include "player/timedemo.h"

#include <GL/gl.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/process_memory.h"
#include "player/capture.h"
#include "player/player.h"

namespace {

// Nearest rank: the smallest value with at least p % of the values at or
// below it.
double percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0.0;
    // With 10 values, p = 90 gives rank 9 and so the ninth smallest; p = 99 gives rank 10, the
    // largest. The min keeps p above 100 on the last value.
    const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

// Output longer than 511 characters is cut by snprintf.
std::string format(const char* pattern, auto... values)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

} // namespace

TimedemoReportS summariseFrameTimes(const std::vector<double>& frameMs, const std::vector<double>& frameSeconds,
                                    double budgetMs)
{
    TimedemoReportS report;
    report.frames = static_cast<int64_t>(frameMs.size());
    report.budgetMs = budgetMs;
    if (frameMs.empty())
        return report;
    // Percentiles come from a sorted copy, while the worst frame is looked up in the original
    // order so its index still matches frameSeconds.
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    report.p50Ms = percentile(sorted, 50.0);
    report.p90Ms = percentile(sorted, 90.0);
    report.p99Ms = percentile(sorted, 99.0);
    // On ties max_element returns the first of the equal maxima.
    const auto worst = std::max_element(frameMs.begin(), frameMs.end());
    report.worstMs = *worst;
    const auto index = static_cast<std::size_t>(worst - frameMs.begin());
    // A shorter frameSeconds gives 0 s for the worst frame.
    report.worstAtSeconds = index < frameSeconds.size() ? frameSeconds[index] : 0.0;
    // Only frames strictly over the budget count.
    report.overBudget = std::count_if(frameMs.begin(), frameMs.end(), [&](double ms) { return ms > budgetMs; });
    return report;
}

int runTimedemo(PlayerC& player, const TimedemoOptionsS& options, int64_t programStartNs, TimedemoReportS& report)
{
    if (options.fps <= 0 || options.fps > 1000) {
        std::fprintf(stderr, "timedemo: the frame rate must be between 1 and 1000, not %d\n", options.fps);
        return 1;
    }
    // A negative `to` is not compared with `from`; otherwise `to` must lie after `from`.
    if (options.from < 0.0 || (options.to >= 0.0 && options.to <= options.from)) {
        std::fprintf(stderr, "timedemo: the time range %.3f s to %.3f s is empty or negative\n", options.from,
                     options.to);
        return 1;
    }
    // Written as a negation so a NaN budget is rejected too.
    if (!(options.budgetMs > 0.0)) {
        std::fprintf(stderr, "timedemo: the budget must be a positive number of milliseconds\n");
        return 1;
    }
    int width = options.width;
    int height = options.height;
    DeviceDriverC* device = openHeadless(player, width, height, "timedemo");
    // -1 for a device that did not open, against 1 for bad options.
    if (!device)
        return -1;

    CaptureScheduleS schedule;
    const int64_t frames = scheduleFrames(player, options.fps, options.from, options.to, "timedemo", schedule);
    if (frames == 0)
        return 1;

    // The first frame is warmed here, which is why the jump check below skips frame 0.
    player.warmUpFirstFrames(*device, schedule.tickOf(0));
    std::vector<double> frameMs(static_cast<std::size_t>(frames));
    std::vector<double> frameSeconds(static_cast<std::size_t>(frames));
    std::vector<uint64_t> frameAllocations(options.allocationCount ? static_cast<std::size_t>(frames) : 0);
    double firstFrameMs = 0.0;
    int64_t lastProgressNs = clockNanoseconds();
    const auto budgetNs = static_cast<int64_t>(options.budgetMs * 1e6);
    int64_t warmedAhead = 0;
    int64_t warmedAheadLate = 0;
    int64_t warmedAheadLateNs = 0;
    uint64_t laterFaults = 0;
    int64_t framesFaulting = 0;
    for (int64_t frame = 0; frame < frames; ++frame) {
        const int32_t tick = schedule.tickOf(frame);
        if (frame > 0 && player.frameJumps(tick))
            player.warmUpFirstFrames(*device, tick);
        const uint64_t allocationsBefore = options.allocationCount ? options.allocationCount() : 0;
        const uint64_t faultsBefore = pageFaultCount();
        const int64_t start = clockNanoseconds();
        player.drawFrame(*device, tick);
        // Waiting for the renderer makes the measured time include the GPU's work, not just the
        // submission.
        glFinish();
        const int64_t end = clockNanoseconds();
        const uint64_t faults = pageFaultCount() - faultsBefore;
        // Frame 0's faults stay out, matching the division by frames - 1 below.
        if (frame > 0) {
            laterFaults += faults;
            framesFaulting += faults > 0;
        }
        if (options.allocationCount)
            frameAllocations[static_cast<std::size_t>(frame)] = options.allocationCount() - allocationsBefore;
        player.frameShown(tick);
        // Negative when the frame already took longer than its budget.
        const int64_t spareNs = budgetNs - (end - start);
        const int64_t warmNs = player.warmUpAhead(*device, tick, start + budgetNs);
        if (warmNs > 0) {
            ++warmedAhead;
            // With a 16.67 ms budget and a 10 ms frame, 6.67 ms is spare; 8 ms of warming is then
            // late by 1.33 ms, and the largest such excess is kept.
            if (warmNs > spareNs) {
                ++warmedAheadLate;
                warmedAheadLateNs = std::max(warmedAheadLateNs, warmNs - spareNs);
            }
        }
        // The recorded time covers drawing and glFinish only, not the warming afterwards.
        frameMs[static_cast<std::size_t>(frame)] = static_cast<double>(end - start) * 1e-6;
        frameSeconds[static_cast<std::size_t>(frame)] = schedule.timeOf(frame) * 0.001;
        if (frame == 0)
            firstFrameMs = static_cast<double>(end - programStartNs) * 1e-6;
        // Progress prints at most every 200 ms and always for the last frame; the carriage return
        // rewrites the same line.
        if (options.progress && (end - lastProgressNs > 200'000'000 || frame + 1 == frames)) {
            std::fprintf(stderr, "\rtimedemo: frame %" PRId64 "/%" PRId64 "   ", frame + 1, frames);
            std::fflush(stderr);
            lastProgressNs = end;
        }
    }
    if (options.progress)
        std::fputc('\n', stderr);
    report = summariseFrameTimes(frameMs, frameSeconds, options.budgetMs);
    report.frameMs = std::move(frameMs);
    report.frameSeconds = std::move(frameSeconds);
    report.frameAllocations = std::move(frameAllocations);
    report.firstFrameMs = firstFrameMs;
    report.peakMemoryMiB = static_cast<double>(peakResidentBytes()) / (1024.0 * 1024.0);
    // Averaged over the frames after the first; a single frame gives 0.
    report.pageFaultsPerFrame = frames > 1 ? static_cast<double>(laterFaults) / static_cast<double>(frames - 1) : 0.0;
    report.framesFaulting = framesFaulting;
    report.warmedAhead = warmedAhead;
    report.warmedAheadLate = warmedAheadLate;
    report.warmedAheadLateMs = static_cast<double>(warmedAheadLateNs) * 1e-6;
    return 0;
}

std::string timedemoText(const TimedemoReportS& r)
{
    std::string text;
    text += format("frames          %" PRId64 "\n", r.frames);
    text += format("frame time      p50 %.2f ms, p90 %.2f ms, p99 %.2f ms\n", r.p50Ms, r.p90Ms, r.p99Ms);
    text += format("worst frame     %.2f ms at %.3f s\n", r.worstMs, r.worstAtSeconds);
    text += format("over budget     %" PRId64 " frames over %.1f ms\n", r.overBudget, r.budgetMs);
    text += format("first frame     %.1f ms after start\n", r.firstFrameMs);
    text += format("peak memory     %.1f MiB\n", r.peakMemoryMiB);
    text += format("page faults     %.1f per frame after the first, %" PRId64 " frames with any\n",
                   r.pageFaultsPerFrame, r.framesFaulting);
    text += format("warmed ahead    %" PRId64 " frames, %" PRId64 " longer than their frame left (by %.1f ms at most)\n",
                   r.warmedAhead, r.warmedAheadLate, r.warmedAheadLateMs);
    return text;
}

std::string timedemoJson(const TimedemoReportS& r)
{
    std::string json =
        format("{\"frames\": %" PRId64 ", \"p50Ms\": %.3f, \"p90Ms\": %.3f, \"p99Ms\": %.3f, \"worstMs\": %.3f, "
               "\"worstAtSeconds\": %.3f, \"overBudget\": %" PRId64 ", \"budgetMs\": %.3f, "
               "\"firstFrameMs\": %.3f, \"peakMemoryMiB\": %.3f, \"pageFaultsPerFrame\": %.3f, \"framesFaulting\": %" PRId64
               ", \"warmedAhead\": %" PRId64
               ", \"warmedAheadLate\": %" PRId64 ", \"warmedAheadLateMs\": %.3f, \"frameMs\": [",
               r.frames, r.p50Ms, r.p90Ms, r.p99Ms, r.worstMs, r.worstAtSeconds, r.overBudget, r.budgetMs,
               r.firstFrameMs, r.peakMemoryMiB, r.pageFaultsPerFrame, r.framesFaulting, r.warmedAhead, r.warmedAheadLate, r.warmedAheadLateMs);
    for (std::size_t i = 0; i < r.frameMs.size(); ++i)
        json += format(i == 0 ? "%.3f" : ", %.3f", r.frameMs[i]);
    json += "]}\n";
    return json;
}
