#include "composition/time_context.h"

namespace {

// Ticks in one second. The factor timeParamA cancels out; the expression is
// kept as stored documents were timed with it, bit for bit. A zero factor
// would divide by zero, so the plain product is used then.
double computeTicksPerSecond(int32_t beatsPerMinute, int32_t subdivisionsPerBeat, int32_t timeParamA)
{
    if (timeParamA == 0)
        return 256.0 * beatsPerMinute * subdivisionsPerBeat / 60.0;
    return ((256.0 / timeParamA) * beatsPerMinute * subdivisionsPerBeat * timeParamA) / 60.0;
}

} // namespace

TimeContextC::TimeContextC(int32_t beatsPerMinute, int32_t subdivisionsPerBeat, int32_t timeParamA)
    : beatsPerMinute_(beatsPerMinute),
      subdivisionsPerBeat_(subdivisionsPerBeat),
      timeParamA_(timeParamA),
      ticksPerSecond_(computeTicksPerSecond(beatsPerMinute, subdivisionsPerBeat, timeParamA)),
      secondsPerTick_(ticksPerSecond_ != 0.0 ? 1.0 / ticksPerSecond_ : 0.0)
{
}

double TimeContextC::framesToTicks(double frames, double framesPerSecond) const
{
    if (framesPerSecond == 0.0)
        return 0.0;
    return frames / framesPerSecond * ticksPerSecond_;
}

// A tempo of zero has no frames per tick; answering 0 keeps effects from
// receiving an infinite or undefined frame number.
double TimeContextC::ticksToFrames(double ticks, double framesPerSecond) const
{
    if (ticksPerSecond_ == 0.0)
        return 0.0;
    return ticks / ticksPerSecond_ * framesPerSecond;
}
