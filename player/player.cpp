#include "player/player.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "chunk/document_text.h"
#include "composition/composition.h"
#include "composition/effect.h"
#include "composition/effect_layer.h"
#include "composition/file_list.h"
#include "composition/render_walk.h"
#include "composition/time_context.h"
#include "composition/time_span.h"
#include "device/opengl_viewport.h"
#include "importers/image/png_decoding_state.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/file_reader.h"
#include "platform/file_watch.h"
#include "platform/gl_window.h"
#include "platform/process_memory.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "player/demo_time.h"
#include "player/playback_controls.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"
#include "plugin/device_events.h"

namespace {

// The child-window id the device gets; only an editor host would use it.
constexpr int DEVICE_CHILD_ID = 123;
// Colour, depth and stencil, plus the bit devices ignore, as every frame
// has always asked.
constexpr uint32_t FRAME_CLEAR_FLAGS = CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL | CLEAR_EXTRA;
const ColorC FRAME_CLEAR_COLOR{0.0f, 0.0f, 0.0f, 0.0f};

const SuperClassIdC GRAPHICS_DEVICE(SUPERCLASS_GRAPHICSDEVICE);

// The layout is the composition's picture; it starts out fully visible, and
// the device letterboxes it from the next size of its window on.
void setViewportLayout(DeviceDriverC& device, int width, int height)
{
    OpenGLViewportC* viewport = openGLViewportOf(&device);
    if (!viewport)
        return;
    const BBox2C layout{{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}};
    viewport->setVisibleRect(layout);
    viewport->setLayoutRect(layout);
}

// How evenly frames came: their count and the longest time between two.
struct FramePaceS {
    int64_t frames = 0;
    int64_t firstNs = 0;
    int64_t lastNs = 0;
    int64_t longestGapNs = 0;

    void frameStarted(int64_t nowNs)
    {
        if (frames++ == 0)
            firstNs = nowNs;
        else
            longestGapNs = std::max(longestGapNs, nowNs - lastNs);
        lastNs = nowNs;
    }
};

// How often --watch looks at the file.
constexpr uint32_t WATCH_INTERVAL_MS = 250;

// A frame at 60 frames a second.
constexpr int64_t FRAME_BUDGET_NS = 1'000'000'000 / 60;
// A frame further than this from the last one is a seek: nothing between
// was drawn.
constexpr int32_t JUMP_MS = 1000;

} // namespace

PlayerC::PlayerC() = default;

PlayerC::~PlayerC()
{
    releaseAll();
    // A run that ended early (the device failed) leaves the sound layer open.
    closeMusic();
}

void PlayerC::registerClass(PluginClass::ClassDescC* desc) { registry_.registerClass(desc); }

bool PlayerC::init(bool fullScreen)
{
    fullScreen_ = fullScreen;
    deviceContext_ = std::make_unique<DeviceContextC>();
    return true;
}

void PlayerC::setMusicData(const void* data, size_t size)
{
    musicData_ = data;
    musicSize_ = size;
}

void showLoadMessages(const DocumentC& document)
{
    // The texts quote class and file names from the document, which are
    // Windows-1252; message boxes show UTF-8.
    for (const LoadMessageS& message : document.messages)
        showMessageBox(documentTextForTerminal(message.caption).c_str(), documentTextForTerminal(message.text).c_str());
}

int PlayerC::loadDocument(const void* data, size_t size)
{
    // Documents add their device drivers to the context; init makes it, but
    // a load before init must not lose them.
    if (!deviceContext_)
        deviceContext_ = std::make_unique<DeviceContextC>();
    const int result = ::loadDocument(data, size, registry_, *deviceContext_, document_);
    showLoadMessages(document_);
    return result;
}

void PlayerC::setClock(PlayerClockC* clock) { clock_ = clock; }

int32_t PlayerC::ticksForTime(int32_t milliseconds, int32_t beatsPerMinute, int32_t subdivisionsPerBeat)
{
    return ticksAt(milliseconds, ticksPerSecond(beatsPerMinute, subdivisionsPerBeat));
}

bool PlayerC::initDevices(int width, int height, bool fullScreen)
{
    const CompositionC& composition = *document_.composition;
    const int mode = fullScreen ? DEVICE_MODE_FULLSCREEN : DEVICE_MODE_WINDOWED;
    for (int i = 0; i < deviceContext_->getDeviceCount(); ++i) {
        DeviceDriverC* device = deviceContext_->getDevice(i);
        if (!device || device->getSuperClassId() != GRAPHICS_DEVICE)
            continue;
        const int bitsPerPixel = displayModeSource().desktopBitsPerPixel();
        if (!device->init(nullptr, DEVICE_CHILD_ID, mode, width, height, bitsPerPixel, &feedback_)) {
            showMessageBox("Error", mode == DEVICE_MODE_FULLSCREEN
                                        ? "Could not initialise graphics device (init fullscreen)."
                                        : "Could not initialise graphics device (init windowed).");
            // The box keeps its one sentence; the cause (SDL's or EGL's own
            // text) goes beside it, so nobody needs --verbose to learn it.
            if (const std::string cause = glWindowFailure(); !cause.empty())
                std::fprintf(stderr, "graphics device: %s\n", cause.c_str());
            return false;
        }
        setViewportLayout(*device, composition.getWidth(), composition.getHeight());
        // The window was sized before the layout existed; a window of another
        // shape shows the layout centred, with bars.
        if (width != composition.getWidth() || height != composition.getHeight())
            device->setSize(0, 0, width, height);
    }
    return true;
}

DeviceDriverC* PlayerC::openDevices(int width, int height, bool fullScreen)
{
    CompositionC* composition = document_.composition.get();
    if (!composition || !document_.files || !deviceContext_)
        return nullptr;
    timeContext_ = std::make_unique<TimeContextC>(composition->getBeatsPerMinute(),
                                                  composition->getSubdivisionsPerBeat(), composition->getTimeParamA());
    feedback_.setComposition(composition);
    feedback_.setFileList(document_.files.get());
    feedback_.setDeviceContext(deviceContext_.get());
    if (!initDevices(width, height, fullScreen))
        return nullptr;
    feedback_.notifyDevice(DEVICE_EVENT_INIT);
    warmAhead_.plan(warmUpTicks());
    return deviceContext_->findBySuperClass(GRAPHICS_DEVICE);
}

std::vector<int32_t> PlayerC::warmUpTicks() const
{
    std::vector<int32_t> ticks;
    const CompositionC* composition = document_.composition.get();
    if (!composition)
        return ticks;
    const int32_t length = composition->getLength();
    const auto addStarts = [&](const TimeSpanC* span, int64_t shift) {
        if (!span)
            return;
        for (int i = 0; i + 1 < span->getPointCount(); i += 2) {
            // A point's time already counts the span's own offset.
            const int64_t tick = shift + span->getPointTime(i);
            ticks.push_back(static_cast<int32_t>(std::clamp<int64_t>(tick, 0, length)));
        }
    };
    ticks.push_back(0);
    for (int l = 0; l < composition->getLayerCount(); ++l) {
        const EffectLayerC* layer = composition->getLayer(l);
        if (!layer)
            continue;
        addStarts(layer->getTimeSegment(), 0);
        const int64_t layerOffset = layer->getTimeSegment() ? layer->getTimeSegment()->getOffset() : 0;
        for (int e = 0; e < layer->getEffectCount(); ++e)
            if (const EffectC* effect = layer->getEffect(e))
                addStarts(effect->getTimeSegment(), layerOffset);
    }
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    // Bounded, so that a document of thousands of spans still starts soon.
    constexpr std::size_t MAX_WARM_UP_FRAMES = 256;
    if (ticks.size() > MAX_WARM_UP_FRAMES) {
        std::vector<int32_t> spread;
        for (std::size_t i = 0; i < MAX_WARM_UP_FRAMES; ++i)
            spread.push_back(ticks[i * ticks.size() / MAX_WARM_UP_FRAMES]);
        ticks.swap(spread);
    }
    return ticks;
}

void PlayerC::warmUp(DeviceDriverC& device)
{
    if (!document_.composition)
        return;
    const int64_t start = clockNanoseconds();
    const std::vector<int32_t> ticks = warmUpTicks();
    // At the frame's own size: the renderer's compiled variants depend on
    // more than the states drawn (a whole-frame pixel copy takes another
    // path when the viewport is small), and a variant first compiled in a
    // shown frame costs several frames' time.
    for (int32_t tick : ticks) {
        drawUnseen(device, tick);
        warmAhead_.warmed(tick);
    }
    // Not swapped: the frames stay in the back buffer, which the first real
    // frame clears.
    device.clear(FRAME_CLEAR_FLAGS, FRAME_CLEAR_COLOR, 1.0f, 0);
    glFinish();
    debugPrintf("warm-up: %zu frames in %.1f ms\n", ticks.size(), static_cast<double>(clockNanoseconds() - start) * 1e-6);
}

void PlayerC::drawUnseen(DeviceDriverC& device, int32_t tick)
{
    device.activate();
    device.clear(FRAME_CLEAR_FLAGS, FRAME_CLEAR_COLOR, 1.0f, 0);
    device.saveState();
    renderWalk(*document_.composition, tick, timeContext_.get(), deviceContext_.get());
    device.restoreState();
}

int32_t PlayerC::ticksIn(int32_t milliseconds) const
{
    const CompositionC& composition = *document_.composition;
    return ticksAt(milliseconds,
                   ticksPerSecond(composition.getBeatsPerMinute(), composition.getSubdivisionsPerBeat()));
}

bool PlayerC::frameJumps(int32_t tick) const
{
    return document_.composition && warmAhead_.jumpsTo(tick, ticksIn(JUMP_MS));
}

void PlayerC::warmUpFirstFrames(DeviceDriverC& device, int32_t tick)
{
    if (!document_.composition)
        return;
    const int64_t start = clockNanoseconds();
    const int64_t until = static_cast<int64_t>(tick) + ticksIn(WARM_UP_LEAD_MS);
    int frames = 0;
    int32_t next = 0;
    // The frame at `tick` itself is about to be drawn: warming it would
    // draw it twice.
    while (warmAhead_.nextCold(tick, static_cast<int32_t>(std::min<int64_t>(until, INT32_MAX)), next)) {
        drawUnseen(device, next);
        warmAhead_.warmed(next);
        ++frames;
    }
    if (frames == 0)
        return;
    glFinish();
    const int64_t spent = clockNanoseconds() - start;
    warmAheadCostNs_ = spent / frames;
    debugPrintf("warm-up: %d frames before %.3f s in %.1f ms\n", frames,
                static_cast<double>(tick) / ticksIn(1000), static_cast<double>(spent) * 1e-6);
}

void PlayerC::frameShown(int32_t tick)
{
    if (document_.composition)
        warmAhead_.shown(tick, ticksIn(JUMP_MS));
}

int64_t PlayerC::warmUpAhead(DeviceDriverC& device, int32_t tick, int64_t deadlineNs)
{
    int32_t next = 0;
    if (!document_.composition || !warmAhead_.nextCold(tick, INT32_MAX, next))
        return 0;
    // The frame may still be on its way through the renderer: it is the
    // frame's time, not the warm-up's.
    glFinish();
    const int64_t spareNs = deadlineNs - clockNanoseconds();
    if (warmAheadCostNs_ > spareNs) {
        warmAheadCostNs_ -= warmAheadCostNs_ / 16;
        return 0;
    }
    const int64_t start = clockNanoseconds();
    drawUnseen(device, next);
    glFinish();
    warmAhead_.warmed(next);
    const int64_t spent = clockNanoseconds() - start;
    warmAheadCostNs_ = spent;
    debugPrintf("warm-up: %.3f s ahead of %.3f s in %.1f ms (%.1f ms to spare)\n",
                static_cast<double>(next) / ticksIn(1000), static_cast<double>(tick) / ticksIn(1000),
                static_cast<double>(spent) * 1e-6, static_cast<double>(spareNs) * 1e-6);
    return spent;
}

void PlayerC::drawFrame(DeviceDriverC& device, int32_t tick)
{
    device.activate();
    device.beginFrame();
    device.clear(FRAME_CLEAR_FLAGS, FRAME_CLEAR_COLOR, 1.0f, 0);
    device.saveState();
    renderWalk(*document_.composition, tick, timeContext_.get(), deviceContext_.get());
    device.restoreState();
    if (overlay_.wantsDrawing())
        overlay_.draw(device, *document_.composition, overlayState_, clockNanoseconds());
    device.endFrame();
    device.flush();
}

int PlayerC::run()
{
    const CompositionC* composition = document_.composition.get();
    if (!composition || !document_.files)
        return -1;
    // Without sound the demo still plays, on the counter clock.
    openMusic(musicData_, musicSize_, document_.musicFileName);
    DeviceDriverC* device = openDevices(composition->getWidth(), composition->getHeight(), fullScreen_);
    if (!device)
        return -1;

    demoClock_.setAudioOffset(playback_.audioOffsetMs);
    PlayerClockC& clock = clock_ ? *clock_ : demoClock_;
    PlaybackControlsC controls(clock, overlay_);
    overlay_.setVisible(playback_.overlay);
    if (!playback_.watchPath.empty()) {
        watch_ = std::make_unique<FileWatchC>(playback_.watchPath);
        lastWatchLookMs_ = clockMilliseconds();
    }
    // The music starts once the first moments are ready.
    warmUpFirstFrames(*device, ticksIn(playback_.startMs));
    clock.start(playback_.startMs);
    FramePaceS pace;
    WindowC* window = device->getWindow();

    // Each pass handles one message of the device window or draws one frame:
    // input is never starved and the loop never waits. The tick comes afresh
    // from the clock every frame, so picture and music cannot drift apart.
    for (;;) {
        // A reload puts another composition in place: look for one first,
        // and take the composition afresh after it.
        if (watch_)
            pollWatchedFile(clockMilliseconds());
        composition = document_.composition.get();
        controls.setComposition(composition);
        WindowMessageS message;
        if (peekMessage(window, message, PM_REMOVE)) {
            translateMessage(message);
            dispatchMessage(message);
            if (message.message == WM_PLAYER_STOP)
                break;
            controls.handleMessage(message.message, message.wParam);
            continue;
        }
        const double ticksPerSec =
            ticksPerSecond(composition->getBeatsPerMinute(), composition->getSubdivisionsPerBeat());
        const int32_t time = clock.currentTime();
        const int32_t tick = ticksAt(time, ticksPerSec);
        if (tick > composition->getLength()) {
            if (!playback_.loop)
                break;
            debugPrintf("playback: loop from %.3f s\n", playback_.startMs / 1000.0);
            clock.seek(playback_.startMs);
            continue;
        }
        if (frameJumps(tick))
            warmUpFirstFrames(*device, tick);
        const int64_t frameStartNs = clockNanoseconds();
        pace.frameStarted(frameStartNs);
        overlay_.frameStarted(frameStartNs);
        overlayState_ = {time, tick, controls.paused(), musicOutputName(), musicLatencyMs(),
                         playback_.audioOffsetMs};
        drawFrame(*device, tick);
        frameShown(tick);
        warmUpAhead(*device, tick, frameStartNs + FRAME_BUDGET_NS);
    }

    clock.stop();
    // For soak runs: a renderer that falls behind shows as long gaps and
    // growing memory.
    debugPrintf("playback: %lld frames in %.1f s, at most %.1f ms from one frame to the next, peak memory %.1f MiB\n",
                static_cast<long long>(pace.frames), static_cast<double>(pace.lastNs - pace.firstNs) * 1e-9,
                static_cast<double>(pace.longestGapNs) * 1e-6,
                static_cast<double>(peakResidentBytes()) / (1024.0 * 1024.0));
    watch_.reset();
    tearDown();
    return 0;
}

void PlayerC::pollWatchedFile(uint32_t nowMs)
{
    if (nowMs - lastWatchLookMs_ < WATCH_INTERVAL_MS)
        return;
    lastWatchLookMs_ = nowMs;
    if (watch_->changed()) {
        watchedFileChanged_ = true;
        return;
    }
    if (!watchedFileChanged_)
        return;
    watchedFileChanged_ = false;

    const std::string& path = watch_->path();
    // A document replaced by a folder, a FIFO or a device is refused before
    // it is read: playback must never block on it.
    std::vector<char> bytes;
    std::string error;
    if (readWholeFile(path, bytes, error) == FileReadE::Ok && reloadDocument(std::move(bytes), error))
        return;
    std::fprintf(stderr, "zentavox: reloading %s failed; the previous document plays on:\n%s\n", path.c_str(),
                 documentTextForTerminal(error).c_str());
    overlay_.setError("reload failed:\n" + error);
}

bool PlayerC::reloadDocument(std::vector<char> bytes, std::string& error)
{
    DocumentC fresh;
    // The devices that play stay; the new document's list only has to load.
    DeviceContextC unusedDevices;
    // The first load decoded its pictures before any texture was bound, with
    // the PNG decoding state at its defaults; binding has since installed
    // the settings of the last picture bound (its row order among them), so
    // without this a reload would turn stored pictures upside down.
    resetPngDecodingState();
    const int result = ::loadDocument(bytes.data(), bytes.size(), registry_, unusedDevices, fresh);
    if (result != 0 || !fresh.composition || !fresh.files) {
        error.clear();
        for (const LoadMessageS& message : fresh.messages)
            error += message.caption + ": " + message.text + "\n";
        for (const std::string& text : fresh.errors)
            error += text + "\n";
        if (error.empty())
            error = "the document could not be loaded (code " + std::to_string(result) + ")\n";
        return false;
    }

    DeviceDriverC* device = deviceContext_ ? deviceContext_->findBySuperClass(GRAPHICS_DEVICE) : nullptr;
    const bool playing = device && timeContext_;
    if (playing) {
        // The old effects and pictures give their textures back while the
        // device's context is current.
        device->activate();
        feedback_.notifyDevice(DEVICE_EVENT_RELEASE);
    }
    document_.composition = std::move(fresh.composition);
    document_.files = std::move(fresh.files);
    document_.musicFileName = fresh.musicFileName;
    reloadedBytes_ = std::move(bytes);
    overlay_.clearError();
    if (playing) {
        CompositionC& composition = *document_.composition;
        timeContext_ = std::make_unique<TimeContextC>(composition.getBeatsPerMinute(),
                                                      composition.getSubdivisionsPerBeat(), composition.getTimeParamA());
        feedback_.setComposition(&composition);
        feedback_.setFileList(document_.files.get());
        setViewportLayout(*device, composition.getWidth(), composition.getHeight());
        // Letterboxed again, in case the new picture has another shape.
        if (const auto* window = dynamic_cast<const GLWindowC*>(device->getWindow())) {
            const DisplaySizeS client = window->clientSize();
            device->setSize(0, 0, client.width, client.height);
        }
        feedback_.notifyDevice(DEVICE_EVENT_INIT);
        // Everything is new: the next frame warms its first moments again.
        warmAhead_.plan(warmUpTicks());
    }
    debugPrintf("playback: reloaded the document\n");
    return true;
}

void PlayerC::releaseAll()
{
    document_.composition.reset();
    document_.files.reset();
    deviceContext_.reset();
    timeContext_.reset();
    feedback_.setComposition(nullptr);
    feedback_.setFileList(nullptr);
    feedback_.setDeviceContext(nullptr);
}

void PlayerC::tearDown()
{
    stopMusic();
    releaseAll();
    closeMusic();
}
