/*
 * Checks that soundErrorText returns, for every known sound error code, its exact message,
 * trailing blank included, and that codes outside that set, 20 and -1 here, fall back to "Unknown
 * error".
 */
#include "platform/sound_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SoundErrors, TextsAreTheViewersWordForWord)
{
    struct Case {
        // A plain int rather than a named constant, so that codes no constant stands for can be
        // tried too.
        int code;
        const char* text;
    };
    for (const Case& c : {
             Case{SOUND_ERR_NONE, "No errors"},
             Case{SOUND_ERR_BUSY, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
             Case{SOUND_ERR_UNINITIALIZED, "This command failed because FSOUND_Init was not called"},
             Case{SOUND_ERR_INIT, "Error initializing output device."},
             Case{SOUND_ERR_OUTPUT_FORMAT,
                  "Soundcard does not support the features needed for this soundsystem (16bit stereo output)"},
             Case{SOUND_ERR_FILE_NOT_FOUND, "File not found"},
             Case{SOUND_ERR_FILE_FORMAT, "Unknown file format"},
             Case{SOUND_ERR_FILE_BAD, "Error loading file"},
             Case{SOUND_ERR_MEMORY, "Not enough memory "}, // with its blank
             Case{SOUND_ERR_INVALID_PARAM, "An invalid parameter was passed to this function"},
             Case{SOUND_ERR_CHANNEL_ALLOC, "Failed to allocate a new channel"},
             Case{SOUND_ERR_MEDIAPLAYER, "Required Mediaplayer codec is not installed"},
             Case{20, "Unknown error"},
             Case{-1, "Unknown error"},
         }) {
        // Wrapping the returned pointer in std::string compares the text itself rather than
        // addresses; the streamed code names the failing case.
        EXPECT_EQ(std::string(soundErrorText(c.code)), c.text) << "code " << c.code;
    }
}

} // namespace
