#pragma once

#include <cstdint>

// The demo's two time scales: milliseconds of the clock (the music) and
// composition ticks (256 a subdivision).

constexpr int32_t TICKS_PER_SUBDIVISION = 256;

// Ticks per second at a tempo: BPM × subdivisions × 256 / 60, with 256/60 as
// the double it has always been rounded to, so every tick comes out the same.
double ticksPerSecond(int32_t beatsPerMinute, int32_t subdivisionsPerBeat);
// ms × ticksPerSec × 0.001 truncated toward zero; beyond the 32-bit range
// the nearest end, so an absurd clock ends playback instead of wrapping.
int32_t ticksAt(int32_t milliseconds, double ticksPerSec);
// The first millisecond (0 or more) whose tick reaches `tick`: seeking there
// shows that tick at once.
int32_t timeForTick(int32_t tick, double ticksPerSec);
