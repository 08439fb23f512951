#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "player/frame_statistics.h"

class BitmapFontC;
class CompositionC;
class DeviceDriverC;
class DeviceInterfaceC;

// Where playback stands, for the overlay.
struct PlaybackStateS {
    int32_t timeMs = 0;
    int32_t tick = 0;
    bool paused = false;
    // The sound output's name (null: no music plays), how late it says its
    // samples are heard (negative: unknown) and the viewer's offset.
    const char* audioOutput = nullptr;
    double audioLatencyMs = -1.0;
    int32_t audioOffsetMs = 0;
};

// The authors' overlay: a box in the top left corner of the picture with
// the time, tick, beat and subdivision, the last marker passed, the frame
// rate and the frame times of the last second, the sound output with its
// latency and the audio offset, drawn through the device's
// GUI drawing interface after the frame. Nothing outside the box changes,
// and the OpenGL state is left as the frame had it. A load error shows in
// the box whether the overlay is on or not. Off, it costs one test a frame.
class DeveloperOverlayC {
public:
    DeveloperOverlayC();
    ~DeveloperOverlayC();
    DeveloperOverlayC(const DeveloperOverlayC&) = delete;
    DeveloperOverlayC& operator=(const DeveloperOverlayC&) = delete;

    void setVisible(bool visible);
    bool visible() const { return visible_; }
    // Shown (in Windows-1252, as documents hold text) until cleared.
    void setError(std::string text) { error_ = std::move(text); }
    void clearError() { error_.clear(); }
    const std::string& error() const { return error_; }
    bool wantsDrawing() const { return visible_ || !error_.empty(); }

    void frameStarted(std::int64_t nowNs)
    {
        if (visible_)
            frames_.frameStarted(nowNs);
    }
    // Draws the box over the device's current picture.
    void draw(DeviceDriverC& device, const CompositionC& composition, const PlaybackStateS& state,
              std::int64_t nowNs);

    // The box's size in pixels for `lines` lines of text.
    static int boxWidth() { return BOX_WIDTH; }
    static int boxHeight(int lines) { return lines * LINE_HEIGHT + 2 * PADDING; }
    static constexpr int MARGIN = 6; // from the picture's top left corner

private:
    static constexpr int FONT_PIXELS = 13;
    static constexpr int LINE_HEIGHT = 16;
    static constexpr int PADDING = 5;
    static constexpr int BOX_WIDTH = 330;
    static constexpr int MAX_LINES = 9;
    static constexpr int LINE_CHARS = 128;

    int formatLines(const CompositionC& composition, const PlaybackStateS& state, std::int64_t nowNs);
    bool prepareFont(DeviceInterfaceC* gui);

    bool visible_ = false;
    std::string error_;
    FrameStatisticsC frames_;
    std::unique_ptr<BitmapFontC> font_;
    bool fontFailed_ = false;
    // The interface whose display lists hold the glyphs.
    DeviceInterfaceC* fontOwner_ = nullptr;
    char lines_[MAX_LINES][LINE_CHARS] = {};
    int errorLineFrom_ = MAX_LINES;
};
