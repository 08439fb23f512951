#pragma once

// Error codes of the sound layer, numbered as the texts of soundErrorText().
enum SoundErrorE : int {
    SOUND_ERR_NONE = 0,
    SOUND_ERR_BUSY = 1,          // a set-up call after soundInit
    SOUND_ERR_UNINITIALIZED = 2, // a call that needs soundInit first
    SOUND_ERR_INIT = 3,          // no audio device could be opened
    SOUND_ERR_ALLOCATED = 4,
    SOUND_ERR_PLAY = 5,
    SOUND_ERR_OUTPUT_FORMAT = 6,
    SOUND_ERR_COOPERATIVE_LEVEL = 7,
    SOUND_ERR_CREATE_BUFFER = 8,
    SOUND_ERR_FILE_NOT_FOUND = 9,
    SOUND_ERR_FILE_FORMAT = 10, // not an MP3 stream
    SOUND_ERR_FILE_BAD = 11,    // unreadable, or broken beyond decoding
    SOUND_ERR_MEMORY = 12,
    SOUND_ERR_VERSION = 13,
    SOUND_ERR_INVALID_PARAM = 14,
    SOUND_ERR_NO_EAX = 15,
    SOUND_ERR_NO_EAX2 = 16,
    SOUND_ERR_CHANNEL_ALLOC = 17, // no free channel to play on
    SOUND_ERR_RECORD = 18,
    SOUND_ERR_MEDIAPLAYER = 19,
};

// The viewer-facing text for an error code; "Unknown error" for any other.
const char* soundErrorText(int code);
