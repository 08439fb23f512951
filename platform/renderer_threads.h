#pragma once

// Mesa's software renderer rasterizes on a pool of threads whose size it
// reads from LP_NUM_THREADS once, when it loads; by default one per core.

// The pool size for a machine of `cores` cores: one more thread than cores,
// so that the frame's bins are shared out finer and a thread that loses its
// core for a moment (to the main thread's vertex work, to another program)
// holds up a smaller share of the frame. 0 leaves the renderer's own choice.
int rendererThreadsFor(int cores);

// Sets LP_NUM_THREADS for this machine unless the user has set it. Call
// before the first OpenGL context is made. Returns what LP_NUM_THREADS now
// holds, the user's own or ours; 0 when the renderer chooses.
int chooseRendererThreads();
