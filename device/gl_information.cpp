/*
 * Builds the information box text from the four OpenGL strings, turning the space-separated
 * extension list into one name per line.
 */
#include "device/gl_information.h"

#include <GL/gl.h>

namespace {

const char* glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    // Null without a current context; the empty string keeps the formatting loop from reading
    // through a null pointer.
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

std::string formatGLInformation(const char* vendor, const char* renderer, const char* version,
                                const char* extensions)
{
    std::string text = "VENDOR:\r\n";
    text += vendor;
    text += "\r\n\r\nRENDERER:\r\n";
    text += renderer;
    text += "\r\n\r\nVERSION:\r\n";
    text += version;
    text += "\r\n\r\nEXTENSIONS:\r\n";
    // Each space becomes a line break, so "A B" gives two lines and two spaces in a row give an
    // empty line between them.
    for (const char* c = extensions; *c; ++c) {
        if (*c == ' ')
            text += "\r\n";
        else
            text += *c;
    }
    return text;
}

std::string currentGLInformation()
{
    return formatGLInformation(glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION), glText(GL_EXTENSIONS));
}
