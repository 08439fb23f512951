/*
 * Shared drawing and editing helpers for the quad effects: immediate-mode quad emission, the setup
 * for a border's solid quads, and an undoable change of a file parameter.
 */
#include "effects/effect_parts.h"

#include <GL/gl.h>

#include "composition/file_parameter.h"

void emitQuad(const Vector2C (&corners)[CORNER_COUNT])
{
    for (int i = 0; i < CORNER_COUNT; ++i) {
        glTexCoord2fv(QUAD_TEXTURE_COORDS[i]);
        glVertex2f(corners[i].x, corners[i].y);
    }
}

void beginBorderQuads(const BorderGizmoC& border)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    const ColorC& color = border.getColor();
    glColor4f(color.r, color.g, color.b, color.a);
    glBegin(GL_QUADS);
}

void setFileUndoably(FileParameterC* param, FileHandleC* file, UndoRecordC* undo)
{
    if (!param)
        return;
    // The record is installed only around setFile and the previous link is put back afterwards, so
    // it captures just this change.
    UndoRecordC* previous = param->setUndo(undo);
    param->setFile(file);
    param->setUndoLink(previous);
}
