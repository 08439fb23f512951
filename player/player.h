#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/document.h"
#include "player/developer_overlay.h"
#include "player/device_feedback.h"
#include "player/music_playback.h"
#include "player/warm_up_ahead.h"
#include "plugin/class_registry.h"

class DeviceContextC;
class DeviceDriverC;
class FileWatchC;
class TimeContextC;

namespace PluginClass {
class ClassDescC;
}

// Shows a load's message boxes, in the order the load produced them.
void showLoadMessages(const DocumentC& document);

// What an author asks of playback beyond the original player's.
struct PlaybackOptionsS {
    int32_t startMs = 0;    // where playback starts, and starts again with loop
    bool loop = false;      // at the end, play again from startMs
    bool overlay = false;   // show the developer overlay from the start
    std::string watchPath;  // reload the document when this file changes
    int32_t audioOffsetMs = 0; // how much later the picture shows the music's time
};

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
    // Before run.
    void setPlaybackOptions(PlaybackOptionsS options) { playback_ = std::move(options); }
    // Puts another document in place of the one playing (or loaded), keeping
    // the devices, the music and the clock; the new document's own device
    // list is not used. False when it does not load: the old one stays, and
    // `error` holds the load's texts.
    bool reloadDocument(std::vector<char> bytes, std::string& error);
    DeveloperOverlayC& overlay() { return overlay_; }

    ClassRegistryC& registry() { return registry_; }
    DeviceContextC* deviceContext() const { return deviceContext_.get(); }
    const DocumentC& document() const { return document_; }
    TimeContextC* timeContext() const { return timeContext_.get(); }
    bool fullScreen() const { return fullScreen_; }
    const void* musicData() const { return musicData_; }
    size_t musicSize() const { return musicSize_; }

    // One frame at a tick on the main device: activate, clear, save state,
    // render walk, restore state, the overlay when it shows, swap. Allocates
    // nothing. Used by run and by the offline renderers, so they draw exactly
    // what playback draws.
    void drawFrame(DeviceDriverC& device, int32_t tick);
    // Draws, without showing, a frame at the first tick of every effect's
    // and layer's active spans, then waits for the renderer: pictures are
    // uploaded, effects size their buffers and the renderer compiles its
    // states before the first frame anyone sees, so no part's first frame
    // costs more than its later ones.
    void warmUp(DeviceDriverC& device);
    // The ticks warmUp draws, in order.
    std::vector<int32_t> warmUpTicks() const;

    // Playback warms ahead of the playhead instead of all at once: before
    // the first frame only what the next moments draw, the rest in the time
    // frames leave. The plan is made when the devices open and again when a
    // document is reloaded.
    //
    // Whether a frame at `tick` starts afresh: the first frame, or one after
    // a seek, a loop or a reload.
    bool frameJumps(int32_t tick) const;
    // Before such a frame: draws unseen, at once, the warm-up ticks still
    // cold within the next WARM_UP_LEAD_MS after `tick`.
    void warmUpFirstFrames(DeviceDriverC& device, int32_t tick);
    // After drawFrame(tick).
    void frameShown(int32_t tick);
    // In the time a frame leaves: once the renderer has finished the frame,
    // draws unseen the nearest cold warm-up tick after `tick` when the last
    // such frame took no longer than what is left until `deadlineNs` (on
    // clockNanoseconds), and waits for the renderer. Returns the nanoseconds
    // spent on it, 0 when it drew nothing.
    int64_t warmUpAhead(DeviceDriverC& device, int32_t tick, int64_t deadlineNs);
    // Warm-up ticks no frame has drawn yet.
    std::size_t coldWarmUpTicks() const { return warmAhead_.coldCount(); }

    // How far ahead the first frames are warmed at once.
    static constexpr int32_t WARM_UP_LEAD_MS = 500;
    // Ticks for a time in milliseconds: ms × T × 0.001 truncated toward zero,
    // with T the composition's ticks per second (256/60 as the double the
    // loop uses). Times beyond the tick range give its nearest end.
    static int32_t ticksForTime(int32_t milliseconds, int32_t beatsPerMinute, int32_t subdivisionsPerBeat);

private:
    bool initDevices(int width, int height, bool fullScreen);
    // --watch: reloads when the file changed and has stayed the same for one
    // more look (so a file being written is not read half done).
    void pollWatchedFile(std::uint32_t nowMs);
    // The end of run: music stopped, composition, files, devices and time
    // context released, sound layer closed.
    void tearDown();
    void releaseAll();
    // One frame drawn unseen, for the renderer and the effects to prepare.
    void drawUnseen(DeviceDriverC& device, int32_t tick);
    // Ticks of the composition in `milliseconds`.
    int32_t ticksIn(int32_t milliseconds) const;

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
    PlaybackOptionsS playback_;
    DeveloperOverlayC overlay_;
    // Where the overlay says playback is; set by run before each frame.
    PlaybackStateS overlayState_;
    // The bytes of a reloaded document, kept as long as it plays.
    std::vector<char> reloadedBytes_;
    std::unique_ptr<FileWatchC> watch_;
    std::uint32_t lastWatchLookMs_ = 0;
    bool watchedFileChanged_ = false;
    WarmUpAheadC warmAhead_;
    // What the last frame warmed ahead took; the next one is drawn only in
    // as much spare time. Shrinks a little with every frame that had less,
    // so that one slow frame does not stop the warming for good.
    int64_t warmAheadCostNs_ = 0;
};
