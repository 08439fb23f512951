/*
 * Keeps one process-wide record of the PNG screen gamma, whether an importer has set it, and the
 * row order. The setters and getters read and write that record directly. pngDecodeScreenGamma is
 * the only place the environment is consulted, and only while no importer has set a gamma.
 */
#include "importers/image/png_decoding_state.h"

#include <cmath>
#include <cstdlib>

namespace {

struct PngStateS {
    double screenGamma = DEFAULT_SCREEN_GAMMA;
    bool gammaSet = false;
    int32_t orientation = PNG_TOP_ROW_FIRST;
};

PngStateS& state()
{
    static PngStateS instance;
    return instance;
}

} // namespace

void setPngViewingGamma(double viewingGamma)
{
    if (viewingGamma > 0.0 && std::isfinite(viewingGamma)) {
        // A viewing gamma of 1.1 gives a screen gamma of 2.2 / 1.1 = 2.0.
        state().screenGamma = DEFAULT_SCREEN_GAMMA / viewingGamma;
        state().gammaSet = true;
    } else {
        state().screenGamma = DEFAULT_SCREEN_GAMMA;
        state().gammaSet = false;
    }
}

double pngScreenGamma()
{
    return state().screenGamma;
}

bool pngGammaSet()
{
    return state().gammaSet;
}

void setPngOrientation(int32_t orientation)
{
    state().orientation = orientation;
}

int32_t pngOrientation()
{
    return state().orientation;
}

double pngDecodeScreenGamma()
{
    PngStateS& s = state();
    if (!s.gammaSet) {
        // The variable is read again on every call while no gamma is set, and gammaSet stays
        // false, so a later importer setting still takes precedence.
        if (const char* text = std::getenv("VIEWING_GAMMA")) {
            // A value that is no positive number would make every picture
            // fail in libpng's gamma setup; it is ignored instead.
            const double value = std::strtod(text, nullptr);
            if (value > 0.0 && std::isfinite(value))
                s.screenGamma = DEFAULT_SCREEN_GAMMA / value;
        }
    }
    return s.screenGamma;
}

void resetPngDecodingState()
{
    // Restores every field to its initial value at once, gamma and orientation together.
    state() = PngStateS{};
}
