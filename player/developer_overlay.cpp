/*
 * Draws the overlay box. formatLines fills the fixed line buffer with status lines when the
 * overlay is visible, then with the error text's lines. draw clears a scissored rectangle below
 * the layout's top left corner and writes each line through the GUI drawing interface, with error
 * lines in their own colour. The attribute state and both matrices are pushed first and popped
 * last. The font loads at most once and is attached again whenever a different interface draws.
 */
#include "player/developer_overlay.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "composition/composition.h"
#include "device/opengl_gui_draw.h"
#include "device/opengl_viewport.h"
#include "platform/bitmap_font.h"
#include "platform/debug_output.h"
#include "player/demo_time.h"
#include "plugin/device_driver.h"

namespace {

const ColorC TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
const ColorC ERROR_COLOR{1.0f, 0.45f, 0.35f, 1.0f};
const ColorC BOX_COLOR{0.08f, 0.08f, 0.12f, 1.0f};

// The name of the last marker at or before the tick; null before the first.
const char* lastMarkerName(const CompositionC& composition, int32_t tick)
{
    // Ties go to the later marker in the list, since >= lets it replace an earlier one; the
    // markers need not be sorted.
    const CompositionC::Marker* last = nullptr;
    for (const CompositionC::Marker& marker : composition.getMarkers())
        if (marker.time <= tick && (!last || marker.time >= last->time))
            last = &marker;
    return last ? last->name.c_str() : nullptr;
}

// Floor division, so ticks before 0 count into beat -1.
int32_t floorDiv(int32_t a, int32_t b)
{
    const int32_t q = a / b;
    // C++ division truncates toward zero, so a remainder with mixed signs steps one lower: -1/256
    // gives 0 with remainder -1, hence -1, while 300/256 stays 1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

DeveloperOverlayC::DeveloperOverlayC() = default;
DeveloperOverlayC::~DeveloperOverlayC() = default;

void DeveloperOverlayC::setVisible(bool visible)
{
    // Showing the overlay again drops the starts recorded before it was hidden, since frames are
    // only recorded while it is visible.
    if (visible && !visible_)
        frames_.clear();
    visible_ = visible;
}

int DeveloperOverlayC::formatLines(const CompositionC& composition, const PlaybackStateS& state, std::int64_t nowNs)
{
    int count = 0;
    if (visible_) {
        // At least 1, so the beat arithmetic below never divides by zero.
        const int32_t perBeat = std::max<int32_t>(composition.getSubdivisionsPerBeat(), 1);
        const int32_t subdivision = floorDiv(state.tick, TICKS_PER_SUBDIVISION);
        std::snprintf(lines_[count++], LINE_CHARS, "time %.3f s%s", state.timeMs / 1000.0,
                      state.paused ? "   PAUSED" : "");
        // With 4 subdivisions a beat, tick 2000 is subdivision 7, beat 1, sub 3; tick -1 is
        // subdivision -1, beat -1, sub 3.
        std::snprintf(lines_[count++], LINE_CHARS, "tick %d   beat %d   sub %d", state.tick,
                      floorDiv(subdivision, perBeat), subdivision - floorDiv(subdivision, perBeat) * perBeat);
        const char* marker = lastMarkerName(composition, state.tick);
        std::snprintf(lines_[count++], LINE_CHARS, "marker %s", marker ? marker : "-");
        const FrameStatisticsC::SummaryS frames = frames_.summary(nowNs);
        std::snprintf(lines_[count++], LINE_CHARS, "%d fps   frame %.1f ms mean, %.1f ms worst",
                      frames.framesPerSecond, frames.meanMs, frames.worstMs);
        // A null output, a negative (unknown) latency and a known latency each get their own
        // wording.
        if (!state.audioOutput)
            std::snprintf(lines_[count++], LINE_CHARS, "sound -   offset %+d ms", state.audioOffsetMs);
        else if (state.audioLatencyMs < 0.0)
            std::snprintf(lines_[count++], LINE_CHARS, "sound %s   offset %+d ms", state.audioOutput,
                          state.audioOffsetMs);
        else
            std::snprintf(lines_[count++], LINE_CHARS, "sound %s %.1f ms late   offset %+d ms", state.audioOutput,
                          state.audioLatencyMs, state.audioOffsetMs);
    }
    // Lines from here on are drawn in the error colour; when hidden this is 0, so only error lines
    // appear.
    errorLineFrom_ = count;
    // The error's own lines, as many as fit.
    const char* text = error_.c_str();
    // The five status lines leave at most four lines for the error.
    while (*text && count < MAX_LINES) {
        const char* end = std::strchr(text, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - text) : std::strlen(text);
        // Longer lines are cut to 127 bytes, keeping room for the terminator.
        const std::size_t kept = std::min<std::size_t>(length, LINE_CHARS - 1);
        std::memcpy(lines_[count], text, kept);
        lines_[count][kept] = '\0';
        // Carriage returns of Windows texts draw as nothing but cost a glyph.
        if (kept > 0 && lines_[count][kept - 1] == '\r')
            lines_[count][kept - 1] = '\0';
        ++count;
        // Steps past the newline; a trailing newline leaves text on the terminator, so no empty
        // line is added.
        text += end ? length + 1 : length;
    }
    return count;
}

bool DeveloperOverlayC::prepareFont(DeviceInterfaceC* gui)
{
    // The glyphs already live in this interface's display lists.
    if (fontOwner_ == gui)
        return true;
    // fontFailed_ keeps later frames from retrying the load and printing the message again.
    if (!font_ && !fontFailed_) {
        std::string error;
        font_ = BitmapFontC::load(BitmapFontC::defaultFontPath(), FONT_PIXELS, &error);
        if (!font_) {
            fontFailed_ = true;
            debugPrintf("overlay: no font (%s); the box stays empty\n", error.c_str());
        }
    }
    if (!font_)
        return false;
    // draw obtained gui through dynamic_cast to OpenGLGUIDrawC, so this cast matches the object's
    // type.
    static_cast<OpenGLGUIDrawC*>(gui)->setFont(font_.get());
    fontOwner_ = gui;
    return true;
}

void DeveloperOverlayC::draw(DeviceDriverC& device, const CompositionC& composition, const PlaybackStateS& state,
                             std::int64_t nowNs)
{
    OpenGLViewportC* viewport = openGLViewportOf(&device);
    auto* gui = dynamic_cast<OpenGLGUIDrawC*>(device.queryInterface(SuperClassIdC(SUPERCLASS_GUIDRAWINTERFACE)));
    // Without an OpenGL viewport or a GUI drawing interface, nothing is drawn.
    if (!viewport || !gui)
        return;
    const int lines = formatLines(composition, state, nowNs);
    // Zero lines means the overlay is hidden and there is no error.
    if (lines == 0)
        return;

    // The scissor, clear colour and matrices changed below are all restored by the pops at the
    // end.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    gui->beginDraw();

    // The box in pixels of the viewport (y up), from the layout's top left
    // corner; the scissor keeps long texts inside it.
    const BBox2C layout = viewport->getLayoutRect();
    // Client coordinates have y up, so top is the larger y and the box extends downward from it.
    const Vector2C corner = viewport->layoutToClient({layout.min.x, layout.max.y});
    const int left = static_cast<int>(corner.x) + MARGIN;
    const int top = static_cast<int>(corner.y) - MARGIN;
    const int width = std::min(BOX_WIDTH, viewport->getWindowWidth() - 2 * MARGIN);
    // Capping at top keeps the box above the window's bottom edge; nine lines need 9 × 16 + 10 =
    // 154 pixels.
    const int height = std::min(boxHeight(lines), top);
    if (width > 0 && height > 0) {
        // glScissor takes the lower left corner in window coordinates, hence the window offset and
        // top − height.
        glScissor(viewport->getWindowX() + left, viewport->getWindowY() + top - height, width, height);
        glEnable(GL_SCISSOR_TEST);
        glClearColor(BOX_COLOR.r, BOX_COLOR.g, BOX_COLOR.b, BOX_COLOR.a);
        // With the scissor enabled, this clear fills only the box.
        glClear(GL_COLOR_BUFFER_BIT);
        // Without a font the box stays an empty rectangle.
        if (prepareFont(gui)) {
            for (int i = 0; i < lines; ++i) {
                gui->setColor(i >= errorLineFrom_ ? ERROR_COLOR : TEXT_COLOR);
                const int baseline = top - PADDING - (i + 1) * LINE_HEIGHT + 4;
                gui->drawText(viewport->clientToLayout({static_cast<float>(left + PADDING), static_cast<float>(baseline)}),
                              lines_[i]);
            }
        }
    }

    gui->endDraw();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
