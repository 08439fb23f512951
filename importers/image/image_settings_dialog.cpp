/*
 * Builds the JPG and PNG settings dialogs on propertyDialog, which takes a layout string followed
 * by labels, style flags and pointers to the variables each control edits. The current settings
 * are copied into a CommonS of radio-button flags and stencil values, plus gamma and row order for
 * PNG. The dialog edits those copies, and only an OK result writes them back through apply and the
 * PNG setters. askImageSettings picks the dialog by the importer's dynamic class.
 */
#include "importers/image/image_settings_dialog.h"

#include <string>

#include "editor/property_dialog.h"
#include "importers/image/jpg_image.h"
#include "importers/image/png_image.h"
#include "importers/image/texture_builder.h"
#include "platform/dialog_template.h"

const char* const JPG_SETTINGS_LAYOUT = "[3(<rrr><rrrr><rrrr>)][3(<rr><rrrr><rrrr>)][3(<i><i><i>)]4(2<><b><b>)>)";
const char* const PNG_SETTINGS_LAYOUT =
    "[3(<rrr><rrrr><rrrr>)][3(<rrr><rrrr><rrrr>)][3(<i><i><i>)]2(<[dc]><v2(<b><b>)>)";

namespace {

constexpr int DIALOG_WIDTH = 300;
constexpr int EDIT_WIDTH = 30;
constexpr int LIST_WIDTH = 80;
// The PNG dialog's buttons sit beside the "Picture" group, level with its
// bottom (the group is 40 units high, a button 16).
constexpr int BUTTONS_DROP = 22;
constexpr unsigned TAB = WS_TABSTOP;
// The first control of each radio group starts the group, and so does the
// first edit after them, so that the arrow keys stay within a group.
constexpr unsigned FIRST = WS_TABSTOP | WS_GROUP;

// Listed in mode order, so a button's index plus the first mode gives its mode.
constexpr const char* MIPMAP_LABELS[] = {"simple mipmaps", "build mipmaps", "no mipmaps", "1 mipmap",
                                         "2 mipmaps",      "3 mipmaps",     "4 mipmaps",  "5 mipmaps",
                                         "6 mipmaps",      "7 mipmaps",     "8 mipmaps"};
constexpr int MIPMAP_COUNT = 11; // modes -2 to 8
// The JPG dialog starts one label in, skipping the picture's own alpha, so it passes ten
// transparency buttons against the PNG dialog's eleven.
constexpr const char* TRANSPARENCY_LABELS[] = {"use alpha from PNG", "no alpha",        "stencil",
                                               "r+g+b",              "(r+g+b)/2",       "(r+g+b)/3",
                                               "r*r+g*g+b*b",        "(r*r+g*g+b*b)/2", "(r*r+g*g+b*b)/3",
                                               "(r*r+g*g+b*b)/4",    "sqrt(r*r+g*g+b*b)"};

// One variable per radio button: the dialog keeps each button's state.
struct RadioChoiceS {
    // Eleven slots, enough for the longest group; count must not exceed that.
    int checked[11] = {};
    int first = 0; // the mode of the first button
    int count = 0;

    // A mode outside the group checks no button; with first -2, count 11 and mode 3, slot 5 is
    // checked, and chosen later turns slot 5 back into -2 + 5 = 3.
    RadioChoiceS(int firstMode, int buttons, int mode) : first(firstMode), count(buttons)
    {
        if (mode >= first && mode < first + count)
            checked[mode - first] = 1;
    }
    // The checked button's mode, or `mode` when none is checked.
    int chosen(int mode) const
    {
        // The lowest checked slot wins if several are set.
        for (int i = 0; i < count; ++i)
            if (checked[i])
                return first + i;
        // Falling back to the given mode keeps a setting that no button stood for when nothing is
        // checked.
        return mode;
    }
};

struct CommonS {
    RadioChoiceS mipmap;
    RadioChoiceS transparency;
    int stencil[3];
};

CommonS commonOf(const ImageImporterC& importer, int firstTransparency)
{
    // The transparency group runs from the given first mode to TRANSPARENCY_BLEND_MAX, so its
    // count differs between the two dialogs.
    return {RadioChoiceS(MIPMAP_SIMPLE, MIPMAP_COUNT, importer.getMipmapMode()),
            RadioChoiceS(firstTransparency, TRANSPARENCY_BLEND_MAX - firstTransparency + 1,
                         importer.getTransparencyMode()),
            {importer.getStencilRed(), importer.getStencilGreen(), importer.getStencilBlue()}};
}

void apply(ImageImporterC& importer, const CommonS& settings)
{
    importer.setMipmapMode(settings.mipmap.chosen(importer.getMipmapMode()));
    importer.setTransparencyMode(settings.transparency.chosen(importer.getTransparencyMode()));
    // Going through setStencilColor clamps the edited values to 0-255, whatever the edits held.
    importer.setStencilColor(settings.stencil[0], settings.stencil[1], settings.stencil[2]);
}

} // namespace

int showJpgSettingsDialog(JpgImageC& importer, const char* path)
{
    CommonS s = commonOf(importer, TRANSPARENCY_SOLID);
    // A null path gives an empty pair of brackets in the title.
    const std::string title = std::string("JPG Settings [") + (path ? path : "") + "]";
    const char* const* m = MIPMAP_LABELS;
    const char* const* t = TRANSPARENCY_LABELS + 1; // no "use alpha from PNG"
    // The dialog writes each button's state straight into these slots, in the order the labels are
    // passed.
    int* mc = s.mipmap.checked;
    int* tc = s.transparency.checked;
    const int result = propertyDialog(
        title.c_str(), DIALOG_WIDTH, 0, JPG_SETTINGS_LAYOUT, "Mipmaps", m[0], FIRST, &mc[0], m[1], TAB, &mc[1], m[2],
        TAB, &mc[2], m[3], TAB, &mc[3], m[4], TAB, &mc[4], m[5], TAB, &mc[5], m[6], TAB, &mc[6], m[7], TAB, &mc[7],
        m[8], TAB, &mc[8], m[9], TAB, &mc[9], m[10], TAB, &mc[10], "Transparency", t[0], FIRST, &tc[0], t[1], TAB,
        &tc[1], t[2], TAB, &tc[2], t[3], TAB, &tc[3], t[4], TAB, &tc[4], t[5], TAB, &tc[5], t[6], TAB, &tc[6], t[7],
        TAB, &tc[7], t[8], TAB, &tc[8], t[9], TAB, &tc[9], "Stencil color", "Red", 0, FIRST, EDIT_WIDTH,
        &s.stencil[0], "%d", 0, 255, "Green", 0, FIRST, EDIT_WIDTH, &s.stencil[1], "%d", 0, 255, "Blue", 0, FIRST,
        EDIT_WIDTH, &s.stencil[2], "%d", 0, 255, "OK", FIRST | BS_DEFPUSHBUTTON, IDOK, "Cancel", FIRST, IDCANCEL);
    if (result == IDOK)
        apply(importer, s);
    return result;
}

int showPngSettingsDialog(PngImageC& importer, const char* path)
{
    CommonS s = commonOf(importer, TRANSPARENCY_IMAGE_ALPHA);
    // Gamma and orientation are edited as locals too; the arguments below limit gamma to 0-10 with
    // two decimals.
    double gamma = importer.getViewingGamma();
    int orientation = importer.getOrientation();
    const std::string title = std::string("PNG Settings [") + (path ? path : "") + "]";
    const char* const* m = MIPMAP_LABELS;
    const char* const* t = TRANSPARENCY_LABELS;
    int* mc = s.mipmap.checked;
    int* tc = s.transparency.checked;
    const int result = propertyDialog(
        title.c_str(), DIALOG_WIDTH, 0, PNG_SETTINGS_LAYOUT, "Mipmaps", m[0], FIRST, &mc[0], m[1], TAB, &mc[1], m[2],
        TAB, &mc[2], m[3], TAB, &mc[3], m[4], TAB, &mc[4], m[5], TAB, &mc[5], m[6], TAB, &mc[6], m[7], TAB, &mc[7],
        m[8], TAB, &mc[8], m[9], TAB, &mc[9], m[10], TAB, &mc[10], "Transparency", t[0], FIRST, &tc[0], t[1], TAB,
        &tc[1], t[2], TAB, &tc[2], t[3], TAB, &tc[3], t[4], TAB, &tc[4], t[5], TAB, &tc[5], t[6], TAB, &tc[6], t[7],
        TAB, &tc[7], t[8], TAB, &tc[8], t[9], TAB, &tc[9], t[10], TAB, &tc[10], "Stencil color", "Red", 0, FIRST,
        EDIT_WIDTH, &s.stencil[0], "%d", 0, 255, "Green", 0, FIRST, EDIT_WIDTH, &s.stencil[1], "%d", 0, 255, "Blue",
        0, FIRST, EDIT_WIDTH, &s.stencil[2], "%d", 0, 255, "Picture", "Viewing gamma", 0, FIRST, EDIT_WIDTH, &gamma,
        "%.2f", 0.0, 10.0, "Rows", 0, LIST_WIDTH, "top row first\nbottom row first", &orientation, BUTTONS_DROP,
        "OK", FIRST | BS_DEFPUSHBUTTON, IDOK, "Cancel", FIRST, IDCANCEL);
    if (result == IDOK) {
        apply(importer, s);
        importer.setViewingGamma(gamma);
        // Only the two list entries are taken over; any other value leaves the orientation as it
        // was.
        if (orientation == 0 || orientation == 1)
            importer.setOrientation(orientation);
    }
    return result;
}

void askImageSettings(ImageImporterC& importer, const char* path)
{
    // PNG is tried first; an importer of neither class gets no dialog, and the dialog's result is
    // not passed on.
    if (auto* png = dynamic_cast<PngImageC*>(&importer))
        showPngSettingsDialog(*png, path);
    else if (auto* jpg = dynamic_cast<JpgImageC*>(&importer))
        showJpgSettingsDialog(*jpg, path);
}
