#pragma once

#include "platform/sound_errors.h"

#include <cstddef>

// The sound layer the player uses: one MP3 music stream, decoded and played
// on the audio device's own thread, whose play position is the demo's clock.
// Calls come from one thread. Every failing call leaves its code for
// soundGetError(); the viewer sees soundErrorText() of it.
//
// The player's use:
//   open:     soundSetOutput(SOUND_OUTPUT_SDL); soundInit(44100, 32, 0)
//             (on failure show soundErrorText(soundGetError())), then
//             soundStreamOpen(bytes, size) or soundStreamOpenFile(path)
//   start:    soundStreamSetTime(s, 0); ch = soundStreamPlay(SOUND_FREE, s);
//             soundSetPan(ch, SOUND_STEREOPAN)
//   clock:    soundStreamGetTime(s)
//   stop:     soundStreamStop(s)
//   shutdown: soundStreamClose(s); soundClose()

class MusicStreamC;

// Output types for soundSetOutput: no sound (music decodes and its clock
// runs in real time, nothing is heard); the sound server through libpulse
// and a sound card through ALSA, which both say how late their samples are
// heard; the system's audio through SDL, whose driver SDL_AUDIODRIVER can
// name, and which knows only its own buffer. The default is the first of
// the server, ALSA and SDL that opens; when SDL_AUDIODRIVER is set, SDL
// alone, as that variable asks.
constexpr int SOUND_OUTPUT_NOSOUND = 0;
constexpr int SOUND_OUTPUT_AUTO = 1;
constexpr int SOUND_OUTPUT_SDL = 2;
constexpr int SOUND_OUTPUT_PULSE = 3;
constexpr int SOUND_OUTPUT_ALSA = 4;
// soundStreamPlay: any free channel.
constexpr int SOUND_FREE = -1;
// soundSetPan: play the stream's own stereo unchanged.
constexpr int SOUND_STEREOPAN = -1;

// Before soundInit only.
bool soundSetOutput(int output);
// The output soundInit opened (SOUND_OUTPUT_AUTO resolved), or the one
// asked for while none is open.
int soundGetOutput();
// How late the device plays what the music stream hands it now, in
// milliseconds, as the output last said; -1 when no stream plays.
double soundStreamGetLatency(MusicStreamC* stream);
// Opens the audio device: stereo signed 16-bit at mixRate, which is also the
// rate music is decoded to. maxChannels is the number of channels the
// caller may ask for (one stream plays at a time); flags are unused.
// SOUND_ERR_INIT when no device can be opened.
bool soundInit(int mixRate, int maxChannels, unsigned flags);
// Closes every stream still open, then the device.
void soundClose();
int soundGetError();

// Opens an MP3 stream on a block of memory, read in place: the block must
// outlive the stream. Null on failure (SOUND_ERR_FILE_FORMAT for bytes that
// are no MP3).
MusicStreamC* soundStreamOpen(const void* data, std::size_t size);
// Opens an MP3 file. Null on failure (SOUND_ERR_FILE_NOT_FOUND when there is
// no such file).
MusicStreamC* soundStreamOpenFile(const char* path);
bool soundStreamClose(MusicStreamC* stream);

// Moves the play position; a playing stream carries on from there.
bool soundStreamSetTime(MusicStreamC* stream, int ms);
// Plays the stream from its position on `channel` (SOUND_FREE or 0) and
// returns the channel, or -1 (SOUND_ERR_CHANNEL_ALLOC when another stream
// holds the only channel and SOUND_FREE was asked).
int soundStreamPlay(int channel, MusicStreamC* stream);
// pan: SOUND_STEREOPAN, or 0 (left) .. 255 (right). The channel keeps it
// for every stream it plays until soundClose.
bool soundSetPan(int channel, int pan);
// The play position in milliseconds: smooth, never decreasing while the
// stream plays, and counting on past the end of the music. -1 on failure.
int soundStreamGetTime(MusicStreamC* stream);
// The same in fractions of a millisecond.
double soundStreamGetTimeExact(MusicStreamC* stream);
// Stops the stream; its position stays where it is.
bool soundStreamStop(MusicStreamC* stream);
