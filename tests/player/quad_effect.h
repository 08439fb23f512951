#pragma once

#include <GL/gl.h>

#include <new>

#include "device/opengl_viewport.h"
#include "player_test_support.h"
#include "plugin/device_context.h"

inline constexpr ClassIdC CLASS_QUAD_EFFECT{0x7E57EFFE, 0x0000C0DE};

// An effect that draws what a test can find in the pixels: an opaque square
// of its "Color", lower left corner at its "Position" and side "Rotation"
// (the test effect's parameters, reused so that documents carry them), in
// layout units through the device's viewport, as real effects draw.
class QuadEffectC : public TestEffectC {
public:
    QuadEffectC* create() override { return new (std::nothrow) QuadEffectC(); }
    ClassIdC getClassId() const override { return CLASS_QUAD_EFFECT; }
    const char* getClassName() const override { return "Quad"; }

    static QuadEffectC* make(float x, float y, float side, ColorC color)
    {
        auto* effect = new QuadEffectC();
        effect->position()->setValue(0, {x, y});
        effect->rotation()->setValue(0, side);
        effect->color()->setValue(0, color);
        return effect;
    }

    void evalState(int32_t time, TimeContextC* timeContext) override
    {
        TestEffectC::evalState(time, timeContext);
        corner_ = position()->getValue(time);
        side_ = rotation()->getValue(time);
        colour_ = color()->getValue(time);
    }

    void render(DeviceContextC* devices) override
    {
        DeviceDriverC* device = devices ? devices->findBySuperClass(SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE)) : nullptr;
        OpenGLViewportC* viewport = openGLViewportOf(device);
        if (!viewport)
            return;
        const BBox2C layout = viewport->getLayoutRect();
        viewport->setOrtho(layout, layout.min.x, layout.max.x, layout.max.y, layout.min.y, -1.0f, 1.0f);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor4f(colour_.r, colour_.g, colour_.b, colour_.a);
        glBegin(GL_QUADS);
        glVertex2f(corner_.x, corner_.y);
        glVertex2f(corner_.x + side_, corner_.y);
        glVertex2f(corner_.x + side_, corner_.y + side_);
        glVertex2f(corner_.x, corner_.y + side_);
        glEnd();
    }

private:
    Vector2C corner_;
    float side_ = 0.0f;
    ColorC colour_;
};

inline TestClassDescC<QuadEffectC>& quadEffectClassDesc()
{
    static TestClassDescC<QuadEffectC> desc(CLASS_QUAD_EFFECT, SUPERCLASS_EFFECT, CLASS_TYPE_EFFECT, "Quad");
    return desc;
}
