#pragma once

class ImageImporterC;
class JpgImageC;
class PngImageC;

// The settings dialogs an authoring tool shows when a picture is imported:
// "JPG Settings [path]" (mipmaps, transparency, stencil colour) and
// "PNG Settings [path]" (the same with the picture's own alpha, plus gamma
// and row order). OK takes the choices over; Cancel, Escape or closing the
// window keep the settings as they were. Return the dialog's result
// (IDOK, IDCANCEL, or -1 when it could not be shown).
int showJpgSettingsDialog(JpgImageC& importer, const char* path);
int showPngSettingsDialog(PngImageC& importer, const char* path);

// The dialog of the importer's class, for ImageImporterC::setAskSettingsOnImport.
void askImageSettings(ImageImporterC& importer, const char* path);

// The layouts, for the tests that check them.
extern const char* const JPG_SETTINGS_LAYOUT;
extern const char* const PNG_SETTINGS_LAYOUT;
