// The player's start-up and its loop: how long run takes to the first frame,
// and what one pass of the loop costs on top of the effects, on the headless
// OpenGL device and on a device that does nothing, with a count of the
// allocations the loop makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/file_list.h"
#include "device/device_classes.h"
#include "device/null_device.h"
#include "document/document.h"
#include "platform/clock.h"
#include "platform/gl_window.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "player/builtin_classes.h"
#include "player/player.h"
#include "plugin/class_desc.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"

namespace {

// A 640 × 480 composition without layers, with the OpenGL device chunk.
std::vector<uint8_t> emptyDemo()
{
    DocumentC document;
    document.composition = adopt(new CompositionC());
    document.files = adopt(new FileListC());
    DeviceContextC devices;
    devices.addDevice(new NullDeviceC());
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    saveDocument(writer, document, &devices);
    writer.close();
    return writer.data();
}

std::vector<unsigned char> toneBytes()
{
    std::ifstream file(std::string(ZX_TEST_DATA_DIR) + "/audio/tone.mp3", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Time 0 for `frames` reads, then far past the end; notes when the first
// and the last read happen and the allocations in between.
class BenchClockC : public PlayerClockC {
public:
    explicit BenchClockC(int64_t frames) : frames_(frames) {}
    void start(int32_t) override {}
    void stop() override {}
    void seek(int32_t) override {}
    void setPaused(bool) override {}
    int32_t currentTime() override
    {
        if (reads_ == 0) {
            firstNs = clockNanoseconds();
            allocationsAtFirst = allocationCount();
        }
        if (reads_++ < frames_)
            return 0;
        lastNs = clockNanoseconds();
        allocationsAtLast = allocationCount();
        return INT32_MAX;
    }

    int64_t firstNs = 0;
    int64_t lastNs = 0;
    long allocationsAtFirst = 0;
    long allocationsAtLast = 0;

private:
    int64_t frames_;
    int64_t reads_ = 0;
};

enum DeviceKindE { NULL_DEVICE, HEADLESS_OPENGL };

void preparePlayer(PlayerC& player, DeviceKindE kind, const std::vector<uint8_t>& demo)
{
    if (kind == HEADLESS_OPENGL)
        registerBuiltInClasses(player.registry());
    else
        player.registerClass(nullDeviceClassDesc());
    player.init(false);
    player.loadDocument(demo.data(), demo.size());
}

// run until the first frame is on the device: sound start-up, device and
// context creation, the device event, one frame.
void BM_RunToFirstFrame(benchmark::State& state)
{
    const auto kind = static_cast<DeviceKindE>(state.range(0));
    const bool withMusic = state.range(1) != 0;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setGLBackend(GLBackendE::Headless);
    CapturingMessageBoxSinkC boxes;
    const std::vector<uint8_t> demo = emptyDemo();
    const std::vector<unsigned char> music = toneBytes();
    for (auto _ : state) {
        PlayerC player;
        preparePlayer(player, kind, demo);
        if (withMusic)
            player.setMusicData(music.data(), music.size());
        BenchClockC clock(1);
        player.setClock(&clock);
        const int64_t start = clockNanoseconds();
        player.run();
        state.SetIterationTime(static_cast<double>(clock.lastNs - start) * 1e-9);
    }
    if (!boxes.boxes().empty())
        state.SkipWithError(boxes.boxes()[0].text.c_str());
}
BENCHMARK(BM_RunToFirstFrame)
    ->ArgNames({"opengl", "music"})
    ->Args({NULL_DEVICE, 0})
    ->Args({HEADLESS_OPENGL, 0})
    ->Args({HEADLESS_OPENGL, 1})
    ->Iterations(10) // a start-up a run: each one also opens and closes the sound device
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One pass of the loop without effects: peek, clock, tick, and the frame
// bracket (activate, clear, save, restore, swap). The time of an iteration
// is the loop's alone; "us_per_frame" divides it by the frames drawn.
void BM_LoopFrame(benchmark::State& state)
{
    const auto kind = static_cast<DeviceKindE>(state.range(0));
    const int64_t frames = kind == HEADLESS_OPENGL ? 200 : 20000;
    // The sound device is opened and closed by every run; the disk driver
    // does both at once, where the dummy one waits for its thread.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setGLBackend(GLBackendE::Headless);
    CapturingMessageBoxSinkC boxes;
    const std::vector<uint8_t> demo = emptyDemo();
    long allocated = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        PlayerC player;
        preparePlayer(player, kind, demo);
        BenchClockC clock(frames);
        player.setClock(&clock);
        player.run();
        const double loop = static_cast<double>(clock.lastNs - clock.firstNs) * 1e-9;
        state.SetIterationTime(loop);
        seconds += loop;
        allocated += clock.allocationsAtLast - clock.allocationsAtFirst;
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations() * frames);
    state.counters["allocations"] = static_cast<double>(allocated);
    if (allocated != 0)
        state.SkipWithError("the loop allocated");
}
BENCHMARK(BM_LoopFrame)
    ->ArgName("opengl")
    ->Arg(NULL_DEVICE)
    ->Arg(HEADLESS_OPENGL)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
