/*
 * Registers the listener with the mixer on waking and takes it off on destruction.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_mixer.h"

namespace engine {

AudioListener::~AudioListener() {
    if (mixer_) mixer_->removeListener(this);
}

void AudioListener::Awake() {
    mixer_ = &engine().service<AudioMixer>();
    mixer_->addListener(this);
}

}  // namespace engine
