#pragma once

#include <cstdint>

#include "platform/window_messages.h"

class CompositionC;
class DeveloperOverlayC;
class PlayerClockC;

// The keys an author plays the demo with: Space pauses and resumes, Left and
// Right seek a beat (a bar of four with Shift), PageUp and PageDown go to
// the previous and next marker, F1 shows or hides the overlay. Seeks move
// the clock, and with it the music, so picture and sound stay together; a
// paused demo stays paused where it is sent.
class PlaybackControlsC {
public:
    PlaybackControlsC(PlayerClockC& clock, DeveloperOverlayC& overlay) : clock_(clock), overlay_(overlay) {}

    // The composition played now (tempo, length, markers); again after a reload.
    void setComposition(const CompositionC* composition);
    // Acts on a message of the device window; key messages only.
    void handleMessage(std::uint32_t message, WParamT wParam);
    bool paused() const { return paused_; }
    // Where the previous and next marker keys go from `tick`: the tick of
    // that marker (0 before the first), or -1 when there is no next one.
    int32_t previousMarkerTick(int32_t tick) const;
    int32_t nextMarkerTick(int32_t tick) const;

private:
    void togglePause();
    void seekBy(int32_t ticks);
    void seekToTick(int32_t tick);
    int32_t currentTick() const;

    PlayerClockC& clock_;
    DeveloperOverlayC& overlay_;
    const CompositionC* composition_ = nullptr;
    double ticksPerSec_ = 0.0;
    bool paused_ = false;
    bool shiftDown_ = false;
};
