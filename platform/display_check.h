#pragma once

// Whether a window system is reachable (DISPLAY or WAYLAND_DISPLAY is set).
// Without this check SDL would quietly fall back to an invisible offscreen
// driver, and the viewer would see nothing and no error.
bool platformHasDisplay();
