/*
 * Sets the source, under the output's lock only while it runs.
 */
#include "platform/audio_output.h"

void AudioOutputC::setSource(AudioSourceI* source)
{
    if (!isOpen()) {
        source_ = source;
        return;
    }
    AudioLockC guard(*this);
    source_ = source;
}
