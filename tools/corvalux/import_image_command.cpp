/*
 * Implements the `import-image` subcommand. It finds the built-in image importer whose extensions
 * match the file's, creates it from the registry, can let the user choose its settings in a
 * dialog, imports the picture, and prints the importer's information text followed by a one-line
 * JSON entry for a project's "files". imageImporterFor picks the class, runImportImage drives the
 * import, and projectEntry reads the settings back afterwards, so the entry holds what the dialog
 * chose. Invalid UTF-8 in the entry's strings is replaced rather than raising an exception when it
 * is dumped.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "importers/image/image_importer.h"
#include "importers/image/image_settings_dialog.h"
#include "importers/image/png_image.h"
#include "importers/image/texture_builder.h"
#include "platform/display_check.h"
#include "platform/file_reader.h"
#include "platform/sdl_windows.h"
#include "platform/template_dialog.h"
#include "player/builtin_classes.h"
#include "player/exit_codes.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"
#include "plugin/root_object.h"
#include "tools/corvalux/commands.h"

namespace {

// Lengths are compared first, so "JPG" matches "jpg" but "jpgx" never does. The cast to unsigned
// char keeps bytes above 127 from reaching tolower as negative values.
bool sameIgnoringCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The image importer that claims the file's extension, as `corvalux build`
// chooses it for a project's picture without a "class".
const PluginClass::ClassDescC* imageImporterFor(const ClassRegistryC& registry, const std::string& path)
{
    // extension() keeps the dot, giving ".PNG" for "photo.PNG". A name without an extension, or
    // one ending in a bare dot, is shorter than two characters and gets no importer.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.size() < 2)
        return nullptr;
    // Classes are tried in registry order, and the first image-superclass importer that lists the
    // extension wins.
    for (int i = 0; i < registry.classCount(); ++i) {
        const PluginClass::ClassDescC* desc = registry.classAt(i);
        if (!desc || desc->classType() != CLASS_TYPE_IMPORTER || !(desc->superClassId() == SuperClassIdC(SUPERCLASS_IMAGE)))
            continue;
        for (int e = 0; e < desc->extensionCount(); ++e)
            if (desc->extension(e) && sameIgnoringCase(extension.substr(1), desc->extension(e)))
                return desc;
    }
    return nullptr;
}

// The picture's entry of a project's "files", with every setting given.
nlohmann::ordered_json projectEntry(const std::string& path, const ImageImporterC& image)
{
    nlohmann::ordered_json entry;
    entry["path"] = path;
    entry["class"] = image.getClassName();
    entry["mipmap"] = mipmapCode(image.getMipmapMode());
    // Gamma and orientation exist only on PngImageC; for other importers the cast is null and
    // those keys are left out.
    const auto* png = dynamic_cast<const PngImageC*>(&image);
    // transparencyCode is also told whether the importer is the PNG one.
    entry["transparency"] = transparencyCode(image.getTransparencyMode(), png != nullptr);
    // The stencil colour is written as a three-element array: red, green, blue.
    entry["stencil"] = {image.getStencilRed(), image.getStencilGreen(), image.getStencilBlue()};
    if (png) {
        entry["gamma"] = png->getViewingGamma();
        entry["orientation"] = png->getOrientation();
    }
    return entry;
}

int runImportImage(const ImportImageOptionsS& options)
{
    const std::string& path = options.path;
    // Only built-in classes are registered, so no plugin importer can be picked here.
    ClassRegistryC registry;
    registerBuiltInClasses(registry);
    const PluginClass::ClassDescC* desc = imageImporterFor(registry, path);
    if (!desc) {
        std::fprintf(stderr, "corvalux import-image: no picture importer claims the extension of '%s' (.jpg, .jif, "
                             ".jpeg, .png)\n",
                     path.c_str());
        return EXIT_FAILED;
    }
    std::string error;
    // Readability is checked before any importer is created, so a missing file gives the open exit
    // code rather than an import failure.
    if (checkReadableFile(path, error) != FileReadE::Ok) {
        std::fprintf(stderr, "corvalux import-image: cannot open %s\n", error.c_str());
        return EXIT_CANNOT_OPEN;
    }
    // Owned holds the created object, so it is released on each return below.
    Owned<RootObjectC> object(registry.createByClass(desc->classId()));
    // The created object may not be an ImageImporterC, or may be null; the dynamic_cast turns
    // either case into a reported failure.
    auto* image = dynamic_cast<ImageImporterC*>(object.get());
    if (!image) {
        std::fprintf(stderr, "corvalux import-image: the \"%s\" importer could not be created\n", desc->name());
        return EXIT_FAILED;
    }
    // Without a display the command fails before any window code runs. Otherwise SDL windows are
    // installed, template dialogs go to SDL, and the importer is told to ask for its settings
    // during import.
    if (options.interactive) {
        if (!platformHasDisplay()) {
            std::fprintf(stderr, "corvalux import-image: no display for the settings dialog (neither DISPLAY nor "
                                 "WAYLAND_DISPLAY is set)\n");
            return EXIT_NO_DISPLAY;
        }
        installSdlWindows();
        setTemplateDialogBackend(sdlDialogBoxIndirect);
        image->setAskSettingsOnImport(askImageSettings);
    }
    // When the import fails, the importer's information text is printed as the reason.
    if (!image->import(path.c_str(), nullptr)) {
        std::fprintf(stderr, "corvalux import-image: the \"%s\" importer cannot read '%s': %s\n", desc->name(),
                     path.c_str(), image->getInfo());
        return EXIT_FAILED;
    }
    // The information text as a comment, which project files allow, so the
    // whole output can be pasted into "files".
    std::printf("// %s\n%s\n", image->getInfo(),
                projectEntry(path, *image).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                    .c_str());
    // Success is reported only after both the information line and the entry have been printed.
    return EXIT_OK;
}

} // namespace

// The option values land in options.importImage, and the callback captures options and exitCode by
// reference.
void addImportImageCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "import-image",
        "Import a JPG or PNG picture as a document stores it and print its information text and its entry for a "
        "project's \"files\" (docs/project-format.md)");
    command->add_option("FILE", options.importImage.path, "Picture to import (.jpg, .jif, .jpeg or .png)")->required();
    // The settings chosen in the dialog are read back by projectEntry after the import.
    command->add_flag("--interactive", options.importImage.interactive,
                      "Choose the settings in the importer's settings dialog first (needs a display); Cancel keeps "
                      "the defaults");
    command->callback([&options, &exitCode] { exitCode = runImportImage(options.importImage); });
}
