/*
 * Renders the loaded demo offline. openHeadless opens the player's devices on pbuffers, and
 * scheduleFrames fixes which millisecond and tick each frame shows. captureDemo then draws every
 * frame, reads it back and hands it through a FramePipelineC to a CaptureOutputC, which writes a
 * PNG directory or feeds ffmpeg. The options are checked before any device opens, so a bad rate,
 * range, size or output returns 1 without touching OpenGL. A stop signal ends the drawing, but the
 * frames already drawn are still read back, written and finished; renderFrameToPng is the
 * single-frame case.
 */
#include "player/capture.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "composition/composition.h"
#include "platform/clock.h"
#include "platform/child_process.h"
#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"
#include "platform/stop_signals.h"
#include "player/capture_output.h"
#include "player/exit_codes.h"
#include "player/frame_pipeline.h"
#include "player/player.h"
#include "player/png_writer.h"
#include "plugin/device_driver.h"

namespace {

// Largest width or height accepted on either side; validSize rejects anything above it.
constexpr int MAX_SIDE = 16384;

// The devices draw into pbuffers while they are made; windows made later
// (there are none in a capture) get the program's usual backend again.
class HeadlessBackendScopeC {
public:
    // Remembers the backend in place so the destructor can put it back; openHeadless holds one
    // only around openDevices.
    HeadlessBackendScopeC() : previous_(glBackend()) { setGLBackend(GLBackendE::Headless); }
    ~HeadlessBackendScopeC() { setGLBackend(previous_); }
    HeadlessBackendScopeC(const HeadlessBackendScopeC&) = delete;
    HeadlessBackendScopeC& operator=(const HeadlessBackendScopeC&) = delete;

private:
    GLBackendE previous_;
};

// 0 × 0 is a request for the composition's size; otherwise both sides must lie in 1..MAX_SIDE, so
// 0 × 600 or 800 × -1 fail.
bool validSize(int width, int height)
{
    return (width == 0 && height == 0) || (width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE);
}

// Rate is frames per wall-clock second since startNs, and time left is the remaining frames at
// that rate: 300 of 3000 frames after 10 s gives 30 frames/s and 90 s left. Both stay 0 until time
// has passed, so nothing divides by zero.
void printProgress(int64_t frame, int64_t frames, int fps, int64_t startNs)
{
    const double elapsed = static_cast<double>(clockNanoseconds() - startNs) * 1e-9;
    const double rate = elapsed > 0.0 ? static_cast<double>(frame) / elapsed : 0.0;
    const double left = rate > 0.0 ? static_cast<double>(frames - frame) / rate : 0.0;
    std::fprintf(stderr,
                 "\rcapture: frame %" PRId64 "/%" PRId64 " (%.2f s of %.2f s), %.1f frames/s (%.2fx real time), "
                 "%.0f s left   ",
                 frame, frames, static_cast<double>(frame) / fps, static_cast<double>(frames) / fps, rate,
                 rate / fps, left);
    std::fflush(stderr);
}

// A video that could not be finished would not play: it goes, with a word.
// A directory of frames keeps every frame written whole.
void removeIncompleteVideo(const std::string& path)
{
    if (captureKind(path) != CaptureKindE::Video)
        return;
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing; the message appears only when
    // a file was really removed.
    if (std::filesystem::remove(path, ignored))
        std::fprintf(stderr, "capture: %s was removed: it could not be finished\n", path.c_str());
}

} // namespace

DeviceDriverC* openHeadless(PlayerC& player, int& width, int& height, const char* who)
{
    // A document counts as loaded only with both a composition and its files.
    const CompositionC* composition = player.document().composition.get();
    if (!composition || !player.document().files) {
        std::fprintf(stderr, "%s: no document is loaded\n", who);
        return nullptr;
    }
    // Width and height are in-out: 0 × 0 becomes the composition's size, so callers read back and
    // encode at the size actually drawn.
    if (width == 0 && height == 0) {
        width = composition->getWidth();
        height = composition->getHeight();
    }
    if (!validSize(width, height)) {
        std::fprintf(stderr, "%s: the picture size %dx%d cannot be rendered\n", who, width, height);
        return nullptr;
    }
    // The headless backend is in force only while openDevices runs; the previous one returns when
    // this function does, whether a device opened or not.
    HeadlessBackendScopeC headless;
    DeviceDriverC* device = player.openDevices(width, height, false);
    if (!device)
        std::fprintf(stderr, "%s: could not open a headless OpenGL device of %dx%d (is Mesa's EGL installed?)\n",
                     who, width, height);
    return device;
}

// 2.5 s gives 2500 and 0.0004 s gives 0.
int64_t captureMilliseconds(double seconds) { return std::llround(seconds * 1000.0); }

int64_t scheduleFrames(const PlayerC& player, int fps, double from, double to, const char* who,
                       CaptureScheduleS& schedule)
{
    const CompositionC& composition = *player.document().composition;
    schedule.fromMs = captureMilliseconds(from);
    // A negative `to` leaves toMs at -1, the value due treats as no limit.
    schedule.toMs = to >= 0.0 ? captureMilliseconds(to) : -1;
    schedule.fps = fps;
    schedule.length = composition.getLength();
    schedule.beatsPerMinute = composition.getBeatsPerMinute();
    schedule.subdivisionsPerBeat = composition.getSubdivisionsPerBeat();
    const int64_t frames = schedule.frameCount();
    if (frames == 0)
        std::fprintf(stderr, "%s: no frame to draw: %.3f s lies past the end of the composition\n", who, from);
    return frames;
}

int32_t CaptureScheduleS::timeOf(int64_t frame) const
{
    // Integer arithmetic: frame 3 at 30 frames per second is exactly 100 ms.
    const int64_t ms = fromMs + frame * 1000 / fps;
    // Frame times beyond INT32_MAX ms clamp to it, since ticks are derived from a 32-bit
    // millisecond value.
    return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

int32_t CaptureScheduleS::tickOf(int64_t frame) const
{
    // Ticks come from the truncated millisecond time, not the exact frame time: at 30 fps frame 1
    // is 33 ms, not 33.33 ms.
    return PlayerC::ticksForTime(timeOf(frame), beatsPerMinute, subdivisionsPerBeat);
}

bool CaptureScheduleS::due(int64_t frame) const
{
    // A negative frame is not due; an fps of 0 or less is also rejected here, because the division
    // below would fail.
    if (frame < 0 || fps <= 0)
        return false;
    // toMs is exclusive: from 0 to 1 s at 30 fps, frame 30 lands on 1000 ms and is not due, so
    // frames 0 to 29 are.
    if (toMs >= 0 && fromMs + frame * 1000 / fps >= toMs)
        return false;
    // The length limit is inclusive: a frame whose tick equals the composition's length is still
    // drawn.
    return tickOf(frame) <= length;
}

int64_t CaptureScheduleS::frameCount() const
{
    // Due frames form a prefix, so the count is found by bisection; the
    // upper bound is past any 32-bit millisecond time at any frame rate.
    int64_t low = 0;
    // low is kept due and high treated as not due; the bisection narrows that pair until they are
    // adjacent.
    int64_t high = (int64_t{1} << 32) * (fps > 0 ? fps : 1);
    // Testing frame 0 first establishes that low is due; without it an empty schedule would report
    // one frame.
    if (!due(0))
        return 0;
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        if (due(middle))
            low = middle;
        else
            high = middle;
    }
    // low ends as the last due frame: due frames 0..29 leave low at 29 and give 30.
    return low + 1;
}

int captureDemo(PlayerC& player, const CaptureOptionsS& options)
{
    if (options.fps <= 0 || options.fps > 1000) {
        std::fprintf(stderr, "capture: the frame rate must be between 1 and 1000, not %d\n", options.fps);
        return 1;
    }
    if (options.from < 0.0 || (options.to >= 0.0 && options.to <= options.from)) {
        std::fprintf(stderr, "capture: the time range %.3f s to %.3f s is empty or negative\n", options.from,
                     options.to);
        return 1;
    }
    if (!validSize(options.width, options.height)) {
        std::fprintf(stderr, "capture: the picture size %dx%d cannot be rendered\n", options.width, options.height);
        return 1;
    }
    // Looking for ffmpeg before the devices open gives the install hint early; openCaptureOutput
    // looks again when it starts the video.
    if (captureKind(options.out) == CaptureKindE::Video && findInPath("ffmpeg").empty()) {
        std::fprintf(stderr,
                     "capture: writing %s needs ffmpeg, which is not in PATH; install it, or capture PNG frames "
                     "into a directory (an output ending in '/')\n",
                     options.out.c_str());
        return 1;
    }
    if (captureKind(options.out) == CaptureKindE::Unknown) {
        std::fprintf(stderr,
                     "capture: %s: the output must be a directory ending in '/' (PNG frames) or a .mp4 or .mkv "
                     "file\n",
                     options.out.c_str());
        return 1;
    }

    int width = options.width;
    int height = options.height;
    // A 0 × 0 request comes back as the composition's size, so the output description below uses
    // the updated width and height.
    DeviceDriverC* device = openHeadless(player, width, height, "capture");
    if (!device)
        return -1;

    CaptureScheduleS schedule;
    const int64_t frames = scheduleFrames(player, options.fps, options.from, options.to, "capture", schedule);
    if (frames == 0)
        return 1;

    CaptureOutputDescS desc;
    desc.path = options.out;
    desc.width = width;
    desc.height = height;
    desc.fps = options.fps;
    // fromSeconds comes from the rounded milliseconds, so the soundtrack seek matches frame 0's
    // time; 150 frames at 60 fps give a duration of 2.5 s.
    desc.fromSeconds = static_cast<double>(schedule.fromMs) * 0.001;
    desc.durationSeconds = static_cast<double>(frames) / options.fps;
    // Data and size come from the same source, so a music pointer is never paired with the other
    // source's size.
    desc.musicData = options.musicData ? options.musicData : player.musicData();
    desc.musicSize = options.musicData ? options.musicSize : player.musicSize();
    desc.quality = options.quality;
    std::string error;
    std::unique_ptr<CaptureOutputC> output = openCaptureOutput(desc, error);
    if (!output) {
        std::fprintf(stderr, "capture: %s\n", error.c_str());
        return 1;
    }

    // Warming up before the clock starts keeps its time out of the progress rate.
    player.warmUp(*device);
    const int64_t startNs = clockNanoseconds();
    int64_t lastProgressNs = startNs;
    // Drawing, reading back and writing overlap: frame n is drawn while
    // frame n - 1 is read back and earlier frames are encoded.
    AsyncFramebufferReaderC reader(width, height);
    // Pipeline buffers are one read-back frame each, written by as many threads as the output
    // allows.
    FramePipelineC pipeline(*output, reader.frameBytes(), output->concurrentWriters());
    int64_t collected = 0;
    // Takes a free pipeline buffer (false when none comes, which ends the drawing), fills it from
    // the asynchronous reader or a synchronous top-down readback, and submits it under the next
    // index, so frames keep their draw order.
    const auto hand = [&](bool fromReader) {
        std::uint8_t* buffer = pipeline.acquire();
        if (!buffer)
            return false;
        if (fromReader) {
            reader.collect(buffer);
        } else {
            const std::vector<std::uint8_t> pixels = readFramebufferRGBA(0, 0, width, height, RowOrderE::TopDown);
            std::copy(pixels.begin(), pixels.end(), buffer);
        }
        pipeline.submit(buffer, collected++);
        return true;
    };
    // SIGINT and SIGTERM stop the drawing; what was drawn is finished.
    StopSignalsC stop;
    int64_t drawn = 0;
    bool handed = true;
    for (int64_t frame = 0; frame < frames && handed && !stop.requested(); ++frame) {
        player.drawFrame(*device, schedule.tickOf(frame));
        // A pbuffer has no front buffer: after the swap the frame is still there.
        if (reader.valid()) {
            reader.start();
            // Collecting only once two readbacks are pending lets the newest one overlap the next
            // frame's drawing while the older is handed on.
            if (reader.waiting() == 2)
                handed = hand(true);
        } else {
            handed = hand(false);
        }
        // Counts frames drawn, even those still waiting in the reader; the drain below hands them
        // on.
        drawn = frame + 1;
        const int64_t now = clockNanoseconds();
        // Progress prints at most every 100 ms, and always for the last frame, so the line ends on
        // the total.
        if (options.progress && (now - lastProgressNs > 100'000'000 || frame + 1 == frames)) {
            printProgress(frame + 1, frames, options.fps, startNs);
            lastProgressNs = now;
        }
    }
    // Only an early end with hand-offs still working counts as a stop; a failed hand-off does not.
    const bool stopped = drawn < frames && handed;
    // Drains the readbacks still pending so every drawn frame reaches the pipeline before it
    // finishes.
    while (handed && reader.waiting() > 0)
        handed = hand(true);
    if (!pipeline.finish(error)) {
        if (options.progress)
            std::fputc('\n', stderr);
        std::fprintf(stderr, "capture: frame %" PRId64 ": %s\n", pipeline.written(), error.c_str());
        output.reset();
        removeIncompleteVideo(options.out);
        return 1;
    }
    if (options.progress)
        std::fputc('\n', stderr);
    // With every frame written, the output completes itself; for a video, ffmpeg's exit decides
    // the result.
    if (!output->finish(error)) {
        std::fprintf(stderr, "capture: %s\n", error.c_str());
        output.reset();
        removeIncompleteVideo(options.out);
        return 1;
    }
    if (stopped) {
        std::fprintf(stderr,
                     "capture: stopped by %s after %" PRId64 " of %" PRId64 " frames (%.2f s of %.2f s); %s holds "
                     "what was captured\n",
                     stop.signalName(), drawn, frames, static_cast<double>(drawn) / options.fps,
                     static_cast<double>(frames) / options.fps, options.out.c_str());
        // SIGINT, signal 2, gives 130.
        return EXIT_STOPPED_BY_SIGNAL + stop.signalNumber();
    }
    return 0;
}

int renderFrameToPng(PlayerC& player, int32_t tick, int width, int height, const std::string& path)
{
    if (!validSize(width, height)) {
        std::fprintf(stderr, "render: the picture size %dx%d cannot be rendered\n", width, height);
        return 1;
    }
    // openHeadless may turn 0 × 0 into the composition's size, so the readback below uses the
    // final size.
    DeviceDriverC* device = openHeadless(player, width, height, "render");
    if (!device)
        return -1;
    // The tick is drawn as given, with no warm-up and no schedule.
    player.drawFrame(*device, tick);
    const std::vector<std::uint8_t> pixels = readFramebufferRGBA(0, 0, width, height, RowOrderE::TopDown);
    std::string error;
    if (!writePngRGBA(path, width, height, pixels.data(), error)) {
        std::fprintf(stderr, "render: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
