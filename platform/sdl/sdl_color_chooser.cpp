/*
 * Builds and runs a modal colour chooser from an in-memory template: sixteen fixed basic swatches,
 * sixteen caller-owned custom swatches, a preview of the chosen colour and edit fields for its
 * three components. The dialog procedure keeps the working colour in a ChooserS passed as user
 * data. Owner-drawn swatches are painted from it on WM_DRAWITEM; clicks and edits change it and
 * repaint. runColorChooser copies it back only when OK ends the dialog.
 */
#include "platform/sdl/sdl_color_chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Each swatch block takes sixteen consecutive ids, so a range test maps an id back to its index in
// BASIC or the custom array.
constexpr int FIRST_BASIC = 100;
constexpr int FIRST_CUSTOM = 120;
constexpr int CHOSEN = 140;
constexpr int FIRST_COMPONENT = 150; // red, green, blue edits
constexpr int ADD_CUSTOM = 160;

constexpr ColorRefT BASIC[16] = {
    makeColorRef(0, 0, 0),       makeColorRef(128, 0, 0),   makeColorRef(0, 128, 0),   makeColorRef(128, 128, 0),
    makeColorRef(0, 0, 128),     makeColorRef(128, 0, 128), makeColorRef(0, 128, 128), makeColorRef(192, 192, 192),
    makeColorRef(128, 128, 128), makeColorRef(255, 0, 0),   makeColorRef(0, 255, 0),   makeColorRef(255, 255, 0),
    makeColorRef(0, 0, 255),     makeColorRef(255, 0, 255), makeColorRef(0, 255, 255), makeColorRef(255, 255, 255),
};

// custom points into the caller's array and is written in place; nextCustom starts at slot 0 on
// every run.
struct ChooserS {
    ColorRefT color;
    ColorRefT* custom;
    int nextCustom = 0;
};

DialogItemTemplateS item(std::uint16_t classAtom, std::uint32_t style, int x, int y, int width, int height, int id,
                         const char* text = "")
{
    DialogItemTemplateS made;
    made.classAtom = classAtom;
    // Every item is made a visible child, whatever style is passed.
    made.style = style | WS_CHILD | WS_VISIBLE;
    made.x = x;
    made.y = y;
    made.width = width;
    made.height = height;
    made.id = static_cast<std::uint32_t>(id);
    made.text = text;
    return made;
}

DialogTemplateS chooserTemplate()
{
    DialogTemplateS templ;
    templ.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    templ.width = 230;
    templ.height = 120;
    templ.title = "Color";
    auto& items = templ.items;
    items.push_back(item(CONTROL_CLASS_STATIC, 0, 6, 4, 110, 8, 90, "Basic colors:"));
    // Two rows of eight 12 × 10 swatches, 14 units apart across and 12 down: i = 9 sits at x 6 +
    // 14 = 20, y 14 + 12 = 26. Only the first carries WS_GROUP and WS_TABSTOP, so the block is one
    // tab stop.
    for (int i = 0; i < 16; ++i)
        items.push_back(item(CONTROL_CLASS_BUTTON, BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0u),
                             6 + (i % 8) * 14, 14 + (i / 8) * 12, 12, 10, FIRST_BASIC + i));
    items.push_back(item(CONTROL_CLASS_STATIC, WS_GROUP, 6, 42, 110, 8, 91, "Custom colors:"));
    for (int i = 0; i < 16; ++i)
        items.push_back(item(CONTROL_CLASS_BUTTON, BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0u),
                             6 + (i % 8) * 14, 52 + (i / 8) * 12, 12, 10, FIRST_CUSTOM + i));
    items.push_back(item(CONTROL_CLASS_BUTTON, BS_OWNERDRAW | WS_GROUP, 130, 14, 94, 30, CHOSEN));
    const char* names[3] = {"Red:", "Green:", "Blue:"};
    for (int c = 0; c < 3; ++c) {
        items.push_back(item(CONTROL_CLASS_STATIC, WS_GROUP, 130, 52 + c * 15, 50, 8, 92 + c, names[c]));
        items.push_back(item(CONTROL_CLASS_EDIT, WS_BORDER | WS_TABSTOP | WS_GROUP, 184, 50 + c * 15, 40, 12,
                             FIRST_COMPONENT + c));
    }
    items.push_back(item(CONTROL_CLASS_BUTTON, WS_TABSTOP | WS_GROUP, 6, 80, 110, 14, ADD_CUSTOM,
                         "Add to custom colors"));
    items.push_back(item(CONTROL_CLASS_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 118, 100, 50, 14, IDOK, "OK"));
    items.push_back(item(CONTROL_CLASS_BUTTON, WS_TABSTOP | WS_GROUP, 174, 100, 50, 14, IDCANCEL, "Cancel"));
    return templ;
}

// c = 0, 1, 2 reads the bytes from the lowest up, the order the edits are labelled Red, Green,
// Blue.
int component(ColorRefT color, int c) { return static_cast<int>((color >> (8 * c)) & 0xFF); }

void showComponents(TemplateDialogC& dialog, ColorRefT color)
{
    for (int c = 0; c < 3; ++c)
        dialog.setItemText(FIRST_COMPONENT + c, std::to_string(component(color, c)).c_str());
}

void readComponents(TemplateDialogC& dialog, ChooserS& chooser)
{
    int rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::clamp(std::atoi(dialog.itemText(FIRST_COMPONENT + c).c_str()), 0, 255);
    chooser.color = makeColorRef(rgb[0], rgb[1], rgb[2]);
}

bool chooserProc(TemplateDialogC& dialog, std::uint32_t message, WParamT wParam, LParamT lParam, void* user)
{
    auto& chooser = *static_cast<ChooserS*>(user);
    if (message == WM_INITDIALOG) {
        showComponents(dialog, chooser.color);
        return true;
    }
    if (message == WM_DRAWITEM) {
        // For WM_DRAWITEM, lParam carries a pointer to the item's DrawItemS.
        const auto* draw = reinterpret_cast<const DrawItemS*>(lParam);
        // The chosen-colour button, and any owner-drawn id outside the two swatch ranges, shows
        // the working colour.
        ColorRefT color = chooser.color;
        if (draw->id >= FIRST_BASIC && draw->id < FIRST_BASIC + 16)
            color = BASIC[draw->id - FIRST_BASIC];
        else if (draw->id >= FIRST_CUSTOM && draw->id < FIRST_CUSTOM + 16)
            color = chooser.custom[draw->id - FIRST_CUSTOM];
        draw->painter->fillRect(draw->x, draw->y, draw->width, draw->height, color);
        draw->painter->frameRect(draw->x, draw->y, draw->width, draw->height, 0);
        return true;
    }
    if (message != WM_COMMAND)
        return false;
    // The control id is in the low 16 bits of wParam and the notification code in the high 16.
    const int id = static_cast<int>(wParam & 0xFFFF);
    const int code = static_cast<int>((wParam >> 16) & 0xFFFF);
    if (id >= FIRST_COMPONENT && id < FIRST_COMPONENT + 3) {
        // A component applies only when its edit loses focus: the text is clamped into the colour,
        // written back in normal form and the swatches repainted. Other edit notifications are
        // taken and ignored.
        if (code == EN_KILLFOCUS) {
            readComponents(dialog, chooser);
            showComponents(dialog, chooser.color);
            dialog.invalidate();
        }
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    if (id >= FIRST_BASIC && id < FIRST_BASIC + 16) {
        chooser.color = BASIC[id - FIRST_BASIC];
    } else if (id >= FIRST_CUSTOM && id < FIRST_CUSTOM + 16) {
        chooser.color = chooser.custom[id - FIRST_CUSTOM];
    } else if (id == ADD_CUSTOM) {
        readComponents(dialog, chooser);
        // Slots fill in turn and wrap after the sixteenth, overwriting the oldest; the caller's
        // array changes at once, so an added colour stays even if the dialog is then cancelled.
        chooser.custom[chooser.nextCustom] = chooser.color;
        chooser.nextCustom = (chooser.nextCustom + 1) % 16;
    } else if (id == IDOK) {
        // The edits are read first so that a value typed but not yet confirmed by leaving its
        // field still counts.
        readComponents(dialog, chooser);
        dialog.endDialog(IDOK);
        return true;
    } else if (id == IDCANCEL) {
        dialog.endDialog(IDCANCEL);
        return true;
    } else {
        return false;
    }
    // After a swatch click or an add, the edits show the new colour and everything repaints.
    showComponents(dialog, chooser.color);
    dialog.invalidate();
    return true;
}

} // namespace

bool runColorChooser(ColorRefT& color, ColorRefT custom[16])
{
    // The template is built on the first call and reused by every later one.
    static const DialogTemplateS templ = chooserTemplate();
    // Only the low 24 bits are kept, dropping whatever the caller held in the top byte.
    ChooserS chooser{color & 0x00FFFFFF, custom};
    // Any result but IDOK, Cancel included, leaves `color` as passed.
    if (runSdlTemplateDialog(templ, chooserProc, &chooser, true) != IDOK)
        return false;
    color = chooser.color;
    return true;
}
