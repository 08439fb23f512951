// The JPG and PNG settings dialogs an authoring tool shows on import, on a
// dialog without a window: what they show, what OK takes over and Cancel
// keeps, and that nothing is shown unless the tool asks for it.
#include <gtest/gtest.h>

#include <string>

#include "image_test_support.h"
#include "importers/image/image_settings_dialog.h"
#include "importers/image/jpg_image.h"
#include "importers/image/png_image.h"
#include "plugin/root_object.h"
#include "tests/editor/fake_dialog.h"

namespace {

// Control ids of the JPG dialog: mipmap buttons from 200 (modes -2 to 8),
// transparency buttons from 212 (modes -1 to 8), the stencil edits.
constexpr int JPG_BUILD_MIPMAPS = 201;
// A mipmap button's id is 200 + mode + 2, so 201 is mode -1 and 202 is mode 0. A transparency
// button's id is 212 + mode + 1, so 212 is mode -1 and 216 is mode 3.
constexpr int JPG_NO_MIPMAPS = 202;
constexpr int JPG_NO_ALPHA = 212;
constexpr int JPG_BLEND3 = 212 + 4;
constexpr int JPG_RED = 224;
constexpr int JPG_BLUE = 228;
// The PNG dialog has one transparency button more (from 212, modes -2 to 8).
constexpr int PNG_ALPHA = 212;
// Here 212 is mode -2 and 214 is mode 0. That is why checking PNG_STENCIL yields transparency mode
// 0.
constexpr int PNG_STENCIL = 214;
constexpr int PNG_GAMMA = 232;
constexpr int PNG_ROWS = 234;

// Linear search of the template's controls by id. Returns nullptr when no control has that id.
const DialogItemTemplateS* item(const DialogTemplateS& templ, int id)
{
    for (const DialogItemTemplateS& control : templ.items)
        if (static_cast<int>(control.id) == id)
            return &control;
    return nullptr;
}

TEST(ImageSettingsDialog, JpgDialogShowsTheSettingsAndOkTakesTheChoicesOver)
{
    const std::string path = jpegPath("testorig");
    // The callback acts as the user: it checks what the dialog shows, then changes controls before
    // the backend closes with closeWith.
    FakeBackendC backend([](FakeDialogC& d, TemplateDialogProcT, void*) {
        EXPECT_TRUE(d.controls[JPG_NO_MIPMAPS].checked);
        EXPECT_TRUE(d.controls[JPG_NO_ALPHA].checked);
        EXPECT_EQ(d.controls[JPG_RED].text, "0");
        EXPECT_EQ(d.controls[JPG_BUILD_MIPMAPS].text, "build mipmaps");
        EXPECT_EQ(d.controls[JPG_BLEND3].text, "(r+g+b)/3");
        d.controls[JPG_NO_MIPMAPS].checked = false;
        d.controls[JPG_BUILD_MIPMAPS].checked = true;
        d.controls[JPG_NO_ALPHA].checked = false;
        d.controls[JPG_BLEND3].checked = true;
        // Lies above the stencil range and comes back as 255.
        d.controls[JPG_RED].text = "300";
        d.controls[JPG_BLUE].text = "9";
    });
    backend.closeWith = IDOK;
    Owned<JpgImageC> image(new JpgImageC());
    // Without this callback the import shows no dialog, as the third test checks.
    image->setAskSettingsOnImport(askImageSettings);
    ASSERT_TRUE(image->import(path.c_str(), nullptr));
    EXPECT_EQ(backend.shown, 1);
    EXPECT_EQ(backend.last.templ.title, "JPG Settings [" + path + "]");
    // -1 and 3 are the modes behind buttons 201 and 216.
    EXPECT_EQ(image->getMipmapMode(), -1);
    EXPECT_EQ(image->getTransparencyMode(), 3);
    EXPECT_EQ(image->getStencilRed(), 255);
    EXPECT_EQ(image->getStencilBlue(), 9);
    EXPECT_TRUE(image->isLoaded());
    EXPECT_NE(std::string(image->getInfo()).find("M:BUILD T:BLEND3"), std::string::npos) << image->getInfo();
}

TEST(ImageSettingsDialog, CancelKeepsTheSettings)
{
    FakeBackendC backend([](FakeDialogC& d, TemplateDialogProcT, void*) {
        d.controls[JPG_NO_MIPMAPS].checked = false;
        d.controls[JPG_BUILD_MIPMAPS].checked = true;
        d.controls[JPG_RED].text = "40";
    });
    // Cancel discards everything the callback changed.
    backend.closeWith = IDCANCEL;
    JpgImageC image;
    image.setStencilColor(1, 2, 3);
    // The dialog is opened directly, with no import involved.
    EXPECT_EQ(showJpgSettingsDialog(image, "a.jpg"), IDCANCEL);
    EXPECT_EQ(image.getMipmapMode(), 0);
    EXPECT_EQ(image.getStencilRed(), 1);
}

TEST(ImageSettingsDialog, NothingIsShownUnlessTheToolAsks)
{
    FakeBackendC backend;
    Owned<JpgImageC> jpg(new JpgImageC());
    Owned<PngImageC> png(new PngImageC());
    EXPECT_TRUE(jpg->import(jpegPath("testorig").c_str(), nullptr));
    EXPECT_TRUE(png->import(pngPath("basn2c08").c_str(), nullptr));
    // No callback was set, so neither import opened the backend's dialog.
    EXPECT_EQ(backend.shown, 0);
}

TEST(ImageSettingsDialog, PngDialogAddsAlphaGammaAndRowOrder)
{
    const std::string path = pngPath("basn2c08");
    FakeBackendC backend([](FakeDialogC& d, TemplateDialogProcT, void*) {
        EXPECT_TRUE(d.controls[PNG_ALPHA].checked);
        EXPECT_EQ(d.controls[PNG_ALPHA].text, "use alpha from PNG");
        EXPECT_EQ(d.controls[PNG_GAMMA].text, "1.00");
        EXPECT_EQ(d.controls[PNG_ROWS].entries, (std::vector<std::string>{"top row first", "bottom row first"}));
        // Starts on entry 1, bottom row first.
        EXPECT_EQ(d.controls[PNG_ROWS].selection, 1);
        d.controls[PNG_ALPHA].checked = false;
        d.controls[PNG_STENCIL].checked = true;
        d.controls[PNG_GAMMA].text = "25"; // the range is 0 to 10
        d.controls[PNG_ROWS].selection = 0;
    });
    backend.closeWith = IDOK;
    Owned<PngImageC> image(new PngImageC());
    image->setAskSettingsOnImport(askImageSettings);
    ASSERT_TRUE(image->import(path.c_str(), nullptr));
    EXPECT_EQ(backend.last.templ.title, "PNG Settings [" + path + "]");
    EXPECT_EQ(image->getTransparencyMode(), 0);
    // 25 is clamped to the top of the range, 10.
    EXPECT_DOUBLE_EQ(image->getViewingGamma(), 10.0);
    // Entry 0, top row first, becomes orientation 0.
    EXPECT_EQ(image->getOrientation(), 0);

    // The buttons stand beside the "Picture" group, level with its bottom.
    const DialogItemTemplateS* group = item(backend.last.templ, 235);
    const DialogItemTemplateS* ok = item(backend.last.templ, IDOK);
    ASSERT_TRUE(group && ok);
    EXPECT_EQ(group->text, "Picture");
    // The group spans x 4..149 and y 146..186. OK starts at x 151, just to its right.
    EXPECT_EQ(std::vector<int>({group->x, group->y, group->width, group->height}), std::vector<int>({4, 146, 145, 40}));
    EXPECT_EQ(std::vector<int>({ok->x, ok->y, ok->width, ok->height}), std::vector<int>({151, 168, 71, 16}));
}

} // namespace
