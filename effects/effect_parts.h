#pragma once

#include "composition/file_handle.h"
#include "composition/importable.h"
#include "effects/border_gizmo.h"
#include "plugin/value_types.h"

class FileParameterC;
class UndoRecordC;

// What the effects that draw quads, pictures and scenes share.

// Texture coordinates of a quad's corners (QuadCornerE order): t = 0 is the
// first row of a picture's data, its top row, so it goes on the upper edge.
inline constexpr float QUAD_TEXTURE_COORDS[CORNER_COUNT][2] = {
    {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

// One quad between glBegin(GL_QUADS) and glEnd: its corners with their
// texture coordinates.
void emitQuad(const Vector2C (&corners)[CORNER_COUNT]);

// Starts the quads of a border behind an effect's picture: solid in the
// border's colour, untextured, without depth writes and without the scissor
// box, which would clip shifted corners. The caller emits the quads with
// emitQuad and ends them with glEnd.
void beginBorderQuads(const BorderGizmoC& border);

// The importer behind a file parameter's handle as the class an effect
// draws with, or null. Only a new importer behind the handle costs a type
// check; a frame costs a comparison.
template <class T>
class ImporterRefT {
public:
    T* get(const FileHandleC* file)
    {
        ImportableI* importer = file ? file->getImporter() : nullptr;
        if (importer != checked_) {
            checked_ = importer;
            typed_ = dynamic_cast<T*>(importer);
        }
        return typed_;
    }

private:
    ImportableI* checked_ = nullptr;
    T* typed_ = nullptr;
};

// Points an effect's file parameter at `file` as one editing step: the
// parameter records its state before the change with the effect's undo
// record, if one is installed, and lets go of the record after.
void setFileUndoably(FileParameterC* param, FileHandleC* file, UndoRecordC* undo);
