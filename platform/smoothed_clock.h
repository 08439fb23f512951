#pragma once

#include <cstdint>

// The play position of a music stream, used as the demo's master clock.
//
// The audio output reports, at every callback, how far the stream has been
// handed to the device and how much of that is still waiting to be heard
// (one device buffer, or what the sound server says its whole path holds).
// Between callbacks nothing new is learnt, so the raw estimate is
// a sawtooth with a step at every callback (about 23 ms apart). Frames drawn
// from it would stutter. This clock instead advances with the monotonic time
// between reads and slews gently towards the sample-based estimate: a second
// order loop (a phase correction plus a learnt rate correction, since the
// device's sample clock and the monotonic clock never run at quite the same
// speed). The reported time never decreases, follows the samples without
// drifting away from them, and never runs more than one device buffer ahead
// of what the device was given: when the device starves, the clock waits.
// In the first second after a start it also waits, rather than slews, when
// it finds itself ahead of the samples (a sound server settling its
// latency).
//
// Pure and single-threaded: time comes in as nanoseconds of a monotonic
// counter, so tests can drive it with a fake clock and a fake callback
// schedule. The audio output serialises the callback thread and the reader.
class MusicClockC {
public:
    // latencyFrames: the device buffer, how far ahead of what it was handed
    // the clock may run when the device starves, and how much is taken to
    // be queued by a callback that does not say.
    MusicClockC(int sampleRate, int latencyFrames);

    // The stream now starts at `frame` (play or seek); the position holds
    // there until the first callback after it.
    void restart(std::int64_t frame);
    // The position freezes at the last reported value until the next restart.
    void stop();

    // The device now holds the stream up to (not including) `endFrame`, of
    // which the last queuedFrames are not yet heard at nowNs.
    void onCallback(std::int64_t endFrame, std::int64_t nowNs, std::int64_t queuedFrames);
    // The same with one device buffer (latencyFrames) queued: all an output
    // knows when it cannot ask the path beyond its own buffer.
    void onCallback(std::int64_t endFrame, std::int64_t nowNs) { onCallback(endFrame, nowNs, latencyFrames_); }

    // The smoothed position in milliseconds; never less than the previous
    // result of this call since the last restart.
    double positionMs(std::int64_t nowNs);
    // The raw estimate: what the device has played at nowNs, judged from the
    // last callback. Never beyond what was handed.
    double samplePositionMs(std::int64_t nowNs) const;

    // How much the device held, not yet heard, at the last callback.
    double queuedMs() const { return anchored_ ? handedMs_ - anchorMs_ : 0.0; }

    // The learnt speed of the device's sample clock against the monotonic
    // clock, minus one.
    double rateCorrection() const { return rate_; }

private:
    double framesToMs(std::int64_t frames) const;
    // The loop's next position, before the limits of positionMs.
    double advance(double dtMs, double sampleMs);

    int sampleRate_;
    int latencyFrames_;

    bool running_ = false;
    bool anchored_ = false; // a callback arrived since the last restart
    bool synced_ = false;   // the loop has taken its first reading since then
    std::int64_t startFrame_ = 0;
    std::int64_t anchorNs_ = 0;
    double anchorMs_ = 0.0;  // what the device had played at anchorNs_
    double handedMs_ = 0.0;  // the end of what the device holds

    std::int64_t syncedNs_ = 0; // the first reading since the last restart
    std::int64_t lastReadNs_ = 0;
    double reportedMs_ = 0.0;
    double rate_ = 0.0;
};
