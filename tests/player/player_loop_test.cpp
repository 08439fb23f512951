/*
 * Exercises PlayerC from tick arithmetic through its play loop, using the helpers in
 * player_test_support.h. The loop device and the logging effect append lines to the shared
 * playerEvents() log, and ScriptedClockC decides what time each frame pass reads. Each test
 * follows the same order of calls: registerClass, init, loadDocument, optionally setClock, then
 * run. The assertions compare the log, or ticks pulled out of it, against the expected sequence.
 * Covered are how run stops, how it brackets frames, how it handles window messages, when it warms
 * spans, how it fails, and the order of teardown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl_window.h"
#include "platform/message_box.h"
#include "player/player.h"
#include "player_test_support.h"
#include "plugin/device_context.h"

namespace {

using Lines = std::vector<std::string>;

// One row of the tick table: a time in milliseconds, a tempo, and the ticks expected for them.
struct TickCase {
    int32_t milliseconds;
    int32_t beatsPerMinute;
    int32_t subdivisionsPerBeat;
    int32_t ticks;
};

// The rows imply 256 ticks per subdivision. At 120 BPM with 4 subdivisions that is 2048 ticks a
// second, so 1000 ms gives 2048 ticks. At 60/1 it is 256 a second, so 3 ms gives 0.768, which
// truncates to 0.
TEST(TickArithmetic, TruncatesTowardZeroAndSaturatesAtTheRangeEnds)
{
    const TickCase cases[] = {
        {1000, 120, 4, 2048},
        {1000, 100, 4, 1706}, // 1706.67
        {999, 100, 4, 1704},  // 1704.96
        {1, 120, 4, 2},
        {3, 60, 1, 0},
        {1000, 140, 3, 1792},
        {-1, 100, 4, -1}, // -1.71: toward zero, not down
        {-1000, 100, 4, -1706},
        {1048575999, 120, 4, 2147483645},
        {1048576000, 120, 4, INT32_MAX}, // exactly 2^31 ticks
        {INT32_MAX, 120, 4, INT32_MAX},
        {INT32_MIN, 120, 4, INT32_MIN},
    };
    // Each row gets its own failure message naming the time and tempo, so a failing row can be
    // told apart from the others.
    for (const TickCase& c : cases)
        EXPECT_EQ(PlayerC::ticksForTime(c.milliseconds, c.beatsPerMinute, c.subdivisionsPerBeat), c.ticks)
            << c.milliseconds << " ms at " << c.beatsPerMinute << "/" << c.subdivisionsPerBeat;
}

// A player with the loop device and the logging effect registered, on the
// headless backend (whose desktop has 32 bits per pixel), with the dummy
// audio driver.
class PlayerLoopTest : public ::testing::Test {
protected:
    // playerEvents(), dispatched() and initSucceeds() are process-wide statics, so every test
    // starts by clearing them and restoring device success. The failure test below sets
    // initSucceeds() to false.
    void SetUp() override
    {
        // The dummy audio driver lets music open without sound hardware; one test overrides it to
        // force the FMOD error path.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setGLBackend(GLBackendE::Headless);
        playerEvents().clear();
        LoopDeviceC::dispatched().clear();
        LoopDeviceC::initSucceeds() = true;
        // Both classes must be registered before loadDocument, or the saved device and effect
        // cannot be created from the document.
        player.registerClass(&loopDeviceClassDesc());
        player.registerClass(&loggingEffectClassDesc());
    }
    // closeMusic() is also called between the fresh players in the looped tests below.
    void TearDown() override { closeMusic(); }

    // Loads a document of one layer with one logging effect.
    void load(int32_t length, bool fullScreen = false)
    {
        TestDocumentS document;
        document.length = length;
        document.layers = {{[] { return new LoggingEffectC(); }}};
        // init must come before loadDocument, which in turn must come before run.
        ASSERT_TRUE(player.init(fullScreen));
        const std::vector<uint8_t> bytes = document.bytes();
        ASSERT_EQ(player.loadDocument(bytes.data(), bytes.size()), 0);
        // Lines logged while loading are dropped, so the assertions only see what run() does.
        playerEvents().clear();
    }

    // The ticks of the frames drawn, from the effect's evaluations.
    // The ticks of the frames shown: evaluations inside a begin/end bracket
    // (the warm-up before the clock starts draws without showing).
    static std::vector<int32_t> drawnTicks()
    {
        std::vector<int32_t> ticks;
        bool inFrame = false;
        for (const std::string& line : playerEvents()) {
            // "begin" opens a frame and "end" closes it. Evaluations outside a bracket are warm-up
            // draws and are skipped; substr(5) strips the "eval " prefix.
            if (line == "begin" || line == "end")
                inFrame = line == "begin";
            else if (inFrame && line.rfind("eval ", 0) == 0)
                ticks.push_back(std::stoi(line.substr(5)));
        }
        return ticks;
    }

    CapturingMessageBoxSinkC boxes;
    PlayerC player;
};

// clock holds the times handed out on successive reads; drawn holds the ticks expected to be
// shown, in order.
struct StopCase {
    const char* what;
    int32_t length;
    std::vector<int32_t> clock; // milliseconds, one per frame pass
    std::vector<int32_t> drawn;
};

// Trace of the second case: at 2048 ticks a second, the reads 0, 500 and 1000 ms draw ticks 0,
// 1024 and 2048. The read at 1001 ms gives 2050, which is past the length 2048, so run stops. That
// makes four reads for three frames.
TEST_F(PlayerLoopTest, DrawsEveryFrameUpToTheLengthAndStopsAtTheFirstTickBeyond)
{
    const StopCase cases[] = {
        {"length 0 draws only tick 0", 0, {0, 0, 1, 0}, {0, 0}},
        {"the frame at the length is drawn", 2048, {0, 500, 1000, 1001}, {0, 1024, 2048}},
        {"a clock before 0 draws negative ticks", 100, {-500, 0, 49, 50}, {-1024, 0, 100}},
        {"a clock that jumps back keeps playing", 4096, {1500, 500, 2001}, {3072, 1024}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player per case gives each scripted clock a fresh run; closeMusic() at the end of
        // the loop resets the music between cases.
        PlayerC fresh;
        fresh.registerClass(&loopDeviceClassDesc());
        fresh.registerClass(&loggingEffectClassDesc());
        TestDocumentS document;
        document.length = c.length;
        document.layers = {{[] { return new LoggingEffectC(); }}};
        const std::vector<uint8_t> bytes = document.bytes();
        ASSERT_TRUE(fresh.init(false));
        ASSERT_EQ(fresh.loadDocument(bytes.data(), bytes.size()), 0);
        playerEvents().clear();
        ScriptedClockC clock(c.clock);
        fresh.setClock(&clock);
        EXPECT_EQ(fresh.run(), 0);
        EXPECT_EQ(drawnTicks(), c.drawn);
        EXPECT_EQ(clock.reads(), c.drawn.size() + 1) << "one clock read per frame, one more to stop";
        closeMusic();
    }
}

TEST_F(PlayerLoopTest, OpensTheDeviceThenDrawsEachFrameInsideItsBracket)
{
    load(1024);
    ScriptedClockC clock({0, 1000});
    player.setClock(&clock);
    ASSERT_EQ(player.run(), 0);
    // The device opens first, at the document's 640x480 in mode 2 (windowed). The second read, at
    // 1000 ms, is 2048 ticks, past the length 1024, so only tick 0 is drawn.
    EXPECT_EQ(playerEvents(), (Lines{
                                  "init parent=0 id=123 mode=2 640x480 bpp=32 feedback=1",
                                  "device event 1",
                                  // The effect begins with the first frame: nothing to warm up.
                                  "clock start",
                                  "activate",
                                  "begin",
                                  "clear 15 (0 0 0 0) 1 0",
                                  "save",
                                  "eval 0",
                                  "render",
                                  "restore",
                                  "end",
                                  "flush",
                                  "clock stop",
                                  "effect released",
                                  "device released",
                              }));
    // Once run returns, the device and time contexts and the document's composition and file list
    // are all released and nulled.
    EXPECT_EQ(player.deviceContext(), nullptr);
    EXPECT_EQ(player.timeContext(), nullptr);
    EXPECT_EQ(player.document().composition, nullptr);
    EXPECT_EQ(player.document().files, nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PlayerLoopTest, FullScreenOpensTheDeviceInMode3)
{
    // With length 0, the single read at 1000 ms (2048 ticks) is already past the end, so nothing
    // is drawn; only the device init line is checked.
    load(0, true);
    ScriptedClockC clock({1000});
    player.setClock(&clock);
    ASSERT_EQ(player.run(), 0);
    ASSERT_FALSE(playerEvents().empty());
    EXPECT_EQ(playerEvents()[0], "init parent=0 id=123 mode=3 640x480 bpp=32 feedback=1");
}

TEST_F(PlayerLoopTest, StopMessageToTheDeviceWindowEndsPlayAtOnce)
{
    load(20480);
    ScriptedClockC clock({0, 100, 200, 300, 400});
    // Read index 1 is the second read, which returns 100 ms, or 204 ticks. That frame is still
    // drawn, and the posted stop ends play on the next pass without reading the clock again.
    clock.onRead = [](size_t read) {
        if (read == 1)
            postMessage(LoopDeviceC::last()->getWindow(), WM_PLAYER_STOP, 0, 0);
    };
    player.setClock(&clock);
    EXPECT_EQ(player.run(), 0);
    // The frame of the read that posted is still drawn; the next pass takes
    // the message instead of the clock.
    EXPECT_EQ(drawnTicks(), (std::vector<int32_t>{0, 204}));
    EXPECT_EQ(clock.reads(), 2u);
    EXPECT_EQ(LoopDeviceC::dispatched(), (std::vector<uint32_t>{WM_PLAYER_STOP}));
}

// Messages already queued are dispatched one per pass, and the clock is not read until the queue
// is empty: both have been handled by the first read.
TEST_F(PlayerLoopTest, PendingMessagesAreHandledOnePerPassBeforeAnyFrame)
{
    load(0);
    WindowC* window = player.deviceContext()->getDevice(0)->getWindow();
    postMessage(window, WM_PAINT, 0, 0);
    postMessage(window, WM_MOUSEMOVE, 0, 0);
    ScriptedClockC clock({0, 1000});
    size_t dispatchedAtFirstRead = 0;
    clock.onRead = [&](size_t read) {
        if (read == 0)
            dispatchedAtFirstRead = LoopDeviceC::dispatched().size();
    };
    player.setClock(&clock);
    EXPECT_EQ(player.run(), 0);
    EXPECT_EQ(dispatchedAtFirstRead, 2u);
    EXPECT_EQ(LoopDeviceC::dispatched(), (std::vector<uint32_t>{WM_PAINT, WM_MOUSEMOVE}));
}

// The stop message is addressed to another window, so play ends only on the clock (1000 ms is past
// length 0). The message is still queued afterwards, and its window procedure never ran.
TEST_F(PlayerLoopTest, MessagesForOtherWindowsStayQueued)
{
    load(0);
    WindowC other;
    int otherCalls = 0;
    other.setWindowProc(
        [](WindowC*, uint32_t, WParamT, LParamT, void* user) -> LResultT {
            ++*static_cast<int*>(user);
            return 0;
        },
        &otherCalls);
    postMessage(&other, WM_PLAYER_STOP, 0, 0);
    ScriptedClockC clock({0, 1000});
    player.setClock(&clock);
    EXPECT_EQ(player.run(), 0);
    EXPECT_EQ(drawnTicks(), (std::vector<int32_t>{0}));
    WindowMessageS message;
    EXPECT_TRUE(peekMessage(&other, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PLAYER_STOP);
    EXPECT_EQ(otherCalls, 0);
}

// Every span's start, in the composition's ticks: a layer's offset, then
// the effect's own offset, each counted once; starts beyond the end are
// drawn at the end.
TEST_F(PlayerLoopTest, WarmUpDrawsTheStartOfEverySpanOnce)
{
    TestDocumentS document;
    document.length = 9000;
    document.layers = {{[] { return new LoggingEffectC(); }, [] { return new LoggingEffectC(); }}};
    document.arrange = [](CompositionC& composition) {
        // bytes() gives every span a wide range before arrange runs. Emptying the spans first
        // leaves only the points added here.
        const auto emptied = [](TimeSpanC& span) -> TimeSpanC& {
            while (span.getPointCount() > 0)
                span.removePoint(0);
            return span;
        };
        TimeSpanC& layer = emptied(*composition.getLayer(0)->getTimeSegment());
        layer.addPoint(0);
        layer.addPoint(8000);
        layer.setOffset(1000);
        TimeSpanC& first = emptied(*composition.getLayer(0)->getEffect(0)->getTimeSegment());
        for (int32_t point : {0, 1000, 3000, 4000, 7000, 9000})
            first.addPoint(point);
        first.setOffset(2000);
        TimeSpanC& second = emptied(*composition.getLayer(0)->getEffect(1)->getTimeSegment());
        second.addPoint(500);
        second.addPoint(600);
    };
    ASSERT_TRUE(player.init(false));
    const std::vector<uint8_t> bytes = document.bytes();
    ASSERT_EQ(player.loadDocument(bytes.data(), bytes.size()), 0);
    // Two worked entries. The second effect's start, 500, plus the layer offset 1000, gives 1500.
    // The first effect's start 7000, plus 2000 and 1000, gives 10000, which is past the length
    // 9000 and so is drawn at 9000.
    EXPECT_EQ(player.warmUpTicks(), (std::vector<int32_t>{0, 1000, 1500, 3000, 6000, 9000}));
}

// What the loop did, in short: "start" for the clock, "frame T" for a frame
// shown at tick T, "warm T" for one drawn unseen at T.
std::vector<std::string> warmUpTimeline()
{
    // Only the first eval after a "begin", "end" or "activate" is recorded. A pass that evaluates
    // several effects therefore shows up once, at that first effect's tick.
    std::vector<std::string> timeline;
    bool inFrame = false;
    bool evaluated = false;
    for (const std::string& line : playerEvents()) {
        if (line == "clock start") {
            timeline.push_back("start");
        } else if (line == "begin" || line == "end") {
            inFrame = line == "begin";
            evaluated = false;
        } else if (line == "activate") {
            evaluated = false;
        } else if (line.rfind("eval ", 0) == 0 && !evaluated) {
            timeline.push_back((inFrame ? "frame " : "warm ") + line.substr(5));
            evaluated = true;
        }
    }
    return timeline;
}

// The four spans are 0-20000, 600-700, 10000-10100 and 13000-13100. The read at 6000 ms gives
// 12288 ticks. Its lead reaches 13312, so the span at 13000 is warmed before that frame. The read
// at 10000 ms gives 20480, past the length 20000, which ends play.
TEST_F(PlayerLoopTest, WarmsTheFirstMomentsBeforeTheClockAndTheRestAheadBetweenFrames)
{
    // At 120 BPM and 4 subdivisions, 1 s is 2048 ticks; the first frames'
    // lead (500 ms) reaches tick 1024.
    TestDocumentS document;
    document.length = 20000;
    document.layers = {{[] { return new LoggingEffectC(); }, [] { return new LoggingEffectC(); },
                        [] { return new LoggingEffectC(); }, [] { return new LoggingEffectC(); }}};
    document.arrange = [](CompositionC& composition) {
        const int32_t spans[][2] = {{0, 20000}, {600, 700}, {10000, 10100}, {13000, 13100}};
        for (int e = 0; e < 4; ++e) {
            TimeSpanC& span = *composition.getLayer(0)->getEffect(e)->getTimeSegment();
            while (span.getPointCount() > 0)
                span.removePoint(0);
            setSpanForTest(span, spans[e][0], spans[e][1]);
        }
    };
    ASSERT_TRUE(player.init(false));
    const std::vector<uint8_t> bytes = document.bytes();
    ASSERT_EQ(player.loadDocument(bytes.data(), bytes.size()), 0);
    playerEvents().clear();
    // Frames at ticks 0 and 12288 (a seek), then past the end.
    ScriptedClockC clock({0, 6000, 10000});
    player.setClock(&clock);
    ASSERT_EQ(player.run(), 0);
    EXPECT_EQ(warmUpTimeline(), (std::vector<std::string>{
                                    "warm 600",   // within the first moments: before the music starts
                                    "start",
                                    "frame 0",
                                    "warm 10000", // the nearest one ahead, after the frame
                                    "warm 13000", // the seek's first moments
                                    "frame 12288",
                                }));
}

// Without loadDocument, run returns -1 with no box shown and nothing logged.
TEST_F(PlayerLoopTest, WithoutADocumentRunFailsSilently)
{
    ASSERT_TRUE(player.init(false));
    EXPECT_EQ(player.run(), -1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(playerEvents().empty());
}

TEST_F(PlayerLoopTest, DeviceInitFailureShowsTheErrorBoxOfItsMode)
{
    struct Case {
        bool fullScreen;
        const char* text;
    };
    // Each mode gets its own error text. A fresh player per case opens the device in that mode.
    for (const Case& c : {Case{false, "Could not initialise graphics device (init windowed)."},
                          Case{true, "Could not initialise graphics device (init fullscreen)."}}) {
        PlayerC fresh;
        fresh.registerClass(&loopDeviceClassDesc());
        fresh.registerClass(&loggingEffectClassDesc());
        TestDocumentS document;
        document.layers = {{[] { return new LoggingEffectC(); }}};
        const std::vector<uint8_t> bytes = document.bytes();
        ASSERT_TRUE(fresh.init(c.fullScreen));
        ASSERT_EQ(fresh.loadDocument(bytes.data(), bytes.size()), 0);
        boxes.clear();
        playerEvents().clear();
        // Setting this after loadDocument still takes effect, because the device's init is only
        // called by run.
        LoopDeviceC::initSucceeds() = false;
        EXPECT_EQ(fresh.run(), -1);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Error");
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        // Nothing was notified, nothing drawn, nothing torn down yet: the
        // destructor does that.
        EXPECT_EQ(playerEvents().size(), 1u);
        EXPECT_NE(fresh.deviceContext(), nullptr);
        // Device success is restored here so the next case, or a later test, is not affected.
        LoopDeviceC::initSucceeds() = true;
        closeMusic();
    }
}

// The logging effect is the only class registered, and the document saves no device, so the device
// count is 0.
TEST_F(PlayerLoopTest, WithoutAGraphicsDeviceRunFailsSilently)
{
    // No device class is known: the document loads, but nothing can draw.
    PlayerC bare;
    bare.registerClass(&loggingEffectClassDesc());
    TestDocumentS document;
    document.withDevice = false;
    document.layers = {{[] { return new LoggingEffectC(); }}};
    const std::vector<uint8_t> bytes = document.bytes();
    ASSERT_TRUE(bare.init(false));
    ASSERT_EQ(bare.loadDocument(bytes.data(), bytes.size()), 0);
    ASSERT_EQ(bare.deviceContext()->getDeviceCount(), 0);
    boxes.clear();
    playerEvents().clear();
    EXPECT_EQ(bare.run(), -1);
    EXPECT_TRUE(boxes.boxes().empty());
    // The effect is still told of device event 1, but run returns -1 without showing any box.
    EXPECT_EQ(playerEvents(), (Lines{"device event 1"}));
}

TEST_F(PlayerLoopTest, WithoutSoundTheDemoPlaysOnTheCounterAfterTheFmodBox)
{
    // An unknown driver makes output init fail, so an FMOD Error box is shown and timing falls
    // back to the counter.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // At 2048 ticks a second, a length of 40 ticks is about 19.5 ms. The counter's ticks are
    // checked to stay between 0 and 40 and to never go back.
    load(40); // about 20 ms
    EXPECT_EQ(player.run(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "FMOD Error");
    EXPECT_EQ(boxes.boxes()[0].text, "Error initializing output device.");
    const std::vector<int32_t> ticks = drawnTicks();
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks.front(), 0);
    EXPECT_LE(ticks.back(), 40);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
}

TEST_F(PlayerLoopTest, DestroyingThePlayerReleasesTheCompositionBeforeTheDevices)
{
    {
        PlayerC owner;
        owner.registerClass(&loopDeviceClassDesc());
        owner.registerClass(&loggingEffectClassDesc());
        TestDocumentS document;
        document.layers = {{[] { return new LoggingEffectC(); }}};
        const std::vector<uint8_t> bytes = document.bytes();
        ASSERT_TRUE(owner.init(false));
        ASSERT_EQ(owner.loadDocument(bytes.data(), bytes.size()), 0);
        playerEvents().clear();
    }
    // Leaving the scope destroys the player. The effect must be released before the device, and
    // nothing else is logged.
    EXPECT_EQ(playerEvents(), (Lines{"effect released", "device released"}));
}

} // namespace
