// The top of the window layer: createGLWindow and displayModeSource go to
// the chosen backend. Headless windows (this library) and the null backend
// are always here; SDL windows come with zx_platform_sdl, which installs
// itself, so programs and tests that never open a desktop window link no SDL.
#include "platform/debug_output.h"
#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"

namespace {

GLBackendE g_backend = GLBackendE::Headless;
DisplayModeSourceC* g_modeSource = nullptr;
const GLBackendOpsS* g_sdl = nullptr;
std::string g_failure;

// Headless and null windows never change a display; these stand in for a
// usual desktop monitor so that full-screen paths behave as on one.
DisplayModeSourceC& fixedModeSource()
{
    static FedDisplayModeSourceC source({{640, 480, 16, 60},
                                         {640, 480, 32, 60},
                                         {800, 600, 16, 60},
                                         {800, 600, 32, 60},
                                         {1024, 768, 16, 60},
                                         {1024, 768, 32, 60},
                                         {1280, 1024, 16, 60},
                                         {1280, 1024, 32, 60}},
                                        {1280, 1024, 32, 60});
    return source;
}

std::unique_ptr<GLWindowC> createHeadless(const GLWindowDescS& desc)
{
    if (desc.style != GLWindowStyleE::FullScreenDesktop)
        return createHeadlessGLWindow(desc);
    GLWindowDescS desktop = desc;
    DisplaySizeS size = displayModeSource().desktopSize();
    desktop.width = size.width;
    desktop.height = size.height;
    return createHeadlessGLWindow(desktop);
}

} // namespace

void installSdlGLBackend(const GLBackendOpsS* ops) { g_sdl = ops; }

bool glBackendAvailable(GLBackendE backend) { return backend != GLBackendE::SDL || g_sdl != nullptr; }

void setGLBackend(GLBackendE backend) { g_backend = backend; }
GLBackendE glBackend() { return g_backend; }

std::string glWindowFailure() { return g_failure; }

void setGLWindowFailure(std::string text) { g_failure = std::move(text); }

std::unique_ptr<GLWindowC> createGLWindow(const GLWindowDescS& desc)
{
    g_failure.clear();
    switch (g_backend) {
    case GLBackendE::SDL:
        if (!g_sdl) {
            debugOutput("createGLWindow: this program has no desktop windows (SDL backend not installed)\n");
            return nullptr;
        }
        return g_sdl->createWindow(desc);
    case GLBackendE::Headless:
        return createHeadless(desc);
    case GLBackendE::Null:
        debugOutput("createGLWindow: the null backend has no OpenGL windows\n");
        return nullptr;
    }
    return nullptr;
}

DisplayModeSourceC& displayModeSource()
{
    if (g_modeSource)
        return *g_modeSource;
    if (g_backend == GLBackendE::SDL && g_sdl)
        return g_sdl->displayModes();
    return fixedModeSource();
}

DisplayModeSourceC* setDisplayModeSource(DisplayModeSourceC* source)
{
    DisplayModeSourceC* previous = g_modeSource;
    g_modeSource = source;
    return previous;
}
