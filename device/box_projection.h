#pragma once

struct BBox2C;
class OpenGLViewportC;

// The projections the 2D effects draw under: layout units, with the scissor
// box on the effect's own box.

// True when both sides of the box are non-zero and finite (the corners may
// be in either order).
bool boxHasArea(const BBox2C& box);

// setOrtho with the box's edges as its values: layout units over the whole
// visible rectangle, scissor on the box. A box without area would divide by
// zero there; it gets the plain projection instead.
void setBoxOrtho(OpenGLViewportC& viewport, const BBox2C& box);

// Layout units over the visible rectangle and an empty scissor box: what a
// box without area gets, so that the effect neither draws through a broken
// projection nor clears outside its (empty) box. The scissor test is left
// on, as setOrtho leaves it.
void setPlainOrtho(OpenGLViewportC& viewport);

// What a box that holds no point at all gets (minimum above maximum, an
// effect without copies): the plain projection, and the scissor box already
// in force. Scissoring to such a box would ask for a negative size, which
// OpenGL refuses without changing the box; only the test is turned on. So
// the clear the effect's "Render" gizmo still does reaches what it always
// reached, and nothing else of the effect is drawn.
void setEmptyBoxOrtho(OpenGLViewportC& viewport);
