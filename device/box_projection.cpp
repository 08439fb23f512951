/*
 * Sets orthographic projections for an effect's box on an OpenGL viewport. A box without finite,
 * nonzero area falls back to the visible rectangle.
 */
#include "device/box_projection.h"

#include <GL/gl.h>

#include <cmath>

#include "device/opengl_viewport.h"

bool boxHasArea(const BBox2C& box)
{
    const double width = std::fabs(static_cast<double>(box.max.x) - box.min.x);
    const double height = std::fabs(static_cast<double>(box.max.y) - box.min.y);
    // A NaN width or height fails the comparison with zero, and isfinite rejects infinities.
    return width > 0.0 && height > 0.0 && std::isfinite(width) && std::isfinite(height);
}

void setBoxOrtho(OpenGLViewportC& viewport, const BBox2C& box)
{
    if (!boxHasArea(box)) {
        setPlainOrtho(viewport);
        return;
    }
    viewport.setOrtho(box, box.min.x, box.max.x, box.max.y, box.min.y, -1.0f, 1.0f);
}

namespace {

// For any box with area setOrtho widens to exactly this projection; only its
// scissor box depends on the effect's box.
void setVisibleOrtho(OpenGLViewportC& viewport)
{
    const BBox2C visible = viewport.getVisibleRect();
    if (boxHasArea(visible))
        viewport.setOrtho(visible, visible.min.x, visible.max.x, visible.max.y, visible.min.y, -1.0f, 1.0f);
}

} // namespace

void setPlainOrtho(OpenGLViewportC& viewport)
{
    setVisibleOrtho(viewport);
    // A zero-size scissor box with the test enabled lets no pixel be drawn.
    glScissor(viewport.getWindowX(), viewport.getWindowY(), 0, 0);
    glEnable(GL_SCISSOR_TEST);
}

void setEmptyBoxOrtho(OpenGLViewportC& viewport)
{
    setVisibleOrtho(viewport);
    // The scissor box is not changed here, so the last one set stays in effect.
    glEnable(GL_SCISSOR_TEST);
}
