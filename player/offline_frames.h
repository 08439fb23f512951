#pragma once

// Which frames an offline run draws (a capture, the timedemo) and at what
// size; the player's --fps, --size, --from and --to.
struct OfflineFramesS {
    int fps = 60;
    // 0 × 0: the composition's size. Another size shows the layout
    // letterboxed, as a window of that size would.
    int width = 0;
    int height = 0;
    // Seconds of demo time: the first frame shows `from`; frames stop before
    // `to` (negative: at the end of the composition).
    double from = 0.0;
    double to = -1.0;
};
