/*
 * Holds a tempo as beats per minute, subdivisions per beat and a third integer, and converts
 * between ticks and frames. The frame rate is passed to each conversion call, so one context
 * serves any frame rate.
 */
#pragma once

#include <cstdint>

// Hands the tempo and the tick/frame conversions to effects.
class TimeContextC {
public:
    TimeContextC(int32_t beatsPerMinute, int32_t subdivisionsPerBeat, int32_t timeParamA);
    virtual ~TimeContextC() = default;

    virtual double framesToTicks(double frames, double framesPerSecond) const;
    virtual double ticksToFrames(double ticks, double framesPerSecond) const;
    virtual int32_t getBeatsPerMinute() const { return beatsPerMinute_; }
    virtual int32_t getSubdivisionsPerBeat() const { return subdivisionsPerBeat_; }
    virtual int32_t getTimeParamA() const { return timeParamA_; }

    // These two getters are not virtual, so subclasses cannot override them as they can the tempo
    // getters.
    double getTicksPerSecond() const { return ticksPerSecond_; }
    double getSecondsPerTick() const { return secondsPerTick_; }

private:
    int32_t beatsPerMinute_;
    int32_t subdivisionsPerBeat_;
    int32_t timeParamA_;
    double ticksPerSecond_;
    double secondsPerTick_;
};
