/*
 * Drives the device's full-screen path against a display-mode list the test supplies, checking
 * which mode init or the editor switch picks, what change it requests, which error box it shows
 * and when the desktop mode comes back. useModes installs a fresh mode list and desktop for each
 * test, or for each loop case, before any device is made. Devices are then opened in full-screen
 * mode or switched from windowed with setFullScreen and setWindowed. TearDown switches desktop
 * full screen off and unregisters the source before the base class restores the backend and drops
 * queued messages.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/opengl_device.h"
#include "device_test_support.h"
#include "platform/display_modes.h"
#include "platform/message_box.h"

namespace {

// The exact box texts: the first when no listed mode fits the request, the second when the mode
// source refuses the change. They are compared with string equality, so they must match the
// device's text character for character.
const char* const NO_MODE = "Could not find proper display settigs for fullscreen display.";
const char* const NO_CHANGE = "Cannot change to requested fullscreen display mode.";

// Full screen against a mode list the test feeds; headless windows take the
// size of the mode (or of the fed desktop).
class FullScreenTest : public HeadlessDeviceTest {
protected:
    // emplace destroys any earlier source and builds a new one in the same storage, so each loop
    // case starts with empty change, restore and enumeration records; the address is registered
    // again each time. The default desktop is 1280x1024 at 32 bits.
    void useModes(std::vector<DisplayModeS> modes, DisplayModeS desktop = {1280, 1024, 32, 60})
    {
        source_.emplace(std::move(modes), desktop);
        setDisplayModeSource(&*source_);
    }

    // The global desktop flag and the source pointer are reset before the base TearDown, so a
    // later test never sees this fixture's modes or a source that no longer exists.
    void TearDown() override
    {
        setDesktopFullScreen(false);
        setDisplayModeSource(nullptr);
        HeadlessDeviceTest::TearDown();
    }

    // Declared before any device a test makes, so it outlives them.
    std::optional<FedDisplayModeSourceC> source_;
    // Captures the boxes the device would show; tests read each box's caption and text and clear
    // it between cases.
    CapturingMessageBoxSinkC boxes_;
};

// The cases pin down the choice: index 0 is skipped, and the first later mode at least as large as
// the request with the requested bit depth wins. In case one, 640x480 at 16 bits fails on depth,
// so 800x600 at 32 is taken. Depth 0 means the desktop's depth, fed here as 16, so the 16-bit
// 640x480 mode beats the 32-bit one listed before it.
TEST_F(FullScreenTest, SwitchesToTheFirstFittingModeAndBackOnDestroy)
{
    // An empty switchedTo means init must fail with the given box text and request no change.
    struct CaseS {
        const char* name;
        std::vector<DisplayModeS> modes;
        int width, height, bitsPerPixel;
        std::optional<DisplayModeS> switchedTo; // without a refresh rate
        const char* box;
    } cases[] = {
        {"640x480 at 32 bits passes the 16-bit one for 800x600",
         {{320, 200, 8, 60}, {640, 480, 16, 60}, {800, 600, 32, 75}, {1024, 768, 32, 60}}, 640, 480, 32,
         DisplayModeS{800, 600, 32, 0}, nullptr},
        {"index 0 is never a candidate", {{640, 480, 32, 60}, {1024, 768, 32, 60}}, 640, 480, 32,
         DisplayModeS{1024, 768, 32, 0}, nullptr},
        {"depth 0 is the desktop's", {{0, 0, 0, 0}, {640, 480, 32, 60}, {640, 480, 16, 60}}, 640, 480, 0,
         DisplayModeS{640, 480, 16, 0}, nullptr},
        {"nothing large enough", {{0, 0, 0, 0}, {640, 480, 32, 60}}, 800, 600, 32, std::nullopt, NO_MODE},
        {"empty mode list", {}, 640, 480, 32, std::nullopt, NO_MODE},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        useModes(c.modes, {1280, 1024, 16, 60});
        boxes_.clear();
        // Both counters are static and shared across tests, so they are read first; a failed init
        // must leave both unchanged, and a successful one raises the window counter by one.
        const int counter = OpenGLDeviceC::windowCounter();
        const int users = OpenGLDeviceC::sharedContextUsers();
        Owned<OpenGLDeviceC> device(new OpenGLDeviceC());
        const bool ok = device->init(nullptr, 123, DEVICE_MODE_FULLSCREEN, c.width, c.height, c.bitsPerPixel,
                                     nullptr);
        ASSERT_EQ(ok, c.switchedTo.has_value());
        // Enumeration starts at index 0 even though that entry is never chosen.
        EXPECT_EQ(source_->enumeratedIndices().front(), 0);
        if (!ok) {
            ASSERT_EQ(boxes_.boxes().size(), 1u);
            EXPECT_EQ(boxes_.boxes()[0].caption, "Error!");
            EXPECT_EQ(boxes_.boxes()[0].text, c.box);
            EXPECT_EQ(device->getWindow(), nullptr);
            EXPECT_TRUE(source_->changeRequests().empty());
            EXPECT_EQ(OpenGLDeviceC::windowCounter(), counter);
            EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), users);
            continue;
        }
        EXPECT_TRUE(boxes_.boxes().empty());
        ASSERT_EQ(source_->changeRequests().size(), 1u);
        EXPECT_EQ(source_->changeRequests()[0], *c.switchedTo);
        EXPECT_TRUE(device->displayModeChanged());
        EXPECT_EQ(device->mode(), DEVICE_MODE_FULLSCREEN);
        EXPECT_EQ(OpenGLDeviceC::windowCounter(), counter + 1);
        // The title carries the counter value from before this init raised it.
        EXPECT_EQ(std::string(device->windowTitle()), "Corvalux Player " + std::to_string(counter));
        ASSERT_NE(device->glWindow(), nullptr);
        // The headless window takes the size of the chosen mode, not the requested one: in case
        // one a 640x480 request gives an 800x600 window and viewport.
        EXPECT_EQ(device->glWindow()->clientSize().width, c.switchedTo->width);
        EXPECT_EQ(device->glWindow()->clientSize().height, c.switchedTo->height);
        EXPECT_EQ(device->viewport().getWindowWidth(), c.switchedTo->width);
        EXPECT_EQ(device->viewport().getWindowHeight(), c.switchedTo->height);

        // Destroying the window restores the desktop once; destroying the device afterwards must
        // not restore it a second time.
        device->destroyWindow();
        EXPECT_EQ(source_->restoreCount(), 1);
        EXPECT_FALSE(source_->changed());
        EXPECT_FALSE(device->displayModeChanged());
        device.reset();
        EXPECT_EQ(source_->restoreCount(), 1); // restored once only
    }
}

// When the change is refused after the window was made, the window is closed again: the debug text
// shows both a create and a destroy, while the title counter and shared context users stay where
// they were.
TEST_F(FullScreenTest, RefusedModeChangeClosesTheWindow)
{
    useModes({{0, 0, 0, 0}, {640, 480, 32, 60}});
    source_->setChangeFails(true);
    const int users = OpenGLDeviceC::sharedContextUsers();
    const int counter = OpenGLDeviceC::windowCounter();
    OpenGLDeviceC device;
    EXPECT_FALSE(device.init(nullptr, 123, DEVICE_MODE_FULLSCREEN, 640, 480, 32, nullptr));
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].caption, "Error!");
    EXPECT_EQ(boxes_.boxes()[0].text, NO_CHANGE);
    EXPECT_EQ(device.getWindow(), nullptr);
    EXPECT_FALSE(device.displayModeChanged());
    EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), users);
    EXPECT_EQ(OpenGLDeviceC::windowCounter(), counter);
    EXPECT_EQ(debugText_, "Device Create\nDevice Destroy\n");
}

// The 640x480 mode shows a 640x360 layout at one pixel per unit across, so the 480 rows show 480
// units and the 120 spare units split 60 above and 60 below. The letterbox only appears after the
// pump, which handles the size message init left queued.
TEST_F(FullScreenTest, ModeOfAnotherAspectIsLetterboxedOnceThePlayerSetsTheLayout)
{
    useModes({{0, 0, 0, 0}, {640, 480, 32, 60}});
    Owned<OpenGLDeviceC> device(new OpenGLDeviceC());
    ASSERT_TRUE(device->init(nullptr, 123, DEVICE_MODE_FULLSCREEN, 640, 360, 32, nullptr));
    setLayout(*device, 640, 360);
    pumpUntilEmpty();
    const BBox2C visible = device->viewport().getVisibleRect();
    EXPECT_EQ(visible, (BBox2C{{0, -60}, {640, 420}}));
}

// With desktop full screen no mode is enumerated or requested, and the window takes the fed
// 800x450 desktop. The 640x480 layout then scales by 450/480 = 0.9375 and shows 800/0.9375 =
// 853.33 units across, so 106.67 = 320/3 units of bar lie on each side. Layout x 0 lands at client
// x 106.67 * 0.9375 = 100. No restore happens because nothing was changed.
TEST_F(FullScreenTest, DesktopFullScreenCoversTheDesktopWithoutAModeChange)
{
    useModes({{0, 0, 0, 0}, {640, 480, 32, 60}}, {800, 450, 32, 60});
    setDesktopFullScreen(true);
    Owned<OpenGLDeviceC> device(new OpenGLDeviceC());
    ASSERT_TRUE(device->init(nullptr, 123, DEVICE_MODE_FULLSCREEN, 640, 480, 32, nullptr));
    EXPECT_TRUE(source_->enumeratedIndices().empty());
    EXPECT_TRUE(source_->changeRequests().empty());
    EXPECT_FALSE(device->displayModeChanged());
    EXPECT_EQ(device->mode(), DEVICE_MODE_FULLSCREEN);
    EXPECT_EQ(device->glWindow()->clientSize().width, 800);
    EXPECT_EQ(device->glWindow()->clientSize().height, 450);

    setLayout(*device, 640, 480);
    pumpUntilEmpty();
    const BBox2C visible = device->viewport().getVisibleRect();
    EXPECT_NEAR(visible.min.x, -320.0 / 3, 1e-3);
    EXPECT_NEAR(visible.max.x, 640 + 320.0 / 3, 1e-3);
    EXPECT_EQ(visible.min.y, 0.0f);
    EXPECT_EQ(visible.max.y, 480.0f);
    EXPECT_NEAR(device->viewport().layoutToClient({0, 0}).x, 100.0, 1e-3);

    device.reset();
    EXPECT_EQ(source_->restoreCount(), 0);
}

// The editor switch uses the same choice as init: the 16-bit 640x480 mode fails on depth, so
// 800x600 is taken. setWindowed restores the desktop once and brings back the 320x240 window with
// the visible rectangle equal to the layout again.
TEST_F(FullScreenTest, EditorSwitchesAWindowToFullScreenAndBack)
{
    useModes({{0, 0, 0, 0}, {640, 480, 16, 60}, {800, 600, 32, 75}});
    Owned<OpenGLDeviceC> device = openWindowed(320, 240);
    setLayout(*device, 320, 240);

    ASSERT_TRUE(device->setFullScreen(640, 480, 32));
    ASSERT_EQ(source_->changeRequests().size(), 1u);
    // The editor path switches with the whole mode record, refresh rate included.
    EXPECT_EQ(source_->changeRequests()[0], (DisplayModeS{800, 600, 32, 75}));
    EXPECT_TRUE(device->displayModeChanged());
    EXPECT_EQ(device->mode(), DEVICE_MODE_FULLSCREEN);
    EXPECT_EQ(device->viewport().getWindowWidth(), 800);
    EXPECT_EQ(device->viewport().getWindowHeight(), 600);

    ASSERT_TRUE(device->setWindowed());
    EXPECT_EQ(source_->restoreCount(), 1);
    EXPECT_FALSE(device->displayModeChanged());
    EXPECT_EQ(device->mode(), DEVICE_MODE_WINDOWED);
    EXPECT_EQ(device->viewport().getWindowWidth(), 320);
    EXPECT_EQ(device->viewport().getVisibleRect(), (BBox2C{{0, 0}, {320, 240}}));
    device.reset();
    EXPECT_EQ(source_->restoreCount(), 1);
}

// A request larger than any mode gives the no-mode box, and a refused change gives the no-change
// box. In both cases the device stays windowed with its window. A device that was never
// initialised refuses both switches.
TEST_F(FullScreenTest, EditorFailuresKeepTheWindow)
{
    useModes({{0, 0, 0, 0}, {640, 480, 32, 60}});
    Owned<OpenGLDeviceC> device = openWindowed(32, 32);
    EXPECT_FALSE(device->setFullScreen(1024, 768, 32));
    source_->setChangeFails(true);
    EXPECT_FALSE(device->setFullScreen(640, 480, 32));
    ASSERT_EQ(boxes_.boxes().size(), 2u);
    EXPECT_EQ(boxes_.boxes()[0].text, NO_MODE);
    EXPECT_EQ(boxes_.boxes()[1].text, NO_CHANGE);
    EXPECT_NE(device->getWindow(), nullptr);
    EXPECT_EQ(device->mode(), DEVICE_MODE_WINDOWED);
    EXPECT_FALSE(device->displayModeChanged());

    OpenGLDeviceC unopened;
    EXPECT_FALSE(unopened.setFullScreen(640, 480, 32));
    EXPECT_FALSE(unopened.setWindowed());
}

} // namespace
