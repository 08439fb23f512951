// The property dialog's rules as its procedure applies them, on a dialog
// without a window: variables shown and clamped, numbers taken back when
// their edit loses the focus, everything written back by a closing button,
// tooltips, colour buttons, the callback, and the results.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "editor/property_dialog.h"
#include "platform/message_box.h"
#include "tests/editor/fake_dialog.h"

namespace {

// Control ids count up from the 200 passed in. Number, text, combo and time items take two ids
// (label, then control), while check and radio items take one. Each value starts out distinctive,
// so the script checks what WM_INITDIALOG showed and the asserts after the call check what the
// closing click wrote back.
TEST(PropertyDialog, ShowsVariablesClampedAndWritesThemBackOnClose)
{
    int small = 300;      // above its range 0..255
    int unbounded = -77;  // range 0..0: none
    double gamma = -1.0;  // below its range 0..10
    int check = 5;
    int radios[2] = {0, 1};
    int row = 1;
    char name[8] = "old";
    std::int64_t when = 1234567;
    FakeBackendC backend([](FakeDialogC& d, TemplateDialogProcT, void*) {
        // 300 is clamped to the range 0..255 before it is shown.
        EXPECT_EQ(d.controls[201].text, "255");
        // A range of 0..0 puts no limit on the value, so -77 is shown as it is.
        EXPECT_EQ(d.controls[203].text, "-77");
        // -1.0 is clamped up to 0 and printed with the item's "%.2f".
        EXPECT_EQ(d.controls[205].text, "0.00");
        EXPECT_TRUE(d.controls[206].checked);
        EXPECT_FALSE(d.controls[207].checked);
        EXPECT_TRUE(d.controls[208].checked);
        EXPECT_EQ(d.controls[210].entries, (std::vector<std::string>{"top", "bottom"}));
        // Row 1 selects "bottom", the second of the newline-separated entries.
        EXPECT_EQ(d.controls[210].selection, 1);
        EXPECT_EQ(d.controls[212].text, "old");
        EXPECT_EQ(d.controls[214].time, 1234567);
        EXPECT_EQ(d.controls[214].timeFormat, "%H:%M");
        // The user's changes.
        d.controls[206].checked = false;
        d.controls[207].checked = true;
        d.controls[208].checked = false;
        d.controls[210].selection = 0;
        // The buffer holds 8 bytes, so only seven characters fit before the terminator, giving "a
        // much ".
        d.controls[212].text = "a much longer name";
        d.controls[214].time = 99;
        // No leaveEdit follows, so this text reaches small only through the closing click.
        d.controls[201].text = "17";
    });
    const int result = propertyDialog("Everything", 200, 0, "iidhrrcet", "Small", 0, 0, 30, &small, "%d", 0, 255,
                                      "Unbounded", 0, 0, 30, &unbounded, "%d", 0, 0, "Gamma", 0, 0, 30, &gamma,
                                      "%.2f", 0.0, 10.0, "Check", 0, &check, "One", 0, &radios[0], "Two", 0,
                                      &radios[1], "Rows", 0, 60, "top\nbottom", &row, "Name", 0, 0, 60, name,
                                      static_cast<int>(sizeof name), "When", 0, "%H:%M", 0, 60, &when);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(small, 17); // typed but never left: read at the close
    EXPECT_EQ(unbounded, -77);
    // The closing read takes the "0.00" still shown, so gamma stays at its clamped 0.
    EXPECT_DOUBLE_EQ(gamma, 0.0);
    EXPECT_EQ(check, 0);
    // Radio variables are written from each button's checked state at the close.
    EXPECT_EQ(radios[0], 1);
    EXPECT_EQ(radios[1], 0);
    EXPECT_EQ(row, 0);
    EXPECT_STREQ(name, "a much "); // cut to the buffer
    EXPECT_EQ(when, 99);
}

TEST(PropertyDialog, LeavingANumberEditStoresItClampedAndShowsItAgain)
{
    struct CaseS {
        const char* typed;
        int minimum, maximum;
        int stored;
        const char* shown;
    };
    // "12abc" keeps its leading digits, and "abc" reads as 0 and is clamped up to 10. With range
    // 0..0 nothing is clamped, so 300 stays 300, while 99999999999 saturates at INT32_MAX.
    const CaseS cases[] = {
        {"300", 0, 255, 255, "255"},  {"-4", 0, 255, 0, "0"},     {"12abc", 0, 255, 12, "12"},
        {"abc", 10, 20, 10, "10"},    {"300", 0, 0, 300, "300"},  {"99999999999", 0, 0, INT32_MAX, "2147483647"},
    };
    for (const CaseS& c : cases) {
        int value = 0;
        FakeBackendC backend([&c, &value](FakeDialogC& d, TemplateDialogProcT procedure, void* user) {
            d.controls[201].text = c.typed;
            d.leaveEdit(procedure, user, 201);
            // Leaving an edit stores its value but never closes the dialog.
            EXPECT_FALSE(d.ended);
            EXPECT_EQ(value, c.stored) << c.typed;
            EXPECT_EQ(d.controls[201].text, c.shown) << c.typed;
        });
        propertyDialog("T", 200, 0, "i", "Value", 0, 0, 30, &value, "%d", c.minimum, c.maximum);
    }
}

TEST(PropertyDialog, DoubleEditsTakeDecimalsAndRefuseNonNumbers)
{
    double value = 2.0;
    FakeBackendC backend([&value](FakeDialogC& d, TemplateDialogProcT procedure, void* user) {
        d.controls[201].text = "3.25";
        d.leaveEdit(procedure, user, 201);
        EXPECT_DOUBLE_EQ(value, 3.25);
        // The value is shown again in the item's own "%.3f", so 3.25 becomes "3.250".
        EXPECT_EQ(d.controls[201].text, "3.250");
        d.controls[201].text = "nan";
        d.leaveEdit(procedure, user, 201);
        // "nan" is not taken as a number: 0.0 is stored, and the range 0..0 adds no clamp.
        EXPECT_DOUBLE_EQ(value, 0.0);
    });
    propertyDialog("T", 200, 0, "d", "Value", 0, 0, 30, &value, "%.3f", 0.0, 0.0);
}

TEST(PropertyDialog, OnlyButtonsBelow200CloseTheDialog)
{
    int radio = 0;
    FakeBackendC backend([&radio](FakeDialogC& d, TemplateDialogProcT procedure, void* user) {
        d.controls[200].checked = true;
        // Id 200 is the radio control itself, since a radio item takes a single id. Clicking it
        // neither ends the dialog nor writes the variable.
        d.click(procedure, user, 200); // the radio button itself
        EXPECT_FALSE(d.ended);
        EXPECT_EQ(radio, 0);
        // The b item's button id is 7. Ids below 200 end the dialog with that id as the result and
        // write every variable back.
        d.click(procedure, user, 7);
        EXPECT_TRUE(d.ended);
        EXPECT_EQ(radio, 1);
    });
    EXPECT_EQ(propertyDialog("T", 200, 0, "rb", "Radio", 0, &radio, "Apply", 0, 7), 7);
}

TEST(PropertyDialog, ToolTipsNameWhatEachControlEdits)
{
    int i = 0, ranged = 0, r = 0, h = 0, c = 0;
    double d = 0.0, dRanged = 0.0;
    char text[4] = "";
    std::int64_t t = 0;
    std::uint32_t color = 0;
    FakeBackendC backend([](FakeDialogC& dialog, TemplateDialogProcT procedure, void* user) {
        const std::pair<int, const char*> expected[] = {
            {201, "Edit integer value"},
            {203, "Edit integer value in range [-5,300]"},
            {205, "Edit double value"},
            {207, "Edit double value in range [0.50,2.00]"},
            {209, "Edit a text value"},
            {211, "Combo box selection"},
            {212, "Radio button"},
            {213, "Check button"},
            {215, "Select the date and time"},
            {0xEF01, "Select the color from color dialog"},
            {1, ""},
        };
        // Every control with a tooltip must also have been registered through addTool. Id 1, the
        // OK button, is registered but has empty text.
        for (const auto& [id, tip] : expected) {
            EXPECT_EQ(dialog.toolTip(procedure, user, id), tip) << id;
            EXPECT_TRUE(dialog.controls[id].tool) << id;
        }
        // Labels get no tool.
        EXPECT_FALSE(dialog.controls[200].tool); // a static label
    });
    propertyDialog("T", 200, 0, "iiddecrhtxb", "I", 0, 0, 30, &i, "%d", 0, 0, "R", 0, 0, 30, &ranged, "%d", -5, 300,
                   "D", 0, 0, 30, &d, "%.2f", 0.0, 0.0, "DR", 0, 0, 30, &dRanged, "%.2f", 0.5, 2.0, "E", 0, 0, 30, text,
                   4, "C", 0, 30, "x", &c, "r", 0, &r, "h", 0, &h, "T", 0, "%c", 0, 30, &t, 0, 10, &color, "OK", 0,
                   1);
}

TEST(PropertyDialog, RangeToolTipsAreCutTo80Characters)
{
    BoundItemS item;
    item.kind = BoundKindE::Double;
    item.format = "%.40f";
    item.minimum = 1.0;
    item.maximum = 2.0;
    // With "%.40f" each bound prints as 42 characters, so the range text runs past 80 and is cut
    // to exactly 80.
    EXPECT_EQ(toolTipText(item).size(), 80u);
}

TEST(PropertyDialog, AFormatThatDoesNotPrintOneNumberFallsBackToPlain)
{
    struct CaseS {
        BoundKindE kind;
        const char* format;
        const char* shown;
    };
    // Any format other than a single conversion matching the item's kind falls back to the plain
    // value "42". That covers a string, two numbers, %n, a * width, %ld on an integer, %d on a
    // double, no format at all, or an oversized width. Literal text and %% around one conversion
    // are kept, and %lf is accepted for doubles.
    const CaseS cases[] = {
        {BoundKindE::Integer, "%s", "42"},        {BoundKindE::Integer, "%d %d", "42"},
        {BoundKindE::Integer, "%n", "42"},        {BoundKindE::Integer, "%*d", "42"},
        {BoundKindE::Integer, "%ld", "42"},       {BoundKindE::Integer, nullptr, "42"},
        {BoundKindE::Integer, "<%04d>%%", "<0042>%"}, {BoundKindE::Double, "%d", "42"},
        {BoundKindE::Double, "%5.1lf", " 42.0"},  {BoundKindE::Double, "%99999f", "42"},
    };
    for (const CaseS& c : cases) {
        std::int32_t integer = 42;
        double real = 42.0;
        BoundItemS item;
        item.kind = c.kind;
        item.format = c.format;
        // The item reads through variable according to kind, so it must point at an int32 or a
        // double to match.
        item.variable = c.kind == BoundKindE::Integer ? static_cast<void*>(&integer) : static_cast<void*>(&real);
        EXPECT_EQ(formatVariable(item), c.shown) << (c.format ? c.format : "(null)");
    }
}

TEST(PropertyDialog, ColourButtonsOpenTheChooserAndPaintTheColour)
{
    struct PainterS : ItemPainterI {
        std::vector<std::pair<char, ColorRefT>> calls;
        void fillRect(int, int, int, int, ColorRefT color) override { calls.emplace_back('f', color); }
        void frameRect(int, int, int, int, ColorRefT color) override { calls.emplace_back('r', color); }
    };
    for (const bool cancel : {false, true}) {
        std::uint32_t color = 0x000000FF;
        FakeBackendC backend([cancel, &color](FakeDialogC& d, TemplateDialogProcT procedure, void* user) {
            d.chooserAnswer = 0x00102030;
            d.chooserCancels = cancel;
            d.click(procedure, user, 0xEF01);
            EXPECT_FALSE(d.ended);
            EXPECT_EQ(d.colorChooserCalls, 1);
            EXPECT_EQ(d.invalidated, 1);
            // Cancelling leaves the variable as it was, yet the button is invalidated either way.
            EXPECT_EQ(color, cancel ? 0x000000FFu : 0x00102030u);
            PainterS painter;
            DrawItemS draw{0xEF01, 0, 0, 10, 10, &painter};
            procedure(d, WM_DRAWITEM, 0, reinterpret_cast<LParamT>(&draw), user);
            // Drawing the colour button fills its rect with the current colour, then frames it
            // with colour 0.
            EXPECT_EQ(painter.calls, (std::vector<std::pair<char, ColorRefT>>{{'f', color}, {'r', 0}}));
        });
        propertyDialog("T", 200, 0, "x", 0, 20, &color);
    }
}

TEST(PropertyDialog, TheCallbackSeesEveryMessageAndDecidesTheEnd)
{
    // A captureless lambda can reach a static local without capturing it. The static is reset so
    // that each run starts counting from zero.
    static int seen = 0;
    seen = 0;
    auto keepOpenOnOk = [](TemplateDialogC&, std::uint32_t message, WParamT wParam, LParamT, PropertyDialogStateS& s) {
        ++seen;
        // On OK the procedure has already set end and result to IDOK before calling back, so
        // clearing end keeps the dialog open.
        if (message == WM_COMMAND && (wParam & 0xFFFF) == IDOK && s.end) {
            EXPECT_EQ(s.result, IDOK);
            s.end = false;
        }
        // 300 is not below 200, so it would not close the dialog by itself, but the callback can
        // end it with its own result.
        if (message == WM_COMMAND && (wParam & 0xFFFF) == 300) {
            s.end = true;
            s.result = 42;
        }
    };
    int check = 0;
    FakeBackendC backend([](FakeDialogC& d, TemplateDialogProcT procedure, void* user) {
        d.click(procedure, user, IDOK);
        EXPECT_FALSE(d.ended);
        d.click(procedure, user, 300);
        EXPECT_TRUE(d.ended);
    });
    EXPECT_EQ(propertyDialogEx("T", 200, 0, keepOpenOnOk, "h", "Check", 0, &check), 42);
    EXPECT_EQ(seen, 3); // WM_INITDIALOG and the two commands
}

TEST(PropertyDialog, AnInvalidLayoutShowsNothing)
{
    CapturingMessageBoxSinkC boxes;
    FakeBackendC backend;
    // A layout string with parentheses is rejected, and so is one whose arguments run out. Neither
    // reaches the backend or shows a message box.
    EXPECT_EQ(propertyDialog("T", 200, 0, "(s)", "x", 0), -1);
    EXPECT_EQ(propertyDialog("T", 200, 0, "s"), -1); // its arguments are missing
    EXPECT_EQ(backend.shown, 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(PropertyDialog, ADialogThatCannotBeShownSaysSo)
{
    CapturingMessageBoxSinkC boxes;
    {
        FakeBackendC backend;
        backend.createFails = true;
        // The title is copied literally, brackets included, into the error text.
        EXPECT_EQ(propertyDialog("JPG Settings [a.jpg]", 200, 0, "s", "x", 0), -1);
    }
    // Without any backend (no display) as well.
    EXPECT_EQ(propertyDialog("Other", 200, 0, "s", "x", 0), -1);
    // The run with no backend installed shows the same message, so two boxes are expected.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.boxes()[0].text, "Failed to create dialog 'JPG Settings [a.jpg]'");
    EXPECT_EQ(boxes.boxes()[1].text, "Failed to create dialog 'Other'");
}

TEST(PropertyDialog, ATextBufferIsNeverReadPastItsSize)
{
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    char zeroSized[1] = {'z'};
    FakeBackendC backend([](FakeDialogC& d, TemplateDialogProcT, void*) {
        // A buffer without a terminator is read for exactly its stated 4 bytes.
        EXPECT_EQ(d.controls[201].text, "abcd");
        // A size of 0 shows empty text, and text typed into it is never written back.
        EXPECT_EQ(d.controls[203].text, "");
        d.controls[203].text = "ignored";
    });
    EXPECT_EQ(propertyDialog("T", 200, 0, "ee", "A", 0, 0, 30, unterminated, 4, "B", 0, 0, 30, zeroSized, 0), 1);
    // Writing back keeps room for the zero, so the 4-byte buffer ends up holding "abc" and its
    // terminator.
    EXPECT_EQ(std::memcmp(unterminated, "abc", 4), 0); // written back cut, with its zero
    EXPECT_EQ(zeroSized[0], 'z');
}

} // namespace
