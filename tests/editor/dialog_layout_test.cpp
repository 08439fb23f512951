// Layout strings turned into dialog templates: control records, identifiers
// and positions of the layouts the program uses, the template bytes, and the
// layouts that are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/dialog_layout.h"
#include "platform/dialog_template.h"

namespace {

// One control as the parsed template gives it back.
struct ExpectedS {
    int id;
    std::uint16_t classAtom;
    int x, y, width, height;
    std::uint32_t style;
};

// Every control's base style; the expected styles add to it.
constexpr std::uint32_t CHILD = WS_CHILD | WS_VISIBLE;

// The layout is built and its template bytes parsed back, so tests check what a dialog would
// receive. keep lets a test read the bound variables and tooltip ids too. The parsed template is
// returned even when building fails, after the expectations report it.
DialogTemplateS build(const char* layout, std::vector<DialogArgC> args, int width, int minimumHeight = 0,
                      DialogLayoutS* keep = nullptr)
{
    DialogLayoutS own;
    DialogLayoutS& built = keep ? *keep : own;
    buildDialogLayout("Title", width, minimumHeight, layout, args, built);
    DialogTemplateS parsed;
    EXPECT_TRUE(built.valid) << layout;
    EXPECT_TRUE(parseDialogTemplate(built.templ.data(), built.templ.size(), parsed)) << layout;
    return parsed;
}

void expectControls(const DialogTemplateS& parsed, const std::vector<ExpectedS>& expected)
{
    // ASSERT stops at a wrong count so the loop never indexes past either list.
    ASSERT_EQ(parsed.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DialogItemTemplateS& item = parsed.items[i];
        const ExpectedS& want = expected[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(want.id));
        EXPECT_EQ(static_cast<int>(item.id), want.id);
        EXPECT_EQ(item.classAtom, want.classAtom);
        EXPECT_EQ(item.x, want.x);
        EXPECT_EQ(item.y, want.y);
        EXPECT_EQ(item.width, want.width);
        EXPECT_EQ(item.height, want.height);
        EXPECT_EQ(item.style, want.style);
    }
}

TEST(DialogLayout, FileNotFoundQuestionSpansTheTextAndSplitsTheButtonRow)
{
    // Controls given no id are numbered from 200. The inner width is 192 (200 less 4 on each
    // side), split into 4 columns of 48. The empty cell spans two, so Find starts at 4 + 96 = 100
    // and Skip at 148. Each button is 46 wide, two short of its column.
    const DialogTemplateS parsed =
        build("s4(2<><b><b>)", {"The file was not found.", 0, "Find", WS_TABSTOP, 1, "Skip", WS_TABSTOP, 2}, 200);
    expectControls(parsed, {
                               {200, CONTROL_CLASS_STATIC, 4, 4, 192, 8, CHILD},
                               {1, CONTROL_CLASS_BUTTON, 100, 14, 46, 16, CHILD | WS_TABSTOP},
                               {2, CONTROL_CLASS_BUTTON, 148, 14, 46, 16, CHILD | WS_TABSTOP},
                           });
    EXPECT_EQ(parsed.width, 200);
    EXPECT_EQ(parsed.height, 38); // 10 for the text, 20 for the row, 4 above and below
    EXPECT_EQ(parsed.style, 0x80C808C0u);
    EXPECT_EQ(parsed.title, "Title");
    EXPECT_EQ(parsed.typeface, "MS Sans Serif");
    EXPECT_EQ(parsed.pointSize, 8);
    EXPECT_EQ(parsed.weight, 400);
    EXPECT_EQ(parsed.items[1].text, "Find");
}

TEST(DialogLayout, SceneReloadQuestion)
{
    int dontAsk = 0;
    DialogLayoutS built;
    const DialogTemplateS parsed =
        build("ssv4(2<><b><b>)h",
              {"You are about to reload scene.", 0, "Do you want to reload also custom attributes tracks from ASX file ?",
               0, 6, "Yes", WS_TABSTOP, 1, "No", WS_TABSTOP, 2, "Do not ask next time", WS_TABSTOP, &dontAsk},
              260, 0, &built);
    expectControls(parsed, {
                               {200, CONTROL_CLASS_STATIC, 4, 4, 252, 8, CHILD},
                               {201, CONTROL_CLASS_STATIC, 4, 14, 252, 8, CHILD},
                               {1, CONTROL_CLASS_BUTTON, 130, 30, 61, 16, CHILD | WS_TABSTOP},
                               {2, CONTROL_CLASS_BUTTON, 193, 30, 61, 16, CHILD | WS_TABSTOP},
                               {202, CONTROL_CLASS_BUTTON, 4, 50, 252, 8, CHILD | WS_TABSTOP | BS_AUTOCHECKBOX},
                           });
    EXPECT_EQ(parsed.height, 64);
    // Only the check box binds a variable; the texts and the buttons bind none.
    ASSERT_EQ(built.items.size(), 1u);
    EXPECT_EQ(built.items[0].kind, BoundKindE::Check);
    EXPECT_EQ(built.items[0].id, 202);
    EXPECT_EQ(built.items[0].variable, &dontAsk);
    // Static texts show no tooltip.
    EXPECT_EQ(built.toolIds, (std::vector<int>{1, 2, 202}));
}

// The JPG settings layout: three groups and a button row; the group boxes
// are written after their contents and take the next number then.
TEST(DialogLayout, JpgSettingsLayoutNumbersAndPlacesEveryControl)
{
    // Each radio takes its text, a style and the int it sets. Each integer field takes its label,
    // a style, a 0, an edit width of 30, its variable, a format and its bounds.
    std::vector<DialogArgC> args;
    int radios[21] = {};
    int stencil[3] = {};
    args.push_back("Mipmaps");
    for (int i = 0; i < 11; ++i)
        args.insert(args.end(), {"m", 0, &radios[i]});
    args.push_back("Transparency");
    for (int i = 11; i < 21; ++i)
        args.insert(args.end(), {"t", 0, &radios[i]});
    args.push_back("Stencil color");
    for (int& component : stencil)
        args.insert(args.end(), {"c", 0, 0, 30, &component, "%d", 0, 255});
    args.insert(args.end(), {"OK", 0, 1, "Cancel", 0, 2});
    DialogLayoutS built;
    const DialogTemplateS parsed =
        build("[3(<rrr><rrrr><rrrr>)][3(<rr><rrrr><rrrr>)][3(<i><i><i>)]4(2<><b><b>)>)", args, 300, 0, &built);

    const std::uint32_t radio = CHILD | BS_AUTORADIOBUTTON;
    const std::uint32_t group = CHILD | BS_GROUPBOX;
    const std::uint32_t edit = CHILD | WS_BORDER;
    std::vector<ExpectedS> expected;
    // The three columns are 93 wide, 2 apart, starting 4 inside each group box.
    const int columns[3] = {8, 103, 198}; // 93 wide
    const int mipmapRows[3] = {3, 4, 4};
    const int transparencyRows[3] = {2, 4, 4};
    int id = 200;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < mipmapRows[c]; ++r)
            expected.push_back({id++, CONTROL_CLASS_BUTTON, columns[c], 14 + 10 * r, 93, 8, radio});
    // The ids come out as 200–210 for the mipmap radios, 211 for their group, 212–221 for the
    // transparency radios and 222 for their group. Then come labels and edits from 223 to 228,
    // with the stencil group at 229.
    expected.push_back({id++, CONTROL_CLASS_BUTTON, 4, 4, 292, 54, group});
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < transparencyRows[c]; ++r)
            expected.push_back({id++, CONTROL_CLASS_BUTTON, columns[c], 70 + 10 * r, 93, 8, radio});
    expected.push_back({id++, CONTROL_CLASS_BUTTON, 4, 60, 292, 54, group});
    for (int c = 0; c < 3; ++c) {
        // Each label is 93 − 30 − 2 = 61 wide and sits 2 below its 12-high edit.
        expected.push_back({id++, CONTROL_CLASS_STATIC, columns[c], 128, 61, 8, CHILD});
        expected.push_back({id++, CONTROL_CLASS_EDIT, columns[c] + 63, 126, 30, 12, edit});
    }
    expected.push_back({id++, CONTROL_CLASS_BUTTON, 4, 116, 292, 28, group});
    // The buttons were given style 0, so they carry no WS_TABSTOP. The row has 4 columns of 73, so
    // the first button is at 4 + 146 = 150.
    expected.push_back({1, CONTROL_CLASS_BUTTON, 150, 146, 71, 16, CHILD});
    expected.push_back({2, CONTROL_CLASS_BUTTON, 223, 146, 71, 16, CHILD});
    expectControls(parsed, expected);
    EXPECT_EQ(parsed.height, 170);
    // There are 21 radios and 3 integer edits; group boxes, labels and buttons bind nothing.
    ASSERT_EQ(built.items.size(), 24u);
    EXPECT_EQ(built.items[21].kind, BoundKindE::Integer);
    EXPECT_EQ(built.items[21].id, 224); // the edit, not its label
    EXPECT_EQ(built.items[21].maximumInt, 255);
}

TEST(DialogLayout, FieldsPlaceTheirLabelBesideThemAndBindTheirVariables)
{
    int choice = 1;
    double gamma = 1.0;
    char name[16] = "abc";
    std::int64_t when = 0;
    std::uint32_t colors[2] = {};
    DialogLayoutS built;
    // Rows are 12 high with 2 between them, at 4, 18, 32 and 46. Each label is 2 lower than its
    // field, and its width is 192 less the field and a 2 gap, e.g. 192 − 80 − 2 = 110. After the
    // 12-high date field ends at 58, a 3 gap and the usual 2 put the first colour button at 63.
    const DialogTemplateS parsed = build("cdegtvxxa",
                                         {"Rows", 0, 80, "a\nb", &choice,
                                          "Gamma", 0, 0, 40, &gamma, "%.2f", 0.0, 10.0,
                                          "Name", 0, 0, 50, name, 16,
                                          10, "When", 0, "%Y", 0, 60, &when, 3,
                                          0, 20, &colors[0], 0, 5, &colors[1], 12, 7},
                                         200, 0, &built);
    expectControls(parsed, {
                               {200, CONTROL_CLASS_STATIC, 4, 6, 110, 8, CHILD},
                               {201, CONTROL_CLASS_COMBOBOX, 116, 4, 80, 612, CHILD | WS_BORDER | CBS_DROPDOWNLIST},
                               {202, CONTROL_CLASS_STATIC, 4, 20, 150, 8, CHILD},
                               {203, CONTROL_CLASS_EDIT, 156, 18, 40, 12, CHILD | WS_BORDER},
                               {204, CONTROL_CLASS_STATIC, 4, 34, 140, 8, CHILD},
                               {205, CONTROL_CLASS_EDIT, 146, 32, 50, 12, CHILD | WS_BORDER},
                               // g 10 moves the cell's left edge; its right edge stays
                               {206, CONTROL_CLASS_STATIC, 14, 48, 120, 8, CHILD},
                               {207, 0, 136, 46, 60, 12, CHILD},
                               {0xEF01, CONTROL_CLASS_BUTTON, 14, 63, 182, 20, CHILD | BS_OWNERDRAW},
                               {0xEF02, CONTROL_CLASS_BUTTON, 14, 85, 182, 5, CHILD | BS_OWNERDRAW},
                               {7, CONTROL_CLASS_BUTTON, 14, 92, 182, 12, CHILD | BS_OWNERDRAW},
                           });
    EXPECT_EQ(parsed.items[5].text, "abc"); // the edit starts with the buffer's text
    EXPECT_EQ(parsed.items[7].className, "SysDateTimePick32");
    std::vector<std::pair<BoundKindE, int>> kinds;
    for (const BoundItemS& item : built.items)
        kinds.emplace_back(item.kind, item.id);
    // The bound items come in layout order, one per field. Labels bind nothing.
    EXPECT_EQ(kinds, (std::vector<std::pair<BoundKindE, int>>{{BoundKindE::List, 201},
                                                             {BoundKindE::Double, 203},
                                                             {BoundKindE::Text, 205},
                                                             {BoundKindE::DateTime, 207},
                                                             {BoundKindE::Color, 0xEF01},
                                                             {BoundKindE::Color, 0xEF02},
                                                             {BoundKindE::DrawnArea, 7}}));
    EXPECT_EQ(built.items[2].bufferSize, 16);
    EXPECT_DOUBLE_EQ(built.items[1].maximum, 10.0);
}

TEST(DialogLayout, TemplateBytes)
{
    DialogLayoutS built;
    const std::vector<DialogArgC> args = {"Hi", 0};
    buildDialogLayout("T", 120, 0, "s", args, built);
    ASSERT_TRUE(built.valid);
    // The bytes are little-endian, with the header and item fields in the extended dialog template
    // layout and strings in UTF-16. The item starts on a 4-byte boundary. The height of 18 is the
    // text's 10 plus 4 above and 4 below.
    const std::vector<std::uint8_t> expected = {
        0x01, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x08, 0xC8, 0x80, // version, signature, ids, style
        0x01, 0x00, 0, 0, 0, 0, 120, 0, 18, 0,                                   // one item; 0, 0, 120 × 18
        0, 0, 0, 0, 'T', 0, 0, 0,                                                // no menu, default class, title
        8, 0, 0x90, 0x01, 0, 0,                                                  // 8 point, weight 400
        'M', 0, 'S', 0, ' ', 0, 'S', 0, 'a', 0, 'n', 0, 's', 0, ' ', 0, 'S', 0, 'e', 0, 'r', 0, 'i', 0, 'f', 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x50, // help id, extended style, style
        4, 0, 4, 0, 112, 0, 8, 0, 200, 0, 0, 0,         // 4, 4, 112 × 8, id 200
        0xFF, 0xFF, 0x82, 0x00, 'H', 0, 'i', 0, 0, 0, 0, 0};
    ASSERT_EQ(built.templ.size(), expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(built.templ.data(), built.templ.data() + built.templ.size()), expected);
}

TEST(DialogLayout, EightBitTextsSurviveTheRoundTrip)
{
    // Bytes above 127 must come back byte for byte after going through the template.
    const DialogTemplateS parsed = build("s", {"caf\xE9 \xFF", 0}, 120);
    EXPECT_EQ(parsed.items[0].text, "caf\xE9 \xFF");
}

TEST(DialogLayout, SmallSizesAreRaisedToTheMinimum)
{
    struct CaseS {
        int width, minimumHeight;
        const char* layout;
        std::vector<DialogArgC> args;
        int expectedWidth, expectedHeight;
    };
    // A width of 40 is raised to 100, while a minimum height of 60 is kept. A 30 gap plus 4 above
    // and 4 below gives 38.
    const std::vector<CaseS> cases = {
        {40, 0, "", {}, 100, 10},
        {150, 60, "", {}, 150, 60},
        {150, 0, "v", {30}, 150, 38},
    };
    for (const CaseS& c : cases) {
        const DialogTemplateS parsed = build(c.layout, c.args, c.width, c.minimumHeight);
        EXPECT_EQ(parsed.width, c.expectedWidth) << c.layout;
        EXPECT_EQ(parsed.height, c.expectedHeight) << c.layout;
    }
}

TEST(DialogLayout, InvalidLayoutsAreRefused)
{
    int value = 0;
    struct CaseS {
        const char* layout;
        std::vector<DialogArgC> args;
        const char* why;
    };
    const std::vector<CaseS> cases = {
        {"(s)", {"x", 0}, "a control inside an open row"},
        {"([x])", {"t"}, "a group inside an open row"},
        {"2(<><><>)", {}, "more cells than columns"},
        {"3(2<>2<>)", {}, "a span past the remaining columns"},
        {"(<s", {"x", 0}, "the end inside a cell"},
        {"[s", {"t", "x", 0}, "the end inside a group"},
        {"(<s])", {"x", 0}, "a cell closed as a group"},
        {"[(<>)>", {"t"}, "a group closed as a cell"},
        {"(<>", {}, "a row that is never closed"},
        {"3x(", {}, "a number not followed by a row"},
        {"(3x<>)", {}, "a number not followed by a cell"},
        {"<s>", {"x", 0}, "a cell outside a row"},
        {"s)", {"x", 0}, "a row's end outside a row"},
        {"0(<>)", {}, "a row of no columns"},
        {"(0<>)", {}, "a cell of no columns"},
        {"99999999999999999999(<>)", {}, "a column count past any dialog"},
        {"s", {}, "missing arguments"},
        {"r", {"x", 0, 5}, "a number where a variable belongs"},
        {"r", {"x", 0, static_cast<int*>(nullptr)}, "a null variable"},
        {"i", {"x", 0, 0, 30, &value, "%d", 0.5, 2.0}, "a double where an integer bound belongs"},
        {"s", {5, 0}, "a number where a text belongs"},
        {"v", {40000}, "a position past a 16-bit coordinate"},
    };
    // Every case must leave valid false. Bad arguments are refused just like bad nesting.
    for (const CaseS& c : cases) {
        DialogLayoutS built;
        buildDialogLayout("T", 200, 0, c.layout, c.args, built);
        EXPECT_FALSE(built.valid) << c.layout << ": " << c.why;
    }
}

TEST(DialogLayout, DeepNestingIsRefusedNotRecursedWithoutEnd)
{
    // There are 5000 open rows and cells, each pair inside the one before.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "(<";
    DialogLayoutS built;
    buildDialogLayout("T", 200, 0, deep.c_str(), std::span<const DialogArgC>(), built);
    EXPECT_FALSE(built.valid);
}

TEST(DialogLayout, TheTopLevelEndsAtItsCloser)
{
    // The first ">" ends the top level, so the second "s" and the unbalanced brackets after it are
    // never read.
    const DialogTemplateS parsed = build("s>s)(((", {"one", 0}, 120);
    EXPECT_EQ(parsed.items.size(), 1u);
}

// The block is 102400 bytes: a layout that needs more is refused, and the
// writer never writes past the block.
TEST(DialogLayout, ALayoutLargerThanTheTemplateBlockIsRefused)
{
    // Each 300-character text takes over 600 bytes in UTF-16: 150 such texts fit in the block, but
    // 400 do not.
    const std::string text(300, 'x');
    struct CaseS {
        int controls;
        bool fits;
    };
    for (const CaseS c : {CaseS{150, true}, CaseS{400, false}}) {
        std::vector<DialogArgC> args;
        for (int i = 0; i < c.controls; ++i)
            args.insert(args.end(), {text.c_str(), 0});
        DialogLayoutS built;
        buildDialogLayout("T", 200, 0, std::string(static_cast<std::size_t>(c.controls), 's').c_str(), args, built);
        EXPECT_EQ(built.valid, c.fits) << c.controls;
        // Even a refused layout stays within the block, and the block itself is always BLOCK_SIZE
        // bytes long.
        EXPECT_LE(built.templ.size(), DialogTemplateWriterC::BLOCK_SIZE);
        EXPECT_EQ(built.templ.block().size(), DialogTemplateWriterC::BLOCK_SIZE);
    }
}

} // namespace
