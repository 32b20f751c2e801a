/*
 * Keeps one source's play state as voice ids: starting draws a new id from the mixer and stopping
 * sets it to 0, with no call to the device. The mixer reads this state at the end of the frame and
 * calls voiceEnded when a voice runs out.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

AudioSource::~AudioSource() {
    if (mixer_) mixer_->remove(this);
}

// Registers on first use, so playing works even before Awake has run; the kept pointer prevents a
// second registration.
AudioMixer& AudioSource::mixer() {
    if (!mixer_) {
        mixer_ = &engine().service<AudioMixer>();
        mixer_->add(this);
    }
    return *mixer_;
}

void AudioSource::Awake() {
    mixer();
}

void AudioSource::OnEnable() {
    if (!playOnAwake) return;
    if (clip)
        start();
    else
        playPending_ = true;  // a builder sets the clip right after adding the source
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::start() {
    // A new id is drawn even when the clip is already playing, which is what makes the device
    // begin it again.
    voice_ = mixer().newVoice();
    voiceClip_ = clip;
    paused_ = false;
    playPending_ = false;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        logWarn("audio", "cannot play the switched-off source on " + gameObject().name());
        return;
    }
    if (!clip) {
        logDebug("audio", "source on " + gameObject().name() + " has no clip to play");
        return;
    }
    start();
}

void AudioSource::Stop() {
    voice_ = 0;
    voiceClip_.reset();
    paused_ = false;
    playPending_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (voice_ != 0) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        logWarn("audio",
                "cannot play a one-shot on the switched-off source on " + gameObject().name());
        return;
    }
    oneShots_.push_back({mixer().newVoice(), std::move(oneShot), volumeScale});
}

void AudioSource::voiceEnded(uint32_t id) {
    // The clip's voice and the one-shots draw ids from the same counter, so an id matches at most
    // one of them.
    if (id == voice_) {
        voice_ = 0;
        voiceClip_.reset();
        paused_ = false;
        return;
    }
    std::erase_if(oneShots_, [id](const OneShot& s) { return s.voice == id; });
}

void AudioSource::Describe(TypeInfo& t) {
    t.op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
