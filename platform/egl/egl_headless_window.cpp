#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include "platform/debug_output.h"
#include "platform/headless_gl_context.h"

namespace {

// One surfaceless display for the whole process. It is never terminated:
// Mesa keeps a few allocations until exit either way, and re-initialising
// costs a tenth of a second each time.
struct EglStateS {
    bool tried = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext mainContext = EGL_NO_CONTEXT;
    int users = 0;
};

EglStateS g_egl;

EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name)
{
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// eglChooseConfig sorts deeper colour first, so the exact 8-8-8-8 / 24 / 8
// format is picked by hand to match the desktop windows' pixel format.
EGLConfig chooseConfig(EGLDisplay display)
{
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                             EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, configs, 64, &count) || count == 0)
        return nullptr;
    for (EGLint i = 0; i < count; ++i) {
        EGLConfig config = configs[i];
        if (attribute(display, config, EGL_RED_SIZE) == 8 && attribute(display, config, EGL_GREEN_SIZE) == 8 &&
            attribute(display, config, EGL_BLUE_SIZE) == 8 && attribute(display, config, EGL_ALPHA_SIZE) == 8 &&
            attribute(display, config, EGL_DEPTH_SIZE) == 24 && attribute(display, config, EGL_STENCIL_SIZE) == 8)
            return config;
    }
    return configs[0];
}

bool initialiseDisplay()
{
    if (g_egl.tried)
        return g_egl.config != nullptr;
    g_egl.tried = true;
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        debugOutput("headless GL: no surfaceless EGL display\n");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        debugPrintf("headless GL: eglInitialize failed (0x%x)\n", eglGetError());
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        debugOutput("headless GL: desktop OpenGL not available\n");
        return false;
    }
    g_egl.display = display;
    g_egl.config = chooseConfig(display);
    if (!g_egl.config)
        debugOutput("headless GL: no RGBA8 / depth 24 / stencil 8 pbuffer config\n");
    return g_egl.config != nullptr;
}

// No attributes: the default context kind is the compatibility profile.
EGLContext createContext(EGLContext shareWith)
{
    return eglCreateContext(g_egl.display, g_egl.config, shareWith, nullptr);
}

class EglHeadlessWindowC final : public GLWindowC {
public:
    EglHeadlessWindowC(int width, int height) : width_(width), height_(height) {}

    ~EglHeadlessWindowC() override
    {
        if (previousFrame_ != EGL_NO_SYNC)
            eglDestroySync(g_egl.display, previousFrame_);
        if (context_ != EGL_NO_CONTEXT)
            sendMessage(this, WM_DESTROY, 0, 0);
        if (context_ != EGL_NO_CONTEXT && eglGetCurrentContext() == context_)
            releaseCurrent();
        if (context_ != EGL_NO_CONTEXT) {
            eglDestroyContext(g_egl.display, context_);
            if (--g_egl.users <= 0) {
                g_egl.users = 0;
                eglDestroyContext(g_egl.display, g_egl.mainContext);
                g_egl.mainContext = EGL_NO_CONTEXT;
            }
        }
        if (surface_ != EGL_NO_SURFACE)
            eglDestroySurface(g_egl.display, surface_);
    }

    bool open()
    {
        const EGLint size[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
        surface_ = eglCreatePbufferSurface(g_egl.display, g_egl.config, size);
        if (surface_ == EGL_NO_SURFACE) {
            debugPrintf("headless GL: eglCreatePbufferSurface %dx%d failed (0x%x)\n", width_, height_, eglGetError());
            return false;
        }
        if (g_egl.mainContext == EGL_NO_CONTEXT) {
            g_egl.mainContext = createContext(EGL_NO_CONTEXT);
            if (g_egl.mainContext == EGL_NO_CONTEXT) {
                debugPrintf("headless GL: main context creation failed (0x%x)\n", eglGetError());
                return false;
            }
        }
        context_ = createContext(g_egl.mainContext);
        if (context_ == EGL_NO_CONTEXT) {
            debugPrintf("headless GL: eglCreateContext failed (0x%x)\n", eglGetError());
            if (g_egl.users == 0) {
                eglDestroyContext(g_egl.display, g_egl.mainContext);
                g_egl.mainContext = EGL_NO_CONTEXT;
            }
            return false;
        }
        ++g_egl.users;
        if (!makeCurrent()) {
            debugPrintf("headless GL: eglMakeCurrent failed (0x%x)\n", eglGetError());
            return false;
        }
        return true;
    }

    bool makeCurrent() override
    {
        return eglMakeCurrent(g_egl.display, surface_, surface_, context_) == EGL_TRUE;
    }

    void releaseCurrent() override
    {
        eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    bool isCurrent() const override
    {
        return context_ != EGL_NO_CONTEXT && eglGetCurrentContext() == context_ &&
               eglGetCurrentSurface(EGL_DRAW) == surface_;
    }

    // A pbuffer has one colour buffer; what was drawn is what is read back.
    // Nothing is shown, but the swap still paces the loop as a desktop swap
    // does: it waits until the renderer has finished the previous frame. A
    // software renderer queues frames without limit otherwise, so a loop
    // that never waits (real-time play) grows by the frames it is ahead
    // and stalls while the queue drains. One frame stays in flight, so
    // drawing and rendering still overlap.
    void swapBuffers() override
    {
        if (!isCurrent())
            return;
        EGLSync next = eglCreateSync(g_egl.display, EGL_SYNC_FENCE, nullptr);
        if (previousFrame_ != EGL_NO_SYNC) {
            eglClientWaitSync(g_egl.display, previousFrame_, EGL_SYNC_FLUSH_COMMANDS_BIT, EGL_FOREVER);
            eglDestroySync(g_egl.display, previousFrame_);
        }
        previousFrame_ = next;
        // Without fences, the same bound at the cost of the overlap.
        if (next == EGL_NO_SYNC)
            glFinish();
    }

    DisplaySizeS clientSize() const override { return {width_, height_}; }
    void show() override {}
    void hide() override {}
    void bringToFront() override {}
    void setBounds(int, int, int, int) override {}
    bool isHeadless() const override { return true; }

private:
    int width_;
    int height_;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSync previousFrame_ = EGL_NO_SYNC;
};

} // namespace

std::unique_ptr<GLWindowC> createHeadlessGLWindow(const GLWindowDescS& desc)
{
    if (desc.width <= 0 || desc.height <= 0) {
        debugPrintf("headless GL: invalid size %dx%d\n", desc.width, desc.height);
        return nullptr;
    }
    if (!initialiseDisplay())
        return nullptr;
    auto window = std::make_unique<EglHeadlessWindowC>(desc.width, desc.height);
    if (!window->open())
        return nullptr;
    window->setWindowProc(desc.procedure, desc.user);
    if (sendMessage(window.get(), WM_CREATE, 0, reinterpret_cast<LParamT>(desc.user)) == -1)
        return nullptr;
    return window;
}
