#pragma once

#include <GL/gl.h>

#include <initializer_list>

// For a scope: whatever packing and pixel transfer state the drawing left
// behind, glReadPixels gives the bytes unscaled and tightly packed; the
// caller's state comes back at the end.
class ReadbackPackStateC {
public:
    ReadbackPackStateC()
    {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPushAttrib(GL_PIXEL_MODE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
        glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
        for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
            glPixelTransferf(scale, 1.0f);
        for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS})
            glPixelTransferf(bias, 0.0f);
    }
    ~ReadbackPackStateC()
    {
        glPopAttrib();
        glPopClientAttrib();
    }
    ReadbackPackStateC(const ReadbackPackStateC&) = delete;
    ReadbackPackStateC& operator=(const ReadbackPackStateC&) = delete;
};
