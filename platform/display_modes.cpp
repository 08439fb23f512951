/*
 * Picks a full-screen mode from any DisplayModeSourceC, and implements an in-memory mode source
 * that records each enumeration, change and restore asked of it so callers can check them
 * afterwards. findFullScreenMode only enumerates; switching is left to the caller.
 */
#include "platform/display_modes.h"

#include <utility>

bool findFullScreenMode(DisplayModeSourceC& source, int width, int height, int bitsPerPixel,
                        DisplayModeS& found)
{
    // Zero means the desktop depth, so the match below compares against a real value.
    if (bitsPerPixel == 0)
        bitsPerPixel = source.desktopBitsPerPixel();
    DisplayModeS mode;
    (void)source.enumerateMode(0, mode);
    for (int index = 1; source.enumerateMode(index, mode); ++index) {
        if (mode.bitsPerPixel == bitsPerPixel && mode.width >= width && mode.height >= height) {
            found = mode;
            return true;
        }
    }
    return false;
}

FedDisplayModeSourceC::FedDisplayModeSourceC(std::vector<DisplayModeS> modes, DisplayModeS desktop)
    : modes_(std::move(modes)), desktop_(desktop), current_(desktop)
{
}

bool FedDisplayModeSourceC::enumerateMode(int index, DisplayModeS& mode)
{
    // Recorded before the range check, so out-of-range indices appear in enumeratedIndices too.
    enumerated_.push_back(index);
    if (index < 0 || index >= static_cast<int>(modes_.size()))
        return false;
    mode = modes_[static_cast<std::size_t>(index)];
    return true;
}

bool FedDisplayModeSourceC::changeMode(const DisplayModeS& mode, bool)
{
    // Recorded before the failure check; the full-screen flag is ignored.
    changeRequests_.push_back(mode);
    if (changeFails_)
        return false;
    current_ = mode;
    changed_ = true;
    return true;
}

void FedDisplayModeSourceC::restoreMode()
{
    // Counted on every call, even when no change was in effect.
    ++restoreCount_;
    current_ = desktop_;
    changed_ = false;
}
