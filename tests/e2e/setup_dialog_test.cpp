// The start-up windows on the headless backend: the dialog manager's keys and
// clicks as the setup dialog's procedure sees them, the disabled loading
// window, and the pixels both show.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"
#include "platform/setup_dialog.h"

namespace {

// Window coordinates of the controls (a one-pixel frame around the dialog).
struct PointS {
    int x;
    int y;
};
// Each point is one pixel right and down of its place in the dialog because of the frame. PICTURE
// lies on the picture, away from every control, so the tests use it for a click that must do
// nothing and for a release point outside Play.
constexpr PointS CHECK_BOX_LABEL{40, 255};
constexpr PointS PLAY{183, 252};
constexpr PointS EXIT{258, 252};
constexpr PointS PICTURE{150, 100};
// A pixel of the tick in the check box (its fifth row, third column).
constexpr PointS TICK_PIXEL{15, 256};

// Every WM_COMMAND is recorded in arrival order, focus notifications included. checkedAtPlay is
// read only when Play (IDOK) is clicked.
struct RecordS {
    std::vector<std::pair<int, int>> commands; // control id, notification code
    bool checkedAtPlay = false;
};

// The shape of the player's setup procedure, recording every command.
bool recordingProc(DialogC& dialog, std::uint32_t message, WParamT wParam, LParamT, void* user)
{
    // The procedure returns true only for WM_INITDIALOG and false for every command, so it never
    // claims a message as handled. It sets the check box and the title before the first paint, so
    // the tests see both from the start.
    auto* record = static_cast<RecordS*>(user);
    if (message == WM_INITDIALOG) {
        dialog.checkDlgButton(IDC_FULLSCREEN, true);
        dialog.setWindowText("Zentavox");
        return true;
    }
    if (message != WM_COMMAND)
        return false;
    // The low word of wParam is the control id and the high word is the notification code. For
    // example, (BN_SETFOCUS << 16) | IDC_FULLSCREEN splits into IDC_FULLSCREEN and BN_SETFOCUS.
    // The split happens before the BN_CLICKED filter, so non-click codes are still recorded.
    const int id = static_cast<int>(wParam & 0xFFFF);
    const int code = static_cast<int>((wParam >> 16) & 0xFFFF);
    record->commands.emplace_back(id, code);
    if (code != BN_CLICKED)
        return false;
    // Play ends with 1 after reading the check box, and Exit ends with 2. The cases' result column
    // compares against these two values.
    if (id == IDOK) {
        record->checkedAtPlay = dialog.isDlgButtonChecked(IDC_FULLSCREEN);
        dialog.endDialog(1);
    } else if (id == IDCANCEL) {
        dialog.endDialog(2);
    }
    return false;
}

struct InputS {
    std::uint32_t message;
    WParamT wParam;
    LParamT lParam;
};

// In a key's lParam, the repeat count is 1. For keyUp, bits 31 (release) and 30 (key was down) are
// also set, giving 0xC0000001. A later case sets only bit 30 (0x40000001) to make an auto-repeated
// press.
std::vector<InputS> keyDown(std::uint32_t key) { return {{WM_KEYDOWN, key, 1}}; }
std::vector<InputS> keyUp(std::uint32_t key) { return {{WM_KEYUP, key, LParamT(0xC0000001)}}; }
// Only Space has its character written explicitly (32); every other key passes its key code as the
// character.
std::vector<InputS> key(std::uint32_t key)
{
    // As the queue delivers a typed key: down, its character, up.
    return {{WM_KEYDOWN, key, 1}, {WM_CHAR, key == VK_SPACE ? 32u : key, 1}, {WM_KEYUP, key, LParamT(0xC0000001)}};
}
// The move comes first so the pointer is already over the control. Down and up then land on the
// same point, which makes it a complete click on one control.
std::vector<InputS> click(PointS at)
{
    return {{WM_MOUSEMOVE, 0, makeLParam(at.x, at.y)},
            {WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(at.x, at.y)},
            {WM_LBUTTONUP, 0, makeLParam(at.x, at.y)}};
}
// Takes the left sequence by value and appends the right one, so cases can be written as
// key(VK_TAB) + key(VK_RETURN).
std::vector<InputS> operator+(std::vector<InputS> a, const std::vector<InputS>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Only queues the messages. Nothing reaches the dialog until pumpQueued runs, so a whole sequence
// is in place before any of it is handled.
void post(DialogC& dialog, const std::vector<InputS>& input)
{
    for (const InputS& in : input)
        postMessage(dialog.window(), in.message, in.wParam, in.lParam);
}

// What the modal loop does with each message, without waiting for more.
void pumpQueued(DialogC& dialog)
{
    // peekMessage with a null window takes messages for any window. isDialogMessage gets each
    // message first, so Tab, Enter, Space and Escape go through the dialog manager; only what it
    // declines is translated and dispatched. The loop stops as soon as the queue is empty, so
    // tests check ended() and result() after all input has been handled.
    WindowMessageS message;
    while (peekMessage(nullptr, message, PM_REMOVE)) {
        if (!dialog.isDialogMessage(message)) {
            translateMessage(message);
            dispatchMessage(message);
        }
    }
}

struct RgbS {
    int r, g, b;
    bool operator==(const RgbS&) const = default;
};

// Lets gtest print both colours when a pixel comparison fails.
std::ostream& operator<<(std::ostream& out, const RgbS& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Makes the window's context current, then reads the whole client area top row first and returns
// only red, green and blue. The offset is (y × width + x) × 4: in a 100-pixel-wide client, (15, 2)
// starts at byte 860.
RgbS shownPixel(DialogC& dialog, PointS at)
{
    auto* window = static_cast<GLWindowC*>(dialog.window());
    EXPECT_TRUE(window->makeCurrent());
    const DisplaySizeS size = window->clientSize();
    const std::vector<std::uint8_t> pixels = readFramebufferRGBA(0, 0, size.width, size.height, RowOrderE::TopDown);
    const std::size_t offset = (static_cast<std::size_t>(at.y) * size.width + at.x) * 4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
}

// A pixel of an 8-bit palettised BMP file, read without SDL.
RgbS bmpPixel(const char* path, int x, int y)
{
    // The file is read whole. u32 reads four bytes little-endian. A file shorter than the 54-byte
    // headers, or one whose bits-per-pixel field (offset 28) is not 8, adds a failure and returns
    // black.
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&bmp](std::size_t at) {
        return static_cast<std::uint32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24);
    };
    if (bmp.size() < 54 || bmp[28] != 8) {
        ADD_FAILURE() << path << " is not an 8-bit BMP";
        return {};
    }
    const std::uint32_t dataOffset = u32(10);
    const std::uint32_t headerSize = u32(14);
    const int width = static_cast<int>(u32(18));
    const int height = static_cast<int>(u32(22));
    // Rows are padded to a multiple of four bytes: a width of 301 gives 304-byte rows.
    const std::size_t row = (static_cast<std::size_t>(width) + 3) & ~std::size_t(3);
    // Rows are stored bottom-up, so picture row y is file row height − 1 − y.
    const std::uint8_t index = bmp[dataOffset + (height - 1 - y) * row + x];
    // The palette follows the 14-byte file header and the info header. Its entries are blue,
    // green, red, reserved, hence the reversed byte order on return.
    const std::size_t entry = 14 + headerSize + index * 4u;
    return {bmp[entry + 2], bmp[entry + 1], bmp[entry]};
}

constexpr RgbS BLACK{0, 0, 0};
constexpr RgbS WHITE{255, 255, 255};
constexpr RgbS GREY{128, 128, 128};
constexpr RgbS FACE{212, 208, 200};

// Each test switches to the headless GL backend and TearDown restores the previous one, so tests
// elsewhere keep the backend they had.
class StartUpWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBackend_ = glBackend();
        setGLBackend(GLBackendE::Headless);
    }
    void TearDown() override { setGLBackend(previousBackend_); }

    // A failed show() is reported but the dialog is still returned. The callers' ASSERT_NE
    // therefore stops only when creation itself failed.
    std::unique_ptr<DialogC> showSetup()
    {
        std::unique_ptr<DialogC> dialog = createDialog(DIALOG_SETUP, recordingProc, &record);
        EXPECT_NE(dialog, nullptr);
        if (dialog && !dialog->show())
            ADD_FAILURE() << "no headless window for the dialog";
        return dialog;
    }

    RecordS record;
    GLBackendE previousBackend_ = GLBackendE::Headless;
};

// result is compared only when ended is true. checkedAtPlay is compared only when result is 1.
struct InputCaseS {
    const char* name;
    std::vector<InputS> input;
    bool ended;
    int result;
    bool checkedAtPlay;
};

TEST_F(StartUpWindows, SetupDialogKeysAndClicks)
{
    const InputCaseS cases[] = {
        {"Enter plays, full screen checked at first", key(VK_RETURN), true, 1, true},
        {"Space unchecks the focused check box", key(VK_SPACE) + key(VK_RETURN), true, 1, false},
        {"Space twice checks it again", key(VK_SPACE) + key(VK_SPACE) + key(VK_RETURN), true, 1, true},
        {"Escape exits", key(VK_ESCAPE), true, 2, false},
        {"the close request exits", {{WM_CLOSE, 0, 0}}, true, 2, false},
        {"Tab to Play, Enter", key(VK_TAB) + key(VK_RETURN), true, 1, true},
        {"Enter presses the focused Exit", key(VK_TAB) + key(VK_TAB) + key(VK_RETURN), true, 2, false},
        {"Space presses the focused Play", key(VK_TAB) + key(VK_SPACE), true, 1, true},
        {"Tab wraps to the check box", key(VK_TAB) + key(VK_TAB) + key(VK_TAB) + key(VK_SPACE) + key(VK_RETURN),
         true, 1, false},
        {"Shift+Tab goes back to Exit", keyDown(VK_SHIFT) + key(VK_TAB) + keyUp(VK_SHIFT) + key(VK_RETURN), true, 2,
         false},
        {"Space acts when released", keyDown(VK_SPACE), false, 0, false},
        {"a repeated Space toggles once",
         keyDown(VK_SPACE) + std::vector<InputS>{{WM_KEYDOWN, VK_SPACE, LParamT(0x40000001)}} + keyUp(VK_SPACE) +
             key(VK_RETURN),
         true, 1, false},
        {"clicks: the check box's label, then Play", click(CHECK_BOX_LABEL) + click(PLAY), true, 1, false},
        {"click on Exit", click(EXIT), true, 2, false},
        {"a click on the picture does nothing", click(PICTURE), false, 0, false},
        {"a press on Play released outside does nothing",
         std::vector<InputS>{{WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(PLAY.x, PLAY.y)},
                             {WM_MOUSEMOVE, MK_LBUTTON, makeLParam(PICTURE.x, PICTURE.y)},
                             {WM_LBUTTONUP, 0, makeLParam(PICTURE.x, PICTURE.y)}},
         false, 0, false},
    };
    // Each case gets a fresh record and a new dialog, so the check box state and focus left by one
    // case never reach the next.
    for (const InputCaseS& c : cases) {
        SCOPED_TRACE(c.name);
        record = {};
        std::unique_ptr<DialogC> dialog = showSetup();
        ASSERT_NE(dialog, nullptr);
        post(*dialog, c.input);
        pumpQueued(*dialog);
        EXPECT_EQ(dialog->ended(), c.ended);
        if (c.ended) {
            EXPECT_EQ(dialog->result(), c.result);
        }
        if (c.result == 1) {
            EXPECT_EQ(record.checkedAtPlay, c.checkedAtPlay);
        }
    }
}

// The input is posted before runModal, so the loop finds it already queued. Two Tabs move the
// focus from the check box to Play to Exit, and Space presses Exit, giving 2.
TEST_F(StartUpWindows, ModalLoopEndsWithTheChoice)
{
    std::unique_ptr<DialogC> dialog = showSetup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->windowText(), "Zentavox");
    post(*dialog, key(VK_TAB) + key(VK_TAB) + key(VK_SPACE));
    EXPECT_EQ(dialog->runModal(), 2);
}

TEST_F(StartUpWindows, CheckBoxReportsFocusChangesAndClicks)
{
    // record is not cleared here, so the focus notification sent while showing the dialog is the
    // first entry expected.
    std::unique_ptr<DialogC> dialog = showSetup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->focusedControl(), IDC_FULLSCREEN);
    post(*dialog, click(CHECK_BOX_LABEL) + key(VK_TAB) + key(VK_RETURN));
    pumpQueued(*dialog);
    const std::vector<std::pair<int, int>> expected = {
        {IDC_FULLSCREEN, BN_SETFOCUS}, // the first tab stop gets the focus at the start
        {IDC_FULLSCREEN, BN_CLICKED},
        {IDC_FULLSCREEN, BN_KILLFOCUS},
        {IDOK, BN_CLICKED},
    };
    EXPECT_EQ(record.commands, expected);
    EXPECT_EQ(dialog->focusedControl(), IDOK);
}

TEST_F(StartUpWindows, LoadingWindowIgnoresInput)
{
    // Commands from creation are cleared so only the posted input is counted. A box checked by the
    // program must stay checked through keys and clicks, and no control may take the focus.
    std::unique_ptr<DialogC> loading = createDialog(DIALOG_LOADING, recordingProc, &record);
    ASSERT_NE(loading, nullptr);
    record.commands.clear();
    loading->setWindowText("Loading ...");
    loading->checkDlgButton(IDC_LOADING_FULLSCREEN, true);
    ASSERT_TRUE(loading->show());
    EXPECT_EQ(loading->focusedControl(), 0);
    post(*loading, key(VK_TAB) + key(VK_SPACE) + key(VK_RETURN) + click(CHECK_BOX_LABEL) + click(PLAY));
    pumpQueued(*loading);
    EXPECT_TRUE(record.commands.empty());
    EXPECT_TRUE(loading->isDlgButtonChecked(IDC_LOADING_FULLSCREEN));
    EXPECT_FALSE(loading->ended());
}

TEST_F(StartUpWindows, PicturesAndTheTickAreShown)
{
    std::unique_ptr<DialogC> setup = showSetup();
    ASSERT_NE(setup, nullptr);
    // Each sample is shifted by one for the frame. The points cover both picture corners, (0, 0)
    // and (299, 227), and two inner points.
    for (PointS at : {PointS{0, 0}, PointS{150, 70}, PointS{299, 227}, PointS{77, 150}})
        EXPECT_EQ(shownPixel(*setup, {1 + at.x, 1 + at.y}), bmpPixel(ZX_SPLASH_SETUP, at.x, at.y))
            << at.x << ", " << at.y;
    EXPECT_EQ(shownPixel(*setup, {0, 0}), BLACK) << "the thin frame";
    EXPECT_EQ(shownPixel(*setup, TICK_PIXEL), BLACK);
    post(*setup, key(VK_SPACE));
    pumpQueued(*setup);
    EXPECT_EQ(shownPixel(*setup, TICK_PIXEL), WHITE) << "unchecked";

    std::unique_ptr<DialogC> loading = createDialog(DIALOG_LOADING, nullptr, nullptr);
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->show());
    // checkDlgButton below is followed by a read with no messages pumped in between, so the change
    // must already show in what shownPixel reads.
    EXPECT_EQ(shownPixel(*loading, {1 + 150, 1 + 70}), bmpPixel(ZX_SPLASH_LOADING, 150, 70));
    EXPECT_EQ(shownPixel(*loading, TICK_PIXEL), FACE) << "disabled and unchecked";
    loading->checkDlgButton(IDC_LOADING_FULLSCREEN, true);
    EXPECT_EQ(shownPixel(*loading, TICK_PIXEL), GREY) << "disabled and checked";
}

} // namespace
