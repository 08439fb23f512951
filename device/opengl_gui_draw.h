#pragma once

#include "composition/geometry.h"
#include "plugin/device_driver.h"

class BitmapFontC;
class OpenGLDeviceC;
class OpenGLViewportC;

// The OpenGL device's GUI drawing interface: 2D primitives in layout units
// for overlays drawn over the picture (a layout background, a dotted grid,
// lines, points, rectangles, an inverting dashed selection box, circular
// handles, and bitmap-font text from 255 display lists, one per byte value).
class OpenGLGUIDrawC : public DeviceInterfaceC {
public:
    // `device` owns this interface; null for instances made by create.
    explicit OpenGLGUIDrawC(OpenGLDeviceC* device = nullptr) : device_(device) {}

    OpenGLGUIDrawC* create() override { return new OpenGLGUIDrawC(); }
    SuperClassIdC getSuperClassId() const override { return SuperClassIdC(SUPERCLASS_GUIDRAWINTERFACE); }
    ClassIdC getClassId() const override { return CLASS_OPENGL_GUIDRAWINTERFACE; }
    const char* getName() const override { return "OpenGL GUIDI"; }
    bool isDevice() const override { return false; }

    // Fills the layout rectangle (red, green and blue of `color`) without
    // touching the depth buffer.
    virtual void drawLayoutBackground(const ColorC& color);
    // An orthographic projection of the visible rectangle, plain 2D state.
    virtual void beginDraw();
    virtual void endDraw() {}
    // Builds the glyphs of byte values 0 to 254 (Windows-1252 characters)
    // into the display lists, reserved on first use. Null keeps the lists.
    virtual void setFont(const BitmapFontC* font);
    // Text from `position` (the baseline's start); nothing before setFont.
    virtual void drawText(const Vector2C& position, const char* text);
    virtual void setColor(const ColorC& color);
    virtual void setPointSize(float size);
    virtual void drawLine(const Vector2C& a, const Vector2C& b);
    virtual void drawPoint(const Vector2C& point);
    // Points every `spacing` units inside a width × height area, none on its
    // edges.
    virtual void drawGrid(float width, float height, float spacing);
    // A dashed outline that inverts what lies under it: drawn twice, it
    // leaves the picture as it was.
    virtual void drawSelectionBox(const Vector2C& a, const Vector2C& b);
    virtual void drawRect(const Vector2C& a, const Vector2C& b);
    // A circle of 16 points with a diagonal cross.
    virtual void drawHandle(const Vector2C& centre, float radius);

    unsigned int fontListBase() const { return fontLists_; }

private:
    OpenGLViewportC* viewport() const;

    OpenGLDeviceC* device_;
    unsigned int fontLists_ = 0;
};
