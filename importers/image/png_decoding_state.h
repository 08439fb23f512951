#pragma once

#include <cstdint>

// Decoding state shared by every PNG importer of the process. Pictures are
// decoded when a document loads, before any texture is bound, so in the
// player they all see the defaults (screen gamma 2.2, or 2.2 divided by the
// VIEWING_GAMMA environment variable; top row first) whatever their own
// settings say. Binding a texture installs that importer's settings here,
// which only pictures decoded later see. Stored documents rely on this: their
// PNG pictures carry orientation 1 (bottom row first) yet are shown the right
// way up because they are decoded top row first.

inline constexpr double DEFAULT_SCREEN_GAMMA = 2.2;

enum PngOrientationE : int32_t {
    PNG_TOP_ROW_FIRST = 0,
    PNG_BOTTOM_ROW_FIRST = 1,
};

// Installs an importer's viewing gamma: above 0 it sets the screen gamma to
// 2.2 / gamma and makes the environment variable no longer count; otherwise
// the default screen gamma comes back.
void setPngViewingGamma(double viewingGamma);
double pngScreenGamma();
bool pngGammaSet();

void setPngOrientation(int32_t orientation);
int32_t pngOrientation();

// The screen gamma for a decode starting now: while no importer has set a
// gamma, a positive VIEWING_GAMMA in the environment sets it to 2.2 / value.
double pngDecodeScreenGamma();

// Back to the state at start: for tests, and for a document loaded again
// while one plays, whose pictures must decode as at the first load.
void resetPngDecodingState();
