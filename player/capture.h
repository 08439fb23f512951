#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/capture_output.h"
#include "player/offline_frames.h"

class DeviceDriverC;
class PlayerC;

// Offline rendering: the loaded demo drawn headless (an EGL pbuffer, no
// window, no sound) exactly as playback draws it, at a fixed frame rate
// instead of the wall clock.

struct CaptureOptionsS : OfflineFramesS {
    // Ending in '/': numbered PNGs in that directory (frame_000000.png...),
    // made if missing. Ending in ".mp4" or ".mkv": a video made by ffmpeg
    // with the soundtrack.
    std::string out;
    // The MP3 to put in a video; null takes the player's music data.
    const void* musicData = nullptr;
    std::size_t musicSize = 0;
    // A "\r"-updated progress line on standard error.
    bool progress = true;
    CaptureQualityE quality = CaptureQualityE::Fast;
};

// Renders the player's loaded document (after init and loadDocument; music
// data may be set) frame by frame. Returns 0 when every frame was written,
// -1 when nothing could be drawn (nothing loaded, no graphics device, no
// headless OpenGL), 1 for bad options or an output that failed (ffmpeg
// missing, a file not writable; a video that could not be finished is
// removed), 128 + the signal number when SIGINT or SIGTERM stopped it (the
// frames drawn until then are finished: a video of that length, or that many
// PNGs). Every failure is explained on standard error. The player's devices
// stay open; its destructor closes them.
int captureDemo(PlayerC& player, const CaptureOptionsS& options);

// One frame at a composition tick, written as a PNG (top row first). Size
// 0 × 0 is the composition's. Same results as captureDemo.
int renderFrameToPng(PlayerC& player, int32_t tick, int width, int height, const std::string& path);

// Which frames a capture draws: frame i shows the time from + i / fps
// seconds, truncated to whole milliseconds, converted into ticks as the
// player's loop converts its clock. Frames run while the tick is within the
// composition's length and the time before `toMs`.
struct CaptureScheduleS {
    int64_t fromMs = 0;
    int64_t toMs = -1; // negative: no limit but the length
    int fps = 60;
    int32_t length = 0;
    int32_t beatsPerMinute = 120;
    int32_t subdivisionsPerBeat = 4;

    int32_t timeOf(int64_t frame) const;
    int32_t tickOf(int64_t frame) const;
    bool due(int64_t frame) const;
    // How many frames are due (they are a prefix of 0, 1, 2...).
    int64_t frameCount() const;
};

// Seconds as whole milliseconds, to the nearest.
int64_t captureMilliseconds(double seconds);

// The frames from `from` to `to` seconds (negative: the end) at `fps` of
// the player's loaded composition: how many, with the schedule that places
// them. 0 after a message on standard error that starts with `who`.
int64_t scheduleFrames(const PlayerC& player, int fps, double from, double to, const char* who,
                       CaptureScheduleS& schedule);

// Opens the player's devices headless at width × height (0 × 0: the
// composition's, which then becomes the size). Null after a message on
// standard error that starts with `who`.
DeviceDriverC* openHeadless(PlayerC& player, int& width, int& height, const char* who);
