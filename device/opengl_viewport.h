#pragma once

#include "composition/geometry.h"
#include "plugin/device_driver.h"

// The OpenGL device's viewport interface. Effects draw in layout units; the
// window may have another size and aspect, so the device shows a visible
// rectangle of layout space (the layout centred, with bars) in the window.
// This object keeps the three rectangles, converts between layout units and
// pixels (from the lower left corner of the drawing area, y up) and sets up
// projections for an effect's rectangle with a scissor confining it there.
class OpenGLViewportC : public DeviceInterfaceC {
public:
    OpenGLViewportC() = default;

    OpenGLViewportC* create() override { return new OpenGLViewportC(); }
    SuperClassIdC getSuperClassId() const override { return SuperClassIdC(SUPERCLASS_VIEWPORTINTERFACE); }
    ClassIdC getClassId() const override { return CLASS_OPENGL_VIEWPORTINTERFACE; }
    const char* getName() const override { return "OpenGL Viewport"; }
    bool isDevice() const override { return false; }

    // Perspective projection whose field of view (degrees) spans the width of
    // `rect` and whose centre is the rectangle's; identity model-view; scissor.
    virtual void setPerspective(const BBox2C& rect, float fieldOfView, float aspect, float nearZ, float farZ);
    // Orthographic projection where left/right/top/bottom are the values at
    // the edges of `rect`, widened at the same scale to the whole visible
    // rectangle; identity model-view; scissor.
    virtual void setOrtho(const BBox2C& rect, float left, float right, float top, float bottom, float nearZ,
                          float farZ);
    virtual Vector2C clientToLayout(Vector2C point) const;
    virtual Vector2C layoutToClient(Vector2C point) const;
    virtual Vector2C clientToLayoutDelta(Vector2C delta) const;
    virtual Vector2C layoutToClientDelta(Vector2C delta) const;
    virtual BBox2C getVisibleRect() const { return visible_; }
    virtual BBox2C getLayoutRect() const { return layout_; }
    virtual int getWindowWidth() const { return window_.width; }
    virtual int getWindowHeight() const { return window_.height; }
    virtual void setWindow(int x, int y, int width, int height);
    virtual void setVisibleRect(const BBox2C& rect);
    // Only stored: the scales depend on the visible rectangle, not the layout.
    virtual void setLayoutRect(const BBox2C& rect) { layout_ = rect; }

    int getWindowX() const { return window_.x; }
    int getWindowY() const { return window_.y; }
    double unitsPerPixelX() const { return unitsPerPixelX_; }
    double unitsPerPixelY() const { return unitsPerPixelY_; }
    double pixelsPerUnitX() const { return pixelsPerUnitX_; }
    double pixelsPerUnitY() const { return pixelsPerUnitY_; }

private:
    struct WindowRectS {
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
    };

    void recomputeScales();
    // Confines drawing to `rect` (clamped to the layout) and leaves the
    // scissor test on; the device's saveState/restoreState bracket undoes it.
    void scissorTo(const BBox2C& rect) const;

    BBox2C visible_;
    BBox2C layout_;
    WindowRectS window_;
    double unitsPerPixelX_ = 0.0;
    double unitsPerPixelY_ = 0.0;
    double pixelsPerUnitX_ = 0.0;
    double pixelsPerUnitY_ = 0.0;
};

// The viewport `device` hands out when it is the OpenGL one, else null.
// Interfaces are told apart by class id, as the registry tells classes
// apart, so a frame finds its viewport without a dynamic_cast.
inline OpenGLViewportC* openGLViewportOf(DeviceInterfaceC* device)
{
    DeviceInterfaceC* viewport = device ? device->queryInterface(SuperClassIdC(SUPERCLASS_VIEWPORTINTERFACE)) : nullptr;
    if (!viewport || viewport->getClassId() != CLASS_OPENGL_VIEWPORTINTERFACE)
        return nullptr;
    return static_cast<OpenGLViewportC*>(viewport);
}
