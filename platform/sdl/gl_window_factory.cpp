// The top of the window layer: it picks between the SDL windows of this
// library and the headless ones of zx_platform_egl.
#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"
#include "platform/sdl/sdl_display_modes.h"
#include "platform/sdl/sdl_video.h"

namespace {

GLBackendE g_backend = GLBackendE::SDL;
DisplayModeSourceC* g_modeSource = nullptr;

// Headless windows never change a display; these stand in for a usual
// desktop monitor so that full-screen paths behave as on one.
DisplayModeSourceC& headlessModeSource()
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

DisplayModeSourceC& sdlModeSource()
{
    static std::unique_ptr<DisplayModeSourceC> source = createSdlDisplayModeSource();
    return *source;
}

} // namespace

void setGLBackend(GLBackendE backend) { g_backend = backend; }
GLBackendE glBackend() { return g_backend; }

std::unique_ptr<GLWindowC> createGLWindow(const GLWindowDescS& desc)
{
    if (g_backend == GLBackendE::SDL)
        return createSdlGLWindow(desc);
    if (desc.style != GLWindowStyleE::FullScreenDesktop)
        return createHeadlessGLWindow(desc);
    GLWindowDescS desktop = desc;
    DisplaySizeS size = displayModeSource().desktopSize();
    desktop.width = size.width;
    desktop.height = size.height;
    return createHeadlessGLWindow(desktop);
}

DisplayModeSourceC& displayModeSource()
{
    if (g_modeSource)
        return *g_modeSource;
    return g_backend == GLBackendE::SDL ? sdlModeSource() : headlessModeSource();
}

DisplayModeSourceC* setDisplayModeSource(DisplayModeSourceC* source)
{
    DisplayModeSourceC* previous = g_modeSource;
    g_modeSource = source;
    return previous;
}
