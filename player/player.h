#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "document/document.h"
#include "player/device_feedback.h"
#include "player/music_playback.h"
#include "plugin/class_registry.h"

class DeviceContextC;
class DeviceDriverC;
class TimeContextC;

namespace PluginClass {
class ClassDescC;
}

// Shows a load's message boxes, in the order the load produced them.
void showLoadMessages(const DocumentC& document);

// The one application object: owns the class registry, the device drivers,
// the loaded document and the music, and plays the composition frame by
// frame until its end, Escape or the close box.
class PlayerC {
public:
    PlayerC();
    // Releases the composition, the file list, the devices (closing their
    // windows) and the time context, in that order.
    virtual ~PlayerC();
    PlayerC(const PlayerC&) = delete;
    PlayerC& operator=(const PlayerC&) = delete;

    void registerClass(PluginClass::ClassDescC* desc);
    // Stores the full-screen flag and creates the empty device context.
    bool init(bool fullScreen);
    // The in-memory MP3 (not copied; must outlive the player).
    void setMusicData(const void* data, size_t size);
    // 0 when loaded; otherwise the loader's code. Shows the load's message
    // boxes either way.
    int loadDocument(const void* data, size_t size);
    // Opens the devices, starts the music and draws frames until the end;
    // returns 0 after normal play, -1 when there is nothing to play or the
    // graphics device could not be opened.
    int run();


    // What run does before its clock starts, minus the music: the time
    // context, the feedback links, every graphics device opened with a
    // client area of width × height, full screen or windowed, showing the
    // composition's layout (letterboxed when the sizes differ), and device
    // event 1. Returns the main device; null when a device failed (after the
    // "Error" box), when there is none, or when nothing is loaded.
    DeviceDriverC* openDevices(int width, int height, bool fullScreen);

    // Replaces the music-or-counter clock (tests, tools); the player does
    // not own it. Null restores the default.
    void setClock(PlayerClockC* clock);

    ClassRegistryC& registry() { return registry_; }
    DeviceContextC* deviceContext() const { return deviceContext_.get(); }
    const DocumentC& document() const { return document_; }
    TimeContextC* timeContext() const { return timeContext_.get(); }
    bool fullScreen() const { return fullScreen_; }
    const void* musicData() const { return musicData_; }
    size_t musicSize() const { return musicSize_; }

    // One frame at a tick on the main device: activate, clear, save state,
    // render walk, restore state, swap. Allocates nothing. Used by run and
    // by the offline renderers, so they draw exactly what playback draws.
    void drawFrame(DeviceDriverC& device, int32_t tick);
    // Ticks for a time in milliseconds: ms × T × 0.001 truncated toward zero,
    // with T the composition's ticks per second (256/60 as the double the
    // loop uses). Times beyond the tick range give its nearest end.
    static int32_t ticksForTime(int32_t milliseconds, int32_t beatsPerMinute, int32_t subdivisionsPerBeat);

private:
    bool initDevices(int width, int height, bool fullScreen);
    // The end of run: music stopped, composition, files, devices and time
    // context released, sound layer closed.
    void tearDown();
    void releaseAll();

    std::unique_ptr<DeviceContextC> deviceContext_;
    std::unique_ptr<TimeContextC> timeContext_;
    // The file list, the composition and the music file name.
    DocumentC document_;
    ClassRegistryC registry_;
    bool fullScreen_ = false;
    DeviceFeedbackC feedback_;
    const void* musicData_ = nullptr;
    size_t musicSize_ = 0;
    DemoClockC demoClock_;
    PlayerClockC* clock_ = nullptr;
};
