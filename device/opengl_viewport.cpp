/*
 * Converts between layout units and drawing-area pixels using four scale factors. Both setWindow
 * and setVisibleRect recompute these factors, so they always match the latest window size and
 * visible rectangle. Each projection setter loads a projection, leaves an identity model-view
 * current and scissors to the effect's rectangle clamped to the layout. If the window is one pixel
 * or less across, or the visible rectangle has no extent, every scale is zero and each conversion
 * collapses.
 */
#include "device/opengl_viewport.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Degrees to radians as the projection has always used it; a more precise
// factor would shift 3D scenes by a fraction of a pixel.
constexpr double DEGREES_TO_RADIANS = 0.01745329252;

// Moves `value` inside [a, b] whichever way round the bounds are given, so a
// layout stored with swapped corners still clamps.
float clampInto(float value, float a, float b)
{
    // std::clamp needs its lower bound first. Ordering the bounds with min and max means
    // clampInto(12, 10, 0) gives 10 and clampInto(5, 10, 0) gives 5.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

// For non-negative values this rounds half up by truncation: 2.5 becomes 3 and 2.4 becomes 2.
int roundPixel(double value) { return static_cast<int>(value + 0.5); }

} // namespace

void OpenGLViewportC::setWindow(int x, int y, int width, int height)
{
    window_ = {width, height, x, y};
    recomputeScales();
}

void OpenGLViewportC::setVisibleRect(const BBox2C& rect)
{
    visible_ = rect;
    recomputeScales();
}

void OpenGLViewportC::recomputeScales()
{
    const double visibleWidth = std::fabs(static_cast<double>(visible_.max.x) - visible_.min.x);
    const double visibleHeight = std::fabs(static_cast<double>(visible_.max.y) - visible_.min.y);
    // A visible rectangle 640 × 480 units in a 1280 × 960 window gives 2 pixels per unit and 0.5
    // units per pixel, so clientToLayout maps pixel (100, 50) to (50, 25) plus the visible
    // minimum.
    if (window_.width > 1 && window_.height > 1 && visibleWidth != 0.0 && visibleHeight != 0.0) {
        pixelsPerUnitX_ = window_.width / visibleWidth;
        pixelsPerUnitY_ = window_.height / visibleHeight;
        unitsPerPixelX_ = visibleWidth / window_.width;
        unitsPerPixelY_ = visibleHeight / window_.height;
    } else {
        pixelsPerUnitX_ = pixelsPerUnitY_ = unitsPerPixelX_ = unitsPerPixelY_ = 0.0;
    }
}

Vector2C OpenGLViewportC::clientToLayout(Vector2C point) const
{
    return {static_cast<float>(point.x * unitsPerPixelX_ + visible_.min.x),
            static_cast<float>(point.y * unitsPerPixelY_ + visible_.min.y)};
}

Vector2C OpenGLViewportC::layoutToClient(Vector2C point) const
{
    return {static_cast<float>((static_cast<double>(point.x) - visible_.min.x) * pixelsPerUnitX_),
            static_cast<float>((static_cast<double>(point.y) - visible_.min.y) * pixelsPerUnitY_)};
}

Vector2C OpenGLViewportC::clientToLayoutDelta(Vector2C delta) const
{
    return {static_cast<float>(delta.x * unitsPerPixelX_), static_cast<float>(delta.y * unitsPerPixelY_)};
}

Vector2C OpenGLViewportC::layoutToClientDelta(Vector2C delta) const
{
    return {static_cast<float>(delta.x * pixelsPerUnitX_), static_cast<float>(delta.y * pixelsPerUnitY_)};
}

void OpenGLViewportC::setPerspective(const BBox2C& rect, float fieldOfView, float aspect, float nearZ, float farZ)
{
    const Vector2C centre = layoutToClient(rect.centre());
    const Vector2C size = layoutToClientDelta(rect.size());
    const double width = window_.width;
    const double height = window_.height;

    // The field of view spans the rectangle's width, not the window's.
    const double halfWidth =
        std::tan(fieldOfView * 0.5 * DEGREES_TO_RADIANS) * nearZ * (width - 1.0) / size.x;
    // With a 90 degree field of view, nearZ 1, a window 641 pixels wide and a rectangle 320 pixels
    // wide, halfWidth is 1 × 1 × 640 / 320 = 2, so only the rectangle's share of the window spans
    // the 90 degrees.
    const double heightRatio = aspect * height / width;
    const double halfHeight = halfWidth * heightRatio;
    // Off-axis shift that puts the projection centre on the rectangle's.
    const double shiftX = (1.0 - 2.0 * centre.x / (width - 1.0)) * halfWidth;
    // A centre at pixel 160 of that window gives shiftX = (1 − 320 / 640) × 2 = 1, which moves the
    // frustum's axis onto the rectangle's centre; a centred rectangle gives no shift.
    const double shiftY = (1.0 - 2.0 * centre.y / (height - 1.0)) * halfHeight;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-halfWidth + shiftX, halfWidth + shiftX, -halfHeight + shiftY, halfHeight + shiftY, nearZ, farZ);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    scissorTo(rect);
}

void OpenGLViewportC::setOrtho(const BBox2C& rect, float left, float right, float top, float bottom, float nearZ,
                               float farZ)
{
    // This is projection units per layout unit across the rectangle. For rect 0..100 with left 0
    // and right 1 it is 0.01, so a visible range of -20..120 widens the edges to -0.2 and 1.2.
    const double unitsX = (static_cast<double>(right) - left) / std::fabs(static_cast<double>(rect.max.x) - rect.min.x);
    const double unitsY = (static_cast<double>(top) - bottom) / std::fabs(static_cast<double>(rect.max.y) - rect.min.y);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left + unitsX * (static_cast<double>(visible_.min.x) - rect.min.x),
            right + unitsX * (static_cast<double>(visible_.max.x) - rect.max.x),
            bottom + unitsY * (static_cast<double>(visible_.min.y) - rect.min.y),
            top + unitsY * (static_cast<double>(visible_.max.y) - rect.max.y), nearZ, farZ);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    scissorTo(rect);
}

void OpenGLViewportC::scissorTo(const BBox2C& rect) const
{
    BBox2C clamped;
    clamped.min.x = clampInto(rect.min.x, layout_.min.x, layout_.max.x);
    clamped.min.y = clampInto(rect.min.y, layout_.min.y, layout_.max.y);
    clamped.max.x = clampInto(rect.max.x, layout_.min.x, layout_.max.x);
    clamped.max.y = clampInto(rect.max.y, layout_.min.y, layout_.max.y);

    // glScissor takes window coordinates, so the pixel corner is offset by the window's position:
    // pixel (10, 20) in a window at (5, 0) scissors from (15, 20).
    const Vector2C corner = layoutToClient(clamped.min);
    const Vector2C size = layoutToClientDelta(clamped.size());
    glScissor(roundPixel(corner.x) + window_.x, roundPixel(corner.y) + window_.y, roundPixel(size.x),
              roundPixel(size.y));
    glEnable(GL_SCISSOR_TEST);
}
