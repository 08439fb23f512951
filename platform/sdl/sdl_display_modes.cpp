/*
 * Gives the display-mode interface an SDL implementation for display 0, starting SDL video through
 * startSdlVideo before each query. Enumeration reads and sorts the mode list when index 0 is asked
 * for and then serves later indexes from that cache; mode changes and restores go through
 * applySdlDisplayMode, with nullptr meaning the desktop mode. Depths are reported the way Windows
 * counts them.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/debug_output.h"
#include "platform/sdl/sdl_display_modes.h"
#include "platform/sdl/sdl_video.h"

namespace {

// Windows reports true colour as 32 bits per pixel where SDL reports the
// 24 colour bits of a 4-byte format.
int windowsBitsPerPixel(Uint32 format)
{
    int bits = SDL_BITSPERPIXEL(format);
    // E.g. a 24-bit format stored in 4 bytes reports 32; formats such as 16-bit ones pass through
    // unchanged.
    if (bits == 24 && SDL_BYTESPERPIXEL(format) == 4)
        return 32;
    return bits;
}

class SdlDisplayModeSourceC final : public DisplayModeSourceC {
public:
    bool enumerateMode(int index, DisplayModeS& mode) override
    {
        // Index 0 starts an enumeration: the list is read afresh, as the
        // displays may have changed since the last one.
        if (index == 0 || modes_.empty())
            readModes();
        // An index past the end returns false, which ends the caller's enumeration.
        if (index < 0 || index >= static_cast<int>(modes_.size()))
            return false;
        mode = modes_[static_cast<std::size_t>(index)];
        return true;
    }

    bool changeMode(const DisplayModeS& mode, bool) override
    {
        if (!video())
            return false;
        return applySdlDisplayMode(&mode);
    }

    void restoreMode() override
    {
        if (video())
            applySdlDisplayMode(nullptr);
    }

    int desktopBitsPerPixel() override
    {
        SDL_DisplayMode desktop{};
        // Falls back to 32 bits when video cannot start or the query fails.
        if (!video() || SDL_GetDesktopDisplayMode(0, &desktop) != 0)
            return 32;
        return windowsBitsPerPixel(desktop.format);
    }

    DisplaySizeS desktopSize() override
    {
        SDL_DisplayMode desktop{};
        // An empty-initialised size on failure; openWindow then only centres for a positive width
        // and height.
        if (!video() || SDL_GetDesktopDisplayMode(0, &desktop) != 0)
            return {};
        return {desktop.w, desktop.h};
    }

private:
    static bool video() { return startSdlVideo(); }

    void readModes()
    {
        modes_.clear();
        if (!video())
            return;
        // SDL returns a negative count on error, in which case the loop does not run.
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode sdl{};
            if (SDL_GetDisplayMode(0, i, &sdl) == 0)
                modes_.push_back({sdl.w, sdl.h, windowsBitsPerPixel(sdl.format), sdl.refresh_rate});
        }
        // Ordered by width, then height, depth and refresh rate, all ascending, so the indexes
        // callers see are stable for the same set of modes.
        std::sort(modes_.begin(), modes_.end(), [](const DisplayModeS& a, const DisplayModeS& b) {
            return std::tie(a.width, a.height, a.bitsPerPixel, a.refreshRate) <
                   std::tie(b.width, b.height, b.bitsPerPixel, b.refreshRate);
        });
        if (modes_.empty())
            debugPrintf("SDL lists no display modes: %s\n", SDL_GetError());
    }

    std::vector<DisplayModeS> modes_;
};

} // namespace

std::unique_ptr<DisplayModeSourceC> createSdlDisplayModeSource() { return std::make_unique<SdlDisplayModeSourceC>(); }
