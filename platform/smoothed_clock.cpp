#include "platform/smoothed_clock.h"

#include <algorithm>
#include <cmath>

namespace {

// Loop time constants. The proportional one sets how fast an offset is worked
// off; with the integral one at twice its value the loop is critically
// damped. Both are long against the callback period, so the steps of the
// sample estimate at each callback reach the picture some 50 times smaller.
constexpr double PROPORTIONAL_MS = 250.0;
constexpr double INTEGRAL_MS = 500.0;
// Real devices run within a few hundred ppm of nominal; SDL's dummy driver,
// which just sleeps between buffers, runs up to 2% slow on a busy machine.
constexpr double MAX_RATE_CORRECTION = 0.05;
// A correction never makes the clock run slower or faster than this fraction
// of real time, so it is never seen as a jump.
constexpr double MAX_SLEW = 0.1;
// Beyond this the estimate is not noise but an event (an underrun, a stalled
// or a much faster device): the clock jumps forward at once, or holds until
// the samples catch up.
constexpr double RESYNC_MS = 100.0;
// Reads further apart than this carry too little information for the loop;
// the next one just takes the sample estimate.
constexpr double MAX_READ_GAP_MS = 250.0;
// A sound server settles its latency in the first moments of a stream (its
// sink grows its buffer to what the stream asked for), so the first
// estimates can put the music up to a hundred milliseconds ahead of what
// is heard. Slewed away at MAX_SLEW that would take a second, with the
// picture ahead of the sound all along; for this long after the start the
// clock waits instead rather than run further ahead of the samples than
// this (more than callbacks jitter). A picture that has just begun can
// pause for a few frames unseen.
constexpr double STARTUP_MS = 1000.0;
constexpr double STARTUP_AHEAD_MS = 10.0;

double nsToMs(std::int64_t ns) { return static_cast<double>(ns) * 1e-6; }

} // namespace

MusicClockC::MusicClockC(int sampleRate, int latencyFrames)
    : sampleRate_(sampleRate > 0 ? sampleRate : 1), latencyFrames_(std::max(latencyFrames, 0))
{
}

double MusicClockC::framesToMs(std::int64_t frames) const
{
    return static_cast<double>(frames) * 1000.0 / sampleRate_;
}

void MusicClockC::restart(std::int64_t frame)
{
    running_ = true;
    anchored_ = false;
    synced_ = false;
    startFrame_ = frame;
    reportedMs_ = framesToMs(frame);
}

void MusicClockC::stop() { running_ = false; }

void MusicClockC::onCallback(std::int64_t endFrame, std::int64_t nowNs, std::int64_t queuedFrames)
{
    if (!running_)
        return;
    // The stream cannot have been heard before its start, however small the
    // first callbacks are against the device buffer.
    const std::int64_t played = std::max(endFrame - std::max<std::int64_t>(queuedFrames, 0), startFrame_);
    anchorNs_ = nowNs;
    anchorMs_ = framesToMs(played);
    handedMs_ = framesToMs(std::max(endFrame, played));
    anchored_ = true;
}

double MusicClockC::samplePositionMs(std::int64_t nowNs) const
{
    if (!anchored_)
        return framesToMs(startFrame_);
    const double sinceMs = std::max(nsToMs(nowNs - anchorNs_), 0.0);
    // A late callback means the device is starved: it cannot have played
    // more than it was given.
    return std::min(anchorMs_ + sinceMs, handedMs_);
}

double MusicClockC::positionMs(std::int64_t nowNs)
{
    if (!running_ || !anchored_)
        return reportedMs_;

    const double sampleMs = samplePositionMs(nowNs);
    if (!synced_) {
        synced_ = true;
        syncedNs_ = nowNs;
        lastReadNs_ = nowNs;
        reportedMs_ = std::max(reportedMs_, sampleMs);
        return reportedMs_;
    }

    const double dtMs = nsToMs(nowNs - lastReadNs_);
    if (dtMs <= 0.0)
        return reportedMs_;
    lastReadNs_ = nowNs;
    double nextMs = std::max(advance(dtMs, sampleMs), reportedMs_);
    if (nsToMs(nowNs - syncedNs_) < STARTUP_MS)
        nextMs = std::min(nextMs, std::max(reportedMs_, sampleMs + STARTUP_AHEAD_MS));
    reportedMs_ = std::min(nextMs, std::max(reportedMs_, handedMs_ + framesToMs(latencyFrames_)));
    return reportedMs_;
}

double MusicClockC::advance(double dtMs, double sampleMs)
{
    if (dtMs > MAX_READ_GAP_MS)
        return sampleMs;
    const double predictedMs = reportedMs_ + dtMs * (1.0 + rate_);
    const double errorMs = sampleMs - predictedMs;
    // Far off, the samples are taken as they are (never backwards: the
    // caller keeps the larger).
    if (std::fabs(errorMs) > RESYNC_MS)
        return sampleMs;

    const double rate = std::clamp(rate_ + errorMs * dtMs / (INTEGRAL_MS * INTEGRAL_MS), -MAX_RATE_CORRECTION,
                                   MAX_RATE_CORRECTION);
    const double advanceMs = dtMs * (1.0 + rate) + errorMs * dtMs / PROPORTIONAL_MS;
    const double slewedMs = std::clamp(advanceMs, dtMs * (1.0 - MAX_SLEW), dtMs * (1.0 + MAX_SLEW));
    // While the slew limit works off a large offset the error says nothing
    // about the device's speed: learning from it would overshoot afterwards.
    if (slewedMs == advanceMs)
        rate_ = rate;
    return reportedMs_ + slewedMs;
}
