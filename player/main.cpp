// The zentavox program: the setup window, the loading window, then the demo
// built into the executable, played in a window or full screen until its
// end, Escape or the close box. The command line only adds: choosing the
// mode without the setup window, playing another document, rendering the
// demo to a video or to pictures without a display, and diagnostics.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "composition/composition.h"
#include "device/gl_information.h"
#include "device/opengl_device.h"
#include "modules/module_scan.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/debug_output.h"
#include "platform/display_check.h"
#include "platform/file_reader.h"
#include "platform/mp3_decoder.h"
#include "platform/gl_window.h"
#include "platform/message_box.h"
#include "platform/process_memory.h"
#include "platform/renderer_threads.h"
#include "platform/resources.h"
#include "platform/sdl_windows.h"
#include "platform/setup_dialog.h"
#include "platform/sound.h"
#include "platform/terminal.h"
#include "platform/window_messages.h"
#include "player/build_version.h"
#include "player/builtin_classes.h"
#include "player/capture.h"
#include "player/demo_time.h"
#include "player/exit_codes.h"
#include "player/offline_frames.h"
#include "player/picture_size.h"
#include "player/player.h"
#include "player/timedemo.h"
#include "plugin/class_registry.h"

namespace {

// The viewer's choice in the setup dialog (or on the command line).
bool g_fullScreen = false;

bool setupDialogProc(DialogC& dialog, std::uint32_t message, WParamT wParam, LParamT, void*)
{
    if (message == WM_INITDIALOG) {
        dialog.checkDlgButton(IDC_FULLSCREEN, true);
        dialog.setWindowText("Zentavox");
        return true;
    }
    if (message != WM_COMMAND || ((wParam >> 16) & 0xFFFF) != 0)
        return false;
    switch (wParam & 0xFFFF) {
    case IDOK:
        g_fullScreen = dialog.isDlgButtonChecked(IDC_FULLSCREEN);
        dialog.endDialog(1);
        break;
    case IDCANCEL:
        dialog.endDialog(2);
        break;
    default:
        break;
    }
    return false;
}

struct OptionsS {
    bool windowed = false;
    bool fullScreen = false;
    bool desktopFullScreen = false;
    std::string document;
    std::string music;
    bool verbose = false;
    bool glInfo = false;
    std::string capture;
    bool timedemo = false;
    bool json = false;
    double budgetMs = 16.7;
    std::string quality = "fast";
    OfflineFramesS frames;
    std::vector<std::string> plugins;
    double start = 0.0;
    bool loop = false;
    bool overlay = false;
    bool watch = false;
    std::string video = "sdl";
    std::string audio = "auto";
    int audioOffsetMs = 0;
};

// --audio's names for the sound layer's outputs.
int soundOutputNamed(const std::string& name)
{
    if (name == "null")
        return SOUND_OUTPUT_NOSOUND;
    if (name == "pulse")
        return SOUND_OUTPUT_PULSE;
    if (name == "alsa")
        return SOUND_OUTPUT_ALSA;
    if (name == "sdl")
        return SOUND_OUTPUT_SDL;
    return SOUND_OUTPUT_AUTO;
}

// The bytes the player gets: the executable's own resources, or files the
// command line named (read whole, kept until exit).
struct DemoBytesS {
    std::vector<char> documentFile;
    std::vector<char> musicFile;
    bool documentGiven = false;
    bool musicGiven = false;

    ResourceS document() const
    {
        if (documentGiven)
            return {documentFile.data(), documentFile.size()};
        return findResource("DMO", "demo");
    }

    // Another document plays the music it names unless --music gives one.
    ResourceS music() const
    {
        if (musicGiven)
            return {musicFile.data(), musicFile.size()};
        if (documentGiven)
            return {};
        return findResource("MP3", "music");
    }
};

bool readFile(const std::string& path, std::vector<char>& bytes)
{
    std::string error;
    if (readWholeFile(path, bytes, error) != FileReadE::Ok) {
        std::fprintf(stderr, "zentavox: cannot read %s\n", error.c_str());
        return false;
    }
    return true;
}

void pumpOneMessage(DialogC& loading)
{
    WindowMessageS message;
    if (peekMessage(nullptr, message, PM_REMOVE) && !loading.isDialogMessage(message)) {
        translateMessage(message);
        dispatchMessage(message);
    }
}

// The compiled-in classes in their fixed order; the loading window gets one
// message before each registration and one after the last, which keeps it
// painted without draining the queue.
void registerClasses(PlayerC& player, DialogC* loading)
{
    ClassRegistryC builtIns;
    registerBuiltInClasses(builtIns);
    for (int i = 0; i < builtIns.classCount(); ++i) {
        if (loading)
            pumpOneMessage(*loading);
        player.registerClass(builtIns.classAt(i));
    }
    if (loading)
        pumpOneMessage(*loading);
}

// Classes of plug-in modules come after the compiled-in ones, so a module
// cannot replace a built-in class (the first registration wins).
void scanPlugins(PlayerC& player, const OptionsS& options)
{
    for (const std::string& directory : options.plugins)
        scanModules(player.registry(), directory.c_str());
}

// The author's playback options, checked against the loaded demo; false
// (after saying why) when --start lies beyond its end.
bool applyPlaybackOptions(PlayerC& player, const OptionsS& options)
{
    const CompositionC& composition = *player.document().composition;
    const double lengthSeconds =
        composition.getLength() /
        ticksPerSecond(composition.getBeatsPerMinute(), composition.getSubdivisionsPerBeat());
    if (options.start > lengthSeconds) {
        std::fprintf(stderr, "zentavox: --start %g lies beyond the end of the demo (%.3f s)\n", options.start,
                     lengthSeconds);
        return false;
    }
    PlaybackOptionsS playback;
    playback.startMs = static_cast<int32_t>(std::lround(options.start * 1000.0));
    playback.loop = options.loop;
    playback.overlay = options.overlay;
    playback.audioOffsetMs = options.audioOffsetMs;
    if (options.watch)
        playback.watchPath = options.document;
    player.setPlaybackOptions(std::move(playback));
    return true;
}

// A test sets ZENTAVOX_MESSAGE_BOXES=stderr so that no box waits for a click.
bool messageBoxesToStderr()
{
    const char* value = std::getenv("ZENTAVOX_MESSAGE_BOXES");
    return value && std::strcmp(value, "stderr") == 0;
}

// Registration, plug-ins, music and document, in full screen or not; a
// loading window, when there is one, is kept painted while classes register.
// False after a failure was reported.
bool preparePlayer(PlayerC& player, const OptionsS& options, const DemoBytesS& bytes, DialogC* loading = nullptr,
                   bool fullScreen = false)
{
    registerClasses(player, loading);
    scanPlugins(player, options);
    if (!player.init(fullScreen)) {
        debugOutput("init failed\n");
        return false;
    }
    const ResourceS music = bytes.music();
    player.setMusicData(music.data, music.size);
    const ResourceS document = bytes.document();
    if (player.loadDocument(document.data, document.size) != 0) {
        debugOutput("load failed\n");
        return false;
    }
    return true;
}

int play(const OptionsS& options, const DemoBytesS& bytes)
{
    installSdlWindows();
    if (!messageBoxesToStderr())
        useDesktopMessageBoxes();

    // Made now and shown after the choice, as the same frame.
    std::unique_ptr<DialogC> loading = createDialog(DIALOG_LOADING, nullptr, nullptr);

    if (options.windowed || options.fullScreen) {
        g_fullScreen = options.fullScreen;
    } else {
        const int choice = dialogBox(DIALOG_SETUP, setupDialogProc, nullptr);
        if (choice == -1) {
            // Leaving quietly with 0 would look like the viewer chose "Exit".
            const std::string cause = glWindowFailure();
            std::fprintf(stderr, "zentavox: the setup window could not be opened: %s\n",
                         cause.empty() ? "--verbose says why" : cause.c_str());
            return EXIT_NOT_SHOWN;
        }
        if (choice != 1)
            return EXIT_OK;
    }
    setDesktopFullScreen(options.desktopFullScreen);

    // The title and the check box are set before the window shows: the
    // window layer names a window when it opens it.
    loading->setWindowText("Loading ...");
    if (g_fullScreen)
        loading->checkDlgButton(IDC_LOADING_FULLSCREEN, true);
    loading->show();

    PlayerC player;
    if (!preparePlayer(player, options, bytes, loading.get(), g_fullScreen) || !applyPlaybackOptions(player, options))
        return EXIT_NOT_SHOWN;
    loading->hide();
    loading.reset();

    if (g_fullScreen)
        while (showCursor(false) > 0) {
        }
    const int result = player.run();
    if (g_fullScreen)
        while (showCursor(true) > 0) {
        }
    return result;
}

// --video headless or null: no desktop and no dialogs; the demo plays in real
// time with its music to its end, into a window nobody sees or into nothing.
int playWithoutDesktop(const OptionsS& options, const DemoBytesS& bytes)
{
    setGLBackend(options.video == "null" ? GLBackendE::Null : GLBackendE::Headless);
    PlayerC player;
    if (!preparePlayer(player, options, bytes) || !applyPlaybackOptions(player, options))
        return EXIT_NOT_SHOWN;
    return player.run();
}

// Capture and the timedemo draw the frames the command line chose, with a
// progress line where someone watches standard error.
template <class SettingsT>
SettingsT offlineSettings(const OptionsS& options)
{
    SettingsT settings;
    static_cast<OfflineFramesS&>(settings) = options.frames;
    settings.progress = standardErrorIsTerminal();
    return settings;
}

int runTimedemoAndReport(const OptionsS& options, const DemoBytesS& bytes, int64_t programStartNs)
{
    setGLBackend(GLBackendE::Headless);
    PlayerC player;
    if (!preparePlayer(player, options, bytes))
        return EXIT_NOT_SHOWN;
    TimedemoOptionsS settings = offlineSettings<TimedemoOptionsS>(options);
    settings.budgetMs = options.budgetMs;
    TimedemoReportS report;
    const int result = runTimedemo(player, settings, programStartNs, report);
    if (result != 0)
        return result;
    const std::string text = options.json ? timedemoJson(report) : timedemoText(report);
    std::fputs(text.c_str(), stdout);
    return EXIT_OK;
}

int captureDemoToOutput(const OptionsS& options, const DemoBytesS& bytes)
{
    setGLBackend(GLBackendE::Headless);
    PlayerC player;
    if (!preparePlayer(player, options, bytes))
        return EXIT_NOT_SHOWN;

    CaptureOptionsS settings = offlineSettings<CaptureOptionsS>(options);
    settings.out = options.capture;
    settings.quality = options.quality == "best" ? CaptureQualityE::Best : CaptureQualityE::Fast;
    const int result = captureDemo(player, settings);
    if (result == 0)
        std::printf("zentavox: the demo was captured to %s\n", options.capture.c_str());
    return result;
}

// What the OpenGL device would report, from the context playback would get:
// a desktop window's when there is a display, a headless one otherwise.
int printGLInformation()
{
    if (platformHasDisplay())
        installSdlWindows();
    else
        setGLBackend(GLBackendE::Headless);
    GLWindowDescS desc;
    desc.title = "Zentavox";
    desc.width = 64;
    desc.height = 64;
    desc.visible = false;
    std::unique_ptr<GLWindowC> window = createGLWindow(desc);
    if (!window || !window->makeCurrent()) {
        std::fprintf(stderr, "zentavox: no OpenGL context could be made (--verbose says why)\n");
        return EXIT_NOT_SHOWN;
    }
    std::string text = currentGLInformation();
    window.reset();
    std::string lines;
    for (char c : text)
        if (c != '\r')
            lines += c;
    std::printf("%s\n", lines.c_str());
    return EXIT_OK;
}

int noDisplay()
{
    std::fprintf(stderr,
                 "zentavox: there is no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Render the demo to a video instead:\n"
                 "    zentavox --capture out.mp4\n"
                 "or to numbered PNG pictures:\n"
                 "    zentavox --capture frames/\n");
    return EXIT_NO_DISPLAY;
}

void addOptions(CLI::App& app, OptionsS& options)
{
    app.description("Plays the real-time demo Zentavox: the setup window asks for full screen or a window, "
                    "then the demo plays with its music until its end, Escape or the close box.\n"
                    "Exit code: 0 after the demo or \"Exit\", 255 when it could not be loaded or shown, "
                    "3 without a display.");
    CLI::Option* windowed = app.add_flag("--windowed", options.windowed, "Play in a window, without the setup window");
    CLI::Option* fullScreen =
        app.add_flag("--fullscreen", options.fullScreen, "Play full screen, without the setup window");
    CLI::Option* desktop = app.add_flag("--desktop-fullscreen", options.desktopFullScreen,
                                        "Full screen covers the desktop at its own resolution instead of "
                                        "changing the display mode");
    windowed->excludes(fullScreen);
    app.add_option("--document", options.document,
                   "Play this document instead of the built-in demo; its music is the file it names, unless "
                   "--music gives one")
        ->type_name("FILE");
    app.add_option("--music", options.music, "Play this MP3 as the music")->type_name("FILE");
    app.add_option("--start", options.start, "Start playing at this second of the demo (the music with it)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.0, 2000000.0));
    app.add_flag("--loop", options.loop, "At the end, play again from the start (or from --start)");
    app.add_flag("--overlay", options.overlay,
                 "Show the developer overlay: time, tick, beat, last marker, frame rate and frame times (F1 "
                 "shows and hides it while playing)");
    CLI::Option* watch = app.add_flag("--watch", options.watch,
                                      "Reload the document when its file changes, keeping the position (a "
                                      "document that fails to load leaves the old one playing)");
    app.add_flag("--verbose", options.verbose, "Print diagnostics on standard error");
    app.add_option("--plugins", options.plugins,
                   "Load the plug-in modules (*.so) of this directory before the demo; may be given more than "
                   "once (--verbose shows each module)")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory);
    CLI::Option* video = app.add_option("--video", options.video,
                   "Where pictures go: sdl (a desktop window), headless (an offscreen OpenGL context, no "
                   "display needed) or null (nothing is drawn); the last two play without the setup window")
        ->check(CLI::IsMember({"sdl", "headless", "null"}))
        ->capture_default_str();
    app.add_option("--audio", options.audio,
                   "Where sound goes: pulse (the sound server: PulseAudio or PipeWire), alsa (the sound card; "
                   "ZENTAVOX_ALSA_DEVICE names another ALSA device), sdl (through SDL, which cannot tell the "
                   "picture how late the sound is heard), null (silent; the music still sets the pace), or auto: "
                   "the first of pulse, alsa and sdl that opens (sdl alone when SDL_AUDIODRIVER is set)")
        ->check(CLI::IsMember({"auto", "pulse", "alsa", "sdl", "null"}))
        ->capture_default_str();
    app.add_option("--audio-offset", options.audioOffsetMs,
                   "Show the picture this many milliseconds later than the music (earlier when negative), for "
                   "delays no sound output reports: a television's, a wireless headset's")
        ->type_name("MS")
        ->check(CLI::Range(-2000, 2000))
        ->capture_default_str();
    app.add_flag("--gl-info", options.glInfo, "Print the OpenGL vendor, renderer, version and extensions, then exit");

    CLI::Option* capture =
        app.add_option("--capture", options.capture,
                       "Render the demo without a display: OUT ending in .mp4 or .mkv makes a video with the "
                       "music (needs ffmpeg), OUT ending in / numbered PNG pictures")
            ->type_name("OUT");
    capture->excludes(windowed, fullScreen, desktop, video);
    watch->needs(app.get_option("--document"));
    app.add_option("--quality", options.quality,
                   "Capture: fast (faster than real time: quick PNG compression, x264 superfast at CRF 20) or best "
                   "(the same pixels in smaller PNG files, a better video in a smaller file; several times slower, "
                   "slower than real time: PNG level 6, x264 slow at CRF 18)")
        ->check(CLI::IsMember({"fast", "best"}))
        ->needs(capture)
        ->capture_default_str();
    CLI::Option* timedemo =
        app.add_flag("--timedemo", options.timedemo,
                     "Draw every frame of the demo headless as fast as possible, nothing written, and print frame "
                     "times (p50, p90, p99, worst), frames over the budget, time to the first frame and peak memory");
    timedemo->excludes(capture, windowed, fullScreen, desktop, video);
    app.add_flag("--json", options.json, "Timedemo: print the figures as one JSON object")->needs(timedemo);
    app.add_option("--budget", options.budgetMs, "Timedemo: the frame-time budget in milliseconds")
        ->type_name("MS")
        ->check(CLI::PositiveNumber)
        ->needs(timedemo)
        ->capture_default_str();
    app.add_option("--fps", options.frames.fps, "Capture and timedemo: frames per second")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_option_function<std::string>(
           "--size",
           [&options](const std::string& size) {
               if (!parsePictureSize(size, options.frames.width, options.frames.height))
                   throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, such as 1280x720");
           },
           "Capture and timedemo: picture size (default: the composition's; another shape is letterboxed)")
        ->type_name("WxH");
    app.add_option("--from", options.frames.from, "Capture and timedemo: first second of the demo")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--to", options.frames.to, "Capture and timedemo: second to stop at (default: the end of the demo)")
        ->check(CLI::NonNegativeNumber);
    // These shape offline frames only: given without --capture or
    // --timedemo they would silently do nothing.
    app.callback([&app, &options] {
        if (!options.capture.empty() || options.timedemo)
            return;
        for (const char* name : {"--fps", "--size", "--from", "--to"})
            if (app.count(name) > 0)
                throw CLI::ValidationError(name, "needs --capture or --timedemo");
    });
}

int runZentavox(int argc, char** argv)
{
    const int64_t programStartNs = clockNanoseconds();
    OptionsS options;
    CLI::App app{"", "zentavox"};
    addOptions(app, options);
    app.set_version_flag("--version", std::string("zentavox ") + buildVersion(), "Print the version and exit");
    CLI11_PARSE(app, argc, argv);

    if (options.verbose)
        setDebugOutputEnabled(true);
    // Both before the renderer loads: it reads its thread count once, and
    // its per-draw buffers should come from a heap that keeps them.
    const int rendererThreads = chooseRendererThreads();
    if (rendererThreads > 0)
        debugPrintf("renderer: %d rasterizer threads (LP_NUM_THREADS)\n", rendererThreads);
    if (!keepFrameMemoryInHeap())
        debugPrintf("memory: the allocator keeps its defaults\n");
    setMusicOutput(soundOutputNamed(options.audio));

    // Files named on the command line are read before any window opens, so
    // a wrong path is reported at once.
    DemoBytesS bytes;
    if (!options.document.empty()) {
        if (!readFile(options.document, bytes.documentFile))
            return EXIT_NOT_SHOWN;
        if (bytes.documentFile.empty()) {
            std::fprintf(stderr, "zentavox: cannot play %s: the file is empty\n", options.document.c_str());
            return EXIT_NOT_SHOWN;
        }
        bytes.documentGiven = true;
    }
    if (!options.music.empty()) {
        if (!readFile(options.music, bytes.musicFile))
            return EXIT_NOT_SHOWN;
        // Music asked for by name must play: silence would look like a
        // broken sound card, and a capture would mux garbage.
        std::string reason;
        if (!checkMp3Stream(bytes.musicFile.data(), bytes.musicFile.size(), reason)) {
            std::fprintf(stderr, "zentavox: cannot play %s: not an MP3 stream: %s\n", options.music.c_str(),
                         reason.c_str());
            return EXIT_NOT_SHOWN;
        }
        bytes.musicGiven = true;
    }

    if (options.glInfo)
        return printGLInformation();
    if (!options.capture.empty())
        return captureDemoToOutput(options, bytes);
    if (options.timedemo)
        return runTimedemoAndReport(options, bytes, programStartNs);
    if (options.video != "sdl")
        return playWithoutDesktop(options, bytes);
    if (!platformHasDisplay())
        return noDisplay();
    return play(options, bytes);
}

} // namespace

// Whatever happens, the program ends with a message and its documented code,
// never with an uncaught exception's abort.
int main(int argc, char** argv)
{
    try {
        return runZentavox(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zentavox: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "zentavox: an unexpected error ended the program\n");
    }
    return EXIT_NOT_SHOWN;
}
