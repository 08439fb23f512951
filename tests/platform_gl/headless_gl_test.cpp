/*
 * Tests the headless OpenGL backend. HeadlessGLContextC makes a current compatibility-profile
 * context with 8-bit RGBA, 24-bit depth and 8-bit stencil. Its readPixels returns tightly packed
 * RGBA rows in either row order, whatever pixel-store or transfer state the caller left, and
 * leaves that state as it was. Windows from createHeadlessGLWindow share objects through a main
 * context that lives while any window is open. Their procedure gets WM_CREATE and WM_DESTROY with
 * the context current, and creation fails when WM_CREATE returns -1 or the size is zero. The last
 * tests cover the global backend choice and swapping the display-mode source.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless_gl_context.h"

namespace {

// Returns the four RGBA bytes at column x of a row, taking 4 bytes per pixel and no row padding.
// For example, width 8, x 7, row 3 starts at byte (3*8+7)*4 = 124.
std::vector<std::uint8_t> pixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int row)
{
    auto at = pixels.begin() + (static_cast<std::ptrdiff_t>(row) * width + x) * 4;
    return {at, at + 4};
}

using RgbaV = std::vector<std::uint8_t>;

TEST(HeadlessGL, ContextIsCompatibilityProfileWithDepth24Stencil8)
{
    HeadlessGLContextC gl(64, 32);
    ASSERT_TRUE(gl.valid());
    // glGetString needs a current context, so the constructor must leave one current.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("Compatibility"), std::string::npos) << version;

    GLint bits[6] = {};
    const GLenum names[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i)
        glGetIntegerv(names[i], &bits[i]);
    EXPECT_EQ(std::vector<GLint>(bits, bits + 6), (std::vector<GLint>{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(gl.window()->clientSize().width, 64);
    EXPECT_EQ(gl.window()->clientSize().height, 32);
    EXPECT_TRUE(gl.window()->isHeadless());
}

TEST(HeadlessGL, ClearReadsBackInBothRowOrders)
{
    HeadlessGLContextC gl(8, 4);
    ASSERT_TRUE(gl.valid());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Bottom row red: a scissored clear of row 0 only.
    glEnable(GL_SCISSOR_TEST);
    // An 8 by 1 scissor box at the origin limits the next clear to the bottom row in GL window
    // coordinates.
    glScissor(0, 0, 8, 1);
    // Alpha 0.5 reads back as 128 in 8 bits.
    glClearColor(1.0f, 0.0f, 0.0f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Drawing state that must not leak into the read-back.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelTransferf(GL_RED_SCALE, 0.0f);

    std::vector<std::uint8_t> bottomUp = gl.readPixels(RowOrderE::BottomUp);
    std::vector<std::uint8_t> topDown = gl.readPixels(RowOrderE::TopDown);
    // The buffer is 8 wide and 4 high with 4 bytes per pixel, 128 bytes in all.
    ASSERT_EQ(bottomUp.size(), 8u * 4u * 4u);
    ASSERT_EQ(topDown.size(), bottomUp.size());
    // Bottom-up puts the red row first, and top-down puts it last, at row 3 of 4.
    EXPECT_EQ(pixelAt(bottomUp, 8, 0, 0), (RgbaV{255, 0, 0, 128}));
    EXPECT_EQ(pixelAt(bottomUp, 8, 7, 3), (RgbaV{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(topDown, 8, 3, 3), (RgbaV{255, 0, 0, 128}));
    EXPECT_EQ(pixelAt(topDown, 8, 3, 0), (RgbaV{0, 0, 255, 255}));

    GLint alignment = 0;
    GLfloat redScale = 1.0f;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetFloatv(GL_RED_SCALE, &redScale);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(redScale, 0.0f);
}

TEST(HeadlessGL, ImmediateModeTriangleCoversTheLowerLeftHalf)
{
    HeadlessGLContextC gl(16, 16);
    ASSERT_TRUE(gl.valid());
    glViewport(0, 0, 16, 16);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit maps to one pixel, so the triangle's corners sit on the buffer's bottom-left,
    // bottom-right and top-left corners.
    glOrtho(0, 16, 0, 16, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3ub(0, 255, 0);
    glVertex2f(0, 0);
    glVertex2f(16, 0);
    glVertex2f(0, 16);
    glEnd();
    glFinish();

    std::vector<std::uint8_t> pixels = gl.readPixels(RowOrderE::BottomUp);
    // A pixel is inside when its centre's coordinates sum below 16. (2,2) and (13,1) sum to 5 and
    // 15 and are green, while (13,13) and (1,15) sum to 27 and 17 and keep the black clear colour.
    EXPECT_EQ(pixelAt(pixels, 16, 2, 2), (RgbaV{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 16, 13, 1), (RgbaV{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 16, 13, 13), (RgbaV{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 16, 1, 15), (RgbaV{0, 0, 0, 255}));
}

// Two device windows see each other's textures through the main context;
// once the last window is gone the main context goes with it.
TEST(HeadlessGL, WindowsShareObjectsWhileAnyIsOpen)
{
    GLWindowDescS desc;
    desc.width = 4;
    desc.height = 4;
    std::unique_ptr<GLWindowC> first = createHeadlessGLWindow(desc);
    ASSERT_NE(first, nullptr);
    GLuint texture = 0;
    // The first window's context is current after creation, so the texture is made there.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::uint8_t texel[4] = {1, 2, 3, 4};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);

    std::unique_ptr<GLWindowC> second = createHeadlessGLWindow(desc);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->makeCurrent());
    EXPECT_TRUE(glIsTexture(texture));

    first.reset();
    ASSERT_TRUE(second->makeCurrent());
    EXPECT_TRUE(glIsTexture(texture)) << "closing one window must not take shared objects with it";

    second.reset();
    // A texture name from the main context that closed with the last window is not a texture in
    // the new one.
    std::unique_ptr<GLWindowC> fresh = createHeadlessGLWindow(desc);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(glIsTexture(texture)) << "a new main context after the last window closed";
}

// Record of what the procedure saw. createResult is returned for WM_CREATE, and
// contextCurrentAtDestroy notes whether GL answered during WM_DESTROY.
struct LifecycleS {
    std::vector<std::uint32_t> messages;
    LResultT createResult = 0;
    bool contextCurrentAtDestroy = false;
};

// Window procedure that logs every message. For WM_CREATE it checks that lParam carries the desc's
// user pointer and that a context is current.
LResultT lifecycleProc(WindowC*, std::uint32_t message, WParamT, LParamT lParam, void* user)
{
    auto* life = static_cast<LifecycleS*>(user);
    life->messages.push_back(message);
    if (message == WM_CREATE) {
        EXPECT_EQ(reinterpret_cast<void*>(lParam), user);
        EXPECT_NE(glGetString(GL_VERSION), nullptr) << "the context is current during WM_CREATE";
        return life->createResult;
    }
    if (message == WM_DESTROY)
        life->contextCurrentAtDestroy = glGetString(GL_VERSION) != nullptr;
    return 0;
}

TEST(HeadlessGL, ProcedureSeesCreateAndDestroy)
{
    LifecycleS life;
    GLWindowDescS desc;
    desc.width = 4;
    desc.height = 4;
    desc.procedure = lifecycleProc;
    desc.user = &life;
    std::unique_ptr<GLWindowC> window = createHeadlessGLWindow(desc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(life.messages, (std::vector<std::uint32_t>{WM_CREATE}));
    window.reset();
    EXPECT_EQ(life.messages, (std::vector<std::uint32_t>{WM_CREATE, WM_DESTROY}));
    EXPECT_TRUE(life.contextCurrentAtDestroy);
}

TEST(HeadlessGL, CreateRefusedByTheProcedureFailsCreation)
{
    LifecycleS life;
    // WM_CREATE returning -1 refuses the window, and the procedure still receives WM_DESTROY
    // before creation reports failure.
    life.createResult = -1;
    GLWindowDescS desc;
    desc.width = 4;
    desc.height = 4;
    desc.procedure = lifecycleProc;
    desc.user = &life;
    EXPECT_EQ(createHeadlessGLWindow(desc), nullptr);
    EXPECT_EQ(life.messages, (std::vector<std::uint32_t>{WM_CREATE, WM_DESTROY}));
}

TEST(HeadlessGL, BackendChoiceGivesHeadlessWindowsAndModes)
{
    // The backend choice is global, so it is saved and restored to keep other tests unaffected.
    const GLBackendE previous = glBackend();
    setGLBackend(GLBackendE::Headless);
    GLWindowDescS desc;
    desc.style = GLWindowStyleE::FullScreenDesktop;
    std::unique_ptr<GLWindowC> window = createGLWindow(desc);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isHeadless());
    // FullScreenDesktop sizes the client area to the current display-mode source's desktop.
    DisplaySizeS desktop = displayModeSource().desktopSize();
    EXPECT_EQ(window->clientSize().width, desktop.width);
    EXPECT_EQ(window->clientSize().height, desktop.height);

    DisplayModeS mode;
    EXPECT_TRUE(findFullScreenMode(displayModeSource(), 640, 480, 32, mode));

    FedDisplayModeSourceC fed({});
    // setDisplayModeSource returns the source it replaces, nullptr when none was set. Passing
    // nullptr removes the fed source and returns it.
    EXPECT_EQ(setDisplayModeSource(&fed), nullptr);
    // The fed source with an empty list offers no mode at all.
    EXPECT_FALSE(findFullScreenMode(displayModeSource(), 640, 480, 32, mode));
    EXPECT_EQ(setDisplayModeSource(nullptr), &fed);
    setGLBackend(previous);
}

// A program that never installed desktop windows, and the null backend, make
// no window at all (and say why) instead of crashing in a backend that is
// not there; the null backend still answers display-mode questions.
TEST(HeadlessGL, BackendsWithoutWindowsGiveNone)
{
    const GLBackendE previous = glBackend();
    // Installing nullptr leaves no SDL window maker, so SDL reports unavailable.
    installSdlGLBackend(nullptr);
    EXPECT_FALSE(glBackendAvailable(GLBackendE::SDL));
    EXPECT_TRUE(glBackendAvailable(GLBackendE::Headless));
    EXPECT_TRUE(glBackendAvailable(GLBackendE::Null));
    GLWindowDescS desc;
    desc.width = 16;
    desc.height = 16;
    for (GLBackendE backend : {GLBackendE::SDL, GLBackendE::Null}) {
        setGLBackend(backend);
        EXPECT_EQ(createGLWindow(desc), nullptr);
    }
    DisplayModeS mode;
    EXPECT_TRUE(findFullScreenMode(displayModeSource(), 640, 480, 32, mode));
    setGLBackend(previous);
}

TEST(HeadlessGL, InvalidSizeIsRefused)
{
    GLWindowDescS desc;
    desc.width = 0;
    desc.height = 10;
    // A zero width is refused even with a positive height.
    EXPECT_EQ(createHeadlessGLWindow(desc), nullptr);
}

} // namespace
