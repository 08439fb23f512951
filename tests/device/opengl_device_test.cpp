/*
 * Tests the OpenGL device. It first checks the device's class descriptor and interface lookup and
 * the two plain functions that pick a message action and format GL information. It then runs init
 * and the frame calls on headless windows: windowed init and teardown, title counting, refused
 * modes, texture sharing between devices, clearing, saving and restoring state, letterbox
 * arithmetic and the window procedure's messages. The three helpers read one pixel's colour, depth
 * and stencil from the current context at GL window coordinates, bottom row 0.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

#include "device/device_classes.h"
#include "device/device_message_action.h"
#include "device/gl_information.h"
#include "device/opengl_device.h"
#include "device_test_support.h"
#include "platform/headless_gl_context.h"
#include "plugin/class_desc.h"

namespace {

using RgbaV = std::vector<std::uint8_t>;

// One pixel as RGBA bytes, returned as a vector so cases can compare it to an expected vector
// directly.
RgbaV pixel(int x, int y)
{
    std::vector<std::uint8_t> rgba = readFramebufferRGBA(x, y, 1, 1, RowOrderE::BottomUp);
    return rgba;
}

// Reads depth as a 32-bit unsigned value; the shift leaves the 24-bit depth, 0 to 0xFFFFFF, as the
// clear cases expect.
GLuint depthAt(int x, int y)
{
    GLuint depth = 0;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &depth);
    return depth >> 8; // 24 significant bits
}

GLubyte stencilAt(int x, int y)
{
    GLubyte stencil = 0;
    // Tightly packed rows match the one-byte destination; this setting stays in effect on the
    // context for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    return stencil;
}

// The descriptor is returned as the same pointer on each call. It reports no extensions, so index
// 0 gives null, and no required devices, so index 0 points at CLASS_NULL. Creating from the
// descriptor, or from a device, yields a new OpenGLDeviceC that has no window until init and for
// which configure fails.
TEST(OpenGLDeviceClass, DescriptorAndObjectIdentifyTheDeviceDriver)
{
    PluginClass::ClassDescC* desc = openGLDeviceClassDesc();
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc, openGLDeviceClassDesc());
    EXPECT_STREQ(desc->name(), "OpenGL Device Driver");
    EXPECT_STREQ(desc->description(), "OpenGL Device Driver");
    EXPECT_EQ(desc->classType(), 3);
    EXPECT_EQ(desc->classId(), (ClassIdC{0, 10000}));
    EXPECT_EQ(desc->superClassId(), SuperClassIdC(0x3000001));
    EXPECT_EQ(desc->extensionCount(), 0);
    EXPECT_EQ(desc->extension(0), nullptr);
    EXPECT_STREQ(desc->helpFileName(), "res://OpenGLDeviceHelp.html");
    EXPECT_EQ(desc->requiredDeviceCount(), 0);
    EXPECT_EQ(*desc->requiredDevice(0), CLASS_NULL);

    Owned<RootObjectC> object(desc->create());
    auto* device = dynamic_cast<OpenGLDeviceC*>(object.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getClassId(), desc->classId());
    EXPECT_EQ(device->getSuperClassId(), desc->superClassId());
    EXPECT_STREQ(device->getName(), "OpenGL Device Driver");
    EXPECT_TRUE(device->isDevice());
    EXPECT_EQ(device->getWindow(), nullptr); // no window before init
    EXPECT_FALSE(device->configure());
    Owned<RootObjectC> another(device->create());
    EXPECT_NE(dynamic_cast<OpenGLDeviceC*>(another.get()), nullptr);
}

// The viewport is part of the device, so lookup returns the same address each time; superclasses
// the device does not serve give null.
TEST(OpenGLDeviceClass, HandsOutItsViewportBySuperClass)
{
    OpenGLDeviceC device;
    DeviceInterfaceC* viewport = device.queryInterface(SuperClassIdC(SUPERCLASS_VIEWPORTINTERFACE));
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport, &device.viewport());
    EXPECT_EQ(viewport->getClassId(), CLASS_OPENGL_VIEWPORTINTERFACE);
    EXPECT_EQ(device.queryInterface(SuperClassIdC(SUPERCLASS_VIEWPORTINTERFACE)), viewport);
    EXPECT_EQ(device.queryInterface(SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE)), nullptr);
    EXPECT_EQ(device.queryInterface(SuperClassIdC(SUPERCLASS_EFFECT)), nullptr);
}

// Top-level modes 2, 3 and 4 stop playback only on the Escape character (27) and on close. Child
// mode 1 instead leaves those to default handling and forwards the Escape key, cursor, mouse moves
// and left and right buttons to the parent. The middle button and paint get default handling in
// every mode.
TEST(DeviceMessageAction, EscapeAndCloseStopPlaybackUnlessAChildWindow)
{
    using A = DeviceMessageActionE;
    struct CaseS {
        std::uint32_t message;
        WParamT wParam;
        A topLevel; // modes 2, 3 and 4
        A child;    // mode 1
    } cases[] = {
        {WM_CHAR, 27, A::StopPlayback, A::Default},
        {WM_CLOSE, 0, A::StopPlayback, A::Default},
        {WM_CHAR, 'q', A::Default, A::Default},
        {WM_CHAR, 13, A::Default, A::Default},
        {WM_KEYDOWN, VK_ESCAPE, A::Default, A::ForwardToParent},
        {WM_KEYUP, VK_ESCAPE, A::Default, A::ForwardToParent},
        {WM_SETCURSOR, 0, A::Default, A::ForwardToParent},
        {WM_MOUSEMOVE, MK_LBUTTON, A::Default, A::ForwardToParent},
        {WM_LBUTTONDOWN, MK_LBUTTON, A::Default, A::ForwardToParent},
        {WM_LBUTTONUP, 0, A::Default, A::ForwardToParent},
        {WM_RBUTTONDOWN, MK_RBUTTON, A::Default, A::ForwardToParent},
        {WM_RBUTTONUP, 0, A::Default, A::ForwardToParent},
        {WM_MBUTTONDOWN, MK_MBUTTON, A::Default, A::Default}, // not among the forwarded ones
        {WM_PAINT, 0, A::Default, A::Default},
    };
    for (const CaseS& c : cases) {
        // The message number is printed in hex so a failing case can be matched to its constant.
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message << " wParam " << c.wParam);
        for (int mode : {2, 3, 4})
            EXPECT_EQ(deviceMessageAction(mode, c.message, c.wParam), c.topLevel) << "mode " << mode;
        EXPECT_EQ(deviceMessageAction(1, c.message, c.wParam), c.child);
    }
}

// Each section is a title line, the value, then a blank line, all with CRLF ends. Extensions are
// split at spaces into one per line, so a trailing space leaves an empty last line after GL_A.
TEST(GLInformation, OneExtensionPerLineWithWindowsLineEnds)
{
    EXPECT_EQ(formatGLInformation("Mesa", "llvmpipe", "4.5 (Compatibility Profile)", "GL_A GL_B GL_C"),
              "VENDOR:\r\nMesa\r\n\r\nRENDERER:\r\nllvmpipe\r\n\r\nVERSION:\r\n4.5 (Compatibility Profile)"
              "\r\n\r\nEXTENSIONS:\r\nGL_A\r\nGL_B\r\nGL_C");
    // Drivers end the list with a space: it becomes an empty last line.
    EXPECT_EQ(formatGLInformation("", "", "", "GL_A "), "VENDOR:\r\n\r\n\r\nRENDERER:\r\n\r\n\r\nVERSION:\r\n"
                                                        "\r\n\r\nEXTENSIONS:\r\nGL_A\r\n");
}

class OpenGLDeviceTest : public HeadlessDeviceTest {};

// Windowed init gives a client area of exactly the requested size and adds one shared context
// user; the hook set up by the fixture captures the create message. The GL information has no
// space after the extensions heading because each space became a line break. destroyWindow gives
// the user back, logs the destroy and empties the information text, and a second call logs
// nothing.
TEST_F(OpenGLDeviceTest, WindowedInitOpensAWindowOfTheRequestedClientSize)
{
    const int usersBefore = OpenGLDeviceC::sharedContextUsers();
    Owned<OpenGLDeviceC> device(new OpenGLDeviceC());
    ASSERT_TRUE(device->init(nullptr, 123, DEVICE_MODE_WINDOWED, 320, 200, 0, nullptr));
    ASSERT_NE(device->getWindow(), nullptr);
    EXPECT_EQ(device->getWindow(), device->glWindow());
    EXPECT_EQ(device->glWindow()->clientSize().width, 320);
    EXPECT_EQ(device->glWindow()->clientSize().height, 200);
    EXPECT_EQ(device->mode(), DEVICE_MODE_WINDOWED);
    EXPECT_FALSE(device->displayModeChanged());
    EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), usersBefore + 1);
    EXPECT_EQ(debugText_, "Device Create\n");
    EXPECT_EQ(device->viewport().getWindowWidth(), 320);
    EXPECT_EQ(device->viewport().getWindowHeight(), 200);

    const std::string info = device->glInformationText();
    EXPECT_EQ(info.rfind("VENDOR:\r\n", 0), 0u) << info;
    EXPECT_NE(info.find("\r\n\r\nEXTENSIONS:\r\nGL_"), std::string::npos);
    EXPECT_EQ(info.find(' ', info.find("EXTENSIONS:")), std::string::npos);

    device->destroyWindow();
    EXPECT_EQ(device->getWindow(), nullptr);
    EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), usersBefore);
    EXPECT_EQ(debugText_, "Device Create\nDevice Destroy\n");
    EXPECT_EQ(device->glInformationText(), "");
    device->destroyWindow(); // a second time does nothing
    EXPECT_EQ(debugText_, "Device Create\nDevice Destroy\n");
    // Frame calls without a window are harmless.
    device->activate();
    device->flush();
}

// The counter rises only when init succeeds: the refused child mode leaves it at first + 1, so b's
// title carries first + 1.
TEST_F(OpenGLDeviceTest, TitlesCountSuccessfulInits)
{
    const int first = OpenGLDeviceC::windowCounter();
    Owned<OpenGLDeviceC> a(new OpenGLDeviceC());
    ASSERT_TRUE(a->init(nullptr, 123, DEVICE_MODE_WINDOWED, 16, 16, 0, nullptr));
    EXPECT_EQ(std::string(a->windowTitle()), "Corvalux Player " + std::to_string(first));

    // Refused modes do not count.
    Owned<OpenGLDeviceC> refused(new OpenGLDeviceC());
    EXPECT_FALSE(refused->init(nullptr, 123, DEVICE_MODE_CHILD, 16, 16, 0, nullptr));
    EXPECT_EQ(OpenGLDeviceC::windowCounter(), first + 1);

    Owned<OpenGLDeviceC> b(new OpenGLDeviceC());
    ASSERT_TRUE(b->init(nullptr, 123, DEVICE_MODE_WINDOWED, 16, 16, 0, nullptr));
    EXPECT_EQ(std::string(b->windowTitle()), "Corvalux Player " + std::to_string(first + 1));
    EXPECT_EQ(OpenGLDeviceC::windowCounter(), first + 2);
}

// Child modes and out-of-range modes are refused even with a host window. Each refusal leaves no
// window and no extra context user, and writes a debug message that mentions the mode.
TEST_F(OpenGLDeviceTest, ModesWithoutAWindowOnThisPlatformFailCleanly)
{
    WindowC host;
    for (int mode : {int{DEVICE_MODE_CHILD}, int{DEVICE_MODE_CHILD_ALT}, 0, 5, -1}) {
        SCOPED_TRACE(mode);
        debugText_.clear();
        const int users = OpenGLDeviceC::sharedContextUsers();
        OpenGLDeviceC device;
        EXPECT_FALSE(device.init(&host, 123, mode, 64, 64, 0, nullptr));
        EXPECT_EQ(device.getWindow(), nullptr);
        EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), users);
        EXPECT_NE(debugText_.find("mode"), std::string::npos) << debugText_;
    }
}

// A texture made in a's context is visible in b's, so the devices share textures. It survives a's
// window closing while b still holds a user.
TEST_F(OpenGLDeviceTest, TwoDevicesShareTexturesUntilTheLastWindowCloses)
{
    const int users = OpenGLDeviceC::sharedContextUsers();
    Owned<OpenGLDeviceC> a = openWindowed(16, 16);
    Owned<OpenGLDeviceC> b = openWindowed(16, 16);
    EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), users + 2);

    a->activate();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    b->activate();
    EXPECT_TRUE(glIsTexture(texture));

    a->destroyWindow();
    EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), users + 1);
    b->activate();
    EXPECT_TRUE(glIsTexture(texture));
    b->destroyWindow();
    EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), users);
}

// Textures bound on the current context before activate are unbound afterwards on both the 1D and
// the 2D target.
TEST_F(OpenGLDeviceTest, ActivateUnbindsTexturesOfTheCurrentContext)
{
    Owned<OpenGLDeviceC> device = openWindowed(8, 8);
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glBindTexture(GL_TEXTURE_1D, textures[1]);
    device->activate();
    GLint bound2D = -1, bound1D = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2D);
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound1D);
    EXPECT_EQ(bound2D, 0);
    EXPECT_EQ(bound1D, 0);
    glDeleteTextures(2, textures);
}

// Each case first clears everything to red, depth 1 and stencil 3, then clears with its flags to
// blue at alpha 0.6 (153), depth 0.5 (0x7FFFFF within one) and stencil 9. Since 15 clears
// everything, the three flags lie in the low three bits. Higher bits, including bit 8, are ignored
// and raise no GL error.
TEST_F(OpenGLDeviceTest, ClearTouchesOnlyTheFlaggedBuffers)
{
    Owned<OpenGLDeviceC> device = openWindowed(4, 4);
    const ColorC red{1.0f, 0.0f, 0.0f, 1.0f};
    const ColorC blue{0.0f, 0.0f, 1.0f, 0.6f};
    struct CaseS {
        const char* name;
        uint32_t flags;
        RgbaV colour;
        GLuint depth; // 24-bit
        GLubyte stencil;
    } cases[] = {
        {"nothing", 0, {255, 0, 0, 255}, 0xFFFFFF, 3},
        {"colour", CLEAR_COLOR, {0, 0, 255, 153}, 0xFFFFFF, 3},
        {"depth", CLEAR_DEPTH, {255, 0, 0, 255}, 0x7FFFFF, 3},
        {"stencil", CLEAR_STENCIL, {255, 0, 0, 255}, 0xFFFFFF, 9},
        {"all, with the player's unused bit 8", 15, {0, 0, 255, 153}, 0x7FFFFF, 9},
        {"unknown bits only", 0xFFF8, {255, 0, 0, 255}, 0xFFFFFF, 3},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        device->clear(CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL, red, 1.0f, 3);
        device->clear(c.flags, blue, 0.5f, 9);
        EXPECT_EQ(pixel(2, 2), c.colour);
        // A depth of 0.5 can round to either 0x7FFFFF or 0x800000, hence the tolerance of one.
        EXPECT_NEAR(static_cast<double>(depthAt(2, 2)), c.depth, 1.0);
        EXPECT_EQ(stencilAt(2, 2), c.stencil);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// saveState pushes the state and turns depth writes on for the frame. restoreState must then undo
// an effect's own projection, scissor, blend and colour, bring back the matrices, and leave the
// matrix mode on modelview even though the effect left projection selected. The attribute and
// matrix stacks return to their base depths, so each save is balanced by its restore.
TEST_F(OpenGLDeviceTest, RestoreStateUndoesWhatAFrameChanged)
{
    Owned<OpenGLDeviceC> device = openWindowed(64, 64);
    setLayout(*device, 64, 64);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
    std::array<double, 16> projection{}, modelView{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());

    device->saveState();
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites); // frames start with depth writes on
    // What an effect does: its own projection, a scissor, blending, colour.
    device->viewport().setOrtho({{0, 0}, {32, 32}}, 0, 1, 1, 0, -1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    device->restoreState();

    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    std::array<float, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_EQ(colour, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    std::array<double, 16> projectionAfter{}, modelViewAfter{};
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelViewAfter.data());
    EXPECT_EQ(projectionAfter, projection);
    EXPECT_EQ(modelViewAfter, modelView);
    GLint mode = 0, attribDepth = -1, projectionDepth = -1, modelViewDepth = -1;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelViewDepth);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(attribDepth, 0);
    EXPECT_EQ(projectionDepth, 1);
    EXPECT_EQ(modelViewDepth, 1);
    // The depth mask comes back as it was pushed: on.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The scale is the smaller of window/layout in each axis, and the other axis is widened about its
// centre. For 800x450 the scale is 0.9375, giving 853.33 units across and 320/3 on each side. For
// 400x400 it is 0.625, giving 640 units high and 80 above and below. A layout given max first
// gives the same result. The GL viewport always starts at 0,0, whatever window position was
// passed.
TEST_F(OpenGLDeviceTest, SetSizeLetterboxesTheLayout)
{
    struct CaseS {
        const char* name;
        int width, height;
        BBox2C layout;
        BBox2C visible;
    } cases[] = {
        {"same size", 640, 480, {{0, 0}, {640, 480}}, {{0, 0}, {640, 480}}},
        {"wider window: bars at the sides", 800, 450, {{0, 0}, {640, 480}},
         {{-320.0f / 3, 0}, {640 + 320.0f / 3, 480}}},
        {"taller window: bars at top and bottom", 400, 400, {{0, 0}, {640, 480}}, {{0, -80}, {640, 560}}},
        {"same aspect, larger", 800, 600, {{0, 0}, {640, 480}}, {{0, 0}, {640, 480}}},
        {"layout given max first", 800, 450, {{640, 480}, {0, 0}}, {{-320.0f / 3, 0}, {640 + 320.0f / 3, 480}}},
        // Before the player sets the layout both ratios are infinite.
        {"empty layout", 640, 480, {}, {}},
    };
    // One window serves every case: setSize alone sets the size the arithmetic uses, not the
    // headless window.
    Owned<OpenGLDeviceC> device = openWindowed(64, 64);
    OpenGLViewportC& viewport = device->viewport();
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        viewport.setLayoutRect(c.layout);
        device->setSize(5, 6, c.width, c.height);
        const BBox2C visible = viewport.getVisibleRect();
        EXPECT_NEAR(visible.min.x, c.visible.min.x, 1e-3);
        EXPECT_NEAR(visible.min.y, c.visible.min.y, 1e-3);
        EXPECT_NEAR(visible.max.x, c.visible.max.x, 1e-3);
        EXPECT_NEAR(visible.max.y, c.visible.max.y, 1e-3);
        EXPECT_EQ(viewport.getWindowX(), 5);
        EXPECT_EQ(viewport.getWindowY(), 6);
        EXPECT_EQ(viewport.getWindowWidth(), c.width);
        EXPECT_EQ(viewport.getWindowHeight(), c.height);
        std::array<GLint, 4> glViewportBox{};
        glGetIntegerv(GL_VIEWPORT, glViewportBox.data());
        EXPECT_EQ(glViewportBox, (std::array<GLint, 4>{0, 0, c.width, c.height}));
    }
    // The empty layout left zero scales behind.
    EXPECT_EQ(viewport.pixelsPerUnitX(), 0.0);
    EXPECT_EQ(viewport.unitsPerPixelY(), 0.0);
}

// Right after init the visible rectangle is empty and both scales are zero. setLayout alone
// stretches: 800/640 = 1.25 across and 450/480 = 0.9375 down. The queued size message then
// letterboxes both to 0.9375, putting layout x 0 at client x 106.67 * 0.9375 = 100. The pump
// reports no stop.
TEST_F(OpenGLDeviceTest, ResizeBeforeTheLayoutIsSetLeavesNothingVisibleUntilThePlayerSetsIt)
{
    Owned<OpenGLDeviceC> device(new OpenGLDeviceC());
    ASSERT_TRUE(device->init(nullptr, 123, DEVICE_MODE_WINDOWED, 800, 450, 0, nullptr));
    OpenGLViewportC& viewport = device->viewport();
    EXPECT_EQ(viewport.getVisibleRect(), BBox2C{});
    EXPECT_EQ(viewport.pixelsPerUnitX(), 0.0);
    EXPECT_EQ(viewport.pixelsPerUnitY(), 0.0);

    // The player sets both rectangles to the picture: stretched for now...
    setLayout(*device, 640, 480);
    EXPECT_DOUBLE_EQ(viewport.pixelsPerUnitX(), 1.25);
    EXPECT_DOUBLE_EQ(viewport.pixelsPerUnitY(), 0.9375);
    // ...until the size message init left in the queue letterboxes it.
    EXPECT_FALSE(pumpUntilEmpty());
    EXPECT_NEAR(viewport.getVisibleRect().min.x, -320.0 / 3, 1e-3);
    EXPECT_NEAR(viewport.pixelsPerUnitX(), 0.9375, 1e-6);
    EXPECT_NEAR(viewport.pixelsPerUnitY(), 0.9375, 1e-6);
    const Vector2C origin = viewport.layoutToClient({0.0f, 0.0f});
    EXPECT_NEAR(origin.x, 100.0, 1e-3);
    EXPECT_NEAR(origin.y, 0.0, 1e-3);
}

// Pumping runs translateMessage, so an Escape key-down becomes the Escape character and stops like
// it; Return, mouse and paint do not. Sending rather than posting returns the procedure's result
// directly: -1 for erase background, 0 for the stop message, and neither leaves anything queued.
TEST_F(OpenGLDeviceTest, WindowProcedureEndsPlaybackOnEscapeAndClose)
{
    Owned<OpenGLDeviceC> device = openWindowed(32, 32);
    WindowC* window = device->getWindow();
    struct CaseS {
        const char* name;
        std::uint32_t message;
        WParamT wParam;
        bool stops;
    } cases[] = {
        {"Escape character", WM_CHAR, 27, true},
        {"Escape key, translated into its character", WM_KEYDOWN, VK_ESCAPE, true},
        {"close box", WM_CLOSE, 0, true},
        {"another character", WM_CHAR, 'x', false},
        {"Return", WM_KEYDOWN, VK_RETURN, false},
        {"mouse", WM_LBUTTONDOWN, MK_LBUTTON, false},
        {"paint", WM_PAINT, 0, false},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        postMessage(window, c.message, c.wParam, 0);
        EXPECT_EQ(pumpUntilEmpty(), c.stops);
    }
    EXPECT_EQ(sendMessage(window, WM_ERASEBKGND, 0, 0), -1);
    EXPECT_EQ(sendMessage(window, WM_PLAYER_STOP, 0, 0), 0);
    EXPECT_EQ(queuedMessageCount(), 0);

    // The stop message goes to the device window itself, where the player's
    // loop peeks for it.
    postMessage(window, WM_CLOSE, 0, 0);
    WindowMessageS message;
    ASSERT_TRUE(peekMessage(window, message, PM_REMOVE));
    dispatchMessage(message);
    ASSERT_TRUE(peekMessage(window, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PLAYER_STOP);
    EXPECT_EQ(message.window, window);
}

// The 10x10 size in the message is ignored in favour of the window's real 800x450 client area, so
// the letterbox matches the earlier 800x450 case.
TEST_F(OpenGLDeviceTest, SizeMessageLetterboxesToTheClientArea)
{
    Owned<OpenGLDeviceC> device = openWindowed(800, 450);
    setLayout(*device, 640, 480);
    // A headless window keeps its size whatever the message claims: the
    // client area is read from the window.
    postMessage(device->getWindow(), WM_SIZE, SIZE_RESTORED, makeLParam(10, 10));
    pumpUntilEmpty();
    EXPECT_EQ(device->viewport().getWindowWidth(), 800);
    EXPECT_EQ(device->viewport().getWindowHeight(), 450);
    EXPECT_NEAR(device->viewport().getVisibleRect().max.x, 640 + 320.0 / 3, 1e-3);
}

// Init on an open device destroys its window before creating the new one, as the debug text shows.
// The net count of shared context users is one.
TEST_F(OpenGLDeviceTest, InitAgainReplacesTheWindow)
{
    const int users = OpenGLDeviceC::sharedContextUsers();
    Owned<OpenGLDeviceC> device = openWindowed(16, 16);
    ASSERT_TRUE(device->init(nullptr, 123, DEVICE_MODE_WINDOWED, 24, 24, 0, nullptr));
    EXPECT_EQ(device->glWindow()->clientSize().width, 24);
    EXPECT_EQ(OpenGLDeviceC::sharedContextUsers(), users + 1);
    EXPECT_EQ(debugText_, "Device Create\nDevice Destroy\nDevice Create\n");
}

} // namespace
