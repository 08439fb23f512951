/*
 * Keeps a Windows-style display count and calls the backend's hook only when visibility actually
 * flips.
 */
#include "platform/cursor.h"

namespace {

int g_displayCount = 0;
CursorVisibilityHookT g_hook = nullptr;

} // namespace

int showCursor(bool show)
{
    bool wasVisible = cursorVisible();
    g_displayCount += show ? 1 : -1;
    if (g_hook && cursorVisible() != wasVisible)
        g_hook(cursorVisible());
    return g_displayCount;
}

bool cursorVisible() { return g_displayCount >= 0; }

void setCursorVisibilityHook(CursorVisibilityHookT hook)
{
    g_hook = hook;
    // Applies the current state at once, so a hook set late still matches the count.
    if (g_hook)
        g_hook(cursorVisible());
}
