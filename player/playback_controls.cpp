/*
 * Turns key presses of the device window into pauses, seeks and overlay toggles on a shared player
 * clock. The composition that is set supplies the tempo, length and markers. Its ticks per second
 * are cached: clock milliseconds become ticks to read the position, and each seek turns a tick
 * back into milliseconds for the clock.
 */
#include "player/playback_controls.h"

#include <algorithm>

#include "composition/composition.h"
#include "platform/debug_output.h"
#include "player/demo_time.h"
#include "player/developer_overlay.h"
#include "player/music_playback.h"

namespace {

constexpr int32_t BEATS_PER_BAR = 4;

} // namespace

void PlaybackControlsC::setComposition(const CompositionC* composition)
{
    composition_ = composition;
    // With no composition the rate is 0, and handleMessage ignores every key until one is set.
    ticksPerSec_ = composition ? ticksPerSecond(composition->getBeatsPerMinute(), composition->getSubdivisionsPerBeat())
                               : 0.0;
}

int32_t PlaybackControlsC::currentTick() const { return ticksAt(clock_.currentTime(), ticksPerSec_); }

void PlaybackControlsC::handleMessage(std::uint32_t message, WParamT wParam)
{
    // Shift is followed through its own key-down and key-up; the release is checked before the
    // key-down filter, so it is never dropped.
    if (message == WM_KEYUP && wParam == VK_SHIFT)
        shiftDown_ = false;
    if (message != WM_KEYDOWN || !composition_)
        return;
    // At least one subdivision per beat, so a zero setting still gives a nonzero step; with Shift
    // the step is four times a beat.
    const int32_t ticksPerBeat = std::max<int32_t>(composition_->getSubdivisionsPerBeat(), 1) * TICKS_PER_SUBDIVISION;
    const int32_t step = shiftDown_ ? BEATS_PER_BAR * ticksPerBeat : ticksPerBeat;
    switch (wParam) {
    case VK_SHIFT: shiftDown_ = true; break;
    case VK_SPACE: togglePause(); break;
    case VK_LEFT: seekBy(-step); break;
    case VK_RIGHT: seekBy(step); break;
    case VK_PRIOR: seekToTick(previousMarkerTick(currentTick())); break;
    case VK_NEXT: {
        const int32_t next = nextMarkerTick(currentTick());
        // -1 means no marker lies ahead within the length, so the key does nothing.
        if (next >= 0)
            seekToTick(next);
        break;
    }
    case VK_F1:
        overlay_.setVisible(!overlay_.visible());
        debugPrintf("playback: overlay %s\n", overlay_.visible() ? "on" : "off");
        break;
    default: break;
    }
}

void PlaybackControlsC::togglePause()
{
    paused_ = !paused_;
    clock_.setPaused(paused_);
    if (paused_)
        debugPrintf("playback: paused at %.3f s\n", clock_.currentTime() / 1000.0);
    else
        debugPrintf("playback: resumed at %.3f s\n", clock_.currentTime() / 1000.0);
}

void PlaybackControlsC::seekBy(int32_t ticks)
{
    const int64_t target = static_cast<int64_t>(currentTick()) + ticks;
    // Clamped in 64 bits to 0..length, so a step near either end neither overflows nor leaves the
    // composition.
    seekToTick(static_cast<int32_t>(std::clamp<int64_t>(target, 0, composition_->getLength())));
}

void PlaybackControlsC::seekToTick(int32_t tick)
{
    const int32_t ms = timeForTick(tick, ticksPerSec_);
    clock_.seek(ms);
    debugPrintf("playback: seek to %.3f s (tick %d)%s\n", ms / 1000.0, tick, paused_ ? ", paused" : "");
}

int32_t PlaybackControlsC::previousMarkerTick(int32_t tick) const
{
    // Half a second of grace: pressed just after a marker while the demo
    // plays, the key goes to the one before, not back to the same.
    const int64_t before = static_cast<int64_t>(tick) - static_cast<int64_t>(ticksPerSec_ / 2.0);
    // Example: at 8 ticks per second the grace is 4 ticks, so from tick 100 a marker at 97 is
    // skipped and one at 95 is taken; no marker at or below 0 wins.
    int32_t best = 0;
    for (const CompositionC::Marker& marker : composition_->getMarkers())
        if (marker.time < before && marker.time > best)
            best = marker.time;
    return best;
}

int32_t PlaybackControlsC::nextMarkerTick(int32_t tick) const
{
    int32_t best = -1;
    for (const CompositionC::Marker& marker : composition_->getMarkers())
        if (marker.time > tick && marker.time <= composition_->getLength() && (best < 0 || marker.time < best))
            best = marker.time;
    return best;
}
