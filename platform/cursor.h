#pragma once

// The mouse cursor has a display count as on Windows: it starts at 0, every
// hide lowers it and every show raises it, and the cursor is visible while
// the count is 0 or more. The count is kept even before a window system is
// up; the windowing backend applies it when it starts and on every change.
int showCursor(bool show); // returns the new count
bool cursorVisible();

// The backend's way of showing or hiding the cursor; null removes it.
using CursorVisibilityHookT = void (*)(bool visible);
void setCursorVisibilityHook(CursorVisibilityHookT hook);
