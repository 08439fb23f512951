#pragma once

#include <vector>

// Display modes as a Windows driver lists them: ascending size, 32 bits per
// pixel for true-colour modes. Enumeration and switching sit behind
// DisplayModeSourceC so that the full-screen mode search runs the same on a
// real display, under Xvfb (one mode only) and against a list a test feeds.
struct DisplayModeS {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0; // Hz; 0 lets the system choose when switching

    bool operator==(const DisplayModeS&) const = default;
};

struct DisplaySizeS {
    int width = 0;
    int height = 0;
};

class DisplayModeSourceC {
public:
    virtual ~DisplayModeSourceC() = default;
    // Fills `mode` with the mode at `index` and returns true; false past the end.
    virtual bool enumerateMode(int index, DisplayModeS& mode) = 0;
    // Switches the display; `fullScreen` makes the change last only while the
    // program runs full screen (restoreMode or exit brings the desktop back).
    virtual bool changeMode(const DisplayModeS& mode, bool fullScreen) = 0;
    // Back to the desktop mode; harmless when nothing was changed.
    virtual void restoreMode() = 0;
    virtual int desktopBitsPerPixel() = 0;
    virtual DisplaySizeS desktopSize() = 0;
};

// The full-screen search: index 0 is queried but never taken (the Windows
// drivers' first entry is not a usable full-screen mode), then the first mode
// from index 1 on whose depth equals `bitsPerPixel` (0: the desktop's) and
// whose width and height are at least the wanted ones. False when the list
// runs out.
bool findFullScreenMode(DisplayModeSourceC& source, int width, int height, int bitsPerPixel,
                        DisplayModeS& found);

// A mode list held in memory, for tests and for the headless backend. It
// remembers what was asked of it.
class FedDisplayModeSourceC : public DisplayModeSourceC {
public:
    explicit FedDisplayModeSourceC(std::vector<DisplayModeS> modes, DisplayModeS desktop = {1280, 1024, 32, 60});

    bool enumerateMode(int index, DisplayModeS& mode) override;
    bool changeMode(const DisplayModeS& mode, bool fullScreen) override;
    void restoreMode() override;
    int desktopBitsPerPixel() override { return desktop_.bitsPerPixel; }
    DisplaySizeS desktopSize() override { return {desktop_.width, desktop_.height}; }

    // Makes the next changeMode calls fail.
    void setChangeFails(bool fails) { changeFails_ = fails; }

    const std::vector<int>& enumeratedIndices() const { return enumerated_; }
    // Every mode passed to changeMode, failed ones included.
    const std::vector<DisplayModeS>& changeRequests() const { return changeRequests_; }
    bool changed() const { return changed_; }       // a change is in effect
    const DisplayModeS& currentMode() const { return current_; }
    int restoreCount() const { return restoreCount_; }

private:
    std::vector<DisplayModeS> modes_;
    DisplayModeS desktop_;
    DisplayModeS current_;
    std::vector<int> enumerated_;
    std::vector<DisplayModeS> changeRequests_;
    bool changeFails_ = false;
    bool changed_ = false;
    int restoreCount_ = 0;
};
