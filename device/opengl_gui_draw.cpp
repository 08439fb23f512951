/*
 * Draws the editor's GUI overlay with immediate-mode OpenGL in layout units. beginDraw loads an
 * orthographic projection over the viewport's visible rectangle and turns off depth testing,
 * blending, texturing and scissoring. After that, lines, points, rectangles, handles, grids and
 * text are drawn in the colour last set. Text needs setFont first, which compiles one display list
 * per byte code; drawText then calls those lists by the string's bytes. The viewport is reached
 * through the device pointer, and without a device the calls that need it do nothing.
 */
#include "device/opengl_gui_draw.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "chunk/document_text.h"
#include "device/opengl_device.h"
#include "platform/bitmap_font.h"

namespace {

// Byte codes 0 through 254 each get a list, at fontLists_ plus the code.
constexpr GLsizei GLYPH_LISTS = 255;
// π/8 as the float the handle's points are placed with.
constexpr float HANDLE_STEP = 0.3926991f;
// Sixteen steps of π/8 go once round the circle.
constexpr int HANDLE_POINTS = 16;
// Alternating set and clear bits: with a repeat factor of 1 the line is dotted pixel by pixel.
constexpr GLushort SELECTION_STIPPLE = 0x5555;

// A closed rectangle through the four corners spanned by a and b, given in either order.
void outline(const Vector2C& a, const Vector2C& b)
{
    glBegin(GL_LINE_LOOP);
    glVertex2f(a.x, a.y);
    glVertex2f(b.x, a.y);
    glVertex2f(b.x, b.y);
    glVertex2f(a.x, b.y);
    glEnd();
}

} // namespace

OpenGLViewportC* OpenGLGUIDrawC::viewport() const
{
    // Null without a device, which every caller treats as nothing to draw.
    return device_ ? &device_->viewport() : nullptr;
}

void OpenGLGUIDrawC::drawLayoutBackground(const ColorC& color)
{
    const OpenGLViewportC* view = viewport();
    if (!view)
        return;
    const BBox2C layout = view->getLayoutRect();
    // Depth writes are off for the quad so the background leaves the depth buffer as it was; they
    // are turned back on afterwards.
    glDepthMask(GL_FALSE);
    glColor3f(color.r, color.g, color.b);
    glBegin(GL_QUADS);
    glVertex2f(layout.min.x, layout.min.y);
    glVertex2f(layout.max.x, layout.min.y);
    glVertex2f(layout.max.x, layout.max.y);
    glVertex2f(layout.min.x, layout.max.y);
    glEnd();
    glDepthMask(GL_TRUE);
}

void OpenGLGUIDrawC::beginDraw()
{
    const OpenGLViewportC* view = viewport();
    if (!view)
        return;
    const BBox2C visible = view->getVisibleRect();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near and far at −1 and 1 take in the z of 0 that every 2D vertex gets.
    glOrtho(visible.min.x, visible.max.x, visible.min.y, visible.max.y, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    // The overlay sets these whatever effects left behind; depth writes stay on although the depth
    // test is off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

void OpenGLGUIDrawC::setFont(const BitmapFontC* font)
{
    if (!font)
        return;
    // The block of lists is allocated once and recompiled on later calls. glGenLists gives 0 when
    // it cannot allocate; fontLists_ then stays 0, no font is set, and the next call tries again.
    if (fontLists_ == 0)
        fontLists_ = glGenLists(GLYPH_LISTS);
    if (fontLists_ == 0)
        return;
    // Glyph rows are read with an alignment of 1, and the caller's setting is put back after the
    // loop.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GlyphBitmapS glyph;
    for (GLsizei code = 0; code < GLYPH_LISTS; ++code) {
        // Control codes have no glyph and move nothing.
        const char32_t character = documentCodePoint(static_cast<unsigned char>(code));
        // A glyph that fails to render also becomes an empty bitmap.
        if (code < 0x20 || !font->renderGlyph(character, glyph))
            glyph = GlyphBitmapS();
        glNewList(fontLists_ + static_cast<GLuint>(code), GL_COMPILE);
        // An x origin of −left and a y origin of rows − top place the glyph by its bearings
        // against the baseline at the raster position. The advance then moves the raster position
        // on, so a string draws left to right. Empty glyphs pass a null bitmap and only advance.
        glBitmap(glyph.width, glyph.rows, static_cast<GLfloat>(-glyph.left),
                 static_cast<GLfloat>(glyph.rows - glyph.top), static_cast<GLfloat>(glyph.advance), 0.0f,
                 glyph.bits.empty() ? nullptr : glyph.bits.data());
        glEndList();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void OpenGLGUIDrawC::drawText(const Vector2C& position, const char* text)
{
    if (fontLists_ == 0 || !text)
        return;
    // The raster position goes through the current projection, so after beginDraw the position is
    // in layout units.
    glRasterPos2f(position.x, position.y);
    glListBase(fontLists_);
    // Each byte of the string selects the list at fontLists_ plus that byte.
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}

void OpenGLGUIDrawC::setColor(const ColorC& color)
{
    glColor4f(color.r, color.g, color.b, color.a);
}

void OpenGLGUIDrawC::setPointSize(float size)
{
    glPointSize(size);
}

void OpenGLGUIDrawC::drawLine(const Vector2C& a, const Vector2C& b)
{
    glBegin(GL_LINES);
    glVertex2f(a.x, a.y);
    glVertex2f(b.x, b.y);
    glEnd();
}

void OpenGLGUIDrawC::drawPoint(const Vector2C& point)
{
    glBegin(GL_POINTS);
    glVertex2f(point.x, point.y);
    glEnd();
}

void OpenGLGUIDrawC::drawGrid(float width, float height, float spacing)
{
    // The blend function mixes the point colour by its alpha.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPointSize(1.0f);
    // A spacing of zero, negative or not a number gives no grid rather than
    // an endless or undefined count.
    const double rowsExact = spacing > 0.0f ? std::trunc(height / spacing) : 0.0;
    // Width 100, height 50 and spacing 10 give 10 columns and 5 rows. The loops draw points at
    // multiples of 10 for columns 1 to 9 and rows 1 to 4, which is 36 inner points; the edges get
    // none.
    const double columnsExact = spacing > 0.0f ? std::trunc(width / spacing) : 0.0;
    // Fewer than two cells on a side leaves no inner point. A million or more is skipped, so the
    // int casts and the loops stay bounded.
    if (rowsExact > 1.0 && columnsExact > 1.0 && rowsExact < 1e6 && columnsExact < 1e6) {
        const int rows = static_cast<int>(rowsExact);
        const int columns = static_cast<int>(columnsExact);
        glBegin(GL_POINTS);
        for (int row = 1; row < rows; ++row)
            for (int column = 1; column < columns; ++column)
                glVertex2f(static_cast<float>(column) * spacing, static_cast<float>(row) * spacing);
        glEnd();
    }
    // Blending is turned off, not returned to whatever state it had before.
    glDisable(GL_BLEND);
}

void OpenGLGUIDrawC::drawSelectionBox(const Vector2C& a, const Vector2C& b)
{
    glLineStipple(1, SELECTION_STIPPLE);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_BLEND);
    // A white source with GL_ONE_MINUS_DST_COLOR inverts the pixels under the outline, so the box
    // shows on any background.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    glColor3ub(255, 255, 255);
    outline(a, b);
    // Stipple and blending are left off afterwards rather than restored.
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_BLEND);
}

void OpenGLGUIDrawC::drawRect(const Vector2C& a, const Vector2C& b)
{
    outline(a, b);
}

void OpenGLGUIDrawC::drawHandle(const Vector2C& centre, float radius)
{
    Vector2C points[HANDLE_POINTS];
    for (int i = 0; i < HANDLE_POINTS; ++i) {
        // Sine gives x and cosine gives y, so point 0 lies radius above the centre in y and point
        // 4 lies radius along x.
        const float angle = static_cast<float>(i) * HANDLE_STEP;
        points[i] = {centre.x + radius * std::sin(angle), centre.y + radius * std::cos(angle)};
    }
    // Points 2 and 10 are at π/4 and 5π/4, and points 6 and 14 at 3π/4 and 7π/4: two diameters
    // crossing at the centre as an X.
    drawLine(points[2], points[10]);
    drawLine(points[6], points[14]);
    // The sixteen points joined in order approximate the circle around the X.
    glBegin(GL_LINE_LOOP);
    for (const Vector2C& point : points)
        glVertex2f(point.x, point.y);
    glEnd();
}
