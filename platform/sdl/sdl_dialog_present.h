#pragma once

class DialogCanvasC;
class GLWindowC;

// Internal to zx_platform_sdl: puts a software-drawn dialog on its window
// with one pixel copy, top left aligned, and swaps.
void presentDialogCanvas(GLWindowC& window, const DialogCanvasC& canvas);
