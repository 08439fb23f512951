/*
 * Renders documents through the real OpenGL device on the headless GL backend and checks the
 * pixels that come out. Each test builds a TestDocumentS of quad effects and loads its bytes into
 * the player. It then either draws one frame and reads the framebuffer back top row first, or
 * writes PNGs through renderFrameToPng or captureDemo and reads them back with libpng. PictureS
 * maps lower-left coordinates onto the top-first rows, so the checks use the same units as
 * QuadEffectC::make. TempDirC gives each writing test its own directory, which is removed with its
 * contents when the test ends.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "device/device_classes.h"
#include "platform/child_process.h"
#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"
#include "platform/message_box.h"
#include "player/capture.h"
#include "player/capture_output.h"
#include "player/player.h"
#include "player_test_support.h"
#include "plugin/device_context.h"
#include "quad_effect.h"

namespace {

using Rgba = std::array<int, 4>;

const ColorC RED{1, 0, 0, 1};
const ColorC GREEN{0, 1, 0, 1};
const ColorC BLUE{0, 0, 1, 1};
const ColorC WHITE{1, 1, 1, 1};
// A cleared pixel is all zero, alpha included.
constexpr Rgba NOTHING{0, 0, 0, 0};
constexpr Rgba RED_PIXEL{255, 0, 0, 255};
constexpr Rgba GREEN_PIXEL{0, 255, 0, 255};
constexpr Rgba BLUE_PIXEL{0, 0, 255, 255};
constexpr Rgba WHITE_PIXEL{255, 255, 255, 255};

// Pixels stored top row first; (x, y) counts from the lower left corner,
// as layout units do.
struct PictureS {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Rgba at(int x, int y) const
    {
        // The row index height - 1 - y flips a lower-left y into top-first storage. For example,
        // (50, 430) in a 640×480 picture reads stored row 49, at byte offset (49·640 + 50)·4. x
        // and y must lie inside a filled picture.
        const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Returns an empty picture, with width 0 and no bytes, when the file cannot be opened or decoded.
// Comparisons of rgba against a real frame then fail.
PictureS readPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PictureS picture;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    // Requesting RGBA makes libpng convert whatever the file stores into four bytes per pixel, top
    // row first, which is the layout PictureS reads. A row stride of 0 below means the rows are
    // packed with no gaps.
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        picture.rgba.clear();
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

class TempDirC {
public:
    TempDirC()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-player-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so pattern becomes the created path. If the call
        // fails, path_ stays empty.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDirC()
    {
        std::error_code ignored;
        // Errors are ignored, so the destructor never throws, even for an empty or already removed
        // path.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The real OpenGL device on the headless backend, with quads for effects.
class FramePixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dummy audio driver means no real sound device is needed while the player runs.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The headless backend is chosen before the device class is registered and the player
        // starts, so the devices opened later draw off screen.
        setGLBackend(GLBackendE::Headless);
        player.registerClass(openGLDeviceClassDesc());
        player.registerClass(&quadEffectClassDesc());
        ASSERT_TRUE(player.init(false));
    }
    void TearDown() override { closeMusic(); }

    void load(TestDocumentS document)
    {
        const std::vector<uint8_t> bytes = document.bytes();
        ASSERT_EQ(player.loadDocument(bytes.data(), bytes.size()), 0);
    }

    // Draws the frame at `tick` on a headless device of width × height.
    PictureS draw(int width, int height, int32_t tick = 0)
    {
        // If no device opens, the result is an empty picture, which fails each size assertion.
        DeviceDriverC* device = player.openDevices(width, height, false);
        if (!device)
            return {};
        player.drawFrame(*device, tick);
        // Reading back top-down matches the row order that PictureS and the PNG files use.
        return {width, height, readFramebufferRGBA(0, 0, width, height, RowOrderE::TopDown)};
    }

    CapturingMessageBoxSinkC boxes;
    PlayerC player;
};

// Layer 0 holds a red square; layer 1 a blue one (index 0) over a green one
// (index 1). All three overlap around (250, 250).
TestDocumentS threeSquares()
{
    TestDocumentS document;
    document.layers = {
        {[] { return QuadEffectC::make(100, 100, 200, RED); }},
        {[] { return QuadEffectC::make(150, 150, 200, BLUE); },
         [] { return QuadEffectC::make(200, 200, 200, GREEN); }},
    };
    return document;
}

TEST_F(FramePixelsTest, LaterLayersAndEffectsAreDrawnFirst)
{
    load(threeSquares());
    const PictureS picture = draw(640, 480);
    ASSERT_EQ(picture.rgba.size(), 640u * 480u * 4u);
    EXPECT_EQ(picture.at(50, 50), NOTHING) << "cleared to transparent black";
    EXPECT_EQ(picture.at(120, 120), RED_PIXEL);
    // Red covers 120 to 250, blue shows at 320 and green at 380. So (250, 250), which all three
    // cover, must come out red, the topmost.
    EXPECT_EQ(picture.at(250, 250), RED_PIXEL) << "layer 0 over layer 1";
    EXPECT_EQ(picture.at(320, 320), BLUE_PIXEL) << "effect 0 over effect 1";
    EXPECT_EQ(picture.at(380, 380), GREEN_PIXEL);
    EXPECT_EQ(picture.at(450, 450), NOTHING);
}

TEST_F(FramePixelsTest, AnotherWindowShapeShowsTheLayoutWithBars)
{
    TestDocumentS document;
    document.layers = {{[] { return QuadEffectC::make(0, 0, 640, WHITE); }}};
    load(document);
    // 800 × 450 shows 853.33 × 480 layout units: the layout spans pixels
    // 100 to 699, with 100-pixel bars at the sides.
    const PictureS picture = draw(800, 450);
    ASSERT_EQ(picture.rgba.size(), 800u * 450u * 4u);
    // Checks the bottom, middle and top rows. On each one, the pixels either side of both bar
    // edges are tested.
    for (int y : {0, 225, 449}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(picture.at(0, y), NOTHING);
        EXPECT_EQ(picture.at(99, y), NOTHING);
        EXPECT_EQ(picture.at(100, y), WHITE_PIXEL);
        EXPECT_EQ(picture.at(699, y), WHITE_PIXEL);
        EXPECT_EQ(picture.at(700, y), NOTHING);
        EXPECT_EQ(picture.at(799, y), NOTHING);
    }
}

TEST_F(FramePixelsTest, RenderedPngHasTheTopRowFirst)
{
    TestDocumentS document;
    document.layers = {{[] { return QuadEffectC::make(0, 380, 100, RED); }}};
    load(document);
    TempDirC dir;
    // Renders tick 0 with a width and height of 0. The 640×480 file the test expects shows that
    // these zeros give the default size.
    ASSERT_EQ(renderFrameToPng(player, 0, 0, 0, dir.file("frame.png")), 0);
    const PictureS picture = readPng(dir.file("frame.png"));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    // The square is in the upper left corner, so in the file's first rows.
    EXPECT_EQ((Rgba{picture.rgba[0], picture.rgba[1], picture.rgba[2], picture.rgba[3]}), RED_PIXEL);
    // In lower-left terms, (50, 430) is inside the square and (50, 50) is far below it.
    EXPECT_EQ(picture.at(50, 430), RED_PIXEL);
    EXPECT_EQ(picture.at(50, 50), NOTHING);
}

TEST_F(FramePixelsTest, CaptureWritesOneNumberedPngPerFrameUntilTheEnd)
{
    TestDocumentS document;
    document.length = 500; // 244 ms at 120 beats per minute and 4 subdivisions
    document.layers = {{[] { return QuadEffectC::make(0, 0, 640, GREEN); }}};
    load(document);
    TempDirC dir;
    CaptureOptionsS options;
    // The trailing slash makes captureKind choose numbered frames rather than a video.
    options.out = dir.path() + "/frames/";
    // The length of 500 ticks is 244 ms, so 10 fps gives frames at 0, 100 and 200 ms. The next
    // frame, at 300 ms, is past the end, so there are exactly three files.
    options.fps = 10;
    options.progress = false;
    ASSERT_EQ(captureDemo(player, options), 0);
    for (const char* name : {"frame_000000.png", "frame_000001.png", "frame_000002.png"}) {
        const PictureS picture = readPng(options.out + name);
        ASSERT_EQ(picture.width, 640) << name;
        EXPECT_EQ(picture.at(320, 240), GREEN_PIXEL) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(options.out + "frame_000003.png"));
}

// Read-back, drawing and writing overlap in a capture: every numbered
// picture must still be the frame of its own tick, as a single render of
// that tick draws it.
TEST_F(FramePixelsTest, CapturedFramesAreThoseOfTheirOwnTicks)
{
    TestDocumentS document;
    document.length = 1000;
    document.layers = {{[] {
        QuadEffectC* quad = QuadEffectC::make(0, 0, 100, GREEN);
        // The animated position is keyed at ticks 0 and 1000, moving the first coordinate from 0
        // to 500. So every frame's square sits in a different place.
        quad->position()->addFlags(PARAM_FLAG_ANIMATED);
        quad->position()->setValue(0, {0.0f, 100.0f});
        quad->position()->setValue(1000, {500.0f, 100.0f});
        return quad;
    }}};
    load(document);
    TempDirC dir;
    CaptureOptionsS options;
    options.out = dir.path() + "/frames/";
    // 1000 ticks is about 488 ms, so 20 fps gives frames 0 to 9, at 0 to 450 ms.
    options.fps = 20;
    options.progress = false;
    ASSERT_EQ(captureDemo(player, options), 0);
    // Built with the same fps and length, and no start or end time, so its frame count and ticks
    // match the capture's numbering.
    CaptureScheduleS schedule;
    schedule.fps = options.fps;
    schedule.length = document.length;
    const int64_t frames = schedule.frameCount();
    ASSERT_GE(frames, 9);
    for (int64_t frame = 0; frame < frames; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
        const std::string single = dir.file("single.png");
        // Renders only this frame's tick into single.png, overwritten on each pass, and uses it as
        // the reference for the numbered file.
        ASSERT_EQ(renderFrameToPng(player, schedule.tickOf(frame), 0, 0, single), 0);
        EXPECT_EQ(readPng(options.out + name).rgba, readPng(single).rgba) << name;
    }
    EXPECT_NE(readPng(options.out + "frame_000000.png").rgba, readPng(options.out + "frame_000008.png").rgba)
        << "the square moves, so a frame written under another's number would show";
}

// What --help says of --quality for pictures: best writes the very same
// pixels, in smaller files.
TEST_F(FramePixelsTest, BestQualityFramesHoldTheSamePixelsInSmallerFiles)
{
    TestDocumentS document;
    document.length = 1000;
    document.layers = {{[] {
        QuadEffectC* quad = QuadEffectC::make(0, 0, 160, GREEN);
        quad->position()->addFlags(PARAM_FLAG_ANIMATED);
        quad->position()->setValue(0, {0.0f, 100.0f});
        quad->position()->setValue(1000, {400.0f, 200.0f});
        return quad;
    }}};
    load(document);
    TempDirC dir;
    // Indexed by the bool quality == Best: bytes[0] sums the fast files and bytes[1] the best
    // ones.
    std::uintmax_t bytes[2] = {};
    for (const CaptureQualityE quality : {CaptureQualityE::Fast, CaptureQualityE::Best}) {
        CaptureOptionsS options;
        options.out = dir.path() + (quality == CaptureQualityE::Best ? "/best/" : "/fast/");
        options.fps = 10;
        options.progress = false;
        options.quality = quality;
        ASSERT_EQ(captureDemo(player, options), 0);
        for (const auto& entry : std::filesystem::directory_iterator(options.out))
            bytes[quality == CaptureQualityE::Best] += entry.file_size();
    }
    // 1000 ticks at 10 fps gives frames 0 to 4 (0 to 400 ms). Frames 0, 2 and 4 sample that run.
    for (const char* name : {"frame_000000.png", "frame_000002.png", "frame_000004.png"})
        EXPECT_EQ(readPng(dir.path() + "/best/" + name).rgba, readPng(dir.path() + "/fast/" + name).rgba) << name;
    EXPECT_LT(bytes[1], bytes[0]);
}

TEST_F(FramePixelsTest, CaptureOfAVideoWithoutFfmpegFailsBeforeDrawing)
{
    load(threeSquares());
    TempDirC dir;
    // PATH is saved, then pointed at the empty temporary directory so no ffmpeg can be found. It
    // is restored right after the capture returns.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.path().c_str(), 1);
    CaptureOptionsS options;
    options.out = dir.file("demo.mp4");
    options.progress = false;
    // Captures stderr, because the failure is reported there and must mention ffmpeg.
    testing::internal::CaptureStderr();
    const int result = captureDemo(player, options);
    const std::string message = testing::internal::GetCapturedStderr();
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(result, 1);
    EXPECT_NE(message.find("ffmpeg"), std::string::npos) << message;
    EXPECT_EQ(player.timeContext(), nullptr) << "no device was opened";
}

TEST_F(FramePixelsTest, CaptureOfAVideoMuxesTheSoundtrack)
{
    if (findInPath("ffmpeg").empty() || findInPath("ffprobe").empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    TestDocumentS document;
    document.length = 2048; // one second
    document.layers = {{[] { return QuadEffectC::make(100, 100, 200, RED); }}};
    load(document);
    // The tone file is read whole into memory and passed to the capture as music data rather than
    // as a path.
    const std::string music = std::string(ZX_TEST_DATA_DIR) + "/audio/tone.mp3";
    std::vector<uint8_t> bytes;
    {
        FILE* file = std::fopen(music.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        uint8_t buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    TempDirC dir;
    CaptureOptionsS options;
    options.out = dir.file("demo.mkv");
    options.fps = 25;
    options.width = 320;
    options.height = 240;
    options.musicData = bytes.data();
    options.musicSize = bytes.size();
    options.progress = false;
    ASSERT_EQ(captureDemo(player, options), 0);

    // With -count_frames, ffprobe decodes each stream and reports nb_read_frames. The csv output
    // with p=0 prints one line per stream: type, width, height and frame count.
    const std::string probe = "ffprobe -v error -show_entries stream=codec_type,width,height,nb_read_frames "
                              "-count_frames -of csv=p=0 '" +
                              options.out + "'";
    FILE* pipe = popen(probe.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string streams;
    char line[256];
    while (std::fgets(line, sizeof line, pipe))
        streams += line;
    pclose(pipe);
    // 26 frames: 0 ms to 1000 ms, the frame at the length included.
    EXPECT_NE(streams.find("video,320,240,26"), std::string::npos) << streams;
    EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
}

TEST_F(FramePixelsTest, EscapeInTheDeviceWindowEndsPlay)
{
    load(threeSquares());
    // The scripted clock returns 0, 40, 80 and 120 ms in turn. When onRead is called with 1,
    // Escape is posted to the first device's window as WM_CHAR 27.
    ScriptedClockC clock({0, 40, 80, 120});
    clock.onRead = [this](size_t read) {
        if (read == 1)
            postMessage(player.deviceContext()->getDevice(0)->getWindow(), WM_CHAR, 27, 0);
    };
    player.setClock(&clock);
    EXPECT_EQ(player.run(), 0);
    // Two reads show that play stopped right after the posted Escape, without using the rest of
    // the script.
    EXPECT_EQ(clock.reads(), 2u);
    EXPECT_TRUE(boxes.boxes().empty());
}

// The overlay changes the picture only inside its box in the top left
// corner, draws text there, and leaves the OpenGL state as it found it: the
// next frame without it is the frame it covered.
TEST_F(FramePixelsTest, OverlayDrawsOnlyInsideItsBox)
{
    TestDocumentS document = threeSquares();
    document.layers.push_back({[] { return QuadEffectC::make(0, 0, 640, WHITE); }});
    load(document);
    // All three draws use tick 100. The extra full white layer, the last one and so drawn first,
    // fills the picture around the squares.
    const PictureS plain = draw(640, 480, 100);
    ASSERT_EQ(plain.rgba.size(), 640u * 480u * 4u);
    player.overlay().setVisible(true);
    const PictureS overlaid = draw(640, 480, 100);
    player.overlay().setVisible(false);
    const PictureS after = draw(640, 480, 100);
    EXPECT_EQ(after.rgba, plain.rgba);

    const int margin = DeveloperOverlayC::MARGIN;
    const int right = margin + DeveloperOverlayC::boxWidth();
    // Five lines: time, tick, marker, frame rate, sound.
    const int bottom = 480 - margin - DeveloperOverlayC::boxHeight(5);
    int changedOutside = 0;
    int boxPixels = 0;
    int textPixels = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The box spans margin to right in x, and bottom up to 480 - margin in lower-left y,
            // which puts it at the top left.
            const bool inside = x >= margin && x < right && y >= bottom && y < 480 - margin;
            if (!inside) {
                changedOutside += overlaid.at(x, y) != plain.at(x, y);
                continue;
            }
            const Rgba pixel = overlaid.at(x, y);
            // Inside the box, near-white pixels count as text and near-black pixels as box
            // background. Pixels in between count as neither.
            if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200)
                ++textPixels;
            else if (pixel[0] < 60 && pixel[1] < 60 && pixel[2] < 60)
                ++boxPixels;
        }
    }
    EXPECT_EQ(changedOutside, 0);
    // Dark pixels must cover more than half of the area of a four-line box.
    EXPECT_GT(boxPixels, DeveloperOverlayC::boxWidth() * DeveloperOverlayC::boxHeight(4) / 2);
    EXPECT_GT(textPixels, 200) << "four lines of text";
}

// A document put in place of the playing one draws at once; one that does
// not load leaves the old one drawing and says why.
TEST_F(FramePixelsTest, ReloadReplacesTheDocumentOrKeepsTheOldOne)
{
    load(threeSquares());
    ASSERT_EQ(draw(640, 480).at(120, 120), RED_PIXEL);
    // The graphics device that draw opened stays in the device context. Every later frame in this
    // test is drawn on it.
    DeviceDriverC* device = player.deviceContext()->findBySuperClass(SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE));
    ASSERT_NE(device, nullptr);
    const auto frame = [&] {
        player.drawFrame(*device, 0);
        return PictureS{640, 480, readFramebufferRGBA(0, 0, 640, 480, RowOrderE::TopDown)};
    };

    std::string error;
    // Ten bytes of plain text are not a document, so reloadDocument must return false and fill in
    // error.
    EXPECT_FALSE(player.reloadDocument({'n', 'o', 't', ' ', 'a', ' ', 'd', 'e', 'm', 'o'}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(frame().at(120, 120), RED_PIXEL) << "the old document plays on";

    TestDocumentS green;
    green.layers = {{[] { return QuadEffectC::make(100, 100, 50, GREEN); }}};
    const std::vector<uint8_t> bytes = green.bytes();
    // reloadDocument takes a vector of char, so the test document's bytes are copied into one.
    ASSERT_TRUE(player.reloadDocument(std::vector<char>(bytes.begin(), bytes.end()), error)) << error;
    const PictureS reloaded = frame();
    EXPECT_EQ(reloaded.at(120, 120), GREEN_PIXEL);
    // (250, 250) was inside the old red square but is outside the new green one. It must be empty,
    // so nothing of the old document remains.
    EXPECT_EQ(reloaded.at(250, 250), NOTHING);
}

} // namespace
